#pragma once
// A ray for picking: from an origin along a unit direction.

#include "engine/math/vec3.h"
#include "engine/model3d/aabb.h"
#include "engine/model3d/obb.h"

namespace engine {

struct Ray {
    Vec3 origin;
    Vec3 direction{0, 0, -1};

    Ray() = default;
    // The direction is normalised.
    Ray(const Vec3& origin_, const Vec3& direction_) : origin(origin_), direction(direction_.normalized()) {}

    // True when the ray meets the box ahead of its origin (or starts inside it); the
    // distance along the ray to the first contact goes to `distance` when given.
    bool intersects(const AABB& box, float* distance = nullptr) const;
    bool intersects(const OBB& box, float* distance = nullptr) const;
};

}  // namespace engine
