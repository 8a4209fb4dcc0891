/*
 * Checks when scheduled callbacks run, with what elapsed time, in what order, and what happens
 * when entries change in the middle of a frame. Most tests use a fixture that owns a scheduler and
 * a target and calls update() by hand, so a frame is exactly the time passed in. The callbacks
 * write into locals of the test, which the checks then read. The last two tests go through the
 * director's loop by way of the Harness, to cover stopped time and schedules made on a node.
 */
#include "engine/scene/scheduler.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/scene/director.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/testing/harness.h"

namespace engine {
namespace {

// At this length 0.1 s takes 6 frames and 0.5 s takes 30, the numbers most expectations below are
// built on.
constexpr float kFrame = 1.0f / 60;

// A plain reference-counted target, as the preloader or the audio controller are.
class Target : public Ref {
  public:
    static Target* create() {
        auto* t = new Target();
        t->autorelease();
        return t;
    }
    // Reached by the scheduleUpdate() form that takes no callback. Keeping each time, rather than
    // a count, lets a test check the value passed as well.
    void update(float dt) { updates.push_back(dt); }
    // Exists to be scheduled by member pointer, which then also serves as the key.
    void tick(float dt) { ++ticks; }
    std::vector<float> updates;
    int ticks = 0;
};

// A scheduler of its own, stepped by hand: no director involved.
class SchedulerTest : public ::testing::Test {
  protected:
    SchedulerTest() : scheduler(Scheduler::create()), target(Target::create()) {}
    // Runs after the locals of the test body are gone, so callbacks still holding references to
    // them are dropped here before the scheduler and target are released.
    ~SchedulerTest() override { scheduler->unscheduleAll(); }

    // Steps n frames and returns the 1-based frames on which `calls` grew.
    std::vector<int> framesWithCalls(int frames, const std::vector<float>& calls) {
        std::vector<int> result;
        for (int f = 1; f <= frames; ++f) {
            // Comparing sizes marks the frame once, however many calls it brought; tests that care
            // about the number of calls check the vector itself.
            std::size_t before = calls.size();
            scheduler->update(kFrame);
            if (calls.size() > before) result.push_back(f);
        }
        return result;
    }

