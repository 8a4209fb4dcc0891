// Tracks, queues, mixes, time scales and the notifications of the animation state.
#include "engine/skeleton/animation_state.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/skeleton/animation_clip.h"
#include "engine/skeleton/attachment.h"
#include "skeleton_test_support.h"

namespace engine {
namespace {

// Slide and lift cover 100 units in one second from a setup position of 0, so a coordinate reads
// as hundredths of a second: x 60 means slide is at 0.6. Slide's event sits at 0.5, as does the
// key of swap.
const char* kMoves = R"(
  "slots": [{"name": "s", "bone": "b", "attachment": "open"}],
  "skins": {"default": {"s": {"open": {"path": "a"}, "shut": {"path": "b"}}}},
  "events": {"ping": {"string": "half"}},
  "animations": {
    "slide": {"bones": {"b": {"translate": [{"time": 0, "x": 0}, {"time": 1, "x": 100}]}},
              "events": [{"time": 0.5, "name": "ping"}]},
    "lift": {"bones": {"b": {"translate": [{"time": 0, "y": 0}, {"time": 1, "y": 100}]}}},
    "spin": {"bones": {"b": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}}},
    "swap": {"slots": {"s": {"attachment": [{"time": 0.5, "name": "shut"}]}}}
  })";

// Gives each test a fresh skeleton and state built from the same data, plus a log of every
// notification in the order heard.
class AnimationStateTest : public ::testing::Test {
  protected:
    // If reading fails, the fatal check ends the set-up and the test body does not run, so tests
    // may use skeleton and state without checking them.
    void SetUp() override {
        read = testing::readSkeleton(
            testing::skeletonJson(R"({"name": "root"}, {"name": "b", "parent": "root"})", kMoves));
        ASSERT_TRUE(read.data) << read.error;
        skeleton = std::make_unique<Skeleton>(read.data);
        state = std::make_unique<AnimationState>(read.data);
        // The state holds one listener of this kind, so a test that sets its own replaces this one
        // and heard then holds only what that test puts there.
        state->setListener([this](TrackEntry* entry, AnimationEventType type, const SkeletonEvent* event,
                                  int) { heard.push_back(describe(entry, type, event)); });
    }

    // The enum value indexes the name table, so the table must keep the order of
    // AnimationEventType. The event pointer may be null, and its string is added only when there
    // is one.
    static std::string describe(TrackEntry* entry, AnimationEventType type, const SkeletonEvent* event) {
        static const char* const kNames[] = {"start", "end", "complete", "event"};
        std::string text = std::string(kNames[static_cast<int>(type)]) + " " + entry->animation()->name();
        if (event) text += " " + event->stringValue;
        return text;
    }

    // One frame. Update moves the time and switches entries, apply writes the resulting pose, and
    // the world transforms come last because they are computed from that pose.
    void step(float dt) {
        state->update(dt);
        state->apply(*skeleton);
        skeleton->updateWorldTransform();
    }
    Bone& bone() { return *skeleton->findBone("b"); }

    testing::ReadSkeleton read;
    std::unique_ptr<Skeleton> skeleton;
    std::unique_ptr<AnimationState> state;
    std::vector<std::string> heard;
};

using Heard = std::vector<std::string>;

// The steps reach 0.6, 1.2 and 1.8: the first passes the event at 0.5, the second the end at 1.
// The third adds nothing, since an entry that does not loop completes once.
TEST_F(AnimationStateTest, ListenersHearStartEventCompleteAndEndInThatOrder) {
    Heard own;
    TrackEntry* entry = state->setAnimation(0, "slide", false);
    ASSERT_TRUE(entry);
    entry->setListener([&](TrackEntry* e, AnimationEventType type, const SkeletonEvent* event, int) {
        // This listener missed the start, so at its n-th call heard holds the start and n - 1
        // later entries, also n. Had the state's listener run first, heard would be one longer.
        own.push_back(describe(e, type, event));
        // The entry's own listener goes first (it was set after the start).
        EXPECT_EQ(own.size(), heard.size());
    });
    step(0.6f);
    step(0.6f);
    step(0.6f);
    state->clearTrack(0);
    Heard expected{"start slide", "event slide half", "complete slide", "end slide"};
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(Heard(own.begin(), own.end()), Heard(expected.begin() + 1, expected.end()));
    EXPECT_EQ(state->getCurrent(0), nullptr);
    EXPECT_FLOAT_EQ(bone().x, 100);  // clearing keeps the pose
}

