// Copies of actions, and running the same action object again.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/engine/actions/action_test_stage.h"

namespace engine {
namespace {

using CloneAndRerun = ActionStage;
using Marks = ActionStage::Marks;

// Holds a function rather than an action, so a test can build several independent actions from one
// recipe. The name labels failed checks.
struct Maker {
    const char* name;
    std::function<Action*()> make;
};

// Compositions of relative moves and turns, so a child shared between two runs
// (a shallow copy, or state left from an earlier run) shows in the numbers.
const std::vector<Maker>& compositions() {
    static const std::vector<Maker> makers = {
        {"Sequence",
         [] { return Sequence::create(MoveBy::create(0.25f, Vec2(40, 0)), RotateBy::create(0.25f, 90)); }},
        {"Spawn",
         [] { return Spawn::create(MoveBy::create(0.5f, Vec2(40, 0)), RotateBy::create(0.25f, 90)); }},
        {"Repeat", [] { return Repeat::create(MoveBy::create(0.125f, Vec2(10, 5)), 4); }},
        {"RepeatForever", [] { return RepeatForever::create(MoveBy::create(0.2f, Vec2(10, 0))); }},
        {"Speed", [] { return Speed::create(MoveBy::create(1, Vec2(40, 0)), 2); }},
        {"Ease", [] { return EaseSineInOut::create(MoveBy::create(0.5f, Vec2(40, 20))); }},
        {"Elastic ease", [] { return EaseElasticOut::create(MoveBy::create(0.5f, Vec2(40, 20)), 0.45f); }},
        {"Nested",
         [] {
             // One run takes 0.25 s: the spawn lasts as long as its longer child, 0.1 s, and the
             // turn adds 0.15 s. Two runs end at 0.5 s with the node moved by 20, turned by 90 and
             // scaled by 1.5 * 1.5 = 2.25.
             return Repeat::create(Sequence::create(Spawn::create(MoveBy::create(0.1f, Vec2(10, 0)),
                                                                  ScaleBy::create(0.05f, 1.5f)),
                                                    EaseQuadraticIn::create(RotateBy::create(0.15f, 45))),
                                   2);
         }},
    };
    return makers;
}

struct Pose {
    Vec2 position;
    float rotation, scale;
};
Pose poseOf(const Node* n) {
    return {n->getPosition(), n->getRotation(), n->getScale()};
}

// The offset is added to b, so the pose of the displaced node has to be passed as a.
void expectSameMotion(const Pose& a, const Pose& b, const Vec2& offset, const char* name) {
    EXPECT_TRUE(a.position.equalsWithin(b.position + offset, 1e-3)) << name;
    EXPECT_NEAR(a.rotation, b.rotation, 1e-3) << name;
    EXPECT_NEAR(a.scale, b.scale, 1e-5) << name;
}

TEST_F(CloneAndRerun, AnOriginalAndItsCloneRunSideBySideWithoutSharingState) {
    for (const auto& m : compositions()) {
        Node* a = addNode();
        Node* b = addNode();
        b->setPosition(500, 0);
        Action* original = m.make();
        a->runAction(original);
        // Cloned after the original has been started but before any frame, so both take their
        // first step on the same frame.
        b->runAction(original->clone());
        // Compares at 10, 20, 30 and 40 frames, which covers the middle of the 0.5 s compositions,
        // their end and some time beyond it.
        for (int i = 0; i < 4; ++i) {
            harness.stepFrames(10);
            expectSameMotion(poseOf(b), poseOf(a), Vec2(500, 0), m.name);
        }
    }
}

TEST_F(CloneAndRerun, ACloneOfARunningActionStartsFresh) {
    Sequence* original = Sequence::create(MoveBy::create(0.5f, Vec2(30, 0)), mark("done"));
    node->runAction(original);
    frames(15);
    Node* other = addNode();
    // The original is halfway, at 15, when the clone starts. After 15 more frames the original has
    // finished at 30 and the clone is at 15. The cloned mark writes to the same list, so it adds a
    // second "done" at 15 + 30 = 45.
    other->runAction(original->clone());
    frames(15);
    EXPECT_EQ(node->getPositionX(), 30);
    EXPECT_NEAR(other->getPositionX(), 15, 1e-3);
    frames(15);
    EXPECT_EQ(marks, (Marks{{"done", 30}, {"done", 45}}));
}

TEST_F(CloneAndRerun, AStoppedActionRunAgainBehavesLikeAFreshOne) {
    for (const auto& m : compositions()) {
        Node* rerun = addNode();
        Node* fresh = addNode();
        // The reference keeps the action alive between stopAction() and the second run.
        RefPtr<Action> action(m.make());
        rerun->runAction(action);
        // 20 frames are a third of a second, so the finite compositions are cut off partway; the
        // sequence, for one, is already in its turn.
        harness.stepFrames(20);
        rerun->stopAction(action);
        // Stopping leaves the node where the action had brought it. The pose is put back before
        // the rerun, since relative actions build on the values found when they start.
        rerun->setPosition(0, 0);
        rerun->setRotation(0);
        rerun->setScale(1);
        rerun->runAction(action);
        fresh->runAction(m.make());
        for (int i = 0; i < 4; ++i) {
            harness.stepFrames(10);
            expectSameMotion(poseOf(rerun), poseOf(fresh), Vec2(), m.name);
        }
    }
}

TEST_F(CloneAndRerun, AFinishedActionRunAgainPlaysItsWholeRunAgain) {
    RefPtr<Sequence> sequence(Sequence::create(MoveBy::create(0.5f, Vec2(30, 0)), mark("end")));
    node->runAction(sequence);
    // The run ends on frame 30 and ten idle frames follow. The second run takes its first step on
    // frame 41, so it ends on frame 70; at frame 69 it has covered 29 of its 30 units, giving 30 +
    // 29 = 59.
    frames(40);
    node->runAction(sequence);
    frames(29);
    EXPECT_EQ(marks, (Marks{{"end", 30}}));
    EXPECT_NEAR(node->getPositionX(), 59, 1e-3);
    step();
    EXPECT_EQ(marks, (Marks{{"end", 30}, {"end", 70}}));
    EXPECT_EQ(node->getPositionX(), 60);
}

TEST_F(CloneAndRerun, ARepeatStoppedMidwayCountsItsRunsAfreshWhenRunAgain) {
    int ticks = 0;
    RefPtr<Repeat> repeat(
        Repeat::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++ticks; })), 3));
    node->runAction(repeat);
    // A run lasts 6 frames, so ticks come on frames 6 and 12, and frame 13 is inside the third
    // run.
    frames(13);
    ASSERT_EQ(ticks, 2);
    node->stopAction(repeat);
    node->runAction(repeat);
    frames(30);
    // Two ticks from before the stop plus three new ones. A count carried over would have ended at
    // 3.
    EXPECT_EQ(ticks, 5);
}

}  // namespace
}  // namespace engine
