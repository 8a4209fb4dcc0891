/*
 * Intersects a ray with a box by narrowing one range of distances with each pair of opposite
 * faces; what remains after three cuts begins at the first contact. An axis-aligned box takes the
 * same path as an oriented one with default axes.
 */
#include "engine/model3d/ray.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

// Clips [near, far] by the slab |offset + t * direction| <= extent along one axis.
bool clipSlab(float offset, float direction, float extent, float& near, float& far) {
    // A ray parallel to the faces never crosses them, so its origin must already lie between them.
    if (std::fabs(direction) < 1e-8f) return std::fabs(offset) <= extent;
    // Offset 5, direction -1 and extent 1 give 6 and 4, which the swap orders into entry 4 and
    // exit 6.
    float t1 = (-extent - offset) / direction;
    float t2 = (extent - offset) / direction;
    if (t1 > t2) std::swap(t1, t2);
    near = std::max(near, t1);
    far = std::min(far, t2);
    return near <= far;
}

}  // namespace

bool Ray::intersects(const AABB& box, float* distance) const {
    if (box.isEmpty()) return false;
    OBB axisAligned;
    axisAligned.center = box.getCenter();
    axisAligned.extents = box.getSize() * 0.5f;
    return intersects(axisAligned, distance);
}

bool Ray::intersects(const OBB& box, float* distance) const {
    Vec3 offset = origin - box.center;
    // Starting near at 0 rules out boxes behind the origin and yields distance 0 from inside a
    // box.
    float near = 0, far = std::numeric_limits<float>::max();
    const Vec3* axes[3] = {&box.xAxis, &box.yAxis, &box.zAxis};
    const float extents[3] = {box.extents.x, box.extents.y, box.extents.z};
    for (int i = 0; i < 3; ++i)
        if (!clipSlab(offset.dot(*axes[i]), direction.dot(*axes[i]), extents[i], near, far)) return false;
    if (distance) *distance = near;
    return true;
}

}  // namespace engine
