#pragma once
// An axis-aligned box in 3D: the bounds of meshes and models.

#include "engine/math/mat4.h"
#include "engine/math/vec3.h"

namespace engine {

struct AABB {
    Vec3 min;
    Vec3 max;

    // An empty box: merging anything into it gives that thing's bounds.
    AABB() { reset(); }
    AABB(const Vec3& min_, const Vec3& max_) : min(min_), max(max_) {}

    void reset();
    bool isEmpty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
    void merge(const Vec3& point);
    void merge(const AABB& box);

    Vec3 getCenter() const { return (min + max) * 0.5f; }
    Vec3 getSize() const { return isEmpty() ? Vec3() : max - min; }
    bool containsPoint(const Vec3& p) const;
    // The eight corners: bit 0 picks x, bit 1 y, bit 2 z (0 min, 1 max).
    void getCorners(Vec3 corners[8]) const;
    // The bounds of the box's corners after the transform.
    AABB transformed(const Mat4& transform) const;

    bool operator==(const AABB& o) const { return min == o.min && max == o.max; }
};

}  // namespace engine
