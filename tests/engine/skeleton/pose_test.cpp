// World transforms of bones and what the constraints do to them.
#include <gtest/gtest.h>

#include <string>

#include "engine/skeleton/skeleton.h"
#include "skeleton_test_support.h"

namespace engine {
namespace {

using testing::readSkeleton;
using testing::skeletonJson;

// Builds small skeletons from JSON text, poses them and compares the resulting world transforms
// with numbers worked out by hand. Apart from one test that looks at the read data alone, each
// test reads the text, builds a Skeleton over the data, sets bone or constraint fields and calls
// updateWorldTransform. That call has to come after a field changes and before world values are
// read. The helper here compares matrix and position within 1e-4 and puts the bone's name in a
// failure.
void expectWorld(const Bone& bone, float a, float b, float c, float d, float x, float y) {
    SCOPED_TRACE(bone.data().name);
    EXPECT_NEAR(bone.a(), a, 1e-4f);
    EXPECT_NEAR(bone.b(), b, 1e-4f);
    EXPECT_NEAR(bone.c(), c, 1e-4f);
    EXPECT_NEAR(bone.d(), d, 1e-4f);
    EXPECT_NEAR(bone.worldX(), x, 1e-4f);
    EXPECT_NEAR(bone.worldY(), y, 1e-4f);
}

// Each bone's numbers are relative to its parent. The quarter turns of a and b cancel, so c ends
// up unturned but stretched by b's scale of 2 along x.
const char* kChain = R"({"name": "root"},
    {"name": "a", "parent": "root", "x": 10, "rotation": 90},
    {"name": "b", "parent": "a", "x": 20, "rotation": -90, "scaleX": 2},
    {"name": "c", "parent": "b", "x": 5, "y": 1})";

TEST(Pose, WorldTransformsOfABoneChainMatchHandComputedValues) {
    auto read = readSkeleton(skeletonJson(kChain));
    ASSERT_TRUE(read.data) << read.error;
    Skeleton skeleton(read.data);
    skeleton.updateWorldTransform();
    expectWorld(*skeleton.findBone("root"), 1, 0, 0, 1, 0, 0);
    // a turns a quarter: its x axis points up.
    expectWorld(*skeleton.findBone("a"), 0, -1, 1, 0, 10, 0);
    // b turns back and doubles its x axis: 20 along a's x axis is 20 up.
    expectWorld(*skeleton.findBone("b"), 2, 0, 0, 1, 10, 20);
    // c's offset (5, 1) goes through b's matrix to (10, 1), which added to b's origin (10, 20)
    // gives (20, 21).
    expectWorld(*skeleton.findBone("c"), 2, 0, 0, 1, 20, 21);
    EXPECT_NEAR(skeleton.findBone("a")->worldRotation(), 90, 1e-4f);
    EXPECT_NEAR(skeleton.findBone("b")->worldScaleX(), 2, 1e-4f);

    // Placing and mirroring the skeleton moves the whole chain.
    skeleton.x = 100;
    skeleton.y = 50;
    // Mirroring negates the matrix's top row and each x before the skeleton's position is added: c
    // at x 20 lands on 100 - 20 = 80. Its y just gains 50, from 21 to 71.
    skeleton.scaleX = -1;
    skeleton.updateWorldTransform();
    expectWorld(*skeleton.findBone("a"), 0, 1, 1, 0, 90, 50);
    expectWorld(*skeleton.findBone("c"), -2, 0, 0, 1, 80, 71);
}

// A skeleton posed frame after frame gives exactly what a fresh one gives for each pose,
// whatever it computed before (angles kept, changed, turned back, sheared, quarter turns).
TEST(Pose, ReposingGivesExactlyTheTransformsOfAFreshSkeleton) {
    auto read = readSkeleton(skeletonJson(kChain));
    ASSERT_TRUE(read.data) << read.error;
    struct PoseOfB {
        float rotation, shearX, shearY;
    };
    // The order matters, since each pose leaves behind the state the next one starts from. Some
    // neighbours are equal, -90 and 33.3 come back after other values, and -0 is followed by 0.
    // 450 is the same quarter turn as 90 but lies beyond a full circle.
    const PoseOfB poses[] = {{-90, 0, 0},   {-90, 0, 0},    {33.3f, 0, 0},   {33.3f, 0, 0},
                             {-90, 0, 0},   {33.3f, 12, 0}, {33.3f, 12, -7}, {180, 0, 0},
                             {-0.0f, 0, 0}, {0, 0, 0},      {450, 0, 0},     {33.3f, 0, 0}};
    Skeleton reposed(read.data);
    for (const PoseOfB& pose : poses) {
        SCOPED_TRACE(std::to_string(pose.rotation) + " sheared " + std::to_string(pose.shearX) + ", " +
                     std::to_string(pose.shearY));
        Skeleton fresh(read.data);
        for (Skeleton* skeleton : {&reposed, &fresh}) {
            Bone& b = *skeleton->findBone("b");
            b.rotation = pose.rotation;
            b.shearX = pose.shearX;
            b.shearY = pose.shearY;
            // The parent turns too when shearX changes, to 102 degrees for a shear of 12, so b and
            // c are also compared under a parent that moved. When shearY goes from 0 to -7 the
            // parent stays put.
            skeleton->findBone("a")->rotation = 90 + pose.shearX;
            skeleton->updateWorldTransform();
        }
        for (const char* name : {"a", "b", "c"}) {
            const Bone &got = *reposed.findBone(name), &want = *fresh.findBone(name);
            SCOPED_TRACE(name);
            // Exact equality, with no tolerance: a reused value must be the very float a new
            // calculation gives. This comparison still treats -0 and 0 as equal.
            EXPECT_EQ(got.a(), want.a());
            EXPECT_EQ(got.b(), want.b());
            EXPECT_EQ(got.c(), want.c());
            EXPECT_EQ(got.d(), want.d());
            EXPECT_EQ(got.worldX(), want.worldX());
            EXPECT_EQ(got.worldY(), want.worldY());
        }
    }
}

TEST(Pose, LocalToWorldAndBackAreInverse) {
    auto read = readSkeleton(skeletonJson(kChain));
    ASSERT_TRUE(read.data) << read.error;
    Skeleton skeleton(read.data);
    // With the shear b's axes are no longer perpendicular, and b also doubles x, so c inherits a
    // matrix whose inverse is not its transpose. A shortcut that suits pure rotations would fail
    // here.
    skeleton.findBone("b")->shearX = 15;
    skeleton.updateWorldTransform();
    const Bone& c = *skeleton.findBone("c");
    Vec2 world = c.localToWorld(Vec2(3, -4));
    EXPECT_TRUE(c.worldToLocal(world).equalsWithin(Vec2(3, -4), 1e-4f));
    EXPECT_TRUE(c.localToWorld(Vec2()).equalsWithin(Vec2(c.worldX(), c.worldY()), 1e-5f));
}

TEST(Pose, TransformModesChooseWhatTheChildTakesFromItsParent) {
    struct Case {
        const char* mode;
        // A negative value mirrors the parent, which is what separates noScale from
        // noScaleOrReflection: at 3 both give the same child.
        float parentScaleY;
        // The child's expected world matrix. In normal mode with scale 3 it equals the parent's:
        // the x axis becomes (0, 2) and the y axis (-3, 0), hence 0, -3, 2, 0.
        float a, b, c, d;
    };
    // The parent is turned a quarter and scaled (2, parentScaleY); the child is unturned.
    const Case cases[] = {
        {"normal", 3, 0, -3, 2, 0},
        {"onlyTranslation", 3, 1, 0, 0, 1},
        {"noRotationOrReflection", 3, 2, 0, 0, 3},
        {"noScale", 3, 0, -1, 1, 0},
        {"noScaleOrReflection", 3, 0, -1, 1, 0},
        {"noScale", -3, 0, 1, 1, 0},
        {"noScaleOrReflection", -3, 0, -1, 1, 0},
        {"noRotationOrReflection", -3, 2, 0, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " with parent scale y " + std::to_string(c.parentScaleY));
        std::string bones = R"({"name": "root"}, {"name": "p", "parent": "root", "rotation": 90, "scaleX": 2,
            "scaleY": )" + std::to_string(c.parentScaleY) +
                            R"(}, {"name": "child", "parent": "p", "x": 1, "transform": ")" + c.mode + "\"}";
        auto read = readSkeleton(skeletonJson(bones));
        ASSERT_TRUE(read.data) << read.error;
        Skeleton skeleton(read.data);
        skeleton.updateWorldTransform();
        // The position always goes through the parent's whole transform.
        expectWorld(*skeleton.findBone("child"), c.a, c.b, c.c, c.d, 0, 2);
    }
}