// Completion and events are both limited to one wrap per update, however many loops the step
// covers.
TEST_F(AnimationStateTest, ALoopCompletesAtMostOncePerUpdateAndAJumpWrapsOnce) {
    int completes = 0, lastLoops = 0;
    state->setListener([&](TrackEntry*, AnimationEventType type, const SkeletonEvent*, int loops) {
        if (type == AnimationEventType::Complete) ++completes, lastLoops = loops;
        if (type == AnimationEventType::Event) heard.push_back("ping");
    });
    state->setAnimation(0, "slide", true);
    step(0.6f);
    step(0.6f);
    EXPECT_EQ(completes, 1);
    // Goes from 1.2 to 6.2, over five loop ends and five events, yet reports one of each. The loop
    // count passed along still gives the true total, 6.
    step(5);
    EXPECT_EQ(completes, 2);
    EXPECT_EQ(lastLoops, 6);
    EXPECT_EQ(heard, (Heard{"ping", "ping"}));
    EXPECT_NEAR(bone().x, 20, 1e-3f);  // 6.2 s into a 1 s loop
}

TEST_F(AnimationStateTest, AQueuedAnimationStartsAfterTheFirstCompletesWithTheMix) {
    // Must come before addAnimation, which works out the delay from this mix at once: 1 - 0.2 =
    // 0.8.
    state->data().setMix("slide", "lift", 0.2f);
    state->setAnimation(0, "slide", false);
    TrackEntry* lift = state->addAnimation(0, "lift", false, 0);
    ASSERT_TRUE(lift);
    // Starts the mix so that it ends with the first animation.
    EXPECT_FLOAT_EQ(lift->delay, 0.8f);
    step(0.5f);
    EXPECT_EQ(state->getCurrent(0)->animation()->name(), "slide");
    EXPECT_FLOAT_EQ(bone().x, 50);

    step(0.4f);  // 0.1 s into lift, half way through the mix
    ASSERT_EQ(state->getCurrent(0), lift);
    EXPECT_NEAR(lift->time(), 0.1f, 1e-5f);
    ASSERT_TRUE(lift->mixingFrom());
    // Slide is at 0.9, so x would be 90. Lift is 0.1 into a mix of 0.2, which leaves slide half
    // its weight; y is likewise half of lift's 10.
    EXPECT_NEAR(bone().x, 90 * 0.5f, 1e-3f);
    EXPECT_NEAR(bone().y, 10 * 0.5f, 1e-3f);

    // The total is now 1.1, past both the end of slide and the end of the mix at 1, so x has
    // returned to the setup 0 and lift alone gives y at 0.3.
    step(0.2f);  // the first animation completed while mixing out, then ended
    EXPECT_EQ(lift->mixingFrom(), nullptr);
    EXPECT_NEAR(bone().x, 0, 1e-4f);
    EXPECT_NEAR(bone().y, 30, 1e-3f);
    EXPECT_EQ(heard, (Heard{"start slide", "event slide half", "start lift", "complete slide", "end slide"}));
}

// The two kinds of notification differ during a mix: a fading entry's keys are silent, but its
// completion is still reported, and before its end.
TEST_F(AnimationStateTest, AnEntryMixingOutStillCompletesButFiresNoMoreEvents) {
    state->data().setMix("slide", "lift", 0.6f);
    state->setAnimation(0, "slide", false);
    state->addAnimation(0, "lift", false, 0);  // the mix starts at 0.4, before the event at 0.5
    step(0.45f);
    // Slide goes from 0.45 to 0.75 and passes its event at 0.5 while it is mixing out, so nothing
    // is heard.
    step(0.3f);
    step(0.3f);  // slide at 1.05: complete; the mix is over at 0.6
    // Lift began at 0.4 and is now at 1.05, which gives the final completion.
    step(0.4f);
    EXPECT_EQ(heard, (Heard{"start slide", "start lift", "complete slide", "end slide", "complete lift"}));
}