    RefPtr<Scheduler> scheduler;
    RefPtr<Target> target;
};

// The repeat value counts the calls after the first, so 2 stands for three calls.
struct TimingCase {
    const char* name;
    float interval;
    unsigned repeat;
    float delay;
    int frames;
    std::vector<int> expectedFrames;
};

TEST_F(SchedulerTest, CallsComeAfterTheDelayThenOncePerIntervalAndRepeatNGivesNPlusOne) {
    // With interval 0.8 s and an equal delay, the first call comes at frame 48 and five repeats
    // follow 48 frames apart, up to 288. A delay of 0.05 s is 3 frames, after which interval 0
    // calls on each frame: 3, 4, 5. Float sums of 1/60 need not hit 0.1 or 0.8 exactly, yet the
    // call must not slip a frame.
    const TimingCase cases[] = {
        {"every frame", 0, Scheduler::REPEAT_FOREVER, 0, 4, {1, 2, 3, 4}},
        {"once next frame", 0, 0, 0, 5, {1}},
        {"once after half a second", 0, 0, 0.5f, 40, {30}},
        {"interval 0.1, repeat 2", 0.1f, 2, 0, 40, {6, 12, 18}},
        {"interval 0.8, repeat 5, delay 0.8", 0.8f, 5, 0.8f, 400, {48, 96, 144, 192, 240, 288}},
        {"delay then every frame", 0, 2, 0.05f, 10, {3, 4, 5}},
    };
    for (const auto& c : cases) {
        std::vector<float> calls;
        scheduler->schedule([&](float dt) { calls.push_back(dt); }, target, c.interval, c.repeat, c.delay,
                            false, "k");
        EXPECT_EQ(framesWithCalls(c.frames, calls), c.expectedFrames) << c.name;
        // The finite rows run long enough to use up their calls, after which the entry must have
        // removed itself.
        if (c.repeat != Scheduler::REPEAT_FOREVER) {
            EXPECT_FALSE(scheduler->isScheduled("k", target)) << c.name;
        }
        // The vector ends with this pass of the loop while the endless row would still be
        // scheduled and write into it.
        scheduler->unscheduleAll();
    }
}

TEST_F(SchedulerTest, TheCallbackGetsTheTimeSinceItsLastCall) {
    std::vector<float> calls;
    scheduler->schedule([&](float dt) { calls.push_back(dt); }, target, 0.1f, false, "k");
    // 12 frames are 0.2 s, giving calls at frames 6 and 12. The second must report 0.1 s again,
    // not the running total and not one frame's length.
    framesWithCalls(12, calls);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_NEAR(calls[0], 0.1f, 1e-4);
    EXPECT_NEAR(calls[1], 0.1f, 1e-4);
}

TEST_F(SchedulerTest, ALongFrameGivesOneCallWithTheWholeTime) {
    std::vector<float> calls;
    scheduler->schedule([&](float dt) { calls.push_back(dt); }, target, 0.1f, false, "k");
    // The frame covers five intervals, but the missed calls are not made up one by one: a single
    // call receives all 0.5 s.
    scheduler->update(0.5f);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FLOAT_EQ(calls[0], 0.5f);
}

TEST_F(SchedulerTest, PerFrameUpdatesRunByPriorityThenByOrderOfScheduling) {
    std::vector<std::string> order;
    RefPtr<Target> a = Target::create(), b = Target::create(), c = Target::create(), d = Target::create();
    scheduler->scheduleUpdate(
        a, [&](float) { order.push_back("a5"); }, 5, false);
    scheduler->scheduleUpdate(
        b, [&](float) { order.push_back("b-3"); }, -3, false);
    scheduler->scheduleUpdate(
        c, [&](float) { order.push_back("c0"); }, 0, false);
    scheduler->scheduleUpdate(
        d, [&](float) { order.push_back("d-3"); }, -3, false);
    scheduler->update(kFrame);
    // Lower numbers run first. The two at -3 keep the order in which they were scheduled, b before
    // d, and a runs last at 5 although it was scheduled first.
    EXPECT_EQ(order, (std::vector<std::string>{"b-3", "d-3", "c0", "a5"}));
}

TEST_F(SchedulerTest, ScheduleUpdateCallsTheTargetsUpdateWithTheFrameTime) {
    scheduler->scheduleUpdate(target.get(), 0, false);
    // 0.25 has an exact binary value, so the recorded time can be compared for equality.
    scheduler->update(0.25f);
    scheduler->unscheduleUpdate(target);
    scheduler->update(0.25f);
    EXPECT_EQ(target->updates, (std::vector<float>{0.25f}));
}

TEST_F(SchedulerTest, RearmingAPendingOneShotRestartsItAndNeverFiresTwice) {
    std::vector<float> calls;
    auto once = [&](float dt) { calls.push_back(dt); };
    scheduler->schedule(once, target, 0, 0, 0.5f, false, "once");
    std::vector<int> firedAt;
    for (int f = 1; f <= 120; ++f) {
        // The 19 frames already counted are thrown away. Counting starts again with frame 20
        // itself, so the thirtieth frame is 49, and the loop runs on to 120 to catch a second
        // firing.
        if (f == 20) scheduler->schedule(once, target, 0, 0, 0.5f, false, "once");
        std::size_t before = calls.size();
        scheduler->update(kFrame);
        if (calls.size() > before) firedAt.push_back(f);
    }
    EXPECT_EQ(firedAt, (std::vector<int>{49}));
}

TEST_F(SchedulerTest, AOneShotMayRearmItselfFromItsOwnCall) {
    int calls = 0;
    // A named std::function lets the callback pass itself on again; it is captured by reference,
    // so it has to stay in scope while armed.
    std::function<void(float)> once = [&](float) {
        // The first two calls arm the same key again from inside the entry that is just finishing.
        // Ending that entry must not take the new one with it, or the count would stop at 1.
        if (++calls < 3) scheduler->schedule(once, target, 0, 0, 0.1f, false, "once");
    };
    scheduler->schedule(once, target, 0, 0, 0.1f, false, "once");
    for (int f = 0; f < 60; ++f)
        scheduler->update(kFrame);
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(scheduler->isScheduled("once", target));
}

TEST_F(SchedulerTest, TheSameKeyOnDifferentTargetsIsIndependent) {
    RefPtr<Target> other = Target::create();
    int mine = 0, theirs = 0;
    scheduler->schedule([&](float) { ++mine; }, target, 0, false, "k");
    scheduler->schedule([&](float) { ++theirs; }, other, 0, false, "k");
    // An entry is identified by target and key together, so removing the key from one target
    // leaves the other's alone.
    scheduler->unschedule("k", other);
    scheduler->update(kFrame);
    EXPECT_EQ(mine, 1);
    EXPECT_EQ(theirs, 0);
}

TEST_F(SchedulerTest, ACallbackMayUnscheduleItselfAndOthersOfTheSameFrame) {
    int first = 0, second = 0;
    scheduler->schedule(
        [&](float) {
            ++first;
            scheduler->unschedule("first", target);
            // The second entry is still waiting for its turn in this frame, and being dropped now
            // must keep it from running even once.
            scheduler->unschedule("second", target);
        },
        target, 0, false, "first");
    scheduler->schedule([&](float) { ++second; }, target, 0, false, "second");
    scheduler->update(kFrame);
    // A further frame shows that the first callback also removed itself for good.
    scheduler->update(kFrame);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

// Per-frame updates that, mid-frame, drop or replace their own entry and the entries and
// targets still to come in the same frame: the frame goes on safely and skips what was dropped.
TEST_F(SchedulerTest, UpdatesMayDropOrReplaceEntriesAndTargetsLaterInTheSameFrame) {
    std::vector<std::string> journal;
    RefPtr<Target> self = Target::create(), later = Target::create(), replaced = Target::create();
    // Created without the pool, so the test holds the only reference and the release inside the
    // callback destroys the target in mid-frame.
    Target* dying = new Target();
    // A capture bigger than a function's own storage, so that a freed entry would show.
    std::string selfName(64, 's');
    scheduler->scheduleUpdate(
        self,
        [&, selfName](float) {
            journal.push_back(selfName.substr(0, 4));
            // The lines that follow still use the closure's captures, so the running function has
            // to stay alive until it returns even though its entry is gone.
            scheduler->unscheduleUpdate(self);
            scheduler->unscheduleAllForTarget(later);
            scheduler->scheduleUpdate(
                replaced, [&](float) { journal.push_back("new"); }, 0, false);
            // Happens once only, because the callback has just unscheduled itself; a second run
            // would release a destroyed object.
            dying->release();
        },
        0, false);
    scheduler->scheduleUpdate(
        later, [&](float) { journal.push_back("later"); }, 0, false);
    scheduler->scheduleUpdate(
        dying, [&](float) { journal.push_back("dying"); }, 0, false);
    scheduler->scheduleUpdate(
        replaced, [&](float) { journal.push_back("old"); }, 0, false);
    scheduler->update(kFrame);
    scheduler->update(kFrame);
    // The first frame runs only the first entry: the other two targets' updates are dropped, and
    // the replacement, being added during the frame, waits. The second frame runs just that
    // replacement.
    EXPECT_EQ(journal, (std::vector<std::string>{"ssss", "new"}));
    EXPECT_FALSE(scheduler->isUpdateScheduled(self));
    EXPECT_FALSE(scheduler->isUpdateScheduled(later));
}

TEST_F(SchedulerTest, SchedulesAddedDuringAFrameFirstCountOnTheNext) {
    std::vector<std::string> journal;
    // Captured by reference, so each journal line carries the number of the frame in which the
    // callback ran, not the one in which it was scheduled.
    int frame = 0;
    scheduler->schedule(
        [&](float) {
            journal.push_back("outer" + std::to_string(frame));
            if (frame == 1) {
                scheduler->schedule([&](float) { journal.push_back("inner" + std::to_string(frame)); },
                                    target, 0, false, "inner");
                scheduler->scheduleUpdate(
                    target, [&](float) { journal.push_back("update" + std::to_string(frame)); }, 0, false);
            }
        },
        target, 0, false, "outer");
    for (frame = 1; frame <= 2; ++frame)
        scheduler->update(kFrame);
    // Nothing added in frame 1 runs in it. In frame 2 the per-frame update comes before the keyed
    // schedules, and those keep their order of scheduling.
    EXPECT_EQ(journal, (std::vector<std::string>{"outer1", "update2", "outer2", "inner2"}));
}

TEST_F(SchedulerTest, APausedTargetCountsNoTime) {
    int calls = 0;
    scheduler->schedule([&](float) { ++calls; }, target, 0.5f, false, "k");
    for (int f = 0; f < 20; ++f)
        scheduler->update(kFrame);
    scheduler->pauseTarget(target);
    EXPECT_TRUE(scheduler->isTargetPaused(target));
    for (int f = 0; f < 100; ++f)
        scheduler->update(kFrame);
    EXPECT_EQ(calls, 0);
    scheduler->resumeTarget(target);
    // The 20 frames before the pause still count and the 100 paused ones do not, so these make 29
    // and the next one completes the 30 that 0.5 s needs.
    for (int f = 0; f < 9; ++f)
        scheduler->update(kFrame);
    EXPECT_EQ(calls, 0);
    scheduler->update(kFrame);
    EXPECT_EQ(calls, 1);
}

TEST_F(SchedulerTest, ANewScheduleOfAPausedTargetStaysPaused) {
    int calls = 0;
    scheduler->schedule([&](float) { ++calls; }, target, 0, false, "first");
    scheduler->pauseTarget(target);
    // The pause belongs to the target rather than to single entries, so work added while it lasts
    // has to wait for resumeTarget() as well.
    scheduler->schedule([&](float) { ++calls; }, target, 0, false, "second");
    scheduler->scheduleUpdate(
        target, [&](float) { ++calls; }, 0, false);
    scheduler->update(kFrame);
    EXPECT_EQ(calls, 0);
    scheduler->resumeTarget(target);
    scheduler->update(kFrame);
    // One frame after resuming, the two schedules and the update have run once each.
    EXPECT_EQ(calls, 3);
}

TEST_F(SchedulerTest, MemberSchedulesAreKeyedByTheMemberAndApartFromStringKeys) {
    scheduler->schedule(&Target::tick, target.get(), 0, false);
    scheduler->schedule([](float) {}, target, 0, false, "tick");
    EXPECT_TRUE(scheduler->isScheduled(&Target::tick, target.get()));
    scheduler->update(kFrame);
    // Removing the string key must leave the member's entry in place, although both carry the same
    // name.
    scheduler->unschedule("tick", target);
    EXPECT_TRUE(scheduler->isScheduled(&Target::tick, target.get()));
    scheduler->unschedule(&Target::tick, target.get());
    scheduler->update(kFrame);
    EXPECT_EQ(target->ticks, 1);
    EXPECT_FALSE(scheduler->isScheduled(&Target::tick, target.get()));
}

TEST_F(SchedulerTest, UnscheduleAllForTargetDropsUpdatesAndSchedules) {
    int calls = 0;
    scheduler->schedule([&](float) { ++calls; }, target, 0, false, "a");
    scheduler->schedule([&](float) { ++calls; }, target, 0, false, "b");
    scheduler->scheduleUpdate(
        target, [&](float) { ++calls; }, 0, false);
    scheduler->unscheduleAllForTarget(target);
    scheduler->update(kFrame);
    // One call clears both keyed schedules and the per-frame update; any of the three left behind
    // would have raised the count.
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(scheduler->isUpdateScheduled(target));
}

TEST_F(SchedulerTest, ATargetThatDiesWithLiveSchedulesIsDroppedSafely) {
    int calls = 0;
    {
        // The test's reference is the only one, since the scheduler takes none. If it did, the
        // target would outlive the release and the count would be 2.
        Target* doomed = new Target();
        scheduler->schedule([&](float) { ++calls; }, doomed, 0, false, "k");
        scheduler->scheduleUpdate(
            doomed, [&](float) { ++calls; }, 0, false);
        doomed->release();
    }
    scheduler->update(kFrame);
    EXPECT_EQ(calls, 0);
}

TEST_F(SchedulerTest, BadSchedulesAreRefusedWithALogLine) {
    scheduler->schedule([](float) {}, nullptr, 0, false, "k");
    scheduler->schedule(nullptr, target, 0, false, "k");
    scheduler->schedule([](float) {}, target, 0, false, "");
    EXPECT_FALSE(scheduler->isScheduled("k", target));
    // Each refused call has to leave its own Error line, so a silent refusal would make the count
    // fall short.
    EXPECT_EQ(testing::capturedLogAtLeast(LogPriority::Error).size(), 3u);
}

TEST_F(SchedulerTest, GLThreadQueueRunsOncePerFrameInOrderFromAnyThread) {
    std::vector<int> ran;
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w) {
        workers.emplace_back([&, w] {
            for (int i = 0; i < 100; ++i)
                scheduler->runOnGLThread([&ran, w, i] { ran.push_back(w * 1000 + i); });
        });
    }
    // Joining first means that everything is queued before the update. The workers only queue and
    // never touch the result vector, so it needs no lock.
    for (auto& worker : workers)
        worker.join();
    bool requeued = false;
    // The inner function is queued while the queue is being run, so it has to wait for the next
    // frame. Otherwise one that keeps queueing itself could hold up a frame for ever.
    scheduler->runOnGLThread([&] { scheduler->runOnGLThread([&] { requeued = true; }); });
    scheduler->update(kFrame);
    ASSERT_EQ(ran.size(), 400u);
    // Order is promised per worker, as the threads interleave freely. Starting at -1 lets item 0
    // pass the greater-than check.
    std::vector<int> last(4, -1);
    for (int v : ran) {
        EXPECT_GT(v % 1000, last[v / 1000]);
        last[v / 1000] = v % 1000;
    }
    EXPECT_FALSE(requeued);
    scheduler->update(kFrame);
    EXPECT_TRUE(requeued);
}

// ---- through the director's frame loop

TEST(SchedulerFrameLoop, NothingRunsWhileTheLoopIsStoppedAndStoppedTimeIsNotCounted) {
    testing::Harness harness;
    Scene* scene = harness.runEmptyScene();
    std::vector<float> calls;
    scene->schedule([&](float dt) { calls.push_back(dt); }, 0.5f, "half");
    harness.stepFrames(20);
    harness.stopLoop();
    int64_t before = harness.nowMs();
    harness.stepFrames(600);
    EXPECT_TRUE(calls.empty());
    // The clock moved on by 600 frames, or 10 seconds, while the loop stood still, so there was
    // stopped time that could have been counted by mistake.
    EXPECT_EQ(harness.nowMs() - before, 10000);
    harness.startLoop();
    harness.step();  // dt 0
    // The 20 frames before the stop and these 9 make 29. The next step reaches 0.5 s, and the
    // callback is told 0.5 s rather than that plus the 10 stopped seconds.
    harness.stepFrames(9);
    EXPECT_TRUE(calls.empty());
    harness.step();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NEAR(calls[0], 0.5f, 1e-4);
}

TEST(SchedulerFrameLoop, NodeScheduleOnceWithDelayZeroRunsOnTheNextFrame) {
    testing::Harness harness;
    Scene* scene = harness.runEmptyScene();
    int calls = 0;
    scene->scheduleOnce([&](float) { ++calls; }, 0, "next");
    // Zero delay does not mean an immediate call: the entry waits for the next frame, and the
    // extra frames below show that it runs once and is then removed.
    EXPECT_TRUE(scene->isScheduled("next"));
    harness.step();
    harness.stepFrames(5);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(scene->isScheduled("next"));
}

}  // namespace
}  // namespace engine