TEST(Pose, InheritFlagsOfOlderFilesMapToTransformModes) {
    // The mapping shows in the data alone, so no skeleton is posed. A flag left out counts as
    // inherited: noRotation still reports that it inherits scale.
    auto read = readSkeleton(skeletonJson(R"({"name": "root"},
        {"name": "p", "parent": "root", "rotation": 90, "scaleX": 2, "scaleY": 3},
        {"name": "noRotation", "parent": "p", "inheritRotation": false},
        {"name": "noScale", "parent": "p", "inheritScale": false},
        {"name": "neither", "parent": "p", "inheritRotation": false, "inheritScale": false})"));
    ASSERT_TRUE(read.data) << read.error;
    EXPECT_EQ(read.data->findBone("noRotation")->transformMode, TransformMode::NoRotationOrReflection);
    EXPECT_EQ(read.data->findBone("noScale")->transformMode, TransformMode::NoScale);
    EXPECT_EQ(read.data->findBone("neither")->transformMode, TransformMode::OnlyTranslation);
    EXPECT_FALSE(read.data->findBone("noRotation")->inheritsRotation());
    EXPECT_TRUE(read.data->findBone("noRotation")->inheritsScale());
}

// Unconstrained, the arm lies straight along x with its elbow at (10, 0) and its tip at (20, 0).
// The target hangs from root, so solving the arm does not move what it reaches for.
const char* kArm = R"({"name": "root"},
    {"name": "upper", "parent": "root", "length": 10},
    {"name": "lower", "parent": "upper", "x": 10, "length": 10},
    {"name": "target", "parent": "root", "x": 10, "y": 10})";

