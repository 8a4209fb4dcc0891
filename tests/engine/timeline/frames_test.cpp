/*
 * Drives property keyframes and nested-timeline frames, then compares the result with numbers
 * worked out by hand. The property tests fill in two keys, join them into a track with twoKeys,
 * bind the tracks through runTimeline, start the play and step the harness before reading the
 * node. The nested-timeline tests step nothing: they call playInnerTimeline directly and read the
 * range the inner action was given. The clone tests need neither a track nor a play and only
 * compare getters.
 */
#include <gtest/gtest.h>

#include "engine/timeline/inner_action_frame.h"
#include "engine/timeline/property_frames.h"
#include "tests/engine/timeline/timeline_stage.h"

namespace engine {
namespace {

using TimelineFrames = TimelineStage;

// The indexes are set before the frames are added, because a track orders its frames by index.
// Both arguments must deduce the same F, so a pair of different kinds has to name a common base,
// as in twoKeys<Frame>.
template <class F>
Timeline* twoKeys(F* first, F* second, int span = 10) {
    first->setFrameIndex(0);
    second->setFrameIndex(span);
    Timeline* track = Timeline::create();
    track->addFrame(first);
    track->addFrame(second);
    return track;
}

// Frame 5 of a span of 10 is half way, so each channel should read the mean of its two keys: scale
// x (1 + 3) / 2 = 2, blue (255 + 55) / 2 = 155, alpha (255 + 55) / 2 = 155.
TEST_F(TimelineFrames, TweenedPropertiesStartAtTheirKeyframeAndMeetTheNextHalfWayAtHalfTheSpan) {
    auto* s0 = ScaleFrame::create();
    auto* s1 = ScaleFrame::create();
    s0->setScaleX(1);
    s0->setScaleY(2);
    s1->setScaleX(3);
    s1->setScaleY(0);
    // The first rotation key keeps its default skews, as p0 below keeps its default anchor. The
    // half-way values of 45, -15 and (0.5, 0.25) hold only while those defaults are zero.
    auto* r0 = RotationSkewFrame::create();
    auto* r1 = RotationSkewFrame::create();
    r1->setSkewX(90);
    r1->setSkewY(-30);
    auto* c0 = ColorFrame::create();
    auto* c1 = ColorFrame::create();
    c0->setColor(Color3B(0, 100, 255));
    c1->setColor(Color3B(200, 100, 55));
    auto* a0 = AlphaFrame::create();
    auto* a1 = AlphaFrame::create();
    a0->setAlpha(255);
    a1->setAlpha(55);
    auto* p0 = AnchorPointFrame::create();
    auto* p1 = AnchorPointFrame::create();
    p1->setAnchorPoint(Vec2(1, 0.5f));

    TimelineAction* action = runTimeline(
        20, {twoKeys(s0, s1), twoKeys(r0, r1), twoKeys(c0, c1), twoKeys(a0, a1), twoKeys(p0, p1)});
    // Starting the play applies frame 0 at once, which is why the next two checks come before any
    // step.
    action->gotoFrameAndPlay(0, false);
    EXPECT_FLOAT_EQ(node->getScaleY(), 2);
    EXPECT_EQ(node->getColor(), Color3B(0, 100, 255));
    frames(5);
    EXPECT_FLOAT_EQ(node->getScaleX(), 2);
    EXPECT_FLOAT_EQ(node->getScaleY(), 1);
    EXPECT_FLOAT_EQ(node->getRotationSkewX(), 45);
    EXPECT_FLOAT_EQ(node->getRotationSkewY(), -15);
    EXPECT_EQ(node->getColor(), Color3B(100, 100, 155));
    EXPECT_EQ(node->getOpacity(), 155);
    EXPECT_FLOAT_EQ(node->getAnchorPoint().x, 0.5f);
    EXPECT_FLOAT_EQ(node->getAnchorPoint().y, 0.25f);
    // This reaches frame 10, the second key itself, while the action still has ten frames to go,
    // so the values come from that key and not from the end of the play.
    frames(5);
    EXPECT_FLOAT_EQ(node->getScaleX(), 3);
    EXPECT_EQ(node->getColor(), Color3B(200, 100, 55));
    EXPECT_EQ(node->getOpacity(), 55);
}

// A curve outside 0 to 1 would push a byte out of range. With alpha going from 0 to 250, a factor
// of 1.1 asks for 275, which would wrap to 19 if it were stored without a clamp.
TEST_F(TimelineFrames, AnOvershootingCurveStopsByteValuesAtTheirEnds) {
    auto* a0 = AlphaFrame::create();
    auto* a1 = AlphaFrame::create();
    a0->setAlpha(0);
    a1->setAlpha(250);
    a0->setTweenType(26);  // back out runs past its target before it settles
    auto* c0 = ColorFrame::create();
    auto* c1 = ColorFrame::create();
    // Going down from 255, a pull the other way asks for more than 255: a factor of -0.1 gives 255
    // + 25 = 280.
    c0->setColor(Color3B(255, 255, 255));
    c1->setColor(Color3B(5, 5, 5));
    c0->setTweenType(25);  // back in first pulls the other way
    TimelineAction* action = runTimeline(10, {twoKeys(a0, a1), twoKeys(c0, c1)});
    action->gotoFrameAndPlay(0, false);
    int maxAlpha = 0;
    int maxRed = 0;
    // Samples are taken from frame 1 on, so the red of 255 at frame 0 does not count and the
    // maximum has to come from a clamped value in between.
    for (int i = 0; i < 10; ++i) {
        frames(1);
        maxAlpha = std::max<int>(maxAlpha, node->getOpacity());
        maxRed = std::max<int>(maxRed, node->getColor().r);
    }
    EXPECT_EQ(maxAlpha, 255);
    EXPECT_EQ(maxRed, 255);
    EXPECT_EQ(node->getOpacity(), 250);
}

TEST_F(TimelineFrames, VisibilityAndZOrderChangeWhenTheirKeyframeIsEnteredWithoutTween) {
    Node* sibling = Node::create();
    // Order 5 lies between the node's 1 and 9, so the node sorts before the sibling at first and
    // behind it in the list from frame 10 on.
    root->addChild(sibling, 5);
    auto* v0 = VisibleFrame::create();
    auto* v1 = VisibleFrame::create();
    v0->setVisible(false);
    auto* z0 = ZOrderFrame::create();
    auto* z1 = ZOrderFrame::create();
    z0->setZOrder(1);
    z1->setZOrder(9);
    runTimeline(20, {twoKeys(v0, v1), twoKeys(z0, z1)})->gotoFrameAndPlay(0, false);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getLocalZOrder(), 1);
    // Frame 9 is the last one before the second key. A tweened order would already be above 5 here
    // and would have moved the node past the sibling.
    frames(9);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(root->getChildren().back(), sibling);
    frames(1);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getLocalZOrder(), 9);
    EXPECT_EQ(root->getChildren().back(), node) << "the parent's drawing order follows";
}

