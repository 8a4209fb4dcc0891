/*
 * Checks how a layout's animation section becomes a timeline and how playing it changes the
 * layout's nodes. Most tests start a play on a layout loaded afresh, step the harness by a counted
 * number of frames and compare node values with the keyframes; others inspect or edit the tracks
 * directly. A play runs a clone and leaves the layout's own timeline as the template, so what a
 * play dropped or bound is read from the clone it returns. The expected numbers rest on the
 * keyframes of the loaded layout file, so the two have to change together.
 */
#include "toolkit/layout/zx_action_timeline.h"

#include <gtest/gtest.h>

#include "engine/actions/delay_time.h"
#include "engine/platform/file_utils.h"
#include "engine/timeline/event_frame.h"
#include "engine/timeline/property_frames.h"
#include "engine/timeline/texture_frame.h"
#include "tests/toolkit/layout/layout_test_support.h"
#include "toolkit/layout/zx_inner_action_frame.h"
#include "toolkit/layout/zx_layer_json_2x.h"
#include "toolkit/nodes/zx_sprite.h"

namespace {

using engine::Vec2;
using layout_test::document2x;

class LayoutTimeline : public layout_test::LayoutTest {
  protected:
    // The look-ups sit here and not in a constructor because the fatal assertions return from the
    // function, which a constructor does not allow. When one fails, the test body is not run, so
    // tests may use the three nodes unchecked.
    void SetUp() override {
        layer = loadFixture("timeline_2x.json");
        ASSERT_NE(layer, nullptr);
        mover = layer->getSubSprite("mover");
        fader = layer->getSubNode("fader");
        still = layer->getSubNode("still");
        ASSERT_TRUE(mover && fader && still);
    }
    // At speed 1 a step moves a play on by one timeline frame: 30 steps into a range starting at 0
    // show frame 30.
    void frames(int count) { harness.stepFrames(count); }
    // Finds the first track with the tag whose first frame is of the given kind, or null. A track
    // has no kind of its own to ask for, so empty tracks are passed over.
    engine::Timeline* trackOf(ZXActionTimeline* timeline, int tag, const char* kind) {
        for (engine::Timeline* track : timeline->getTimelines()) {
            if (track->getActionTag() != tag || track->getFrames().empty()) continue;
            engine::Frame* first = track->getFrames()[0];
            // The text of a type name depends on the compiler and may carry extra characters, so
            // the kind is searched for within it. That is also why "InnerActionFrame" finds a
            // ZXInnerActionFrame.
            std::string name = typeid(*first).name();
            if (name.find(kind) != std::string::npos) return track;
        }
        return nullptr;
    }

    ZXLayerJson* layer = nullptr;
    ZXSprite* mover = nullptr;
    engine::Node* fader = nullptr;
    engine::Node* still = nullptr;
};

TEST_F(LayoutTimeline, TheAnimationSectionGivesDurationSpeedRangesAndEveryTrack) {
    ZXActionTimeline* timeline = layer->getActionTimeline();
    ASSERT_NE(timeline, nullptr);
    EXPECT_EQ(timeline->getDuration(), 120);
    EXPECT_EQ(timeline->getTag(), ZXLayerJson::kTimelineTag);
    EXPECT_EQ(timeline->getAnimationInfos().size(), 3u);
    // Twelve tracks with frames would not be enough: the thirteenth, at index 12, is the empty one
    // checked next.
    EXPECT_EQ(timeline->getTimelines().size(), 13u);
    EXPECT_TRUE(timeline->getTimelines()[12]->getFrames().empty())
        << "an unread property keeps an empty track";

    engine::Timeline* scale = trackOf(timeline, 101, "ScaleFrame");
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(scale->getFrames()[0]->getTweenType(), 4);
    EXPECT_EQ(scale->getFrames()[1]->getFrameIndex(), 30);
    engine::Timeline* visible = trackOf(timeline, 102, "VisibleFrame");
    ASSERT_NE(visible, nullptr);
    // Visibility has no values in between, so its frame is not tweened.
    EXPECT_FALSE(visible->getFrames()[0]->isTween());
    auto* texture =
        static_cast<engine::TextureFrame*>(trackOf(timeline, 101, "TextureFrame")->getFrames()[1]);
    // The frame holds the full path found for the picture, not the relative name.
    EXPECT_EQ(texture->getTextureName(),
              engine::FileUtils::getInstance().fullPathForFilename("fixtures/nodes/yellow.png"));
    // A checked cast, since trackOf() compares only part of the type name.
    auto* inner =
        dynamic_cast<ZXInnerActionFrame*>(trackOf(timeline, 103, "InnerActionFrame")->getFrames()[0]);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->getInnerActionType(), engine::InnerActionType::NoLoopAction);
    EXPECT_EQ(inner->getAnimationName(), "-- ALL --");
    EXPECT_TRUE(inner->isEnterWithName());
}