std::string twoBoneIk(bool bendPositive, float mix = 1) {
    return skeletonJson(
        kArm, R"("ik": [{"name": "reach", "bones": ["upper", "lower"], "target": "target", "mix": )" +
                  std::to_string(mix) + R"(, "bendPositive": )" + (bendPositive ? "true" : "false") + "}]");
}

TEST(Pose, TwoBoneIkReachesTheTargetBendingTheChosenWay) {
    struct Case {
        bool bendPositive;
        // Both in world degrees. Bending positive leaves the elbow at (10, 0) and sends lower
        // straight up; bending negative puts the elbow at (0, 10) and lower runs along x. Both
        // tips end at (10, 10).
        float upperRotation, lowerWorldRotation;
    };
    // Sides 10, 10 and a target at (10, 10): a right angle at the elbow.
    const Case cases[] = {{true, 0, 90}, {false, 90, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bendPositive ? "bend positive" : "bend negative");
        auto read = readSkeleton(twoBoneIk(c.bendPositive));
        ASSERT_TRUE(read.data) << read.error;
        Skeleton skeleton(read.data);
        skeleton.updateWorldTransform();
        const Bone& upper = *skeleton.findBone("upper");
        const Bone& lower = *skeleton.findBone("lower");
        EXPECT_NEAR(upper.worldRotation(), c.upperRotation, 1e-3f);
        EXPECT_NEAR(lower.worldRotation(), c.lowerWorldRotation, 1e-3f);
        EXPECT_TRUE(lower.localToWorld(Vec2(10, 0)).equalsWithin(Vec2(10, 10), 1e-3f));
        // The constraint leaves the animated pose alone.
        EXPECT_EQ(upper.rotation, 0);
    }
}

