/*
 * Checks what happens when the host reports back to the toolkit. A dialog request puts its
 * callback into a single slot, and a report is passed to that callback on the next frame. Other
 * reports are handled by their type or result: they raise named events, stop or restart the frame
 * loop, trim textures or end the engine. Posted events wait 0.1 s of frames, while the generic
 * event is raised inside the report call. The last tests cover delayed functions and the first-run
 * flags kept across launches.
 */
#include <gtest/gtest.h>

#include <memory>

#include "bridge_test_support.h"
#include "engine/platform/settings_store.h"
#include "engine/render/texture_cache.h"
#include "toolkit/bridge/zx_utils_timer.h"

namespace {

using bridge_test::BridgeTest;
using bridge_test::EventRecorder;
using bridge_test::RaisedEvent;

// What a callback received. The count tells a missing reply from one that carried 0 and an empty
// text, and shows repeated deliveries.
struct Reply {
    int calls = 0;
    int result = 0;
    std::string text;
};

// The callback holds a reference, so the Reply must outlive each delivery. The slot keeps its
// callback after a reply, which means a later report can still write here.
ZXHostCallback recordInto(Reply& reply) {
    return [&reply](int result, const std::string& text) {
        ++reply.calls;
        reply.result = result;
        reply.text = text;
    };
}

TEST_F(BridgeTest, AReplyReachesTheWaitingCallbackOnTheNextFrameAndAgainForASecondReply) {
    Reply reply;
    ZXUtils::showMessageYesNo("Reset?", 506, recordInto(reply));
    host->report(1, "Y", HostAction::MessageYesNo);
    // The report only stores the reply; the callback runs from the next frame's update, not inside
    // the host's call.
    EXPECT_EQ(reply.calls, 0);
    harness.step();
    EXPECT_EQ(reply.calls, 1);
    EXPECT_EQ(reply.result, 1);
    EXPECT_EQ(reply.text, "Y");
    harness.stepFrames(3);
    // A delivered reply is not sent again by the frames that follow.
    EXPECT_EQ(reply.calls, 1);

    // The slot was not emptied by the first delivery, so the same callback takes this reply as
    // well.
    host->report(0, "N", HostAction::MessageYesNo);
    harness.step();
    EXPECT_EQ(reply.calls, 2);
    EXPECT_EQ(reply.text, "N");
}

TEST_F(BridgeTest, OnlyTheLatestCallbackRequestReceivesTheReply) {
    Reply first, second;
    ZXUtils::showMessageYesNo("one", 1, recordInto(first));
    ZXUtils::showMessage3Button("two", 2, recordInto(second));
    EXPECT_EQ(ZXUtils::getLastActionCallbackType(), HostAction::Message3Button);
    // The type reported is the first dialog's, yet the second callback gets it: the slot does not
    // match a reply to the kind of request.
    host->report(3, "b", HostAction::MessageYesNo);
    harness.step();
    EXPECT_EQ(first.calls, 0);
    EXPECT_EQ(second.calls, 1);
}

TEST_F(BridgeTest, ACallbackRequestReplacesTheSlotEvenWhenTheHostIsUnreachable) {
    Reply first, second;
    ZXUtils::showMessageYesNo("one", 1, recordInto(first));
    host->setUnreachable(true);
    // The request cannot reach the host, but its callback has already taken the slot, so the first
    // one is gone.
    ZXUtils::showMessageYesNo("two", 2, recordInto(second));
    host->report(1, "Y", HostAction::MessageYesNo);
    harness.step();
    EXPECT_EQ(first.calls, 0);
    EXPECT_EQ(second.calls, 1);
}

TEST_F(BridgeTest, WithoutAWaitingCallbackAReportIsDropped) {
    Reply reply;
    ZXUtils::showMessageYesNo("q", 1, recordInto(reply));
    // Clearing drops the callback itself, so the report has nobody to go to and is not kept for a
    // later request.
    ZXUtils::clearActionCallback();
    host->report(1, "Y", HostAction::MessageYesNo);
    harness.stepFrames(2);
    EXPECT_EQ(reply.calls, 0);

    // A plain message box empties the slot too.
    ZXUtils::showMessageYesNo("q", 1, recordInto(reply));
    ZXUtils::showMessage("hello");
    host->report(1, "Y", HostAction::MessageYesNo);
    harness.stepFrames(2);
    EXPECT_EQ(reply.calls, 0);
}

TEST_F(BridgeTest, AHandledReportLeavesAWaitingReplyAlone) {
    Reply reply;
    ZXUtils::showMessageYesNo("q", 1, recordInto(reply));
    host->report(1, "Y", HostAction::MessageYesNo);
    // This comes while the first reply still waits for its frame. It is dealt with on its own path
    // and must not overwrite the waiting 1 and "Y" with 0 and an empty text.
    host->report(0, "", HostAction::MoreGameShown);
    harness.step();
    EXPECT_EQ(reply.calls, 1);
    EXPECT_EQ(reply.text, "Y");
}

TEST_F(BridgeTest, TheTextureTrimReportNeverReachesTheCallback) {
    Reply reply;
    ZXUtils::showMessageYesNo("q", 1, recordInto(reply));
    // The type is that of the waiting dialog, so the result value alone must send this report to
    // the texture trim.
    host->report(HostAction::kTrimTexturesResult, "Y", HostAction::MessageYesNo);
    harness.stepFrames(2);
    EXPECT_EQ(reply.calls, 0);
}

TEST_F(BridgeTest, TheTextureTrimReportDropsOnlyTexturesNothingElseHolds) {
    auto& cache = engine::TextureCache::getInstance();
    const uint8_t pixel[4] = {255, 0, 0, 255};
    auto image = engine::Image::make();
    ASSERT_TRUE(image->initWithRawData(pixel, 1, 1, true));
    // The returned texture is not kept, so after the frame's end only the cache holds "unused",
    // while the RefPtr below is a second holder for "held".
    cache.addImage(image.get(), "unused");
    engine::RefPtr<engine::Texture2D> held = cache.addImage(image.get(), "held");
    harness.step();  // the frame's end drains what was autoreleased
    ASSERT_NE(cache.getTextureForKey("unused"), nullptr);
    host->report(HostAction::kTrimTexturesResult, "", 0);
    // The trim is done inside the report; no frame has run since.
    EXPECT_EQ(cache.getTextureForKey("unused"), nullptr);
    EXPECT_EQ(cache.getTextureForKey("held"), held.get());
}

TEST_F(BridgeTest, ACallbackMayOpenAnotherRequestWhileItRuns) {
    // The first callback replaces the slot (freeing itself there) and then still uses what
    // it captured: the timer must call a copy.
    auto captured = std::make_shared<std::string>("first dialog");
    std::string seen;
    Reply second;
    ZXUtils::showMessageYesNo("one", 1, [captured, &seen, &second](int, const std::string&) {
        ZXUtils::showMessageYesNo("two", 2, recordInto(second));
        seen = *captured;
    });
    // From here on the callback owns the only reference to the string. Were it run straight from
    // the slot, the nested request would free the string before it is read.
    captured.reset();
    host->report(1, "Y", HostAction::MessageYesNo);
    harness.step();
    EXPECT_EQ(seen, "first dialog");
    // The new request does not receive the reply that is just being delivered; it waits for its
    // own report.
    EXPECT_EQ(second.calls, 0);
    host->report(1, "N", HostAction::MessageYesNo);
    harness.step();
    EXPECT_EQ(second.calls, 1);
}

// The part before the first comma is the event's name and the rest its value, so "a,b,c" raises
// "a" with "b,c". An empty value is allowed, but without a comma or a name nothing is raised.
TEST_F(BridgeTest, TheGenericReportIsSplitAtTheFirstCommaAndRaisedAtOnce) {
    struct Case {
        const char* text;
        std::vector<RaisedEvent> expected;
    } cases[] = {
        {"openPage,shop", {{"openPage", "shop"}}},
        {",shop", {}},
        {"openPage", {}},
        {"a,b,c", {{"a", "b,c"}}},
        {"a,", {{"a", ""}}},
        {"", {}},
    };
    for (const auto& c : cases) {
        // The empty name is listened to as well, so that an event raised without a name would show
        // up here.
        EventRecorder recorder({"openPage", "a", ""});
        host->report(0, c.text, HostAction::GenericEvent);
        EXPECT_EQ(recorder.events, c.expected) << c.text;
    }
}

TEST_F(BridgeTest, AHugeReportTextArrivesEmpty) {
    Reply reply;
    ZXUtils::showMessageYesNo("q", 1, recordInto(reply));
    // One character over the limit. The text is replaced by an empty one, but the result still
    // reaches the callback, which is not left waiting.
    host->report(1, std::string(toolkit::kMaxHostTextLength + 1, 'x'), HostAction::MessageYesNo);
    harness.step();
    EXPECT_EQ(reply.calls, 1);
    EXPECT_EQ(reply.text, "");
    EXPECT_TRUE(harness.logContains("refused a text"));
}

TEST_F(BridgeTest, TheQuitReportEndsTheEngine) {
    host->report(0, "", HostAction::Quit);
    // No frame is stepped first: the report itself ends the engine.
    EXPECT_TRUE(harness.hasEnded());
}

TEST_F(BridgeTest, RewardedVideoReportsStopTheLoopAndRaiseTheirEventsOnceItRunsAgain) {
    EventRecorder recorder(
        {"_qvGetFreeStartedZXBase", "qvGetFreeStartedNotif", "qvGetFreeRewardNotif", "qvGetFreeClosedNotif"});
    ZXUtils::start();
    ASSERT_TRUE(ZXUtils::playGetFreeRewardVideo("reward_gift_x2"));
    host->report(0, "started", HostAction::RewardVideoStarted);
    // The started report stops the frame loop, so the events it posted cannot be raised until the
    // loop runs again.
    EXPECT_FALSE(harness.director()->isAnimating());
    harness.stepFrames(30);  // the clock moves, no frame runs
    EXPECT_TRUE(recorder.events.empty());

    host->report(7, "", HostAction::RewardVideoWatched);
    // The key given with the request is marked during the report, while the loop is still stopped,
    // and does not wait for the event.
    EXPECT_TRUE(ZXUtils::isGetFreeUnlocked("reward_gift_x2"));
    host->report(9, "closed", HostAction::RewardVideoClosed);
    EXPECT_TRUE(harness.director()->isAnimating());
    // Three frames are 0.05 s, short of the 0.1 s wait; six more make 0.15 s. The 30 steps taken
    // while stopped did not count.
    harness.stepFrames(3);
    EXPECT_TRUE(recorder.events.empty()) << "posted events wait 0.1 s of frames";
    harness.stepFrames(6);
    // Events come out in the order of their reports. The started report raises two, the first
    // without data; the watched one sends its number as text, and the closed one its text.
    std::vector<RaisedEvent> expected = {
        {"_qvGetFreeStartedZXBase", "<null>"},
        {"qvGetFreeStartedNotif", "started"},
        {"qvGetFreeRewardNotif", "7"},  // its own report's number, not the later one's
        {"qvGetFreeClosedNotif", "closed"},
    };
    EXPECT_EQ(recorder.events, expected);
}

TEST_F(BridgeTest, AWatchedReportWithoutARequestMarksNoKey) {
    EventRecorder recorder({"qvGetFreeRewardNotif"});
    host->report(1, "", HostAction::RewardVideoWatched);
    // No request has named a key, so none is marked, yet the event still goes out.
    EXPECT_FALSE(ZXUtils::isGetFreeUnlocked(""));
    harness.stepFrames(8);
    EXPECT_EQ(recorder.events, (std::vector<RaisedEvent>{{"qvGetFreeRewardNotif", "1"}}));
}

TEST_F(BridgeTest, InterstitialReportsFollowTheVideoPattern) {
    EventRecorder recorder({"_qvGetFreeStartedZXBase", "qvInterstitialStartedNotif",
                            "qvInterstitialClosedNotif", "qvInterstitialFailNotif", "qvAdsClick"});
    host->report(0, "s", HostAction::InterstitialStarted);
    EXPECT_FALSE(harness.director()->isAnimating());
    // Ten frames would be enough for the 0.1 s wait, but the loop is stopped, so the first two
    // events still come after the closed report and lead the list.
    harness.stepFrames(10);
    host->report(0, "c", HostAction::InterstitialClosed);
    EXPECT_TRUE(harness.director()->isAnimating());
    host->report(0, "f", HostAction::InterstitialFailed);
    host->report(0, "k", HostAction::AdClicked);
    harness.stepFrames(8);
    std::vector<RaisedEvent> expected = {
        {"_qvGetFreeStartedZXBase", "<null>"},
        {"qvInterstitialStartedNotif", "s"},
        {"qvInterstitialClosedNotif", "c"},
        {"qvInterstitialFailNotif", "f"},
        {"qvAdsClick", "k"},
    };
    EXPECT_EQ(recorder.events, expected);
}

TEST_F(BridgeTest, MoreGamesReportsRaiseTheirWordsAndOfferwallItsNumber) {
    EventRecorder recorder({"qvMoreGameEvent", "qvOfferwallNotifi"});
    ZXUtils::setMoreGameEventCallbackEnabled();
    host->report(0, "", HostAction::MoreGameShown);
    host->report(0, "", HostAction::MoreGameSelected);
    host->report(0, "", HostAction::MoreGameClosed);
    host->report(25, "", HostAction::OfferwallReport);
    // Five frames are about 0.083 s and eight about 0.133 s, so the 0.1 s wait ends between the
    // two checks.
    harness.stepFrames(5);
    EXPECT_TRUE(recorder.events.empty());
    harness.stepFrames(3);
    // The reports carry no text: the three words are chosen by the report's type, and the
    // offerwall event carries the result as text.
    std::vector<RaisedEvent> expected = {
        {"qvMoreGameEvent", "show"},
        {"qvMoreGameEvent", "selected"},
        {"qvMoreGameEvent", "close"},
        {"qvOfferwallNotifi", "25"},
    };
    EXPECT_EQ(recorder.events, expected);
}

TEST_F(BridgeTest, DelayedFunctionsRunOnceEachAfterTheirDelay) {
    std::vector<int> ran;
    ZXUtils::delayExecute(0.5f, [&](float) { ran.push_back(1); });
    ZXUtils::delayExecute(0.2f, [&](float) { ran.push_back(2); });
    // Each call gets its own numbered timer key, counted from 1, so a second delay does not
    // replace the first.
    EXPECT_TRUE(ZXUtilsTimer::getInstance()->isScheduled("_utilsTimer1"));
    EXPECT_TRUE(ZXUtilsTimer::getInstance()->isScheduled("_utilsTimer2"));
    // 15 frames are 0.25 s, past the shorter delay only. At 35 frames, about 0.58 s, the longer
    // one has run too, and 60 more show that neither repeats.
    harness.stepFrames(15);
    EXPECT_EQ(ran, std::vector<int>{2});
    harness.stepFrames(20);
    EXPECT_EQ(ran, (std::vector<int>{2, 1}));
    harness.stepFrames(60);
    EXPECT_EQ(ran, (std::vector<int>{2, 1}));
}

// The install flag holds for the first launch only, the other flag for the first two.
TEST(ZXUtilsStart, FirstRunFlagsOverThreeLaunches) {
    engine::testing::Harness harness;
    bridge_test::useHarnessFolder(harness);
    struct Launch {
        bool installRun;
        bool firstRun;
    } launches[] = {{true, true}, {false, true}, {false, false}};
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            // A new launch must take its flags from storage, so both the settings instance and the
            // toolkit's own state are dropped before the next start.
            harness.relaunch();
            engine::SettingsStore::destroyInstance();
            ZXUtils::resetState();
        }
        ZXUtils::start();
        ZXUtils::start();  // a second start changes nothing
        EXPECT_EQ(ZXUtils::isInstallRun(), launches[i].installRun) << "launch " << i + 1;
        EXPECT_EQ(ZXUtils::isFirstRunAfterInstall(), launches[i].firstRun) << "launch " << i + 1;
    }
    // With true as the default, a missing key would fail here; the flags must really have been
    // stored as false.
    EXPECT_FALSE(engine::SettingsStore::getInstance().getBoolForKey("isFirstRunAfterInstall", true));
    EXPECT_FALSE(engine::SettingsStore::getInstance().getBoolForKey("isFirstRunAfterInstall2", true));
}

}  // namespace