// Delay 0 asks for a computed start, while a positive delay is used as given, even in the middle
// of a loop.
TEST_F(AnimationStateTest, PositiveDelaysCountFromTheStartOfThePreviousEntry) {
    state->setAnimation(0, "slide", true);
    state->addAnimation(0, "lift", false, 0.3f);
    step(0.25f);
    EXPECT_EQ(state->getCurrent(0)->animation()->name(), "slide");
    step(0.1f);
    EXPECT_EQ(state->getCurrent(0)->animation()->name(), "lift");
    // The frame overshoots the delay, 0.35 against 0.3, and the surplus goes to the new entry so
    // that no time is lost.
    EXPECT_NEAR(state->getCurrent(0)->time(), 0.05f, 1e-5f);

    // On an empty track the entry waits out its delay before it plays.
    TrackEntry* spin = state->addAnimation(1, "spin", false, 0.5f);
    // The entry's time stays at 0 during the wait, and the next step's surplus, 0.6 - 0.5, becomes
    // its first 0.1.
    step(0.4f);
    EXPECT_FLOAT_EQ(spin->time(), 0);
    step(0.2f);
    EXPECT_NEAR(spin->time(), 0.1f, 1e-5f);
}

// At 2.5 the current loop ends at 3. The delay counts from the entry's start, not from now, and no
// mix is set that would shorten it.
TEST_F(AnimationStateTest, ALoopQueuedBehindWaitsForTheEndOfTheCurrentLoop) {
    state->setAnimation(0, "slide", true);
    step(2.5f);
    TrackEntry* lift = state->addAnimation(0, "lift", false, 0);
    EXPECT_FLOAT_EQ(lift->delay, 3);
}

TEST_F(AnimationStateTest, ANegativeTimeScalePlaysBackwards) {
    // A looping animation started from far along its loops, as a reverse play does.
    TrackEntry* entry = state->setAnimation(0, "slide", true);
    int completes = 0;
    Heard events;
    entry->setListener([&](TrackEntry*, AnimationEventType type, const SkeletonEvent*, int) {
        if (type == AnimationEventType::Complete) ++completes;
        if (type == AnimationEventType::Event) events.push_back("event");
    });
    // One huge step up to 9999.99, which still counts as a single completion.
    step(1 * 10000 - 0.01f);
    EXPECT_EQ(completes, 1);
    // Drops what the forward step fired, so the check below sees reverse play only.
    events.clear();
    state->timeScale = -1;
    step(0.5f);
    // Near 10000 a float resolves about 0.001 s, which is 0.1 units of x per rounding, hence the
    // wide tolerance.
    EXPECT_NEAR(bone().x, 49, 0.5f);
    // Goes from 9999.49 to 9998.99. Crossing 9999 downwards counts as a completion, and x jumps to
    // the end of the loop below.
    step(0.5f);  // crosses a loop boundary downwards
    EXPECT_EQ(completes, 2);
    EXPECT_NEAR(bone().x, 99, 0.5f);
    EXPECT_TRUE(events.empty());

    // A non-looping one runs back to its start and rests on its first frame.
    state->timeScale = 1;
    state->setAnimation(0, "lift", false);
    step(1 - 0.01f);
    state->timeScale = -1;
    step(0.5f);
    EXPECT_NEAR(bone().y, 49, 1e-2f);
    // Far more than the 0.49 left, so the pose has to stop at the first key instead of running on
    // below zero.
    step(5);
    EXPECT_FLOAT_EQ(bone().y, 0);
}

// Time starts at 0 and falls to -0.75. In the looping case that passes the event's place in the
// loop, and it must still stay silent.
TEST_F(AnimationStateTest, AnAnimationStartedWhileTimeRunsBackwardsFiresNoEvents) {
    for (bool loop : {true, false}) {
        SCOPED_TRACE(loop ? "looping" : "once");
        heard.clear();
        state->timeScale = -1;
        state->setAnimation(0, "slide", loop);
        step(0.25f);
        step(0.5f);
        EXPECT_EQ(std::count(heard.begin(), heard.end(), "event slide half"), 0)
            << ::testing::PrintToString(heard);
        // Leaves the track empty, so the second round neither replaces nor mixes with the first
        // one's entry.
        state->clearTracks();
    }
    // Forwards, the first step fires the keys from the very start.
    heard.clear();
    state->timeScale = 1;
    state->setAnimation(0, "slide", true);
    // Stops exactly on the key at 0.5, which counts as passed.
    step(0.5f);
    EXPECT_EQ(heard, (Heard{"start slide", "event slide half"}));
}

// The state's scale and the entry's scale multiply: 0.15 s at 1 and 2 moves slide to 0.3.
TEST_F(AnimationStateTest, TimeScalesPauseAndSpeedUp) {
    TrackEntry* entry = state->setAnimation(0, "slide", false);
    state->timeScale = 0;
    step(0.5f);
    EXPECT_FLOAT_EQ(entry->time(), 0);
    state->timeScale = 1;
    entry->timeScale = 2;
    step(0.15f);
    EXPECT_FLOAT_EQ(bone().x, 30);
    // Jumps over the event at 0.5. The next step counts from 0.75, so the log ends up with the
    // start alone.
    entry->setTime(0.75f);  // a seek fires nothing for the skipped time
    entry->timeScale = 1;
    step(0.1f);
    EXPECT_NEAR(bone().x, 85, 1e-3f);
    EXPECT_EQ(heard, (Heard{"start slide"}));
}

