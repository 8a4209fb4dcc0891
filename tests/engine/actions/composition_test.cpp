// Sequence, Spawn, Repeat, RepeatForever and Speed.
#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/actions/action_test_stage.h"

namespace engine {
namespace {

using Compositions = ActionStage;
using Marks = ActionStage::Marks;

// ---- Sequence

TEST_F(Compositions, SequenceFiresInstantChildrenOnTheFrameTheTimePassesThem) {
    node->runAction(Sequence::create(MoveBy::create(0.5f, Vec2(30, 0)), mark("middle"),
                                     MoveBy::create(0.5f, Vec2(30, 0)), mark("end")));
    // Half a second is 30 frames, so at 29 the first mark is still waiting. It fires on the frame
    // that completes the move, not on the one after.
    frames(29);
    EXPECT_TRUE(marks.empty());
    step();
    EXPECT_EQ(node->getPositionX(), 30);
    frames(30);
    EXPECT_EQ(marks, (Marks{{"middle", 30}, {"end", 60}}));
    EXPECT_EQ(node->getPositionX(), 60);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(Compositions, SequenceFiresSeveralInstantsOfOneFrameInOrder) {
    // A delay of 0 costs no frame, so c fires together with a and b. The first frame's time also
    // counts towards the 0.1 s delay, which puts d and e on frame 6 rather than 7.
    node->runAction(Sequence::create(mark("a"), mark("b"), DelayTime::create(0), mark("c"),
                                     DelayTime::create(0.1f), mark("d"), mark("e")));
    frames(10);
    EXPECT_EQ(marks, (Marks{{"a", 1}, {"b", 1}, {"c", 1}, {"d", 6}, {"e", 6}}));
}

TEST_F(Compositions, SequenceChildBoundariesAbsorbFloatFrameTimes) {
    // Three float steps of 0.1 fall a hair short of the float 0.3, and the progress
    // handed to the sequence rounds short of the first child's end too.
    node->runAction(Sequence::create(DelayTime::create(0.3f), mark("a"), DelayTime::create(0.5f), mark("b")));
    for (int i = 0; i < 10; ++i) {
        // The fixture's step() uses the default frame time, so the frame is counted by hand here
        // to keep the marks numbered.
        ++frame;
        harness.step(0.1f);
    }
    EXPECT_EQ(marks, (Marks{{"a", 3}, {"b", 8}}));
}

TEST_F(Compositions, NestedSequencesKeepTheirChildrensTiming) {
    node->runAction(
        Sequence::create(Sequence::create(MoveBy::create(0.25f, Vec2(15, 0)), mark("inner end")),
                         Sequence::create(DelayTime::create(0.25f),
                                          Sequence::create(mark("deep"), MoveBy::create(0.5f, Vec2(30, 0)))),
                         mark("outer end")));
    // Frame 45 is 0.75 s: the first move has given 15, the delay has passed, and the last move is
    // halfway through its 30, so x is 15 + 15.
    frames(45);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    frames(15);
    EXPECT_EQ(marks, (Marks{{"inner end", 15}, {"deep", 30}, {"outer end", 60}}));
    EXPECT_EQ(node->getPositionX(), 45);
}

TEST_F(Compositions, SequenceChildrenTakeTheirStartValuesWhenReached) {
    // Each child builds on what the one before left. MoveTo starts from (100, 0) and is at (100,
    // 50) halfway; had it taken its start at the outset, it would pass (50, 50). In the same way
    // the two scalings multiply to 4.
    node->runAction(Sequence::create(MoveBy::create(0.5f, Vec2(100, 0)), MoveTo::create(0.5f, Vec2(100, 100)),
                                     ScaleBy::create(0.5f, 2), ScaleBy::create(0.5f, 2)));
    frames(45);
    EXPECT_TRUE(node->getPosition().equalsWithin(Vec2(100, 50), 1e-3));
    frames(75);
    EXPECT_EQ(node->getScale(), 4);
}

TEST_F(Compositions, SequenceLastsTheSumOfItsChildrenAndRefusesANullChild) {
    // Show is instant and adds nothing to the sum.
    EXPECT_FLOAT_EQ(
        Sequence::create(DelayTime::create(0.25f), Show::create(), MoveBy::create(1, Vec2()))->getDuration(),
        1.25f);
    EXPECT_EQ(Sequence::create({DelayTime::create(1), nullptr, Show::create()}), nullptr);
    EXPECT_TRUE(harness.logContains("child 1 is null"));
    // Unlike a null child, an empty list gives a valid sequence, which ends on its first step.
    Sequence* empty = Sequence::create(std::vector<FiniteTimeAction*>{});
    ASSERT_NE(empty, nullptr);
    node->runAction(empty);
    step();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(Compositions, SequenceReverseRunsTheReversedChildrenBackwards) {
    // Both the order and the children are reversed: the turn by -90 comes first, then the call,
    // then the move by -60. That is why x is still 0 at frame 30.
    node->runAction(
        Sequence::create(MoveBy::create(0.5f, Vec2(60, 0)), mark("call"), RotateBy::create(0.5f, 90))
            ->reverse());
    frames(30);
    EXPECT_NEAR(node->getRotation(), -90, 1e-3);
    EXPECT_EQ(node->getPositionX(), 0);
    EXPECT_EQ(marks, (Marks{{"call", 30}}));
    frames(30);
    EXPECT_EQ(node->getPositionX(), -60);
    // MoveTo has no reverse, and one such child makes the reverse of the whole sequence null.
    EXPECT_EQ(Sequence::create(MoveBy::create(1, Vec2()), MoveTo::create(1, Vec2()))->reverse(), nullptr);
}

TEST_F(Compositions, StoppingASequenceStopsTheChildThatRuns) {
    auto* blink = Blink::create(1, 2);
    auto* sequence = Sequence::create(DelayTime::create(0.1f), blink);
    // Driven by hand, since stopAction() does not call an action's stop(). update() takes
    // progress, not seconds: 0.2 of the 1.1 s is 0.22 s, which is 0.12 s into the blink and in a
    // hidden phase. Stopping must bring the node back into view.
    sequence->startWithTarget(node);
    sequence->update(0.2f);
    ASSERT_FALSE(node->isVisible());
    sequence->stop();
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(blink->getTarget(), nullptr);
}

// ---- Spawn

TEST_F(Compositions, SpawnRunsChildrenTogetherForTheLongestDuration) {
    node->runAction(
        Spawn::create(MoveBy::create(1, Vec2(60, 0)), RotateBy::create(0.5f, 90), mark("at once")));
    step();
    EXPECT_EQ(marks, (Marks{{"at once", 1}}));
    frames(29);
    EXPECT_EQ(node->getRotation(), 90);
    frames(15);
    // The shorter child holds its end value while the move goes on, and the instant one is not
    // fired again.
    EXPECT_EQ(node->getRotation(), 90);
    EXPECT_NEAR(node->getPositionX(), 45, 1e-3);
    frames(15);
    EXPECT_EQ(node->getPositionX(), 60);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(marks.size(), 1u);
}

TEST_F(Compositions, SpawnReverseLetsTheShorterChildWaitItsTurn) {
    // Starts from the pose the forward spawn would end in, so the reverse leads back to zero. The
    // turn waits out the 0.5 s by which it is shorter: still 90 at frame 30, 45 at frame 45 and 0
    // at frame 60.
    node->setPosition(60, 0);
    node->setRotation(90);
    node->runAction(Spawn::create(MoveBy::create(1, Vec2(60, 0)), RotateBy::create(0.5f, 90))->reverse());
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    EXPECT_EQ(node->getRotation(), 90);
    frames(15);
    EXPECT_NEAR(node->getRotation(), 45, 1e-3);
    frames(15);
    EXPECT_EQ(node->getRotation(), 0);
    EXPECT_EQ(node->getPositionX(), 0);
}

// ---- Repeat

TEST_F(Compositions, RepeatIsDoneAfterItsCountOfRuns) {
    for (unsigned times : {0u, 1u, 3u}) {
        Node* target = addNode();
        int calls = 0;
        auto* repeat = Repeat::create(
            Sequence::create(MoveBy::create(0.25f, Vec2(10, 0)), CallFunc::create([&] { ++calls; })), times);
        EXPECT_FLOAT_EQ(repeat->getDuration(), 0.25f * times);
        target->runAction(repeat);
        int frame = 0;
        // The limit lets a repeat that never ends fail the checks below instead of hanging the
        // test.
        while (target->getNumberOfRunningActions() > 0 && frame < 100) {
            harness.step();
            ++frame;
        }
        EXPECT_EQ(calls, int(times)) << times << " times";
        // Even a repeat of zero runs stays on its node until the first step, hence one frame.
        // Otherwise a run is 15 frames, so three take 45.
        EXPECT_EQ(frame, times == 0 ? 1 : int(15 * times)) << times << " times";
        // Each run starts where the last one ended.
        EXPECT_EQ(target->getPositionX(), 10.0f * times) << times << " times";
    }
}

TEST_F(Compositions, RepeatOfAnInstantRunsEveryTimeOnTheFirstStep) {
    int calls = 0;
    node->runAction(Repeat::create(CallFunc::create([&] { ++calls; }), 4));
    step();
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(Compositions, RepeatFiresTheChildsCallsOnTheFramesOfEachRun) {
    node->runAction(Repeat::create(Sequence::create(DelayTime::create(0.1f), mark("tick")), 3));
    // Runs past the third tick on frame 18 to show that no fourth follows.
    frames(30);
    EXPECT_EQ(marks, (Marks{{"tick", 6}, {"tick", 12}, {"tick", 18}}));
}

// ---- RepeatForever

TEST_F(Compositions, RepeatForeverKeepsItsRhythmAtOneSixtiethSteps) {
    node->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.1f), mark("tick"))));
    frames(600);
    ASSERT_EQ(marks.size(), 100u);
    // Checks every tick against a multiple of 6, so a rounding error that piled up over the 600
    // frames would show as a late or early tick.
    for (std::size_t i = 0; i < marks.size(); ++i)
        EXPECT_EQ(marks[i].second, int(6 * (i + 1))) << "tick " << i;
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(Compositions, RepeatForeverCarriesTheOverflowIntoTheNextRun) {
    // Frames of 0.07 s against runs of 0.1 s: without the carry every run would take two
    // frames and 25 frames would give 12 ticks; with it, 1.75 s give 17.
    int ticks = 0;
    node->runAction(
        RepeatForever::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++ticks; }))));
    harness.stepFrames(25, 0.07f);
    EXPECT_EQ(ticks, 17);
    // A frame longer than a run finishes every run it covers: 2.01 s, then 2.27 s.
    harness.step(0.26f);
    EXPECT_EQ(ticks, 20);
    // The long frame before this one finished three runs, at 1.8, 1.9 and 2.0 s; this one finishes
    // two, at 2.1 and 2.2 s.
    harness.step(0.26f);
    EXPECT_EQ(ticks, 22);
}

