// Nodes bound to a skeleton's bones and slot attachments: placed after each frame's pose
// through both nodes' ancestors, skipped without a parent, dropped when destroyed.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/scene.h"
#include "engine/skeleton/bone.h"
#include "engine/testing/harness.h"
#include "skeleton_test_support.h"
#include "toolkit/skeleton/zx_skeleton_animation.h"

namespace {

using engine::Vec2;
using namespace skeleton_test;

// Binds plain nodes to the doll's bones and slots, runs frames and reads where the nodes ended up.
// Binding only registers the pair; the placing happens in a frame, so the tests step the harness
// before reading a position. The follower's position is in its own parent's space, and the
// skeleton and the follower may hang in different branches of the scene. Several tests first put
// the follower at a place the binding would never choose, so that a frame which moves it, or
// leaves it alone, can be seen.
class SkeletonBindingTest : public ::testing::Test {
  protected:
    SkeletonBindingTest() { scene = harness.runEmptyScene(); }

    ZXSkeletonAnimation* doll(engine::Node* parent, const Vec2& position) {
        ZXSkeletonAnimation* node = ZXSkeletonAnimation::createWithFile(kDoll);
        EXPECT_TRUE(node);
        node->setPosition(position);
        parent->addChild(node);
        return node;
    }
    engine::Node* follower(engine::Node* parent = nullptr) {
        engine::Node* node = engine::Node::create();
        (parent ? parent : scene)->addChild(node);
        return node;
    }