// Each callback changes tracks while the state is still notifying: the completion starts lift,
// lift's start plays spin on track 1, and spin's start clears that track again.
TEST_F(AnimationStateTest, ListenersMayChangeAnimationsFromInsideTheCallback) {
    state->setListener([&](TrackEntry* entry, AnimationEventType type, const SkeletonEvent* event, int) {
        // Logged before acting, so a notification stands ahead of the ones it causes.
        heard.push_back(describe(entry, type, event));
        // Fetched before the calls below can replace or clear the entry, which is not touched
        // again afterwards.
        const std::string& name = entry->animation()->name();
        if (type == AnimationEventType::Complete && name == "slide") {
            EXPECT_TRUE(state->setAnimation(0, "lift", true));
        }
        if (type == AnimationEventType::Start && name == "lift") state->setAnimation(1, "spin", false);
        // The entry being told about may itself be cleared.
        if (type == AnimationEventType::Start && name == "spin") state->clearTrack(1);
    });
    state->setAnimation(0, "slide", false);
    step(1.2f);
    EXPECT_EQ(heard, (Heard{"start slide", "event slide half", "complete slide", "end slide", "start lift",
                            "start spin", "end spin"}));
    EXPECT_EQ(state->getCurrent(0)->animation()->name(), "lift");
    EXPECT_EQ(state->getCurrent(1), nullptr);
    // A cleared track still counts, so a loop over trackCount has to expect null entries.
    EXPECT_EQ(state->trackCount(), 2);
}

// No mix is set, so slide is gone at once: x returns to the setup 0 while lift brings y to 50.
TEST_F(AnimationStateTest, WhatOnlyTheReplacedAnimationMovedGoesBackToTheSetupPose) {
    state->setAnimation(0, "slide", false);
    state->setAnimation(1, "swap", false);
    step(0.6f);
    EXPECT_FLOAT_EQ(bone().x, 60);
    EXPECT_EQ(skeleton->findSlot("s")->attachment()->name(), "shut");
    state->setAnimation(0, "lift", false);
    step(0.5f);
    EXPECT_FLOAT_EQ(bone().x, 0);
    EXPECT_FLOAT_EQ(bone().y, 50);
}

// Spin keys only rotation, so it leaves the x written by the track below. Neither animation
// touches the slot.
TEST_F(AnimationStateTest, HigherTracksLayOverLowerOnes) {
    state->setAnimation(0, "slide", false);
    state->setAnimation(1, "spin", false);
    step(0.5f);
    EXPECT_FLOAT_EQ(bone().x, 50);
    EXPECT_FLOAT_EQ(bone().rotation, 45);
    EXPECT_EQ(skeleton->findSlot("s")->attachment()->name(), "open");
}

// A failed call must leave no trace: the track stays empty and no listener is called. A negative
// track index also yields null.
TEST_F(AnimationStateTest, UnknownNamesGiveNoEntry) {
    EXPECT_EQ(state->setAnimation(0, "dance", true), nullptr);
    EXPECT_EQ(state->addAnimation(0, "dance", true, 0), nullptr);
    EXPECT_FALSE(state->data().setMix("slide", "dance", 0.2f));
    EXPECT_EQ(state->getCurrent(0), nullptr);
    EXPECT_EQ(state->getCurrent(-1), nullptr);
    EXPECT_TRUE(heard.empty());
}

// Slide to lift has its own duration, 0.3. Lift to spin has none and falls back to the default
// 0.1.
TEST_F(AnimationStateTest, MixDurationsComeFromThePairOrTheDefault) {
    state->data().defaultMix = 0.1f;
    state->data().setMix("slide", "lift", 0.3f);
    state->setAnimation(0, "slide", false);
    EXPECT_FLOAT_EQ(state->setAnimation(0, "lift", false)->mixDuration, 0.3f);
    EXPECT_FLOAT_EQ(state->setAnimation(0, "spin", false)->mixDuration, 0.1f);
    // An entry replaced before it played leaves no mix behind.
    EXPECT_EQ(state->getCurrent(0)->mixingFrom(), nullptr);
}

}  // namespace
}  // namespace engine
