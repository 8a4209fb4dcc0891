#pragma once
// An oriented box: an axis-aligned box carried through a transform without losing its
// shape, so a rotated model is hit-tested by its true outline.

#include "engine/math/mat4.h"
#include "engine/math/vec3.h"
#include "engine/model3d/aabb.h"

namespace engine {

struct OBB {
    Vec3 center;
    // Unit axes of the box.
    Vec3 xAxis{1, 0, 0}, yAxis{0, 1, 0}, zAxis{0, 0, 1};
    // Half the box's size along each axis.
    Vec3 extents;

    OBB() = default;
    // The box through a transform (translation, rotation and scale; no shear).
    OBB(const AABB& box, const Mat4& transform);

    bool containsPoint(const Vec3& point) const;
    void getCorners(Vec3 corners[8]) const;
};

}  // namespace engine