TEST_F(Compositions, RepeatForeverChainsRelativeRunsAndStopsOnlyWhenStopped) {
    Action* forever = node->runAction(RepeatForever::create(MoveBy::create(0.5f, Vec2(10, 0))));
    frames(90);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    // 90 frames are exactly three runs, and even at such a boundary the action does not report
    // itself done.
    EXPECT_FALSE(forever->isDone());
    node->stopAction(forever);
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
}

TEST_F(Compositions, RepeatForeverOfAnInstantRunsOncePerFrame) {
    int calls = 0;
    // An instant takes up no time, so a repeat without end could not use up a frame by running it.
    // It runs once a frame, whereas the counted repeat makes all its runs on the first step.
    node->runAction(RepeatForever::create(CallFunc::create([&] { ++calls; })));
    frames(5);
    EXPECT_EQ(calls, 5);
}

TEST_F(Compositions, RepeatsRefuseANullAction) {
    EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(Speed::create(nullptr, 2), nullptr);
    EXPECT_TRUE(harness.logContains("the action is null"));
}

// ---- Speed

TEST_F(Compositions, SpeedScalesTheTimeItsActionSees) {
    Speed* speed = Speed::create(MoveBy::create(1, Vec2(60, 0)), 2);
    node->runAction(speed);
    frames(15);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    // Changing the speed midway keeps the progress made. 15 frames at double speed covered 0.5 s;
    // 30 at half speed add 0.25 s, and the last 0.25 s takes another 30, so the action still runs
    // after 29 of them.
    speed->setSpeed(0.5f);
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 45, 1e-3);
    frames(29);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    step();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node->getPositionX(), 60);
}

TEST_F(Compositions, SpeedDrivesARepeatForever) {
    // At triple speed a frame counts as 0.05 s, so a run of 0.1 s takes two frames.
    node->runAction(
        Speed::create(RepeatForever::create(Sequence::create(DelayTime::create(0.1f), mark("tick"))), 3));
    frames(12);
    EXPECT_EQ(marks, (Marks{{"tick", 2}, {"tick", 4}, {"tick", 6}, {"tick", 8}, {"tick", 10}, {"tick", 12}}));
}

}  // namespace
}  // namespace engine
