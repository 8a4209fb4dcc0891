/*
 * Splits a transform into unit axes and their lengths, so the box's turn lives in the axes and its
 * scale in the half extents; the point test and the corner list then need only those and the
 * centre.
 */
#include "engine/model3d/obb.h"

#include <cmath>

namespace engine {

OBB::OBB(const AABB& box, const Mat4& transform) {
    if (box.isEmpty()) return;
    center = transform.transformPoint(box.getCenter());
    Vec3 half = box.getSize() * 0.5f;
    Vec3 axes[3] = {transform.transformVector(Vec3(1, 0, 0)), transform.transformVector(Vec3(0, 1, 0)),
                    transform.transformVector(Vec3(0, 0, 1))};
    // With a 2x scale along x, axes[0] has length 2 and a half size of 3 becomes an extent of 6. A
    // zero scale keeps the default axis with extent 0, avoiding a division by zero.
    float scales[3] = {axes[0].length(), axes[1].length(), axes[2].length()};
    xAxis = scales[0] > 0 ? axes[0] * (1 / scales[0]) : Vec3(1, 0, 0);
    yAxis = scales[1] > 0 ? axes[1] * (1 / scales[1]) : Vec3(0, 1, 0);
    zAxis = scales[2] > 0 ? axes[2] * (1 / scales[2]) : Vec3(0, 0, 1);
    extents = Vec3(half.x * scales[0], half.y * scales[1], half.z * scales[2]);
}

bool OBB::containsPoint(const Vec3& point) const {
    Vec3 d = point - center;
    const float slack = 1e-4f;
    return std::fabs(d.dot(xAxis)) <= extents.x + slack && std::fabs(d.dot(yAxis)) <= extents.y + slack &&
           std::fabs(d.dot(zAxis)) <= extents.z + slack;
}

void OBB::getCorners(Vec3 corners[8]) const {
    // Bits 0, 1 and 2 of i pick the side on x, y and z: i = 5 is +x, -y, +z.
    for (int i = 0; i < 8; ++i) {
        Vec3 x = xAxis * ((i & 1) ? extents.x : -extents.x);
        Vec3 y = yAxis * ((i & 2) ? extents.y : -extents.y);
        Vec3 z = zAxis * ((i & 4) ? extents.z : -extents.z);
        corners[i] = center + x + y + z;
    }
}

}  // namespace engine
