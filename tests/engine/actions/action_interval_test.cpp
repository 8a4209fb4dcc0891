/*
 * Checks the timing, values and reversal of interval actions by running them on nodes in fixed
 * frames. The ActionStage fixture supplies a node, more nodes through addNode, and a harness that
 * advances the time; frames and step move on by sixtieths of a second, so a frame count divided by
 * 60 is the elapsed time. Most tests run an action on a node and read the node afterwards, while a
 * few call startWithTarget, step or update directly to reach an exact progress. A table of
 * hand-worked values covers the property actions, and further tests cover start values, blinking
 * and reversing.
 */
#include "engine/actions/action_interval.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/scene/director.h"
#include "tests/engine/actions/action_test_stage.h"

namespace engine {
namespace {

using IntervalTiming = ActionStage;

TEST_F(IntervalTiming, SixtyStepsOfOneSixtiethEndAOneSecondActionOnTheSixtiethFrame) {
    node->runAction(MoveBy::create(1, Vec2(60, 0)));
    // One frame short of the end the action must still be registered and the node at 59, which
    // rules out ending early.
    frames(59);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_NEAR(node->getPositionX(), 59, 1e-3);
    step();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // The last step applies progress 1 itself, so the end value is exact.
    EXPECT_EQ(node->getPositionX(), 60);
}

TEST_F(IntervalTiming, DurationsEndOnTheFirstFrameWhoseSummedTimeReachesThem) {
    // A duration that falls between two frames ends on the later one: 0.51 s is 30.6 frames, so
    // frame 31. A zero duration still needs one frame before it is removed.
    struct Case {
        float duration;
        float dt;
        int lastFrame;
    };
    const float sixtieth = 1 / 60.0f;
    // Three float steps of 0.1 sum to a hair below the float 0.3: the margin still ends it on the third.
    for (Case c :
         {Case{0, sixtieth, 1}, Case{sixtieth, sixtieth, 1}, Case{0.5f, sixtieth, 30},
          Case{2.5f, sixtieth, 150}, Case{0.51f, sixtieth, 31}, Case{0.3f, 0.1f, 3}, Case{0.7f, 0.1f, 7}}) {
        Node* target = addNode();
        target->runAction(DelayTime::create(c.duration));
        int endedOn = 0;
        // The limit of 200 lies above the longest expected run of 150 frames. If the action does
        // not end, endedOn stays 0 and the expectation fails instead of the loop hanging.
        for (int f = 1; f <= 200 && !endedOn; ++f) {
            // Uses the case's own step length, which is a tenth of a second in the last two cases.
            harness.step(c.dt);
            if (target->getNumberOfRunningActions() == 0) endedOn = f;
        }
        EXPECT_EQ(endedOn, c.lastFrame) << "duration " << c.duration << " in steps of " << c.dt;
    }
}

TEST_F(IntervalTiming, AnActionRunDuringAFrameFirstStepsOnTheNextFrame) {
    Node* late = addNode();
    // Run from inside the action manager's own step, and from a schedule later in the frame.
    node->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([late] {
                                         late->runAction(MoveBy::create(1, Vec2(60, 0)));
                                     })));
    Node* scheduled = addNode();
    node->scheduleOnce([scheduled](float) { scheduled->runAction(MoveBy::create(1, Vec2(60, 0))); }, 0.1f,
                       "run");
    // Six frames are 0.1 s, so both the delay in the sequence and the scheduled function come due
    // on the sixth.
    frames(6);
    ASSERT_EQ(late->getNumberOfRunningActions(), 1u);
    ASSERT_EQ(scheduled->getNumberOfRunningActions(), 1u);
    // Still 0 although the action is registered: the frame that starts an action gives it no time,
    // whichever part of the frame started it.
    EXPECT_EQ(late->getPositionX(), 0);
    EXPECT_EQ(scheduled->getPositionX(), 0);
    step();
    EXPECT_NEAR(late->getPositionX(), 1, 1e-4);
    EXPECT_NEAR(scheduled->getPositionX(), 1, 1e-4);
    // Together with the step above this makes 60 frames of movement, so the late start shifts the
    // action without shortening it.
    frames(59);
    EXPECT_EQ(late->getPositionX(), 60);
    EXPECT_EQ(late->getNumberOfRunningActions(), 0u);
}

