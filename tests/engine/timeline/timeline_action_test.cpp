/*
 * Tests how a timeline action turns elapsed time into frames, applies its tracks, fires its
 * callbacks, binds nodes and is cloned. Most tests build tracks with the fixture's helpers, hand
 * them to runTimeline, start a range and step the harness, where one step is one frame at speed 1.
 * Position tracks often use x equal to the frame index, so the node's x shows which frame was
 * really applied, apart from what getCurrentFrame reports. Callbacks run inside the step, and some
 * of them restart or destroy what is playing.
 */
#include "engine/timeline/timeline_action.h"

#include <gtest/gtest.h>

#include "engine/scene/director.h"
#include "tests/engine/timeline/timeline_stage.h"

namespace engine {
namespace {

using TimelinePlay = TimelineStage;

TEST_F(TimelinePlay, FramesAdvanceAtSixtyPerSecondTimesTheSpeed) {
    struct Case {
        float speed;
        int steps;
        int frame;
        // The whole length is 120 / (60 x speed): at speed 1.5 that is 120 / 90 = 4/3 seconds.
        float wholeSeconds;  // of a 120-frame timeline
    };
    for (Case c :
         {Case{1, 30, 30, 2}, Case{2, 30, 60, 1}, Case{0.5f, 30, 15, 4}, Case{1.5f, 10, 15, 4 / 3.0f}}) {
        TimelineAction* action = runTimeline(120, {positionTrack({{0, 0}, {120, 120}})});
        action->setTimeSpeed(c.speed);
        action->gotoFrameAndPlay(0, false);
        frames(c.steps);
        EXPECT_EQ(action->getCurrentFrame(), c.frame) << "speed " << c.speed;
        EXPECT_FLOAT_EQ(node->getPositionX(), c.frame) << "speed " << c.speed;
        EXPECT_FLOAT_EQ(action->framesToSeconds(120), c.wholeSeconds) << "speed " << c.speed;
        // All cases share one node, so an action left running would go on writing its position
        // during the next case.
        root->stopAllActions();
    }
}

TEST_F(TimelinePlay, ATrackTweensBetweenKeyframesHoldsAfterTheLastAndWaitsBeforeTheFirst) {
    // An x that no key can produce, so any write before frame 10 would show.
    node->setPosition(-7, 0);
    TimelineAction* action = runTimeline(40, {positionTrack({{10, 0}, {20, 100}})});
    action->gotoFrameAndPlay(0, false);
    frames(5);
    EXPECT_FLOAT_EQ(node->getPositionX(), -7) << "before the first keyframe nothing applies";
    frames(5);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0);
    frames(5);
    EXPECT_FLOAT_EQ(node->getPositionX(), 50);
    frames(5);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100);
    frames(10);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100);
}

// Without a tween, x jumps from 0 to 100 on entering frame 10. A tween would already read 90 at
// frame 9.
TEST_F(TimelinePlay, AKeyframeWithTweenOffHoldsItsValueUntilTheNext) {
    Timeline* track = positionTrack({{0, 0}, {10, 100}});
    track->getFrames()[0]->setTween(false);
    TimelineAction* action = runTimeline(20, {track});
    action->gotoFrameAndPlay(0, false);
    frames(9);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0);
    frames(1);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100);
}

// Half way in time, code 4 gives 0.5 x 0.5 = 0.25 of the distance and code 5 gives 0.75. The
// custom curve has y values 0, 0.2, 0.6 and 1, so (0 + 0.6 + 1.8 + 1) / 8 = 0.425 and x is 42.5.
// Code -1 without points and the unknown code 999 both fall back to linear.
TEST_F(TimelinePlay, TheTweenCodeOfTheKeyframeShapesTheWayToTheNext) {
    struct Case {
        int code;
        std::vector<float> points;
        float halfWay;  // x at frame 5 of 0 -> 100 over 10 frames
    };
    // The custom curve is read at its parameter: y(0.5) = (y0 + 3 y1 + 3 y2 + y3) / 8.
    for (const Case& c :
         {Case{0, {}, 50}, Case{4, {}, 25}, Case{5, {}, 75}, Case{3, {}, 50},
          Case{-1, {0, 0, 0.9f, 0.2f, 0.1f, 0.6f, 1, 1}, 42.5f}, Case{-1, {}, 50}, Case{999, {}, 50}}) {
        Timeline* track = positionTrack({{0, 0}, {10, 100}});
        track->getFrames()[0]->setTweenType(c.code);
        track->getFrames()[0]->setEasingParams(c.points);
        TimelineAction* action = runTimeline(10, {track});
        action->gotoFrameAndPlay(0, false);
        frames(5);
        EXPECT_NEAR(node->getPositionX(), c.halfWay, 1e-3) << "code " << c.code;
        root->stopAllActions();
    }
}

