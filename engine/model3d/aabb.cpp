/*
 * Grows a box from points and other boxes, starting from inverted limits that count as empty, and
 * bounds it anew after a transform.
 */
#include "engine/model3d/aabb.h"

#include <algorithm>
#include <limits>

namespace engine {

void AABB::reset() {
    const float big = std::numeric_limits<float>::max();
    min = Vec3(big, big, big);
    max = Vec3(-big, -big, -big);
}

void AABB::merge(const Vec3& p) {
    min = Vec3(std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z));
    max = Vec3(std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z));
}

void AABB::merge(const AABB& box) {
    // An empty box still has the inverted limits as corners; merging them would stretch this box
    // across the whole float range.
    if (box.isEmpty()) return;
    merge(box.min);
    merge(box.max);
}

bool AABB::containsPoint(const Vec3& p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
}

void AABB::getCorners(Vec3 corners[8]) const {
    for (int i = 0; i < 8; ++i)
        corners[i] = Vec3((i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z);
}

AABB AABB::transformed(const Mat4& transform) const {
    if (isEmpty()) return AABB();
    Vec3 corners[8];
    getCorners(corners);
    AABB out;
    // All eight corners are needed: a unit square turned 45 degrees spans about 1.41, which min
    // and max alone would miss.
    for (const Vec3& c : corners)
        out.merge(transform.transformPoint(c));
    return out;
}

}  // namespace engine