TEST(Pose, IkStraightensTowardAnUnreachableTargetAndMixesPartway) {
    auto read = readSkeleton(twoBoneIk(true));
    ASSERT_TRUE(read.data) << read.error;
    Skeleton skeleton(read.data);
    Bone& target = *skeleton.findBone("target");
    target.x = 0;
    // The arm reaches 20 at most and the target is 100 away, so no elbow angle closes the triangle
    // and both bones line up on the target's direction.
    target.y = 100;
    skeleton.updateWorldTransform();
    EXPECT_NEAR(skeleton.findBone("upper")->worldRotation(), 90, 1e-3f);
    EXPECT_NEAR(skeleton.findBone("lower")->worldRotation(), 90, 1e-3f);

    // One bone, half way: from pointing along x to pointing at the target.
    auto one =
        readSkeleton(skeletonJson(kArm, R"("ik": [{"name": "aim", "bones": ["upper"], "target": "target",
        "mix": 0.5}])"));
    ASSERT_TRUE(one.data) << one.error;
    Skeleton aimed(one.data);
    aimed.updateWorldTransform();
    // The target lies at 45 degrees from upper's origin, and half of the way from 0 is 22.5.
    EXPECT_NEAR(aimed.findBone("upper")->worldRotation(), 22.5f, 1e-3f);
    aimed.findIkConstraint("aim")->mix = 1;
    aimed.updateWorldTransform();
    EXPECT_NEAR(aimed.findBone("upper")->worldRotation(), 45, 1e-3f);
}

TEST(Pose, TransformConstraintMovesOnlyThePositionTowardTheTargetByTheMix) {
    auto read = readSkeleton(skeletonJson(R"({"name": "root"},
        {"name": "anchor", "parent": "root", "x": -30, "y": 10, "rotation": 90},
        {"name": "follower", "parent": "root", "x": -10, "rotation": 30},
        {"name": "child", "parent": "follower", "x": 2})",
                                          R"("transform": [{"name": "follow", "bones": ["follower"],
        "target": "anchor", "translateMix": 0.5, "rotateMix": 1, "x": 4, "y": 0}])"));
    ASSERT_TRUE(read.data) << read.error;
    Skeleton skeleton(read.data);
    skeleton.updateWorldTransform();
    const Bone& follower = *skeleton.findBone("follower");
    // The goal is the anchor plus (4, 0) in the anchor's turned axes: (-30, 14).
    EXPECT_NEAR(follower.worldX(), -20, 1e-4f);
    EXPECT_NEAR(follower.worldY(), 7, 1e-4f);
    // The file asks for rotateMix 1 and the anchor is turned 90, yet the follower keeps its own
    // 30: the constraint's rotation part is not applied.
    EXPECT_NEAR(follower.worldRotation(), 30, 1e-4f);
    // Descendants come along.
    const Bone& child = *skeleton.findBone("child");
    EXPECT_TRUE(Vec2(child.worldX(), child.worldY()).equalsWithin(follower.localToWorld(Vec2(2, 0)), 1e-4f));
    // With a mix of 0 the follower returns to its posed x of -10, so the constrained position of
    // the last update was not written back into the pose.
    skeleton.findTransformConstraint("follow")->translateMix = 0;
    skeleton.updateWorldTransform();
    EXPECT_NEAR(follower.worldX(), -10, 1e-4f);
}

}  // namespace
}  // namespace engine