TEST_F(TimelinePlay, KeyframesPassedInOneLongStepAreEnteredInOrder) {
    TimelineAction* action = runTimeline(30, {eventTrack({{3, "a"}, {4, "b"}, {5, "c"}, {20, "late"}})});
    recordEvents(action);
    action->gotoFrameAndPlay(0, false);
    // One step of ten frames, not ten steps of one: frames 3, 4 and 5 are all passed inside a
    // single update and none may be skipped. Frame 20 is not reached.
    harness.step(10 / 60.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(TimelinePlay, AnEventFiresWhereThePlayReachesItButNotWhereAJumpLandsInsideItsSpan) {
    TimelineAction* action = runTimeline(30, {eventTrack({{0, "start"}, {10, "ten"}})});
    recordEvents(action);
    // Frame 5 is inside the span of the key at 0 but not on it, so the jump fires nothing.
    action->gotoFrameAndPlay(5, 30, false);
    EXPECT_TRUE(events.empty());
    // Landing exactly on a key counts as entering it, for a play and, two lines on, for a pause as
    // well.
    action->gotoFrameAndPlay(10, 30, false);
    EXPECT_EQ(events, (std::vector<std::string>{"ten"}));
    action->gotoFrameAndPause(0);
    EXPECT_EQ(events, (std::vector<std::string>{"ten", "start"}));
    // The play that follows crosses both keys, at 0 and 10, yet the list keeps its two entries.
    action->clearFrameEventCallback();
    action->gotoFrameAndPlay(0, 30, false);
    frames(15);
    EXPECT_EQ(events.size(), 2u);
}

// The callback belongs to the end of the chosen range, 20, and not to the action's duration of 60.
// It fires on the step that arrives there, and later steps neither repeat it nor move the node.
TEST_F(TimelinePlay, APlayWithoutLoopCallsTheLastFrameCallbackOnceAndStopsOnTheEndFrame) {
    int calls = 0;
    TimelineAction* action = runTimeline(60, {positionTrack({{0, 0}, {60, 60}})});
    action->setLastFrameCallback([&] { ++calls; });
    action->gotoFrameAndPlay(0, 20, false);
    frames(19);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(action->isPlaying());
    frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(action->isPlaying());
    EXPECT_EQ(action->getCurrentFrame(), 20);
    // The elapsed time stays at the end frame's time, so it agrees with the current frame.
    EXPECT_NEAR(action->getElapsedTime(), 20 / 60.0, 1e-9);
    frames(30);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(node->getPositionX(), 20);
    // The engine's action never reports done by itself.
    EXPECT_EQ(root->getNumberOfRunningActions(), 1u);
}

TEST_F(TimelinePlay, ALongStepPastTheEndStillStopsOnTheEndFrame) {
    int calls = 0;
    TimelineAction* action = runTimeline(60, {positionTrack({{0, 0}, {60, 60}})});
    action->setLastFrameCallback([&] { ++calls; });
    action->gotoFrameAndPlay(0, 20, false);
    // One second is 60 frames, 40 past the end. The play has to be cut back to 20 before the
    // tracks are applied, or x would read 60.
    harness.step(1.0f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(action->getCurrentFrame(), 20);
    EXPECT_FLOAT_EQ(node->getPositionX(), 20);
}

// A pass from 10 to 20 lasts ten frames, since the end of one pass and the start of the next share
// a moment. Step 10 shows frame 20, and step 11 goes round and shows 11.
TEST_F(TimelinePlay, ALoopingPlayGoesRoundFromTheStartOncePerPass) {
    int calls = 0;
    TimelineAction* action =
        runTimeline(40, {positionTrack({{0, 0}, {40, 40}}), eventTrack({{10, "start"}})});
    action->setLastFrameCallback([&] { ++calls; });
    recordEvents(action);
    action->gotoFrameAndPlay(10, 20, true);
    // The key sits on the start frame, so starting the play fires it before any step.
    EXPECT_EQ(events.size(), 1u);
    frames(10);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(action->getCurrentFrame(), 20);
    frames(1);
    EXPECT_EQ(action->getCurrentFrame(), 11) << "a pass lasts end - start frames";
    EXPECT_FLOAT_EQ(node->getPositionX(), 11);
    EXPECT_EQ(events.size(), 2u) << "the start frame is entered again";
    // These nine steps make twenty in all, which is two passes. The next hundred add ten more,
    // giving twelve calls.
    frames(9);
    EXPECT_EQ(calls, 2);
    frames(100);
    EXPECT_EQ(calls, 12);
    EXPECT_TRUE(action->isPlaying());
}

// With start equal to end a pass lasts zero frames, so going round by whole passes would never use
// up the elapsed time. The action instead holds frame 8, reports the end once and still counts as
// playing.
TEST_F(TimelinePlay, ALoopOverOneFrameHoldsItWithoutSpinning) {
    int calls = 0;
    TimelineAction* action = runTimeline(40, {positionTrack({{0, 0}, {40, 40}})});
    action->setLastFrameCallback([&] { ++calls; });
    action->gotoFrameAndPlay(8, 8, true);
    frames(5);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(action->getCurrentFrame(), 8);
    EXPECT_FLOAT_EQ(node->getPositionX(), 8);
    EXPECT_TRUE(action->isPlaying());
}

TEST_F(TimelinePlay, PlayByNameUsesItsRangeAndAnUnknownNamePlaysNothing) {
    TimelineAction* action = runTimeline(60, {positionTrack({{0, 0}, {60, 60}})});
    action->addAnimationInfo({"show", 30, 40});
    action->addAnimationInfo({"hide", 0, 10});
    // The same name with another range: the entry is replaced, so play uses 20 to 50 and the count
    // stays at two.
    action->addAnimationInfo({"show", 20, 50});
    EXPECT_TRUE(action->hasAnimationInfo("hide"));
    EXPECT_EQ(action->getAnimationInfos().size(), 2u) << "a name added again replaces its range";

    EXPECT_TRUE(action->play("show", false));
    EXPECT_EQ(action->getStartFrame(), 20);
    EXPECT_EQ(action->getEndFrame(), 50);
    EXPECT_FLOAT_EQ(node->getPositionX(), 20) << "the start frame applies at once";

    // Paused first, so that a failed play which started something anyway would show up in
    // isPlaying. The old start of 20 must survive as well.
    action->pause();
    EXPECT_FALSE(action->play("missing", true));
    EXPECT_TRUE(harness.logContains("missing", "timeline"));
    EXPECT_FALSE(action->isPlaying());
    EXPECT_EQ(action->getStartFrame(), 20);
}

TEST_F(TimelinePlay, GotoFrameAndPauseShowsTheFrameAtOnceAndStaysThere) {
    TimelineAction* action = runTimeline(60, {positionTrack({{0, 0}, {60, 60}})});
    action->gotoFrameAndPause(15);
    EXPECT_FLOAT_EQ(node->getPositionX(), 15);
    frames(10);
    EXPECT_FLOAT_EQ(node->getPositionX(), 15);
    EXPECT_FALSE(action->isPlaying());
}

TEST_F(TimelinePlay, PauseHoldsThePlayAndResumeGoesOnFromThere) {
    TimelineAction* action = runTimeline(60, {positionTrack({{0, 0}, {60, 60}})});
    action->gotoFrameAndPlay(0, false);
    frames(10);
    action->pause();
    // Steps taken while paused are not made up afterwards: 10 frames before the pause and 5 after
    // the resume give 15, not 25.
    frames(10);
    EXPECT_EQ(action->getCurrentFrame(), 10);
    action->resume();
    frames(5);
    EXPECT_EQ(action->getCurrentFrame(), 15);
    EXPECT_FLOAT_EQ(node->getPositionX(), 15);
}

// A negative start becomes 0, and an end before the start is raised to the start. Speeds of zero
// or less are refused and leave 1, and a negative duration becomes 0. These are five bad calls,
// hence at least five warnings.
TEST_F(TimelinePlay, BadPlayArgumentsAreClampedWithALogLine) {
    TimelineAction* action = runTimeline(60, {positionTrack({{0, 0}, {60, 60}})});
    action->gotoFrameAndPlay(-5, 10, false);
    EXPECT_EQ(action->getStartFrame(), 0);
    action->gotoFrameAndPlay(30, 10, false);
    EXPECT_EQ(action->getEndFrame(), 30);
    action->setTimeSpeed(0);
    action->setTimeSpeed(-2);
    EXPECT_FLOAT_EQ(action->getTimeSpeed(), 1);
    action->setDuration(-3);
    EXPECT_EQ(action->getDuration(), 0);
    EXPECT_GE(testing::capturedLogAtLeast(LogPriority::Warn).size(), 5u);
}

using TimelineCallbacks = TimelineStage;

// The callback runs at the moment the old range would stop. The new range must win: the action
// keeps playing and sits at 40 instead of being stopped or moved back to 10.
TEST_F(TimelineCallbacks, ALastFrameCallbackThatRestartsThePlayTakesOverTheStep) {
    TimelineAction* action = runTimeline(60, {positionTrack({{0, 0}, {60, 60}})});
    int calls = 0;
    action->setLastFrameCallback([&] {
        // Restarts only on the first call. The new range ends with a callback too, which would
        // otherwise start it again without end.
        if (++calls == 1) action->gotoFrameAndPlay(40, 60, false);
    });
    action->gotoFrameAndPlay(0, 10, false);
    frames(10);
    EXPECT_TRUE(action->isPlaying());
    EXPECT_EQ(action->getCurrentFrame(), 40);
    frames(20);
    EXPECT_EQ(calls, 2);
    EXPECT_FLOAT_EQ(node->getPositionX(), 60);
}

TEST_F(TimelineCallbacks, ACallbackThatStopsTheActionAndRemovesTheNodeEndsTheStepSafely) {
    TimelineAction* action = runTimeline(60, {positionTrack({{0, 0}, {60, 60}}), eventTrack({{5, "bye"}})});
    // The order matters: the fixture's node and root are raw pointers, so the root is used first,
    // the node leaves next and the root goes last. Neither pointer may be used after this has run.
    action->setFrameEventCallback([&](EventFrame*) {
        root->stopAllActions();
        node->removeFromParent();
        root->removeFromParent();
    });
    // Taken while both nodes are alive, because afterwards the weak references are the only valid
    // way to ask about them.
    WeakRef<Node> goneNode(node), goneRoot(root);
    action->gotoFrameAndPlay(0, false);
    frames(10);
    EXPECT_FALSE(goneNode);
    EXPECT_FALSE(goneRoot);
}

TEST_F(TimelineCallbacks, ATrackWhoseNodeWasDestroyedIsSkipped) {
    Node* doomed = Node::create();
    root->addChild(doomed);
    // The track is bound to the doomed node, but the action runs on the root, so it outlives that
    // node and keeps counting to 10.
    TimelineAction* action = runTimeline(60, {positionTrack({{0, 0}, {60, 60}})}, doomed);
    action->gotoFrameAndPlay(0, false);
    frames(5);
    // Nothing else owns the node, so leaving its parent destroys it, and the track's reference
    // must then read null instead of dangling.
    doomed->removeFromParent();
    ASSERT_EQ(action->getTimelines()[0]->getNode(), nullptr);
    frames(5);
    EXPECT_EQ(action->getCurrentFrame(), 10);
}

using TimelineBinding = TimelineStage;

TEST_F(TimelineBinding, StartingOnANodeBindsTracksToDescendantsByTheirActionTag) {
    Node* tagged = Node::create();
    tagged->setUserDataAsInt(7);
    Node* grandchild = Node::create();
    grandchild->setUserDataAsInt(9);
    node->addChild(grandchild);
    root->addChild(tagged);
    root->setUserDataAsInt(7);  // the target itself is not bound

    // Built by hand because runTimeline sets each track's node itself, which would hide the lookup
    // by tag that runAction starts.
    TimelineAction* action = TimelineAction::create();
    action->setDuration(10);
    for (int tag : {7, 9, 0, 4})
        action->addTimeline(positionTrack({{0, 1}}, tag));
    root->runAction(action);

    const RefVector<Timeline>& tracks = action->getTimelines();
    EXPECT_EQ(tracks[0]->getNode(), tagged);
    EXPECT_EQ(tracks[1]->getNode(), grandchild);
    EXPECT_EQ(tracks[2]->getNode(), nullptr) << "tag 0 animates nothing";
    EXPECT_EQ(tracks[3]->getNode(), nullptr);
}

// The original is cloned in the middle of a play with a callback set, so a copy that took over
// either would show it by playing or by raising the count.
TEST_F(TimelineBinding, ACloneHasTheSameShapeAndNoneOfTheOriginalsStateOrCallbacks) {
    TimelineAction* original = runTimeline(90, {positionTrack({{0, 0}, {90, 90}}, 3)});
    original->setTimeSpeed(2);
    original->addAnimationInfo({"in", 0, 30});
    original->getTimelines()[0]->getFrames()[0]->setTweenType(4);
    int calls = 0;
    original->setLastFrameCallback([&] { ++calls; });
    original->gotoFrameAndPlay(0, 30, false);

    RefPtr<TimelineAction> copy = original->clone();
    EXPECT_EQ(copy->getDuration(), 90);
    EXPECT_FLOAT_EQ(copy->getTimeSpeed(), 2);
    ASSERT_TRUE(copy->hasAnimationInfo("in"));
    EXPECT_FALSE(copy->isPlaying());
    ASSERT_EQ(copy->getTimelines().size(), 1u);
    Timeline* track = copy->getTimelines()[0];
    EXPECT_EQ(track->getActionTag(), 3);
    EXPECT_EQ(track->getNode(), nullptr);
    EXPECT_EQ(track->getTimelineAction(), copy.get());
    ASSERT_EQ(track->getFrames().size(), 2u);
    EXPECT_NE(track->getFrames()[0], original->getTimelines()[0]->getFrames()[0]);
    EXPECT_EQ(track->getFrames()[0]->getTweenType(), 4);

    // The copy animates its own node while the original goes on with its own.
    Node* other = Node::create();
    root->addChild(other);
    // Bound by hand, since starting an action looks among the target's descendants and not at the
    // target itself.
    track->setNode(other);
    other->runAction(copy);
    copy->gotoFrameAndPlay(60, 90, false);
    // At speed 2, fifteen steps are thirty frames, so both ranges finish here: 0 to 30 on the
    // original and 60 to 90 on the copy. The count of one therefore shows that only the original
    // kept the callback.
    frames(15);
    EXPECT_FLOAT_EQ(other->getPositionX(), 90);
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(node->getPositionX(), 10, 1e-3) << "quadratic in: 90 x (30 / 90)^2";
}

// Of the two keys at 10, the one added last, with x = 5, comes later in the order and is active at
// frame 12. Before the first key there is no active frame, so -1 gives null.
TEST_F(TimelineBinding, FramesAreKeptInIndexOrderAndTheLaterOfEqualIndexesIsActive) {
    Timeline* track = positionTrack({{20, 2}, {0, 0}, {10, 1}, {10, 5}});
    std::vector<int> indexes;
    for (Frame* frame : track->getFrames())
        indexes.push_back(frame->getFrameIndex());
    EXPECT_EQ(indexes, (std::vector<int>{0, 10, 10, 20}));
    EXPECT_EQ(static_cast<PositionFrame*>(track->getActiveFrame(12))->getPosition().x, 5);
    EXPECT_EQ(track->getActiveFrame(-1), nullptr);

    Frame* moved = track->getFrames()[0];
    Timeline* other = Timeline::create();
    // Adding a frame to another track takes it out of the first one, so a frame belongs to one
    // track at a time.
    other->addFrame(moved);
    EXPECT_EQ(track->getFrames().size(), 3u);
    EXPECT_EQ(moved->getTimeline(), other);
}

}  // namespace
}  // namespace engine
