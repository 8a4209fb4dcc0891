/*
 * Converts between window pixels and world space by way of normalised coordinates from -1 to 1; a
 * picking ray joins the two world points that share a pixel at the nearest and farthest depth.
 */
#include "engine/model3d/unproject.h"

namespace engine {

Vec3 unproject(const Mat4& viewProjection, const Size& windowSize, const Vec3& p) {
    if (windowSize.width <= 0 || windowSize.height <= 0) return Vec3();
    // In an 800 by 600 window, pixel (200, 150) at depth 0 becomes (-0.5, 0.5, -1); y flips
    // because window rows count downwards.
    Vec4 ndc(2 * p.x / windowSize.width - 1, 1 - 2 * p.y / windowSize.height, 2 * p.z - 1, 1);
    Vec4 world = viewProjection.inverse().transform(ndc);
    if (world.w == 0) return Vec3(world.x, world.y, world.z);
    // A perspective inverse leaves w different from 1, and the division brings the point back to
    // world units.
    return Vec3(world.x / world.w, world.y / world.w, world.z / world.w);
}

Vec3 project(const Mat4& viewProjection, const Size& windowSize, const Vec3& p) {
    Vec4 clip = viewProjection.transform(Vec4(p.x, p.y, p.z, 1));
    if (clip.w == 0) return Vec3();
    float x = clip.x / clip.w, y = clip.y / clip.w, z = clip.z / clip.w;
    return Vec3((x + 1) / 2 * windowSize.width, (1 - y) / 2 * windowSize.height, (z + 1) / 2);
}

Ray pickingRay(const Mat4& viewProjection, const Size& windowSize, const Vec2& windowPoint) {
    Vec3 nearPoint = unproject(viewProjection, windowSize, Vec3(windowPoint.x, windowPoint.y, 0));
    Vec3 farPoint = unproject(viewProjection, windowSize, Vec3(windowPoint.x, windowPoint.y, 1));
    return Ray(nearPoint, farPoint - nearPoint);
}

}  // namespace engine