TEST_F(LayoutTimeline, PositionFramesAreCutToTwoDecimalsAndTheOtherFramesKeepTheirValues) {
    // Builds a track with a single frame at index 0 from a tag, a property name and its values.
    auto track = [](int tag, const char* property, const char* values) {
        return "{\"ActionTag\": " + std::to_string(tag) + ", \"Property\": \"" + property +
               "\", \"Frames\": [{\"FrameIndex\": 0, " + values + "}]}";
    };
    // All four properties get the same numbers, so a difference in the results can only come from
    // the kind of frame.
    const char* values = "\"X\": 10.129, \"Y\": -0.333";
    ZXLayerJson* loaded =
        load(document2x("", "{\"Duration\": 10, \"Timelines\": [" + track(1, "Position", values) + ", " +
                                track(2, "Scale", values) + ", " + track(3, "RotationSkew", values) + ", " +
                                track(4, "AnchorPoint", values) + "]}"),
             "decimals.json");
    ASSERT_NE(loaded, nullptr);
    ZXActionTimeline* timeline = loaded->getActionTimeline();
    ASSERT_NE(timeline, nullptr);
    // Gives null when a track was not built, so the assertion below fails instead of a dereference
    // crashing.
    auto frame = [&](int tag, const char* kind) {
        engine::Timeline* found = trackOf(timeline, tag, kind);
        return found ? found->getFrames()[0] : nullptr;
    };
    auto* position = static_cast<engine::PositionFrame*>(frame(1, "PositionFrame"));
    auto* scale = static_cast<engine::ScaleFrame*>(frame(2, "ScaleFrame"));
    auto* skew = static_cast<engine::RotationSkewFrame*>(frame(3, "RotationSkewFrame"));
    auto* anchor = static_cast<engine::AnchorPointFrame*>(frame(4, "AnchorPointFrame"));
    ASSERT_TRUE(position && scale && skew && anchor);
    // Cut, not rounded: 10.129 becomes 10.12 where rounding would give 10.13. The cut goes towards
    // zero, so -0.333 becomes -0.33 and not -0.34.
    EXPECT_FLOAT_EQ(position->getPosition().x, 10.12f);
    EXPECT_FLOAT_EQ(position->getPosition().y, -0.33f);
    EXPECT_FLOAT_EQ(scale->getScaleX(), 10.129f);
    EXPECT_FLOAT_EQ(scale->getScaleY(), -0.333f);
    EXPECT_FLOAT_EQ(skew->getSkewX(), 10.129f);
    EXPECT_FLOAT_EQ(skew->getSkewY(), -0.333f);
    EXPECT_FLOAT_EQ(anchor->getAnchorPoint().x, 10.129f);
    EXPECT_FLOAT_EQ(anchor->getAnchorPoint().y, -0.333f);
}

TEST_F(LayoutTimeline, TheLayoutShowsFrameZeroOfEveryAnimatedNodeAsSoonAsItLoads) {
    // No frame has been stepped and nothing played, so these values were applied during loading.
    EXPECT_EQ(mover->getPosition(), Vec2(0, 0));
    EXPECT_EQ(mover->getAnchorPoint(), Vec2(0.25f, 0.75f));
    EXPECT_EQ(mover->getLocalZOrder(), 7);
    EXPECT_EQ(fader->getOpacity(), 255);
    EXPECT_EQ(still->getPosition(), Vec2(7, 8)) << "a node without an action tag is never animated";
    EXPECT_EQ(layer->getNumberOfRunningActions(), 0u) << "the layer's own timeline is not run";
}