// The scale key has no position to tween toward, so x stays at the first key's 10 although
// tweening was not switched off.
TEST_F(TimelineFrames, ATweenTowardAKeyframeOfAnotherKindHoldsTheValue) {
    auto* first = PositionFrame::create();
    first->setPosition(Vec2(10, 10));
    auto* second = ScaleFrame::create();
    runTimeline(20, {twoKeys<Frame>(first, second)})->gotoFrameAndPlay(0, false);
    frames(5);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10);
}

TEST_F(TimelineFrames, ClonesCopyTheValueAndEasing) {
    auto* frame = RotationSkewFrame::create();
    frame->setFrameIndex(12);
    frame->setTween(false);
    // Each value set here should differ from a fresh frame's, or the copy could pass the checks
    // without anything being copied.
    frame->setTweenType(-1);
    frame->setEasingParams({0, 0, 1, 1});
    frame->setSkewX(3);
    frame->setSkewY(4);
    RefPtr<RotationSkewFrame> copy = static_cast<RotationSkewFrame*>(frame->clone());
    EXPECT_EQ(copy->getFrameIndex(), 12);
    EXPECT_FALSE(copy->isTween());
    EXPECT_EQ(copy->getTweenType(), -1);
    EXPECT_EQ(copy->getEasingParams(), (std::vector<float>{0, 0, 1, 1}));
    EXPECT_EQ(copy->getSkewY(), 4);
    EXPECT_EQ(copy->getTimeline(), nullptr);
}

using InnerActions = TimelineStage;