TEST_F(IntervalTiming, StoppedLoopTimeDoesNotCount) {
    node->runAction(MoveBy::create(1, Vec2(60, 0)));
    frames(30);
    harness.stopLoop();
    // If these frames counted, the move would be complete and the node at 60 instead of 30.
    frames(30);
    harness.startLoop();
    step();  // the first frame after a restart has dt 0
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    frames(30);
    EXPECT_EQ(node->getPositionX(), 60);
}

TEST_F(IntervalTiming, ANegativeDurationIsLoggedAndTakenAsZero) {
    // The factory still returns an action, so callers get a usable object that ends on its first
    // step.
    DelayTime* delay = DelayTime::create(-2);
    ASSERT_NE(delay, nullptr);
    EXPECT_EQ(delay->getDuration(), 0);
    EXPECT_TRUE(harness.logContains("duration -2"));
    node->runAction(delay);
    step();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(IntervalTiming, ElapsedTimeCanPassTheDurationByPartOfAFrame) {
    auto* delay = DelayTime::create(0.1f);
    // Keeps the action readable after the node has dropped it at its end.
    delay->retain();
    node->runAction(delay);
    // One frame more than needed, to show that a finished action gathers no more time.
    frames(7);
    // 7 frames are 0.1167 s: the action ended on the 6th, at 0.1 s exactly.
    EXPECT_NEAR(delay->getElapsed(), 0.1, 1e-6);
    delay->release();

    // Driven by hand, without the node running it, so that a single step can be longer than the
    // whole duration. Elapsed time is kept at 0.25 and not cut to 0.1.
    auto* longFrame = DelayTime::create(0.1f);
    longFrame->startWithTarget(node);
    longFrame->step(0.25f);
    EXPECT_TRUE(longFrame->isDone());
    EXPECT_NEAR(longFrame->getElapsed(), 0.25, 1e-6);
}

// Every interval action against values worked out by hand, at the same fixed frames.
// The node starts at position (10, 20), scale (1, 2), rotation 30, opacity 99 and colour
// (0, 100, 200); every action lasts 1 s, so frames 12, 24, 36, 48 and 60 are t = 0.2 ... 1.
// Odd start values keep intermediate bytes off .5, so rounding versus truncation shows.
struct PropertyCase {
    const char* name;
    // A function instead of a finished action, so the static table holds no engine objects and the
    // action is made when its case runs.
    std::function<Action*()> make;
    std::function<std::vector<float>(const Node*)> probe;
    std::vector<std::vector<float>> expected;  // at frames 12, 24, 36, 48, 60
};

std::vector<float> position(const Node* n) {
    return {n->getPositionX(), n->getPositionY()};
}
std::vector<float> scale(const Node* n) {
    return {n->getScaleX(), n->getScaleY()};
}
// Reads both axes, because the per-axis rotations turn them by different amounts.
std::vector<float> rotation(const Node* n) {
    return {n->getRotationSkewX(), n->getRotationSkewY()};
}
// Bytes become floats so that one comparison loop serves all the properties.
std::vector<float> opacity(const Node* n) {
    return {float(n->getOpacity())};
}
std::vector<float> color(const Node* n) {
    return {float(n->getColor().r), float(n->getColor().g), float(n->getColor().b)};
}

// Rows are start + t * (end - start), except for the curves: MoveTo at t = 0.2 gives x = 10 + 20 =
// 30 and y = 20 - 8 = 12. FadeTo at t = 0.6 gives 99 + 60.6 = 159.6 and expects 160, so opacity is
// rounded, not cut. FadeIn begins at the node's current opacity: at t = 0.2 it is 99 + 31.2, hence
// 130 and not 51.
const std::vector<PropertyCase>& propertyCases() {
    static const std::vector<PropertyCase> cases = {
        {"MoveTo",
         [] { return MoveTo::create(1, Vec2(110, -20)); },
         position,
         {{30, 12}, {50, 4}, {70, -4}, {90, -12}, {110, -20}}},
        {"MoveBy",
         [] { return MoveBy::create(1, Vec2(100, -40)); },
         position,
         {{30, 12}, {50, 4}, {70, -4}, {90, -12}, {110, -20}}},
        {"ScaleTo uniform",
         [] { return ScaleTo::create(1, 3); },
         scale,
         {{1.4f, 2.2f}, {1.8f, 2.4f}, {2.2f, 2.6f}, {2.6f, 2.8f}, {3, 3}}},
        {"ScaleTo x only",
         [] { return ScaleTo::create(1, 3, 2); },
         scale,
         {{1.4f, 2}, {1.8f, 2}, {2.2f, 2}, {2.6f, 2}, {3, 2}}},
        {"ScaleBy",
         [] { return ScaleBy::create(1, 2); },
         scale,
         {{1.2f, 2.4f}, {1.4f, 2.8f}, {1.6f, 3.2f}, {1.8f, 3.6f}, {2, 4}}},
        {"RotateTo 720 spins twice",
         [] { return RotateTo::create(1, 720); },
         rotation,
         {{168, 168}, {306, 306}, {444, 444}, {582, 582}, {720, 720}}},
        {"RotateTo -90 turns back without wrapping",
         [] { return RotateTo::create(1, -90); },
         rotation,
         {{6, 6}, {-18, -18}, {-42, -42}, {-66, -66}, {-90, -90}}},
        {"RotateTo per axis",
         [] { return RotateTo::create(1, 90, 0); },
         rotation,
         {{42, 24}, {54, 18}, {66, 12}, {78, 6}, {90, 0}}},
        {"RotateBy",
         [] { return RotateBy::create(1, 360); },
         rotation,
         {{102, 102}, {174, 174}, {246, 246}, {318, 318}, {390, 390}}},
        {"RotateBy per axis",
         [] { return RotateBy::create(1, 90, -30); },
         rotation,
         {{48, 24}, {66, 18}, {84, 12}, {102, 6}, {120, 0}}},
        {"FadeTo", [] { return FadeTo::create(1, 200); }, opacity, {{119}, {139}, {160}, {180}, {200}}},
        {"FadeIn", [] { return FadeIn::create(1); }, opacity, {{130}, {161}, {193}, {224}, {255}}},
        {"FadeOut", [] { return FadeOut::create(1); }, opacity, {{79}, {59}, {40}, {20}, {0}}},
        {"TintTo",
         [] { return TintTo::create(1, 255, 0, 100); },
         color,
         {{51, 80, 180}, {102, 60, 160}, {153, 40, 140}, {204, 20, 120}, {255, 0, 100}}},
        {"BezierTo",
         [] {
             // Two control points, then the end, all absolute. At t = 0.2 the weights of these
             // three are 0.384, 0.096 and 0.008, so from the start (10, 20) x is 10 + 100 * 0.104
             // = 20.4 and y is 20 + 100 * 0.48 = 68.
             return BezierTo::create(1, {{10, 120}, {110, 120}, {110, 20}});
         },
         position,
         {{20.4f, 68}, {45.2f, 92}, {74.8f, 92}, {99.6f, 68}, {110, 20}}},
        {"BezierBy",
         [] {
             // The BezierTo points less the start (10, 20), so both cases share one table of
             // values.
             return BezierBy::create(1, {{0, 100}, {100, 100}, {100, 0}});
         },
         position,
         {{20.4f, 68}, {45.2f, 92}, {74.8f, 92}, {99.6f, 68}, {110, 20}}},
    };
    return cases;
}

TEST_F(IntervalTiming, EveryIntervalActionFollowsItsTableOfValues) {
    for (const auto& c : propertyCases()) {
        // A fresh node for each case keeps the end values of one action out of the next.
        Node* target = addNode();
        target->setPosition(10, 20);
        target->setScale(1, 2);
        target->setRotation(30);
        target->setOpacity(99);
        target->setColor(Color3B(0, 100, 200));
        // Has to follow the setters, because the action reads its start values when it starts.
        target->runAction(c.make());
        for (int row = 0; row < 5; ++row) {
            // Twelve frames are 0.2 s, which moves on to the next row of expected values.
            harness.stepFrames(12);
            std::vector<float> actual = c.probe(target);
            // Stops the test before the loop below could index past the expected row.
            ASSERT_EQ(actual.size(), c.expected[row].size());
            for (std::size_t k = 0; k < actual.size(); ++k) {
                EXPECT_NEAR(actual[k], c.expected[row][k], 2e-3) << c.name << " at frame " << 12 * (row + 1);
            }
        }
        // The last row is exact: progress 1 lands on the end value itself.
        EXPECT_EQ(c.probe(target), c.expected[4]) << c.name;
        EXPECT_EQ(target->getNumberOfRunningActions(), 0u) << c.name;
    }
}

TEST_F(IntervalTiming, StartValuesAreTakenWhenTheActionStartsNotWhenItIsMade) {
    // The reference keeps the action alive through the frames before it is run.
    RefPtr<MoveTo> move(MoveTo::create(1, Vec2(100, 0)));
    node->setPosition(50, 0);
    frames(10);
    node->runAction(move);
    frames(30);
    // Halfway from 50 to 100. A start value taken when the action was made, with the node at 0,
    // would give 50.
    EXPECT_NEAR(node->getPositionX(), 75, 1e-3);
}

TEST_F(IntervalTiming, BlinkHidesThenShowsInEachSliceAndRestoresTheVisibilityAtTheEnd) {
    struct Case {
        int frame;
        bool visible;
    };
    // Blink(1 s, 2): slices of 0.5 s, hidden for the first 0.25 s of each.
    const std::vector<Case> table = {{10, false}, {20, true}, {40, false}, {50, true}};
    // The table must hold for both, so the blinking does not depend on the visibility it started
    // from. Starting hidden also proves the restore, since the last slice ends with the node
    // shown.
    for (bool startVisible : {true, false}) {
        Node* target = addNode();
        target->setVisible(startVisible);
        target->runAction(Blink::create(1, 2));
        int at = 0;
        // Frame 10 is 0.167 s, inside the hidden quarter second; frame 20 is 0.333 s, past it.
        // Frames 40 and 50 fall at the same places in the second slice.
        for (Case c : table) {
            // The table holds absolute frames, so only the difference from the last one is
            // stepped.
            harness.stepFrames(c.frame - at);
            at = c.frame;
            EXPECT_EQ(target->isVisible(), c.visible) << "frame " << c.frame;
        }
        harness.stepFrames(60 - at);
        EXPECT_EQ(target->isVisible(), startVisible);
        EXPECT_EQ(target->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(IntervalTiming, ABlinkInsideASequenceRestoresTheVisibilityWhenItEnds) {
    node->runAction(Sequence::create(Blink::create(1, 2), DelayTime::create(0.5f)));
    // The blink ends on frame 60 while the sequence goes on with its delay, so the restore must
    // come from the blink's own end and not from the sequence's.
    frames(61);
    EXPECT_TRUE(node->isVisible());
}

TEST_F(IntervalTiming, ABlinkStoppedByItsOwnerRestoresTheVisibility) {
    auto* blink = Blink::create(1, 2);
    blink->startWithTarget(node);
    // Progress 0.1 lies in the hidden half of the first slice, so without a restore in stop the
    // node would stay hidden.
    blink->update(0.1f);
    ASSERT_FALSE(node->isVisible());
    blink->stop();
    EXPECT_TRUE(node->isVisible());
}

TEST_F(IntervalTiming, ReversesUndoTheirAction) {
    struct Case {
        const char* name;
        std::function<ActionInterval*()> make;
    };
    const std::vector<Case> cases = {
        {"MoveBy", [] { return MoveBy::create(0.5f, Vec2(40, -30)); }},
        {"RotateBy", [] { return RotateBy::create(0.5f, 200, -50); }},
        {"ScaleBy", [] { return ScaleBy::create(0.5f, 4, 0.5f); }},
        {"BezierBy",
         [] {
             return BezierBy::create(0.5f, {{0, 80}, {60, 90}, {70, 10}});
         }},
        {"DelayTime", [] { return DelayTime::create(0.5f); }},
    };
    for (const auto& c : cases) {
        Node* target = addNode();
        target->setPosition(5, 6);
        target->setScale(2, 3);
        target->setRotation(10);
        ActionInterval* forward = c.make();
        // The reverse is made before the forward action has started, so it must be built from the
        // amounts alone and not from a node's values.
        ActionInterval* back = forward->reverse();
        ASSERT_NE(back, nullptr) << c.name;
        EXPECT_EQ(back->getDuration(), forward->getDuration()) << c.name;
        target->runAction(Sequence::create(forward, back));
        // Half a second forward and half a second back.
        harness.stepFrames(60);
        // All properties are checked for every case, which also shows that an action leaves the
        // others alone. ScaleBy takes x from 2 to 8 and back, and y from 3 to 1.5 and back.
        EXPECT_TRUE(target->getPosition().equalsWithin(Vec2(5, 6), 1e-3)) << c.name;
        EXPECT_NEAR(target->getScaleX(), 2, 1e-5) << c.name;
        EXPECT_NEAR(target->getScaleY(), 3, 1e-5) << c.name;
        EXPECT_NEAR(target->getRotationSkewX(), 10, 1e-3) << c.name;
        EXPECT_NEAR(target->getRotationSkewY(), 10, 1e-3) << c.name;
    }
}

TEST_F(IntervalTiming, BezierByReversedRetracesTheSameCurve) {
    BezierBy* forward = BezierBy::create(1, {{0, 100}, {100, 100}, {100, 0}});
    forward->startWithTarget(node);
    forward->update(0.3f);
    Vec2 atThirty = node->getPosition();
    // The forward action was left at progress 0.3, so the node is put at the curve's end by hand,
    // where the reversed curve has to begin.
    node->setPosition(100, 0);
    BezierBy* back = forward->reverse();
    back->startWithTarget(node);
    // Progress 0.7 backwards is the point at 0.3 forwards, here (21.6, 63). A straight way back or
    // swapped control points would miss it.
    back->update(0.7f);
    EXPECT_TRUE(node->getPosition().equalsWithin(atThirty, 1e-3));
}

TEST_F(IntervalTiming, AbsoluteActionsHaveNoReverse) {
    // These actions hold a target but not the value they will start from, so there is nothing to
    // go back to. The caller gets null and must check for it before putting the result in a
    // sequence.
    for (ActionInterval* a : std::vector<ActionInterval*>{
             MoveTo::create(1, Vec2()), ScaleTo::create(1, 2), RotateTo::create(1, 30), FadeTo::create(1, 3),
             TintTo::create(1, Color3B()), BezierTo::create(1, {})}) {
        EXPECT_EQ(a->reverse(), nullptr);
    }
    EXPECT_TRUE(harness.logContains("no reverse"));
    // A relative action can lack a reverse too: scaling by 0 cannot be undone by any factor.
    EXPECT_EQ(ScaleBy::create(1, 0)->reverse(), nullptr);
}

TEST_F(IntervalTiming, FadeInAndFadeOutReverseIntoEachOther) {
    // Starts at 0 so that the fade covers the full range, and the reverse has to bring it back to
    // the same value.
    node->setOpacity(0);
    FadeIn* in = FadeIn::create(0.5f);
    node->runAction(Sequence::create(in, in->reverse()));
    frames(30);
    // Thirty frames are the 0.5 s of the first fade, so this reads the turning point between the
    // two.
    EXPECT_EQ(node->getOpacity(), 255);
    frames(30);
    EXPECT_EQ(node->getOpacity(), 0);
}

}  // namespace
}  // namespace engine
