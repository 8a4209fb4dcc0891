/*
 * Checks that easing actions hand the action they wrap a curved progress instead of the linear
 * one. A table pairs each way of building an ease with the plain curve function it should follow,
 * and the first two tests run every row on a fresh node, once forward and once against its
 * reverse. The later tests leave the table and look at refused arguments, at stopping, and at
 * sequences and spawns whose eased time leaves 0..1 or turns back. Motion is read from node
 * positions frame by frame, at 60 frames to the second.
 */
#include "engine/actions/ease.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "tests/engine/actions/action_test_stage.h"

namespace engine {
namespace {

using Eases = ActionStage;
using Marks = ActionStage::Marks;

// One row of the table: wrap builds the ease around an action, and curve maps linear progress to
// the progress that action should receive. The name appears in failure messages alone.
struct EaseCase {
    const char* name;
    std::function<ActionEase*(ActionInterval*)> wrap;
    std::function<float(float)> curve;
};

// Read by both sides of the custom row, the action and the expected curve, so the two cannot drift
// apart. The first and last points are the curve's ends and the middle two its controls.
const std::vector<Vec2> kCustomPoints = {{0, 0}, {0.25f, 0.1f}, {0.25f, 1}, {1, 1}};

// Built once, on the first call, and shared by the tests that loop over it. The elastic rows go
// through lambdas because their functions also accept a period: handing the function itself to
// std::function would neither fill in a default argument nor choose between overloads.
const std::vector<EaseCase>& easeCases() {
    static const std::vector<EaseCase> cases = {
        {"SineIn", EaseSineIn::create, tween::sineIn},
        {"SineOut", EaseSineOut::create, tween::sineOut},
        {"SineInOut", EaseSineInOut::create, tween::sineInOut},
        {"QuadraticIn", EaseQuadraticIn::create, tween::quadIn},
        {"QuadraticOut", EaseQuadraticOut::create, tween::quadOut},
        {"QuadraticInOut", EaseQuadraticInOut::create, tween::quadInOut},
        {"CubicIn", EaseCubicIn::create, tween::cubicIn},
        {"CubicOut", EaseCubicOut::create, tween::cubicOut},
        {"CubicInOut", EaseCubicInOut::create, tween::cubicInOut},
        {"QuarticIn", EaseQuarticIn::create, tween::quartIn},
        {"QuarticOut", EaseQuarticOut::create, tween::quartOut},
        {"QuarticInOut", EaseQuarticInOut::create, tween::quartInOut},
        {"QuinticIn", EaseQuinticIn::create, tween::quintIn},
        {"QuinticOut", EaseQuinticOut::create, tween::quintOut},
        {"QuinticInOut", EaseQuinticInOut::create, tween::quintInOut},
        {"ExponentialIn", EaseExponentialIn::create, tween::expoIn},
        {"ExponentialOut", EaseExponentialOut::create, tween::expoOut},
        {"ExponentialInOut", EaseExponentialInOut::create, tween::expoInOut},
        {"CircleIn", EaseCircleIn::create, tween::circIn},
        {"CircleOut", EaseCircleOut::create, tween::circOut},
        {"CircleInOut", EaseCircleInOut::create, tween::circInOut},
        {"ElasticIn", [](ActionInterval* a) { return EaseElasticIn::create(a); },
         [](float t) { return tween::elasticIn(t); }},
        {"ElasticOut", [](ActionInterval* a) { return EaseElasticOut::create(a); },
         [](float t) { return tween::elasticOut(t); }},
        {"ElasticInOut", [](ActionInterval* a) { return EaseElasticInOut::create(a); },
         [](float t) { return tween::elasticInOut(t); }},
        {"ElasticOut period 0.5", [](ActionInterval* a) { return EaseElasticOut::create(a, 0.5f); },
         [](float t) { return tween::elasticOut(t, 0.5f); }},
        {"BackIn", EaseBackIn::create, tween::backIn},
        {"BackOut", EaseBackOut::create, tween::backOut},
        {"BackInOut", EaseBackInOut::create, tween::backInOut},
        {"BounceIn", EaseBounceIn::create, tween::bounceIn},
        {"BounceOut", EaseBounceOut::create, tween::bounceOut},
        {"BounceInOut", EaseBounceInOut::create, tween::bounceInOut},
        {"Tween code SineIn", [](ActionInterval* a) { return EaseTween::create(a, TweenType::SineIn); },
         tween::sineIn},
        {"Tween code BounceOut", [](ActionInterval* a) { return EaseTween::create(a, TweenType::BounceOut); },
         tween::bounceOut},
        {"Tween code BackInOut", [](ActionInterval* a) { return EaseTween::create(a, TweenType::BackInOut); },
         tween::backInOut},
        {"Tween custom curve", [](ActionInterval* a) { return EaseTween::createCustom(a, kCustomPoints); },
         [](float t) { return tween::customCurve(t, kCustomPoints); }},
    };
    return cases;
}

TEST_F(Eases, EveryEaseHandsItsActionTheCurvedProgress) {
    for (const auto& c : easeCases()) {
        Node* target = addNode();
        // Moving 1000 units in one second makes x equal to 1000 times the eased progress, so the
        // curve can be read straight off the node.
        ActionEase* ease = c.wrap(MoveBy::create(1, Vec2(1000, 0)));
        ASSERT_NE(ease, nullptr) << c.name;
        EXPECT_EQ(ease->getDuration(), 1) << c.name;
        target->runAction(ease);
        // Samples frames 12, 24, 36 and 48, that is progress 0.2, 0.4, 0.6 and 0.8. For
        // QuadraticIn at frame 12 the expected x is 1000 * 0.04 = 40.
        for (int frame = 12; frame < 60; frame += 12) {
            harness.stepFrames(12);
            EXPECT_NEAR(target->getPositionX(), 1000 * c.curve(frame / 60.0f), 0.02)
                << c.name << " at " << frame;
        }
        // These steps bring the count to 60, the end of the action. The end value is compared
        // exactly, without the tolerance used on the way, because an ease must not leave a
        // rounding error behind.
        harness.stepFrames(12);
        EXPECT_EQ(target->getPositionX(), 1000) << c.name;
        EXPECT_EQ(target->getNumberOfRunningActions(), 0u) << c.name;
    }
}

// Reversing has to mirror the curve as well as the move. For QuadraticIn, the forward node stands
// at 1000 * 0.75 * 0.75 = 562.5 at frame 45; the reversed node must be there at frame 15, which
// takes the quadratic out curve: 1000 - 437.5.
TEST_F(Eases, AReversedEaseRetracesTheSameMotionBackwards) {
    for (const auto& c : easeCases()) {
        Node* forwardNode = addNode();
        Node* backNode = addNode();
        // The reverse of a relative move runs by -1000, so this node has to start where the other
        // one will finish.
        backNode->setPosition(1000, 0);
        ActionEase* forward = c.wrap(MoveBy::create(1, Vec2(1000, 0)));
        ActionEase* back = forward->reverse();
        ASSERT_NE(back, nullptr) << c.name;
        forwardNode->runAction(forward);
        backNode->runAction(back);
        // Seeded with the positions before the first step, so index i means "after i frames" and
        // both lists end up with 61 entries. That lets index 60 - i below pair up mirrored
        // moments.
        std::vector<float> there{0}, backAgain{1000};
        for (int i = 0; i < 60; ++i) {
            harness.step();
            there.push_back(forwardNode->getPositionX());
            backAgain.push_back(backNode->getPositionX());
        }
        for (int i = 0; i <= 60; i += 5)
            EXPECT_NEAR(backAgain[i], there[60 - i], 0.05) << c.name << " at frame " << i;
    }
}

// The ease has to pass on the missing reverse as null instead of wrapping a null action. A plain
// ease, one with a period and one picked by tween code are each tried.
TEST_F(Eases, AnEaseOfAnActionWithoutReverseHasNoReverse) {
    EXPECT_EQ(EaseSineIn::create(MoveTo::create(1, Vec2()))->reverse(), nullptr);
    EXPECT_EQ(EaseElasticIn::create(MoveTo::create(1, Vec2()))->reverse(), nullptr);
    EXPECT_EQ(EaseTween::create(MoveTo::create(1, Vec2()), TweenType::QuadIn)->reverse(), nullptr);
}

TEST_F(Eases, EasesRefuseANullActionAndFixABadPeriod) {
    EXPECT_EQ(EaseSineIn::create(nullptr), nullptr);
    EXPECT_EQ(EaseElasticOut::create(nullptr), nullptr);
    EXPECT_EQ(EaseTween::create(nullptr, TweenType::Linear), nullptr);
    EXPECT_TRUE(harness.logContains("the action is null"));
    // A null action is refused, but a period of 0 is not a reason to refuse: the ease is still
    // made and takes the default period.
    EaseElasticIn* bad = EaseElasticIn::create(DelayTime::create(1), 0);
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->getPeriod(), tween::kElasticPeriod);
}

TEST_F(Eases, AnEasedSequenceFiresEachInstantOnceAndEndsExactly) {
    // Back in-out takes the time below 0 at the start and above 1 near the end;
    // elastic out swings around the end several times.
    for (auto wrap : {std::function<ActionEase*(ActionInterval*)>(EaseBackInOut::create),
                      std::function<ActionEase*(ActionInterval*)>(
                          [](ActionInterval* a) { return EaseElasticOut::create(a); })}) {
        // The marks belong to the fixture, so those of the first ease would otherwise be counted
        // again for the second.
        marks.clear();
        Node* target = addNode();
        target->runAction(
            wrap(Sequence::create(mark("start"), MoveBy::create(0.5f, Vec2(100, 0)), mark("middle"),
                                  MoveBy::create(0.5f, Vec2(100, 0)), mark("end"))));
        // Ten frames more than the one-second sequence needs, so a mark that fires again after the
        // end would raise the count.
        frames(70);
        ASSERT_EQ(marks.size(), 3u);
        EXPECT_EQ(marks[0].first, "start");
        EXPECT_EQ(marks[1].first, "middle");
        EXPECT_EQ(marks[2].first, "end");
        EXPECT_EQ(target->getPositionX(), 200);
    }
}

// The move fills the first 0.9 of the sequence, so x is 100 times the eased progress until it
// stops at 90. When the progress falls back below 0.9 during the delay, the sequence has to wake
// the finished move again and later complete it a second time.
TEST_F(Eases, AnEasedSequenceThatSwingsBackIntoAnEarlierChildStillEndsExactly) {
    // Elastic out passes 0.9 early, swings back below it, and settles on 1.
    node->runAction(
        EaseElasticOut::create(Sequence::create(MoveBy::create(0.9f, Vec2(90, 0)), DelayTime::create(0.1f))));
    // Starts far above any expected position, and is lowered only after 90 has been reached, so
    // the climb at the beginning does not count as a swing back.
    float lowestAfterPassing = 1000;
    bool passed = false;
    for (int i = 0; i < 60; ++i) {
        step();
        if (node->getPositionX() >= 90) passed = true;
        if (passed) lowestAfterPassing = std::min(lowestAfterPassing, node->getPositionX());
    }
    // Below 89 means the eased progress dropped under 0.89 after passing 0.9. Without this check
    // the test could pass with no swing back at all.
    EXPECT_LT(lowestAfterPassing, 89);
    EXPECT_EQ(node->getPositionX(), 90);
}

// The move owns the second half, so its own progress is (eased - 0.5) / 0.5. The bound of 115
// below is therefore crossed once the eased progress exceeds 1.075.
TEST_F(Eases, TheLastChildOfAnEasedSequenceFollowsTheOvershoot) {
    node->runAction(
        EaseBackOut::create(Sequence::create(DelayTime::create(0.5f), MoveBy::create(0.5f, Vec2(100, 0)))));
    float highest = 0;
    for (int i = 0; i < 60; ++i) {
        step();
        highest = std::max(highest, node->getPositionX());
    }
    // Back out peaks near 1.1, which takes the move about 20 % past its end.
    EXPECT_GT(highest, 115);
    EXPECT_EQ(node->getPositionX(), 100);
}

// The scale lasts the whole 0.5 s and follows the curve past 1. The turn is over after half of the
// spawn's time, so it has to hold at exactly 90 while the scale overshoots.
TEST_F(Eases, AnEasedSpawnOvershootsWithItsLongestChildOnly) {
    // A button popping in: it grows from nothing with a back-out while it turns.
    node->setScale(0);
    node->runAction(
        EaseBackOut::create(Spawn::create(ScaleTo::create(0.5f, 1), RotateTo::create(0.25f, 90))));
    float largest = 0, mostTurned = 0;
    for (int i = 0; i < 30; ++i) {
        step();
        largest = std::max(largest, node->getScale());
        mostTurned = std::max(mostTurned, node->getRotation());
    }
    EXPECT_GT(largest, 1.05f);
    EXPECT_EQ(mostTurned, 90);
    EXPECT_EQ(node->getScale(), 1);
    EXPECT_EQ(node->getRotation(), 90);
}

TEST_F(Eases, AnEaseStopsItsActionWithItself) {
    auto* blink = Blink::create(1, 2);
    auto* ease = EaseSineIn::create(blink);
    // Driven by hand, without the node's action list, so the test itself must keep the order of
    // start, update and stop.
    ease->startWithTarget(node);
    ease->update(0.3f);
    // Sine-in turns 0.3 into about 0.109, and the blink hides the node there. This must hold
    // first, or the visible node after stop would prove nothing.
    ASSERT_FALSE(node->isVisible());
    ease->stop();
    EXPECT_TRUE(node->isVisible());
}

}  // namespace
}  // namespace engine
