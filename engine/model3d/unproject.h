#pragma once
// From a point on the window back into the 3D world, for picking.

#include "engine/math/mat4.h"
#include "engine/math/vec2.h"
#include "engine/math/vec3.h"
#include "engine/model3d/ray.h"

namespace engine {

// `windowPoint` x and y are in pixels of a window of `windowSize`, measured from its
// top-left corner (as touch locations in the view are); z is the depth, 0 on the near
// plane and 1 on the far one. Returns the world point that `viewProjection` puts there.
Vec3 unproject(const Mat4& viewProjection, const Size& windowSize, const Vec3& windowPoint);
// The inverse: a world point to window pixels (top-left origin) and depth.
Vec3 project(const Mat4& viewProjection, const Size& windowSize, const Vec3& worldPoint);

// The picking ray through a window point: from its near-plane point towards its far one.
Ray pickingRay(const Mat4& viewProjection, const Size& windowSize, const Vec2& windowPoint);

}  // namespace engine