TEST_F(LayoutTimeline, DurationsAreFramesOverSixtyTimesTheSpeed) {
    // 120 frames / (60 x 1) = 2 seconds. An unknown range, as in the last of the four, gives 0.
    EXPECT_FLOAT_EQ(layer->getAnimationDuration(), 2);
    EXPECT_FLOAT_EQ(layer->getAnimationDuration("middle"), 1);
    EXPECT_FLOAT_EQ(layer->getAnimationDuration("outro"), 1);
    EXPECT_FLOAT_EQ(layer->getAnimationDuration("nothing"), 0);

    ZXLayerJson* fast = load(document2x("", "{\"Duration\": 120, \"Speed\": 2.0}",
                                        "[{\"Name\": \"a\", \"StartIndex\": 30, \"EndIndex\": 90}]"),
                             "fast.json");
    ASSERT_NE(fast, nullptr);
    // At speed 2 the whole takes 120 / (60 x 2) = 1 second, and the range (90 - 30) / 120 = 0.5.
    EXPECT_FLOAT_EQ(fast->getAnimationDuration(), 1);
    EXPECT_FLOAT_EQ(fast->getAnimationDuration("a"), 0.5f);
}

TEST_F(LayoutTimeline, ALayoutWithoutDurationHasNoTimelineAndEveryPlayGivesNull) {
    // The node and the section exist; only the duration of 0 keeps the timeline from being made,
    // and every way to play has to cope with that.
    ZXLayerJson* none =
        load(document2x("{\"ctype\": \"SpriteObjectData\", \"Name\": \"s\", \"ActionTag\": 5}",
                        "{\"Duration\": 0, \"Timelines\": []}"),
             "none.json");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->getActionTimeline(), nullptr);
    EXPECT_EQ(none->playAllAnimation(), nullptr);
    EXPECT_EQ(none->playAnimation("a"), nullptr);
    EXPECT_EQ(none->playAnimationOnly("a"), nullptr);
    EXPECT_EQ(none->playAnimationFramesOnly("a"), nullptr);
    EXPECT_EQ(none->playAnimationRelative(none->getSubNode("s"), "a"), nullptr);
    EXPECT_FLOAT_EQ(none->getAnimationDuration(), 0);
}

TEST_F(LayoutTimeline, APlayRunsAFreshCloneThatEndsAndLeavesOnceItsRangeIsPlayed) {
    ZXActionTimeline* seen = nullptr;
    bool playingInCallback = true;
    // The callback runs inside playAnimation(), before the clone is returned, which is why the
    // pointer is stored and compared afterwards.
    ZXActionTimeline* clone = layer->playAnimation("intro", true, false, nullptr, [&](ZXActionTimeline* t) {
        seen = t;
        playingInCallback = t->isPlaying();
    });
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(seen, clone);
    EXPECT_FALSE(playingInCallback) << "the callback comes before the start";
    EXPECT_NE(clone, layer->getActionTimeline());
    // The clone has the same tag as its template, so a running play can be fetched with
    // getActionByTag().
    EXPECT_EQ(clone->getTag(), ZXLayerJson::kTimelineTag);

    frames(30);
    // Half way through 0 to 60: X runs from 0 to 120 and gives 60, opacity runs from 255 to 55 and
    // gives about 155.
    EXPECT_FLOAT_EQ(mover->getPositionX(), 60);
    EXPECT_FLOAT_EQ(mover->getScaleX(), 3);
    EXPECT_NEAR(fader->getOpacity(), 155, 1);
    frames(15);
    EXPECT_EQ(mover->getContentSize(), engine::Size(20, 30)) << "the texture frame at 45";
    frames(15);
    EXPECT_FLOAT_EQ(mover->getPositionX(), 120);
    EXPECT_EQ(fader->getOpacity(), 55);
    EXPECT_EQ(still->getPosition(), Vec2(7, 8));
    EXPECT_EQ(layer->getNumberOfRunningActions(), 0u) << "the clone ended with its range";
    // Ten more frames after the end show that the nodes keep the last pose.
    frames(10);
    EXPECT_FLOAT_EQ(mover->getPositionX(), 120);
}

