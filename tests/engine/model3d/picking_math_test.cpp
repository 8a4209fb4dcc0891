/*
 * Checks the geometry that picking rests on: boxes that grow and turn, rays that meet them, window
 * points mapped back into the world, and the rotations that pose a model. The cases build on each
 * other, from axis-aligned boxes to oriented ones and then to rays made from a window point.
 * Expected values are worked out by hand, and most are compared within a tolerance because the
 * maths is in floats.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/model3d/aabb.h"
#include "engine/model3d/obb.h"
#include "engine/model3d/quaternion.h"
#include "engine/model3d/ray.h"
#include "engine/model3d/unproject.h"

namespace engine {
namespace {

// Compares each component separately, so a failure shows which axis is off.
void expectNear(const Vec3& a, const Vec3& b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(AABB, MergesPointsAndBoxesAndFollowsATransform) {
    AABB box;
    // A default box is empty rather than a point at the origin; otherwise the first merge would
    // stretch it to include (0, 0, 0).
    EXPECT_TRUE(box.isEmpty());
    box.merge(Vec3(1, 2, 3));
    box.merge(Vec3(-1, 0, 5));
    EXPECT_EQ(box, AABB(Vec3(-1, 0, 3), Vec3(1, 2, 5)));
    // Merging an empty box must change nothing, so a union can start from, or pass over, empty
    // parts.
    box.merge(AABB());
    EXPECT_EQ(box, AABB(Vec3(-1, 0, 3), Vec3(1, 2, 5)));

    // A quarter turn about z swaps the x and y extents.
    AABB turned = AABB(Vec3(-1, -2, -3), Vec3(1, 2, 3)).transformed(Mat4::rotationZ(kPi / 2));
    expectNear(turned.min, Vec3(-2, -1, -3));
    expectNear(turned.max, Vec3(2, 1, 3));
    EXPECT_TRUE(AABB().transformed(Mat4::translation(1, 1, 1)).isEmpty());
}

// One ray against the shared box; distance is read only when hits is true.
struct RayCase {
    const char* name;
    Ray ray;
    bool hits;
    float distance;
};

TEST(Ray, MeetsAxisAlignedBoxesAheadOfItsOrigin) {
    AABB box(Vec3(-1, -1, -1), Vec3(1, 1, 1));
    // The box's near face is at z 1, so a ray from z 10 meets it after 9. A start inside counts as
    // a hit at 0, not at the exit. The diagonal goes from (-5, -5) to (-1, -1), which is 4 *
    // sqrt(2) = sqrt(32); its direction has length sqrt(2), so the distance is a true length and
    // not a multiple of the direction. Touching a face counts as a hit.
    const RayCase cases[] = {
        {"straight at the centre", Ray(Vec3(0, 0, 10), Vec3(0, 0, -1)), true, 9},
        {"beside the box", Ray(Vec3(1.5f, 0, 10), Vec3(0, 0, -1)), false, 0},
        {"pointing away", Ray(Vec3(0, 0, 10), Vec3(0, 0, 1)), false, 0},
        {"from inside", Ray(Vec3(0, 0, 0), Vec3(1, 0, 0)), true, 0},
        {"diagonal through a corner region", Ray(Vec3(-5, -5, 0), Vec3(1, 1, 0)), true, std::sqrt(32.0f)},
        {"parallel outside a slab", Ray(Vec3(0, 2, 10), Vec3(0, 0, -1)), false, 0},
        {"grazing an edge", Ray(Vec3(1, 0, 10), Vec3(0, 0, -1)), true, 9},
    };
    for (const auto& c : cases) {
        // Starts at a value no case expects, so a hit that leaves the distance unwritten fails.
        float distance = -1;
        EXPECT_EQ(c.ray.intersects(box, &distance), c.hits) << c.name;
        if (c.hits) { EXPECT_NEAR(distance, c.distance, 1e-3f) << c.name; }
    }
}

TEST(Ray, MeetsOrientedBoxesByTheirTrueShape) {
    AABB box(Vec3(-2, -0.5f, -0.5f), Vec3(2, 0.5f, 0.5f));                    // long in x
    // The rotation applies first and the translation second, which keeps the centre at x 10. In
    // the other order the centre would swing round to (0, 10, 0).
    OBB turned(box, Mat4::translation(10, 0, 0) * Mat4::rotationZ(kPi / 2));  // now long in y, at x 10
    expectNear(turned.center, Vec3(10, 0, 0));
    // The turned box spans x 9.5..10.5 and y -2..2. Without the turn it would span x 8..12 and y
    // -0.5..0.5, and these four checks would all come out the other way.
    EXPECT_TRUE(turned.containsPoint(Vec3(10, 1.9f, 0)));
    EXPECT_FALSE(turned.containsPoint(Vec3(11.9f, 0, 0)));
    EXPECT_TRUE(Ray(Vec3(10, 1.5f, 10), Vec3(0, 0, -1)).intersects(turned));
    EXPECT_FALSE(Ray(Vec3(11.5f, 0, 10), Vec3(0, 0, -1)).intersects(turned));
    // Scale stretches the box too.
    OBB scaled(box, Mat4::scale(1, 4, 1));
    // Extents are half lengths: 0.5 * 4 = 2. The ray at y 1.8 would pass above the unscaled box.
    EXPECT_NEAR(scaled.extents.y, 2, 1e-5f);
    EXPECT_TRUE(Ray(Vec3(0, 1.8f, 10), Vec3(0, 0, -1)).intersects(scaled));
}

TEST(Unproject, WindowPointsMapBackToTheWorldAndTheRayPassesThroughTheTarget) {
    const Size window(800, 600);
    Mat4 projection = Mat4::perspective(60, window.width / window.height, 1, 1000);
    Mat4 view = Mat4::lookAt(Vec3(0, 0, 100), Vec3(0, 0, 0), Vec3(0, 1, 0));
    Mat4 viewProjection = projection * view;

    // The window's centre at depth 0 is on the near plane straight ahead.
    expectNear(unproject(viewProjection, window, Vec3(400, 300, 0)), Vec3(0, 0, 99), 1e-2f);
    // Any world point comes back to itself through project and unproject.
    for (Vec3 p : {Vec3(10, 20, 0), Vec3(-30, 5, -50), Vec3(0, -12, 40)}) {
        // The z of the projected point carries its depth, which unproject needs to find the point
        // again along the line of sight.
        Vec3 onWindow = project(viewProjection, window, p);
        expectNear(unproject(viewProjection, window, onWindow), p, 0.05f);
    }
    // Window y grows downwards: a point above the centre on screen is higher in the world.
    Vec3 above = unproject(viewProjection, window, Vec3(400, 100, 0.5f));
    EXPECT_GT(above.y, 0);

    Vec3 target(10, 20, 0);
    Vec3 onWindow = project(viewProjection, window, target);
    // Only x and y go in, so the result is a whole line of sight, not a point. It must cross the
    // unit box around the target and pass the one that starts 3 units to the right.
    Ray ray = pickingRay(viewProjection, window, Vec2(onWindow.x, onWindow.y));
    EXPECT_TRUE(ray.intersects(AABB(target - Vec3(0.5f, 0.5f, 0.5f), target + Vec3(0.5f, 0.5f, 0.5f))));
    EXPECT_FALSE(ray.intersects(AABB(target + Vec3(3, 0, 0), target + Vec3(4, 1, 1))));
}

TEST(Quaternion, TurnsLikeTheMatchingMatrixAndSlerpsAlongTheShortArc) {
    Quaternion q = Quaternion::fromAxisAngle(Vec3(0, 0, 1), kPi / 2);
    expectNear(q.rotate(Vec3(1, 0, 0)), Vec3(0, 1, 0));
    Mat4 m = q.toMatrix(), r = Mat4::rotationZ(kPi / 2);
    // Comparing element by element also pins the layout and the direction of turn to those of
    // Mat4.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(m.m[i], r.m[i], 1e-5f);

    // Halfway from no rotation to 90 degrees is 45 degrees, so x lands on (sqrt(0.5), sqrt(0.5),
    // 0).
    Quaternion half = Quaternion::slerp(Quaternion(), q, 0.5f);
    expectNear(half.rotate(Vec3(1, 0, 0)), Vec3(std::sqrt(0.5f), std::sqrt(0.5f), 0));
    // The same rotation written with the opposite sign is not a detour through a full turn.
    Quaternion negated(-q.x, -q.y, -q.z, -q.w);
    // Both signs stand for the same rotation, so slerp has to flip one end when the two point
    // apart. Without that, the halfway point would be a turn of -135 degrees, and x would land on
    // the exact opposite vector.
    expectNear(Quaternion::slerp(Quaternion(), negated, 0.5f).rotate(Vec3(1, 0, 0)),
               Vec3(std::sqrt(0.5f), std::sqrt(0.5f), 0));

    // The translation comes last: (1, 0, 0) scales to (2, 0, 0), turns to (0, 2, 0) and moves to
    // (1, 4, 3).
    Mat4 t = composeTransform(Vec3(1, 2, 3), q, Vec3(2, 2, 2));
    expectNear(t.transformPoint(Vec3(1, 0, 0)), Vec3(1, 4, 3));
}

}  // namespace
}  // namespace engine