// The inner range may last no longer than the outer timeline has left after the frame's index. The
// outer one has 120 frames and the inner one 60, so a key at 0 never cuts, while keys at 100 and
// 90 leave 20 and 30 frames.
TEST_F(InnerActions, TheFrameChoosesTheNestedRangeAndCutsItToWhatTheOuterTimelineHasLeft) {
    struct Case {
        const char* what;
        InnerActionType type;
        const char* name;  // null: the start and end indexes
        int frameIndex;
        int start, end;  // the frame's own indexes
        bool playing;
        // Not read for SingleFrame, whose loop pass ends before the range checks.
        int expectStart, expectEnd;
        bool expectLoop;
    };
    const Case cases[] = {
        {"single frame pauses there", InnerActionType::SingleFrame, nullptr, 0, 0, 0, false, 0, 60, false},
        {"the whole nested timeline", InnerActionType::LoopAction, InnerActionFrame::kAnimationAll, 0, 5, 6,
         true, 0, 60, true},
        {"a named range", InnerActionType::NoLoopAction, "pop", 0, 5, 6, true, 10, 40, false},
        {"an unknown name keeps the indexes", InnerActionType::NoLoopAction, "nope", 0, 5, 25, true, 5, 25,
         false},
        {"entered at 100 of 120, 0 to 40 plays 0 to 20", InnerActionType::NoLoopAction, nullptr, 100, 0, 40,
         true, 0, 20, false},
        {"the whole nested timeline cut", InnerActionType::LoopAction, InnerActionFrame::kAnimationAll, 90, 0,
         0, true, 0, 30, true},
    };
    for (const Case& c : cases) {
        TimelineAction* outer = TimelineAction::create();
        outer->setDuration(120);
        Timeline* track = Timeline::create();
        // playInnerTimeline is handed only the inner action, so the outer duration has to be
        // reachable through the frame's track. That is why the track joins the outer action and
        // the frame joins the track before the call.
        outer->addTimeline(track);
        InnerActionFrame* frame = InnerActionFrame::create();
        frame->setFrameIndex(c.frameIndex);
        frame->setInnerActionType(c.type);
        frame->setSingleFrameIndex(7);
        frame->setStartFrameIndex(c.start);
        frame->setEndFrameIndex(c.end);
        // Setting a name makes the frame choose by name, so the index cases must leave it unset.
        // The unknown name shows that the indexes set just before are still there to fall back on.
        if (c.name) frame->setAnimationName(c.name);
        track->addFrame(frame);

        TimelineAction* inner = TimelineAction::create();
        inner->setDuration(60);
        inner->addAnimationInfo({"pop", 10, 40});
        frame->playInnerTimeline(inner);
        EXPECT_EQ(inner->isPlaying(), c.playing) << c.what;
        if (c.type == InnerActionType::SingleFrame) {
            EXPECT_EQ(inner->getCurrentFrame(), 7) << c.what;
            continue;
        }
        EXPECT_EQ(inner->getStartFrame(), c.expectStart) << c.what;
        EXPECT_EQ(inner->getEndFrame(), c.expectEnd) << c.what;
        EXPECT_EQ(inner->isLoop(), c.expectLoop) << c.what;
    }
}

// A named frame's clone takes the name and leaves the indexes at their default: start 1 on the
// source reads 0 on the copy. Without a name the indexes are carried over.
TEST_F(InnerActions, ACloneCopiesTheNameOrElseTheIndexes) {
    InnerActionFrame* named = InnerActionFrame::create();
    named->setFrameIndex(4);
    named->setInnerActionType(InnerActionType::NoLoopAction);
    named->setSingleFrameIndex(3);
    named->setStartFrameIndex(1);
    named->setAnimationName("pop");
    RefPtr<InnerActionFrame> copy = static_cast<InnerActionFrame*>(named->clone());
    EXPECT_EQ(copy->getFrameIndex(), 4);
    EXPECT_EQ(copy->getInnerActionType(), InnerActionType::NoLoopAction);
    EXPECT_EQ(copy->getSingleFrameIndex(), 3);
    EXPECT_TRUE(copy->isEnterWithName());
    EXPECT_EQ(copy->getAnimationName(), "pop");
    EXPECT_EQ(copy->getStartFrameIndex(), 0);

    InnerActionFrame* indexed = InnerActionFrame::create();
    indexed->setStartFrameIndex(2);
    indexed->setEndFrameIndex(8);
    copy = static_cast<InnerActionFrame*>(indexed->clone());
    EXPECT_FALSE(copy->isEnterWithName());
    EXPECT_EQ(copy->getEndFrameIndex(), 8);
}

}  // namespace
}  // namespace engine