TEST_F(LayoutTimeline, EventsReachTheCloneCallbacksSetInTheTimelineCallback) {
    std::vector<std::string> events;
    int ends = 0;
    // Every play makes a new clone, so its event callbacks have to be set on that clone, and this
    // callback is the chance to do so before the first frame.
    layer->playAllAnimation(true, false, nullptr, [&](ZXActionTimeline* t) {
        t->setFrameEventCallback([&](engine::EventFrame* frame) { events.push_back(frame->getEvent()); });
        t->setLastFrameCallback([&] { ++ends; });
    });
    // Ten steps more than the 120 frames, so a second run or a second call at the end would be
    // counted.
    frames(130);
    EXPECT_EQ(events, (std::vector<std::string>{"hit", "late"}));
    EXPECT_EQ(ends, 1);
}

TEST_F(LayoutTimeline, ALoopingCloneStaysUntilStopAllAnimationAndStopFirstReplacesIt) {
    layer->playAllAnimation(true, true);
    // 300 steps are two and a half passes of 120 frames, so a play that did not loop would be
    // gone.
    frames(300);
    EXPECT_EQ(layer->getNumberOfRunningActions(), 1u);
    layer->playAnimation("outro", true, true);
    EXPECT_EQ(layer->getNumberOfRunningActions(), 1u) << "stop first took the earlier clone off";
    // Without stop first, the new clone runs beside the earlier one; stopAllAnimation() then has
    // to remove both.
    layer->playAnimation("intro", false, true);
    EXPECT_EQ(layer->getNumberOfRunningActions(), 2u);
    layer->stopAllAnimation();
    EXPECT_EQ(layer->getNumberOfRunningActions(), 0u);
}

TEST_F(LayoutTimeline, AnEmptyNamePlaysEverythingWithoutTheCallback) {
    bool called = false;
    // Callers that need the callback for the whole timeline have to use playAllAnimation(), which
    // does call it.
    ZXActionTimeline* clone =
        layer->playAnimation("", true, false, nullptr, [&](ZXActionTimeline*) { called = true; });
    ASSERT_NE(clone, nullptr);
    EXPECT_FALSE(called);
    EXPECT_EQ(clone->getStartFrame(), 0);
    EXPECT_EQ(clone->getEndFrame(), 120);
}

TEST_F(LayoutTimeline, ATargetTakesEveryTrackAndTheLayoutsNodesStayPut) {
    // A node outside the layout, with no action tag set: tracks reach it because it was passed as
    // the target, not by their tags.
    engine::Node* target = engine::Node::create();
    scene->addChild(target);
    layer->playAnimation("intro", true, false, target);
    frames(60);
    EXPECT_FLOAT_EQ(target->getPositionX(), 120);
    EXPECT_EQ(target->getOpacity(), 55) << "the track of another tag animates it too";
    EXPECT_EQ(mover->getPosition(), Vec2(0, 0));
    EXPECT_EQ(fader->getOpacity(), 255);
    EXPECT_EQ(target->getNumberOfRunningActions(), 0u);
}

TEST_F(LayoutTimeline, PlayingOnlyARangeDropsTracksOutsideItAndFramesOnlyAlsoTheirFrames) {
    auto framesOf = [](engine::Timeline* track) {
        std::vector<int> indexes;
        for (engine::Frame* frame : track->getFrames())
            indexes.push_back(frame->getFrameIndex());
        return indexes;
    };
    // A track stays whole if one of its frames lies in the range 0 to 60, so the position track
    // keeps its frame at 120. Two tracks have none and go: 13 - 2 = 11.
    ZXActionTimeline* only = layer->playAnimationOnly("intro", true, false);
    ASSERT_NE(only, nullptr);
    EXPECT_EQ(trackOf(only, 104, "PositionFrame"), nullptr) << "frames 100 to 110 all lie after the range";
    EXPECT_EQ(trackOf(only, 103, "InnerActionFrame"), nullptr);
    EXPECT_EQ(framesOf(trackOf(only, 101, "PositionFrame")), (std::vector<int>{0, 60, 120}));
    EXPECT_EQ(only->getTimelines().size(), 11u) << "the empty track stays";

    // Here the frames outside the range go as well, so 120 is missing from the position track.
    ZXActionTimeline* trimmed = layer->playAnimationFramesOnly("intro", true, false);
    EXPECT_EQ(framesOf(trackOf(trimmed, 101, "PositionFrame")), (std::vector<int>{0, 60}));
    EXPECT_EQ(framesOf(trackOf(trimmed, 102, "VisibleFrame")), (std::vector<int>{0}));
    EXPECT_EQ(framesOf(trackOf(trimmed, 101, "EventFrame")), (std::vector<int>{30}));
    EXPECT_EQ(layer->getActionTimeline()->getTimelines().size(), 13u)
        << "the layer's own timeline is untouched";

    // An unknown name still gives a clone, complete but not playing, so a non-null result does not
    // mean that something runs.
    ZXActionTimeline* unknown = layer->playAnimationFramesOnly("nope", true, false);
    EXPECT_EQ(unknown->getTimelines().size(), 13u);
    EXPECT_FALSE(unknown->isPlaying());
}