    engine::testing::Harness harness;
    engine::Scene* scene = nullptr;
};

void expectNear(const Vec2& actual, const Vec2& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

TEST_F(SkeletonBindingTest, ABoundNodeFollowsItsBoneAsTheAnimationMovesIt) {
    ZXSkeletonAnimation* skeleton = doll(scene, Vec2(100, 200));
    engine::Node* node = follower();
    // The offset is added to the bone's place: (100, 200) + (20, 30) + (1, 2) = (121, 232).
    ASSERT_TRUE(skeleton->bindNodeToBone(node, "arm", Vec2(1, 2)));
    harness.step();
    expectNear(node->getPosition(), Vec2(121, 232));

    skeleton->playAnimation("swing");
    // The bone's x goes from 120 to about 125, with 0.5 allowed for the exact time reached. The
    // follower is held to the bone's actual place much more closely, so a follower one pose behind
    // would fail.
    harness.stepFrames(30);  // the body has moved 5 to the right, the arm turned
    Vec2 bone = skeleton->getBoneWorldPosition("arm");
    EXPECT_NEAR(bone.x, 125, 0.5f);
    expectNear(node->getPosition(), bone + Vec2(1, 2));
}

TEST_F(SkeletonBindingTest, RotationAndScaleCountTheAncestorsOfBothNodes) {
    // The skeleton hangs under the stage and the follower under the tray, each with its own turn
    // and scale, so leaving out either branch changes the result.
    engine::Node* stage = engine::Node::create();
    stage->setPosition(300, 300);
    stage->setRotation(10);
    stage->setScale(2);
    scene->addChild(stage);
    engine::Node* tray = engine::Node::create();
    tray->setPosition(50, 60);
    tray->setRotation(5);
    tray->setScale(0.5f);
    scene->addChild(tray);
    ZXSkeletonAnimation* skeleton = doll(stage, Vec2(10, 0));
    skeleton->setRotation(3);
    engine::Node* node = follower(tray);

    // Follows rotation with 7 degrees added and scale with a factor of 1.5. The turn is -30 for
    // the arm, + 7, + 13 for skeleton and stage, - 5 for the tray, which makes -15.
    ASSERT_TRUE(skeleton->bindNodeToBone(node, "arm", Vec2(), true, 7, true, 1.5f));
    harness.step();
    // The arm points 30 degrees counter-clockwise: -30 as a node turns.
    EXPECT_NEAR(node->getRotation(), -30 + 7 + (3 + 10) - 5, 1e-3f);
    // Bone scale 1 times the stage's 2, divided by the tray's 0.5 because the tray applies that
    // again, times 1.5: the result is 6.
    EXPECT_NEAR(node->getScaleX(), 1 * 2 / 0.5f * 1.5f, 1e-4f);
    EXPECT_NEAR(node->getScaleY(), 1 * 2 / 0.5f * 1.5f, 1e-4f);
    // Follower and bone live in different spaces, so they are compared in world space. The
    // tolerance is wider because the values pass through several transforms.
    Vec2 world = skeleton->convertToWorldSpace(skeleton->getBonePosition("arm"));
    expectNear(tray->convertToWorldSpace(node->getPosition()), world, 1e-2f);
}

TEST_F(SkeletonBindingTest, ANodeBoundToASlotFollowsTheAttachmentNotOnlyTheBone) {
    ZXSkeletonAnimation* skeleton = doll(scene, Vec2(100, 200));
    engine::Node* onHand = follower();
    engine::Node* onDressB = follower();
    // An empty attachment name follows what the slot shows.
    ASSERT_TRUE(skeleton->bindNodeToSlotAttachment(onHand, "hand", "", true));
    // The slot shows dressA, but a named attachment is followed even while hidden. It lies 6 right
    // of and 4 below a bone that is 20 over the root, so the node lands at (106, 216).
    ASSERT_TRUE(skeleton->bindNodeToSlotAttachment(onDressB, "dress", "dressB", true));
    harness.step();

    const engine::Bone& arm = *skeleton->findBone("arm");
    // For a bone, "world" is the skeleton's space, so the node's position still has to be added.
    Vec2 handCentre = arm.localToWorld(Vec2(4, 2));  // the hand's offset on its bone
    expectNear(onHand->getPosition(), Vec2(100, 200) + handCentre);
    // The arm's 30 degrees and the region's 45 add up, negated because nodes turn clockwise: -75.
    EXPECT_NEAR(onHand->getRotation(), -30 - 45, 1e-3f);
    // dressB is not shown, but it was named.
    expectNear(onDressB->getPosition(), Vec2(100 + 6, 200 + 20 - 4));
    EXPECT_NEAR(onDressB->getRotation(), -20, 1e-3f);
}

TEST_F(SkeletonBindingTest, BindingsRefuseWhatTheyCannotFollow) {
    ZXSkeletonAnimation* skeleton = doll(scene, Vec2());
    engine::Node* node = follower();
    EXPECT_FALSE(skeleton->bindNodeToBone(node, "missing"));
    EXPECT_FALSE(skeleton->bindNodeToBone(nullptr, "arm"));
    EXPECT_FALSE(skeleton->bindNodeToSlotAttachment(node, "missing"));
    EXPECT_FALSE(skeleton->bindNodeToSlotAttachment(node, "cloth"));   // a mesh
    EXPECT_FALSE(skeleton->bindNodeToSlotAttachment(node, "hitbox"));  // a bounding box
    EXPECT_FALSE(skeleton->bindNodeToSlotAttachment(node, "spare"));   // nothing at all
    // An unknown name falls back to what the slot shows.
    EXPECT_TRUE(skeleton->bindNodeToSlotAttachment(node, "hand", "missing"));
    // A place the hand is not at. If the accepted binding did nothing, the node would still be
    // here after the frame.
    node->setPosition(-1, -1);
    harness.step();
    EXPECT_NE(node->getPosition(), Vec2(-1, -1));
}

TEST_F(SkeletonBindingTest, ANodeWithoutAParentIsSkippedUntilItHasOneAgain) {
    ZXSkeletonAnimation* skeleton = doll(scene, Vec2(100, 200));
    // Held by a reference of the test's own: without it, leaving the parent would give up the last
    // one and the node would be destroyed.
    engine::RefPtr<engine::Node> node = follower();
    ASSERT_TRUE(skeleton->bindNodeToBone(node, "arm"));
    node->removeFromParent();
    // Stays as set for three frames, since without a parent there is no space in which to place
    // the node.
    node->setPosition(-1, -1);
    harness.stepFrames(3);
    EXPECT_EQ(node->getPosition(), Vec2(-1, -1));

    // No second bind call: the binding was only skipped and goes on by itself.
    scene->addChild(node);
    harness.step();
    expectNear(node->getPosition(), Vec2(120, 230));
}

TEST_F(SkeletonBindingTest, DestroyingABoundNodeWhileBoundIsSafeOnEitherSide) {
    ZXSkeletonAnimation* skeleton = doll(scene, Vec2(100, 200));
    // A plain pointer, not to be used after the node has left the scene.
    engine::Node* doomed = follower();
    engine::Node* survivor = follower();
    ASSERT_TRUE(skeleton->bindNodeToBone(doomed, "arm"));
    ASSERT_TRUE(skeleton->bindNodeToBone(survivor, "body"));
    doomed->removeFromParent();  // the last reference goes with the next drain
    harness.stepFrames(3);
    skeleton->playAnimation("swing");
    harness.stepFrames(3);
    // The other binding still works after its neighbour was dropped, also while an animation moves
    // the bone.
    expectNear(survivor->getPosition(), skeleton->getBoneWorldPosition("body"));

    skeleton->removeFromParent();  // now the skeleton goes, the follower stays where it was
    harness.stepFrames(2);
    // Read only after the frames in which the skeleton goes, so the comparison covers frames
    // without it.
    Vec2 last = survivor->getPosition();
    harness.stepFrames(2);
    EXPECT_EQ(survivor->getPosition(), last);
}

TEST_F(SkeletonBindingTest, RemoveBindNodeDropsThatNodesFirstBinding) {
    ZXSkeletonAnimation* skeleton = doll(scene, Vec2(100, 200));
    engine::Node* node = follower();
    // One node may be bound twice. Bindings are applied in the order they were made, so the arm's
    // place overwrites the body's.
    ASSERT_TRUE(skeleton->bindNodeToBone(node, "body"));
    ASSERT_TRUE(skeleton->bindNodeToBone(node, "arm"));  // placed last: it wins
    harness.step();
    expectNear(node->getPosition(), Vec2(120, 230));

    // Drops one binding per call, the oldest first, here the one to the body.
    skeleton->removeBindNode(node);
    // Moved away first, or the node would pass the next check simply by standing still.
    node->setPosition(0, 0);
    harness.step();
    expectNear(node->getPosition(), Vec2(120, 230));  // the arm binding is the one left
    skeleton->removeBindNode(node);
    // Null is accepted and removes nothing.
    skeleton->removeBindNode(nullptr);
    // With both bindings gone nothing moves the node, and it stays where it is put.
    node->setPosition(0, 0);
    harness.step();
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
}

}  // namespace