TEST_F(LayoutTimeline, ARelativePlayMovesTheTargetByThePositionFramesFromWhereItStands) {
    engine::Node* target = engine::Node::create();
    // The start differs from the track's first position (0, 0), so an absolute play would be
    // noticed.
    target->setPosition(200, 300);
    scene->addChild(target);
    ZXActionTimeline* clone = layer->playAnimationRelative(target, "intro", true, false);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->getAnimationTarget(), target);
    frames(30);
    // At frame 30 the track has moved 60 in X and nothing in Y: 200 + 60 = 260, and 300 stays.
    EXPECT_FLOAT_EQ(target->getPositionX(), 260);
    EXPECT_FLOAT_EQ(target->getPositionY(), 300);
    EXPECT_EQ(trackOf(clone, 104, "PositionFrame"), nullptr);
    EXPECT_EQ(mover->getPosition(), Vec2(0, 0));
}

TEST_F(LayoutTimeline, TheSameFileLoadedTwiceAnimatesIndependently) {
    ZXLayerJson* twin = loadFixture("timeline_2x.json");
    ASSERT_NE(twin, nullptr);
    twin->playAnimation("intro");
    layer->playAnimation("outro");
    // Two ranges run side by side: "intro" is half way to X 120, while "outro" goes from (120, 0)
    // to (120, 60) and stands at Y 30. Shared tracks or nodes would mix these values.
    frames(30);
    EXPECT_FLOAT_EQ(twin->getSubNode("mover")->getPositionX(), 60);
    EXPECT_FLOAT_EQ(mover->getPositionX(), 120);
    EXPECT_FLOAT_EQ(mover->getPositionY(), 30);
}

TEST_F(LayoutTimeline, AnInnerActionPlaysTheNestedTimelineCutToWhatTheOuterHasLeft) {
    ZXLayerJson* inner = layer->getSubLayerJson("inner");
    ASSERT_NE(inner, nullptr);
    engine::Node* dot = inner->getSubNode("dot");
    EXPECT_EQ(dot->getPositionX(), 0) << "the nested layout shows its own frame 0";
    layer->playAnimation("outro");
    // "outro" starts at frame 60, so 40 steps reach frame 100, where the inner action is entered.
    frames(40);
    ASSERT_EQ(inner->getNumberOfRunningActions(), 1u) << "entered at frame 100";
    auto* nested = static_cast<ZXActionTimeline*>(inner->getActionByTag(ZXLayerJson::kTimelineTag));
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->getStartFrame(), 0);
    // The outer range ends at 120 and 20 frames are left, so the nested play gets 0 to 20.
    EXPECT_EQ(nested->getEndFrame(), 20);
    EXPECT_FALSE(nested->isLoop());
    frames(20);
    EXPECT_FLOAT_EQ(dot->getPositionX(), 20);
    // Some steps past the end: the nested clone has left its layer and the dot stays where it
    // stopped.
    frames(5);
    EXPECT_EQ(inner->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(dot->getPositionX(), 20);
}

TEST_F(LayoutTimeline, ALoopingOuterTimelineKeepsOneNestedPlayAtATime) {
    ZXLayerJson* inner = layer->getSubLayerJson("inner");
    layer->playAnimation("outro", true, true);
    // The first 40 steps reach the inner action and each further 60 passes it once more. Three
    // entries still leave one nested play, so each replaces the one before.
    frames(40 + 60 + 60);
    EXPECT_EQ(inner->getNumberOfRunningActions(), 1u);
}

TEST_F(LayoutTimeline, StoppingNodeActionsReachesOnlyNodesTheTimelineAnimates) {
    engine::Node* spinner = engine::Node::create();
    still->addChild(spinner);
    // Its user data equals the action tag of the mover's tracks. It hangs below a node that is not
    // animated itself, so the search has to go on through such nodes.
    spinner->setUserDataAsInt(101);
    // The delays are long and no frame is stepped, so an action that is gone was stopped and did
    // not simply finish.
    for (engine::Node* node : {static_cast<engine::Node*>(mover), fader, still, spinner})
        node->runAction(engine::DelayTime::create(10));
    ZXLayerJson* inner = layer->getSubLayerJson("inner");
    inner->getSubNode("dot")->runAction(engine::DelayTime::create(10));

    // Called on the layout's own timeline, which is not running: the tags of its tracks are enough
    // to pick the nodes.
    layer->getActionTimeline()->stopAllNodeAction(layer);
    EXPECT_EQ(mover->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(fader->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(spinner->getNumberOfRunningActions(), 0u) << "a node found by its user data";
    EXPECT_EQ(still->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(inner->getSubNode("dot")->getNumberOfRunningActions(), 1u) << "nested layouts are not entered";
}

TEST_F(LayoutTimeline, NestedLayoutsAreVisitedButNotEntered) {
    std::vector<std::string> visited;
    foreachNodeDescendant(layer, [&](engine::Node* node) { visited.push_back(node->getName()); });
    // The layer itself is not in the list, nor is the "dot" inside "inner". The order is checked
    // too.
    EXPECT_EQ(visited, (std::vector<std::string>{"mover", "fader", "still", "inner"}));
}

TEST_F(LayoutTimeline, PositionFramesCanBeShiftedAndSet) {
    // Uses the track without a null check, so it may be called only for tags that have a position
    // track.
    auto positions = [&](ZXActionTimeline* t, int tag) {
        std::vector<Vec2> result;
        for (engine::Frame* frame : trackOf(t, tag, "PositionFrame")->getFrames())
            result.push_back(static_cast<engine::PositionFrame*>(frame)->getPosition());
        return result;
    };
    // No node runs this copy, so the RefPtr holds it; editing a copy also leaves the layout's own
    // timeline as it was.
    engine::RefPtr<ZXActionTimeline> copy = layer->getActionTimeline()->clone();
    // Without a name, the offset goes to the position tracks of both tags: (120, 60) becomes (121,
    // 62) in one, and the other's first frame becomes (6, 7).
    copy->setPositionFrameOffset(Vec2(1, 2));
    EXPECT_EQ(positions(copy, 101), (std::vector<Vec2>{Vec2(1, 2), Vec2(121, 2), Vec2(121, 62)}));
    EXPECT_EQ(positions(copy, 104)[0], Vec2(6, 7));

    // The order matters for the track with two frames: its last frame is also index 1, so (-1, -1)
    // is overwritten by (50, 50). In the track with three frames both values remain.
    copy->setLastKeyframePosition(Vec2(-1, -1));
    copy->setKeyframePosition(1, Vec2(50, 50));
    EXPECT_EQ(positions(copy, 101), (std::vector<Vec2>{Vec2(1, 2), Vec2(50, 50), Vec2(-1, -1)}));
    EXPECT_EQ(positions(copy, 104), (std::vector<Vec2>{Vec2(6, 7), Vec2(50, 50)}));

    mover->setPosition(33, 44);
    // Starting binds the tracks to nodes, which the next two calls need: one takes the node's
    // current position for the first frame, the other finds its track by node name. So (33, 44)
    // plus (100, 0) gives (133, 44).
    copy->startWithTarget(layer);
    copy->setFirstKeyframePosition();
    copy->setPositionFrameOffset("mover", Vec2(100, 0));
    EXPECT_EQ(positions(copy, 101)[0], Vec2(133, 44));
    EXPECT_EQ(positions(copy, 104)[0], Vec2(6, 7)) << "an unbound track keeps its frames";
}

}  // namespace
