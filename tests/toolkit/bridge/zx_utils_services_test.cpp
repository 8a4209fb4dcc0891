/*
 * Checks the static ZXUtils wrappers against a recording host: each test calls wrappers, then
 * reads back which action code, value and text reached the host, or scripts a host answer and
 * checks how it is read. A table drives the plain one-call wrappers, and the later tests cover
 * timing, counting, caching, parsing and pixel conversion. ZXUtils keeps static state such as
 * cached answers, counters and timestamps, so tests that need a fresh start midway call resetState
 * and install a new host. Time moves only when a test advances the harness clock, which makes the
 * millisecond limits exact.
 */
#include <gtest/gtest.h>

#include <functional>

#include "bridge_test_support.h"
#include "engine/platform/settings_store.h"

namespace {

using bridge_test::BridgeTest;
using Kind = toolkit::testing::FakeHost::Kind;

// Stands in wherever a wrapper needs a callback. The tests look at the request that was sent, so
// the reply is dropped.
const ZXHostCallback kIgnore = [](int, const std::string&) {};

// One wrapper call and the single host request expected from it. The call is a std::function so
// that each row can bind its own arguments in a lambda.
struct CatalogueRow {
    // Only a label for failure messages; two rows may exercise the same wrapper with different
    // arguments.
    const char* wrapper;
    std::function<void()> call;
    Kind kind;
    int action;
    // For callback requests this is the id passed by the caller, such as 506, or -1 for
    // showMessage, which takes none; playVideo sends 0. Void and Text rows expect 0.
    int value;
    // The arguments joined into one string. The separator depends on the action, some using a bar
    // and some a comma, and a null argument leaves an empty field: sendEMail with a null second
    // and fourth argument gives "a@b||body|".
    const char* text;
};

// Every wrapper of the host services with the action code and the text it must send.
const CatalogueRow kCatalogue[] = {
    {"openURL", [] { ZXUtils::openURL("http://a.b/c"); }, Kind::Void, 1, 0, "http://a.b/c"},
    {"openAlbumPage", [] { ZXUtils::openAlbumPage("http://x"); }, Kind::Void, 1, 0, "http://x"},
    {"openAlbumPage null", [] { ZXUtils::openAlbumPage(); }, Kind::Void, 1, 0,
     "https://play.google.com/store/apps/developer?id=Orvane"},
    {"sendEMail", [] { ZXUtils::sendEMail("a@b", nullptr, "body", nullptr); }, Kind::Void, 2, 0,
     "a@b||body|"},
    {"showMessageYesNo", [] { ZXUtils::showMessageYesNo("Reset?", 506, kIgnore); }, Kind::Callback, 3, 506,
     "Reset?"},
    {"showMessageYesNo title", [] { ZXUtils::showMessageYesNo("T", "t", 5, kIgnore); }, Kind::Callback, 3, 5,
     "T|t"},
    {"showMessage", [] { ZXUtils::showMessage("hi"); }, Kind::Callback, 7, -1, "hi"},
    {"showMessage title", [] { ZXUtils::showMessage("ERROR", "please set APPID"); }, Kind::Callback, 7, -1,
     "ERROR|please set APPID"},
    {"sharePhoto", [] { ZXUtils::sharePhoto("/t/p.png", "look", "app1"); }, Kind::Void, 8, 0,
     "app1|/t/p.png|look"},
    {"facebookUploadPhoto", [] { ZXUtils::facebookUploadPhoto("/t/p.png", "", "fb"); }, Kind::Void, 8, 0,
     "fb|/t/p.png|"},
    {"richSharePhoto", [] { ZXUtils::richSharePhoto("/t/p.png", "x"); }, Kind::Void, 8, 0, "|/t/p.png|x"},
    {"showAds", [] { ZXUtils::showAds("", '5', -2, -1, 0, 0, 0, {}); }, Kind::Void, 12, 0,
     "5,-2,-1,0,0,,0,0"},
    {"hideAds", [] { ZXUtils::hideAds(); }, Kind::Void, 13, 0, ""},
    {"showMoreGameButton", [] { ZXUtils::showMoreGameButton(10, 20, 30, 40, "a.png", "b.png", 0, 'c'); },
     Kind::Void, 19, 0, "10,20,30,40,c,a.png,b.png"},
    {"hideMoreGameButton", [] { ZXUtils::hideMoreGameButton(); }, Kind::Void, 20, 0, ""},
    {"updateMoreGameData", [] { ZXUtils::updateMoreGameData("", true, "app1"); }, Kind::Void, 21, 0,
     ",1,app1"},
    {"checkRatingOnStartup", [] { ZXUtils::checkRatingOnStartup(nullptr, "", "market://x", false); },
     Kind::Void, 22, 0, ",,market://x,0"},
    {"firstTimeRating", [] { ZXUtils::firstTimeRating("a", "b", "url"); }, Kind::Void, 22, 0, "a,b,url,0"},
    {"promptForRating", [] { ZXUtils::promptForRating("a", "b", "url", true); }, Kind::Void, 23, 0,
     "a,b,url,1"},
    {"setMoreGameFolder", [] { ZXUtils::setMoreGameFolder("more/"); }, Kind::Void, 24, 0, "more/"},
    {"showMoreGameDialog", [] { ZXUtils::showMoreGameDialog("a", "b"); }, Kind::Void, 25, 0, "a,b"},
    {"showMessage3Button", [] { ZXUtils::showMessage3Button("pick", 3, kIgnore); }, Kind::Callback, 27, 3,
     "pick"},
    {"showMessage3Button null title",
     [] { ZXUtils::showMessage3Button(nullptr, "t", "b1", nullptr, "b3", 4, kIgnore); }, Kind::Callback, 27,
     4, "|t|b1|b3"},
    {"showMessage3Button full", [] { ZXUtils::showMessage3Button("T", "t", "b1", "b2", "b3", 4, kIgnore); },
     Kind::Callback, 27, 4, "T|t|b1|b2|b3"},
    {"getFolderFiles",
     [] {
         // The wrapper appends to a caller's list, so one must exist, but this row checks only the
         // folder and extension sent out.
         std::vector<std::string> list;
         ZXUtils::getFolderFiles("/sdcard/photos", list, ".png");
     },
     Kind::Text, 28, 0, "/sdcard/photos|.png"},
    {"showAwardDialog", [] { ZXUtils::showAwardDialog("a", "b"); }, Kind::Void, 29, 0, "a|b"},
    {"showARCamera",
     [] { ZXUtils::showARCamera(7, "d", true, false, true, false, true, kIgnore, true, "x"); },
     Kind::Callback, 30, 7, "d|1|0|1|0|1|x"},
    {"selectPhotoFromDeviceAlbum", [] { ZXUtils::selectPhotoFromDeviceAlbum(8, kIgnore, true); },
     Kind::Callback, 30, 8, "|0|0|0|0|0|OPEN_ALBUM,1"},
    {"selectPhotoFromDeviceCamera", [] { ZXUtils::selectPhotoFromDeviceCamera(9, kIgnore, false); },
     Kind::Callback, 30, 9, "|0|0|0|0|0|OPEN_CAMERA,0"},
    {"showChartboost", [] { ZXUtils::showChartboost(ZXChartboostLocationResume); }, Kind::Void, 31, 0, "2"},
    {"backPressed", [] { ZXUtils::backPressed(); }, Kind::Text, 32, 0, ""},
    {"getDeviceType", [] { ZXUtils::getDeviceType(); }, Kind::Text, 33, 0, ""},
    {"isAdsVisible", [] { ZXUtils::isAdsVisible(); }, Kind::Text, 36, 0, ""},
    {"getTemporaryFolderPath", [] { ZXUtils::getTemporaryFolderPath(); }, Kind::Text, 40, 0, ""},
    {"prepareAdsFullScreen", [] { ZXUtils::prepareAdsFullScreen("inter1"); }, Kind::Void, 41, 0, "inter1"},
    {"showAdsFullScreen", [] { ZXUtils::showAdsFullScreen(); }, Kind::Void, 42, 0, ""},
    {"umengEvent",
     [] {
         // The event name comes first and the parameters follow in list order, all joined by
         // commas.
         ZXUtils::umengEvent("gameTime", {"P003Hair", "75"});
     },
     Kind::Void, 43, 0, "gameTime,P003Hair,75"},
    {"umengEvent0", [] { ZXUtils::umengEvent0("clickRank"); }, Kind::Void, 43, 0, "clickRank"},
    {"umengEvent1", [] { ZXUtils::umengEvent1("gameFinish", "P010Match"); }, Kind::Void, 43, 0,
     "gameFinish,P010Match"},
    {"talkingStartRecord", [] { ZXUtils::talkingStartRecord(1, 2.5f, 3, true, 4, 11, kIgnore); },
     Kind::Callback, 45, 11, "1.000000,2.500000,3.000000,1,4.000000"},
    {"talkingStopRecord", [] { ZXUtils::talkingStopRecord(); }, Kind::Void, 46, 0, ""},
    {"talkingStartPlayLast", [] { ZXUtils::talkingStartPlayLast(0.5f, 12, kIgnore); }, Kind::Callback, 47, 12,
     "0.500000"},
    {"talkingStopPlaying", [] { ZXUtils::talkingStopPlaying(true); }, Kind::Void, 48, 0, "1"},
    {"clearAllLocalNotifications", [] { ZXUtils::clearAllLocalNotifications(); }, Kind::Void, 49, 0, ""},
    {"addLocalNotification",
     [] { ZXUtils::addLocalNotification("Come back!", 86400, 0, "sound:notifi.mp3"); }, Kind::Void, 50, 0,
     "Come back!|86400.000000|0|sound:notifi.mp3"},
    {"addLocalNotification no sound", [] { ZXUtils::addLocalNotification("x", 1.5f, 1, nullptr); },
     Kind::Void, 50, 0, "x|1.500000|1|"},
    {"playGetFreeRewardVideo", [] { ZXUtils::playGetFreeRewardVideo("reward_gift_x2"); }, Kind::Void, 51, 0,
     ""},
    {"isGetFreeRewardVideoReady", [] { ZXUtils::isGetFreeRewardVideoReady("k"); }, Kind::Text, 52, 0, ""},
    {"isAdsReallyVisible", [] { ZXUtils::isAdsReallyVisible(); }, Kind::Text, 57, 0, ""},
    {"showForParentDialog", [] { ZXUtils::showForParentDialog("app1", "http://p"); }, Kind::Void, 63, 0,
     "app1|http://p"},
    {"isNetworkAvailable", [] { ZXUtils::isNetworkAvailable(); }, Kind::Text, 64, 0, ""},
    {"getPlatformStoreName", [] { ZXUtils::getPlatformStoreName(); }, Kind::Text, 78, 0, ""},
    {"isMoreGameEnabled", [] { ZXUtils::isMoreGameEnabled(); }, Kind::Text, 79, 0, ""},
    {"getSystemUptime", [] { ZXUtils::getSystemUptime(); }, Kind::Text, 80, 0, ""},
    {"setMoreGameDialogClickCallbackEnabled", [] { ZXUtils::setMoreGameDialogClickCallbackEnabled(true); },
     Kind::Void, 83, 0, "1"},
    {"setRateClickCallbackEnabled", [] { ZXUtils::setRateClickCallbackEnabled(false); }, Kind::Void, 86, 0,
     "0"},
    {"setMoreGameEventCallbackEnabled", [] { ZXUtils::setMoreGameEventCallbackEnabled(); }, Kind::Void, 89, 0,
     ""},
    {"playVideo",
     [] {
         // Both rectangles arrive as x, y, width, height with unchanged numbers here; a test
         // further down uses a frame of scale 2, where they are doubled.
         ZXUtils::playVideo("movie/cg.mp4", kIgnore, "button/next.png", {0, 0, 768, 1663},
                            {600, 20, 100, 50});
     },
     Kind::Callback, 90, 0, "movie/cg.mp4|button/next.png|0,0,768,1663|600,20,100,50"},
    {"playVideo no skip",
     [] {
         // Without a skip button the image field is empty and the default rectangle is still sent
         // as four zeros, so the number of fields stays the same.
         ZXUtils::playVideo("m.mp4", kIgnore, nullptr, {0, 0, 10, 10}, {});
     },
     Kind::Callback, 90, 0, "m.mp4||0,0,10,10|0,0,0,0"},
    {"showOfferwall", [] { ZXUtils::showOfferwall(); }, Kind::Void, 92, 0, ""},
    {"isOfferwallReady", [] { ZXUtils::isOfferwallReady(); }, Kind::Text, 93, 0, ""},
    {"checkOfferwallRewardOnStartup", [] { ZXUtils::checkOfferwallRewardOnStartup(); }, Kind::Void, 96, 0,
     ""},
    {"setChartboostParentControlEnabled", [] { ZXUtils::setChartboostParentControlEnabled(); }, Kind::Void,
     97, 0, ""},
    {"getAdsSize", [] { ZXUtils::getAdsSize('5'); }, Kind::Text, 102, 0, "5"},
    {"isWifiNetworkAvailable", [] { ZXUtils::isWifiNetworkAvailable(); }, Kind::Text, 104, 0, ""},
    {"getDeviceOSFullname", [] { ZXUtils::getDeviceOSFullname(); }, Kind::Text, 106, 0, ""},
    {"getAnalyticsStyleDeviceType", [] { ZXUtils::getAnalyticsStyleDeviceType(); }, Kind::Text, 107, 0, ""},
    {"showVerificationDialog", [] { ZXUtils::showVerificationDialog(1234); }, Kind::Void, 108, 0, "1234"},
    {"getLocalizedString", [] { ZXUtils::getLocalizedString("age_survey_hint"); }, Kind::Text, 114, 0,
     "age_survey_hint"},
    {"playVibrateEffect", [] { ZXUtils::playVibrateEffect(); }, Kind::Void, 117, 0, ""},
    {"isInterstitialReady", [] { ZXUtils::isInterstitialReady(); }, Kind::Text, 118, 0, ""},
    {"getOrvaneChannel", [] { ZXUtils::getOrvaneChannel(); }, Kind::Text, 126, 0, ""},
};

// Runs all rows in one session, in table order, so state left by one wrapper is still there for
// the next. start() has to come first because showAds and updateMoreGameData send nothing without
// it.
TEST_F(BridgeTest, EveryServiceSendsItsActionCodeAndTextFormat) {
    ZXUtils::start();
    for (const auto& row : kCatalogue) {
        // Clearing before each row makes front() the first request of that row and keeps the size
        // check below meaningful.
        host->clearCalls();
        row.call();
        // Must be an ASSERT: front() on an empty list is undefined, so the test has to stop here.
        ASSERT_FALSE(host->calls().empty()) << row.wrapper;
        const auto& call = host->calls().front();
        EXPECT_EQ(call.kind, row.kind) << row.wrapper;
        EXPECT_EQ(call.action, row.action) << row.wrapper;
        EXPECT_EQ(call.value, row.value) << row.wrapper;
        EXPECT_EQ(call.text, row.text) << row.wrapper;
        // Action 23, promptForRating, is the one row that sends two requests; the second is an
        // analytics event, checked in the next test.
        EXPECT_EQ(host->calls().size(), row.action == 23 ? 2u : 1u) << row.wrapper;
    }
    EXPECT_FALSE(harness.hasEnded());
}

// No start() here: the rating prompt does not depend on it. The size is asserted first because
// index 1 is read afterwards.
TEST_F(BridgeTest, RatingPromptIsFollowedByItsAnalyticsEvent) {
    ZXUtils::promptForRating(nullptr, "", "url", false);
    ASSERT_EQ(host->calls().size(), 2u);
    EXPECT_EQ(host->calls()[1].action, HostAction::AnalyticsEvent);
    EXPECT_EQ(host->calls()[1].text, "initiativeRate");
}

// start() is left out on purpose. showAds then logs an error and ends the application instead of
// reaching the host.
TEST_F(BridgeTest, BannerAndMoreGamesDataRefuseToRunBeforeStart) {
    ZXUtils::showAds("", '5', -2, -1, 0, 0);
    EXPECT_TRUE(host->calls().empty());
    EXPECT_TRUE(harness.logContains("showAds: please call ::start", "ZXUtils"));
    EXPECT_TRUE(harness.hasEnded());
    // The id is a usable one, so an empty call list is due to the missing start and not to the id
    // check. The ended flag is already set by showAds, so only the silence of the host is tested
    // here.
    ZXUtils::updateMoreGameData("", true, "app1");
    EXPECT_TRUE(host->calls().empty());
}

TEST_F(BridgeTest, AMissingApplicationIdShowsTheHostErrorBoxAndStillSendsTheData) {
    ZXUtils::start();
    // Null, empty and "debug_appid" all count as missing. The cast is needed because a bare
    // nullptr has a different type from the strings, and the list's element type could not be
    // deduced.
    for (const char* id : {static_cast<const char*>(nullptr), "", "debug_appid"}) {
        host->clearCalls();
        ZXUtils::updateMoreGameData("d", false, id);
        ASSERT_EQ(host->calls().size(), 2u);
        EXPECT_EQ(host->calls()[0].action, HostAction::Message);
        EXPECT_EQ(host->calls()[0].text, "ERROR|please set APPID");
        EXPECT_EQ(host->calls()[1].action, HostAction::UpdateMoreGameData);
        // The data request still goes out after the error box, with a null id sent as an empty
        // last field. The conditional keeps a null pointer from being appended to a std::string,
        // which is undefined.
        EXPECT_EQ(host->calls()[1].text, std::string("d,0,") + (id ? id : ""));
    }
}

TEST_F(BridgeTest, DisabledAdsSendNoInterstitialAndReadNotReady) {
    ZXUtils::start();
    ZXUtils::setAdsDisabled(true);
    // The host is scripted to say ready, so the false result below can come only from the disabled
    // flag.
    host->answer(HostAction::InterstitialReady, "1");
    ZXUtils::showChartboost(1);
    ZXUtils::showChartboost(1, true, false, 0);
    ZXUtils::prepareAdsFullScreen("id");
    ZXUtils::showAdsFullScreen();
    EXPECT_FALSE(ZXUtils::isInterstitialReady());
    // The banner is not sent, yet its y position of 40 is still remembered, as the getAdsLastPosY
    // check shows.
    ZXUtils::showAds("", '5', -2, 40, 0, 0);
    EXPECT_TRUE(host->calls().empty());
    EXPECT_EQ(ZXUtils::getAdsLastPosY(), 40);
    // The earlier false was not cached: enabling ads again lets the host's "1" through at once.
    ZXUtils::setAdsDisabled(false);
    EXPECT_TRUE(ZXUtils::isInterstitialReady());
}

// With a count of 3, calls 1 and 2 only count and call 3 shows and restarts the count, so seven
// calls show on 3 and 6.
TEST_F(BridgeTest, TheCountedInterstitialShowsOnTheCountOrWhenForced) {
    std::vector<int> shownOn;
    for (int call = 1; call <= 7; ++call) {
        // lastCall would otherwise still find the interstitial of an earlier round.
        host->clearCalls();
        ZXUtils::showChartboost(3, false, false, ZXChartboostLocationGame2);
        if (host->lastCall(HostAction::Interstitial)) shownOn.push_back(call);
    }
    EXPECT_EQ(shownOn, (std::vector<int>{3, 6}));
    // Call 7 counted 1; a forced call shows and starts the count again.
    ZXUtils::showChartboost(3, false, true, 0);
    EXPECT_EQ(host->callsOf(HostAction::Interstitial).size(), 1u);
    host->clearCalls();
    // These two calls count 1 and 2, so nothing shows. Had the forced call left the count at 1
    // from call 7, the second of them would have reached 3 and shown.
    ZXUtils::showChartboost(3, false, false, 0);
    ZXUtils::showChartboost(3, false, false, 0);
    EXPECT_TRUE(host->calls().empty());
}

// The first press sends nothing but stores isFirstPlay as false and starts the 3000 ms window. A
// press at exactly 3000 ms is still ignored.
TEST_F(BridgeTest, TheFirstPlayPressShowsNoInterstitialAndAPressWithin3000msDoesNothing) {
    auto& settings = engine::SettingsStore::getInstance();
    ZXUtils::showChartboostOnPlayButton(false, true, true, 1);
    EXPECT_TRUE(host->calls().empty());
    // The default passed is true, so reading false proves that the press wrote the setting.
    EXPECT_FALSE(settings.getBoolForKey("isFirstPlay", true));

    harness.advanceClock(3000);
    ZXUtils::showChartboostOnPlayButton(false, true, true, 1);
    EXPECT_TRUE(host->calls().empty());

    // This is 3001 ms after the first press and only 1 ms after the ignored one, so an ignored
    // press must not restart the window.
    harness.advanceClock(1);
    ZXUtils::showChartboostOnPlayButton(false, true, true, 1);
    ASSERT_TRUE(host->lastCall(HostAction::Interstitial));
    EXPECT_EQ(host->lastCall(HostAction::Interstitial)->text, "1");
}

TEST_F(BridgeTest, StartupAndResumeInterstitialsUseTheirLocations) {
    ZXUtils::start();  // the first launch: the start-up interstitial waits for a later one
    ZXUtils::showChartboostOnAppStartup(false, true, false, 1);
    EXPECT_TRUE(host->calls().empty());
    // Being the first launch holds back only the start-up interstitial; the resume one is sent
    // straight away with location 2.
    ZXUtils::showChartboostOnAppResume(true, false, 1);
    EXPECT_EQ(host->lastCall(HostAction::Interstitial)->text, "2");

    // The setting lives in the settings store, so it survives resetState. Writing it before the
    // second start() makes that start count as a later launch.
    engine::SettingsStore::getInstance().setBoolForKey("isFirstRunAfterInstall", false);
    ZXUtils::resetState();
    // The fixture's host pointer is replaced too, since the checks below read the call list
    // through it.
    host = toolkit::testing::FakeHost::install();
    ZXUtils::start();
    // Differs from the next call only in its first argument: true suppresses the interstitial and
    // false lets it through.
    ZXUtils::showChartboostOnAppStartup(true, true, false, 1);
    EXPECT_TRUE(host->calls().empty());
    ZXUtils::showChartboostOnAppStartup(false, true, false, 1);
    EXPECT_EQ(host->lastCall(HostAction::Interstitial)->text, "1");
}

// The limit runs from the last accepted request. The second request at 1500 ms is refused, returns
// false and leaves the lock key at "first".
TEST_F(BridgeTest, ASecondRewardedVideoRequestWithin2000msIsRefusedAndSendsNothing) {
    EXPECT_TRUE(ZXUtils::playGetFreeRewardVideo("first"));
    harness.advanceClock(1500);
    EXPECT_FALSE(ZXUtils::playGetFreeRewardVideo("second"));
    EXPECT_EQ(host->callsOf(HostAction::PlayRewardVideo).size(), 1u);
    EXPECT_EQ(ZXUtils::getLastRewardVideoLockKey(), "first");
    // Now 2001 ms since the accepted request but only 501 ms since the refused one, so a refusal
    // does not extend the wait.
    harness.advanceClock(501);
    EXPECT_TRUE(ZXUtils::playGetFreeRewardVideo("second"));
    EXPECT_EQ(ZXUtils::getLastRewardVideoLockKey(), "second");
}

// The interval is in seconds while the clock advances in milliseconds. At 10 s of 30 the key is
// not ready and the host is not even asked; at exactly 30 s the host's answer counts again.
TEST_F(BridgeTest, AVideoWatchedWithinTheIntervalIsNotReadyWhateverTheHostSays) {
    host->answer(HostAction::RewardVideoReady, "1");
    ZXUtils::setGetFreeRewardIntervalTime(30);
    ZXUtils::setGetFreeUnlocked("k", true);
    harness.advanceClock(10000);
    EXPECT_FALSE(ZXUtils::isGetFreeRewardVideoReady("k"));
    EXPECT_TRUE(host->calls().empty());
    // The interval is kept per key, so a key that was not watched goes straight to the host's
    // answer.
    EXPECT_TRUE(ZXUtils::isGetFreeRewardVideoReady("other"));
    harness.advanceClock(20000);
    EXPECT_TRUE(ZXUtils::isGetFreeRewardVideoReady("k"));
    // An interval of 0 turns the wait off: the key is ready right after being marked as watched.
    ZXUtils::setGetFreeRewardIntervalTime(0);
    ZXUtils::setGetFreeUnlocked("k", true);
    EXPECT_TRUE(ZXUtils::isGetFreeRewardVideoReady("k"));
}

TEST_F(BridgeTest, TheWatchedRecordKeepsKeysThatWereEverWatched) {
    ZXUtils::setGetFreeUnlocked("never", false);
    EXPECT_FALSE(ZXUtils::isGetFreeUnlocked("never"));
    ZXUtils::setGetFreeUnlocked("k", true);
    EXPECT_TRUE(ZXUtils::isGetFreeUnlocked("k"));
    // Clearing the flag makes isGetFreeUnlocked false but keeps the stored time.
    ZXUtils::setGetFreeUnlocked("k", false);
    EXPECT_FALSE(ZXUtils::isGetFreeUnlocked("k"));
    // The interval still counts from the time it was watched.
    ZXUtils::setGetFreeRewardIntervalTime(5);
    // The host would answer ready and the clock has not moved, so the false result comes from the
    // kept watch time lying inside the 5 s interval.
    host->answer(HostAction::RewardVideoReady, "1");
    EXPECT_FALSE(ZXUtils::isGetFreeRewardVideoReady("k"));
}

TEST_F(BridgeTest, AnswersAreCachedOnlyOnceTheHostGivesOne) {
    // Nothing is scripted yet, so the answer is empty. If that were cached, the later read would
    // not return "YunOS".
    EXPECT_EQ(ZXUtils::getPlatformStoreName(), "");
    host->answer(HostAction::StoreName, "YunOS");
    host->answer(HostAction::Channel, "OPPO");
    host->answer(HostAction::DeviceType, "Android-tablet");
    EXPECT_EQ(ZXUtils::getPlatformStoreName(), "YunOS");
    EXPECT_EQ(ZXUtils::getOrvaneChannel(), "OPPO");
    EXPECT_EQ(ZXUtils::getDeviceType(), "Android-tablet");
    // The host now gives a different store name, which must not show. The list is cleared next, so
    // its staying empty proves that none of the three getters asked again.
    host->answer(HostAction::StoreName, "Google");
    host->clearCalls();
    EXPECT_EQ(ZXUtils::getPlatformStoreName(), "YunOS");
    EXPECT_EQ(ZXUtils::getOrvaneChannel(), "OPPO");
    EXPECT_EQ(ZXUtils::getDeviceType(), "Android-tablet");
    EXPECT_TRUE(host->calls().empty());
}

// The accepted spellings differ by action: the ads and network checks take exactly "Y", so "y" and
// "YES" are false, while backPressed takes "1:used" and isMoreGameEnabled takes both "1" and
// "yes".
TEST_F(BridgeTest, HostAnswersReadAsBooleansAndNumbers) {
    struct Case {
        int action;
        const char* answer;
        std::function<bool()> read;
        bool expected;
    } cases[] = {
        {HostAction::AdsVisible, "Y", ZXUtils::isAdsVisible, true},
        {HostAction::AdsVisible, "y", ZXUtils::isAdsVisible, false},
        {HostAction::AdsReallyVisible, "", ZXUtils::isAdsReallyVisible, false},
        {HostAction::NetworkAvailable, "Y", ZXUtils::isNetworkAvailable, true},
        {HostAction::WifiAvailable, "YES", ZXUtils::isWifiNetworkAvailable, false},
        {HostAction::BackPressed, "1:used", ZXUtils::backPressed, true},
        {HostAction::BackPressed, "0", ZXUtils::backPressed, false},
        {HostAction::MoreGameEnabled, "1", ZXUtils::isMoreGameEnabled, true},
        {HostAction::MoreGameEnabled, "yes", ZXUtils::isMoreGameEnabled, true},
        {HostAction::MoreGameEnabled, "0", ZXUtils::isMoreGameEnabled, false},
        {HostAction::MoreGameEnabled, "", ZXUtils::isMoreGameEnabled, false},
        {HostAction::OfferwallReady, "1", ZXUtils::isOfferwallReady, true},
        {HostAction::RewardVideoReady, "0", [] { return ZXUtils::isGetFreeRewardVideoReady("k"); }, false},
        {HostAction::InterstitialReady, "1", ZXUtils::isInterstitialReady, true},
    };
    // Several rows repeat an action with another answer and no reset between them, so these
    // readers must ask the host each time instead of caching.
    for (const auto& c : cases) {
        host->answer(c.action, c.answer);
        EXPECT_EQ(c.read(), c.expected) << c.action << " \"" << c.answer << "\"";
    }
    // Leading digits are read and the rest is ignored, so "12s" gives 12, while text with no
    // leading digits gives 0. Naming std::pair once fixes the element type for the other entries.
    for (auto [answer, expected] : {std::pair{"3600", 3600}, {"", 0}, {"abc", 0}, {"12s", 12}}) {
        host->answer(HostAction::SystemUptime, answer);
        EXPECT_EQ(ZXUtils::getSystemUptime(), expected) << answer;
    }
}

TEST_F(BridgeTest, DeviceTypeTests) {
    struct Case {
        const char* type;
        // The last three columns widen step by step: iosLow holds iPhone and iPad1, the next adds
        // iPad2 and the last adds iPadMini1. The low column is not a superset of iosLow, because
        // iPad1 is false there.
        bool iPhone5, small, low, iosLow, iPad2, mini1;
    } cases[] = {
        {"iPhone5", true, true, false, false, false, false},
        {"iPhone", false, true, true, true, true, true},
        {"iPad1", false, false, false, true, true, true},
        {"iPad2", false, false, false, false, true, true},
        {"iPadMini1", false, false, false, false, false, true},
        {"Android", false, false, true, false, false, false},
        {"Desktop", false, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        // The device type is cached after the first answer, so without a reset every row would be
        // judged as iPhone5.
        ZXUtils::resetState();
        host = toolkit::testing::FakeHost::install();
        host->answer(HostAction::DeviceType, c.type);
        EXPECT_EQ(ZXUtils::isIPhone5(), c.iPhone5) << c.type;
        EXPECT_EQ(ZXUtils::isSmallScreen(), c.small) << c.type;
        EXPECT_EQ(ZXUtils::isLowPerformanceDevice(), c.low) << c.type;
        EXPECT_EQ(ZXUtils::isIosLowPerformanceDevice(), c.iosLow) << c.type;
        EXPECT_EQ(ZXUtils::isIosLowPerformanceDeviceIPad2(), c.iPad2) << c.type;
        EXPECT_EQ(ZXUtils::isIosLowPerformanceDeviceIPad2Mini1(), c.mini1) << c.type;
    }
}

// The suffix is chosen by the host's channel and added only if the id does not already end with
// it, as the first OPPO row and the VIVO row show. A channel without a suffix, such as Google,
// returns the id unchanged.
TEST_F(BridgeTest, FullPackageNamesTakeTheChannelsSuffixOnce) {
    struct Case {
        const char* channel;
        const char* id;
        const char* expected;
    } cases[] = {
        {"OPPO", "com.orvane.prom.nearme.gamecenter", "com.orvane.prom.nearme.gamecenter"},
        {"OPPO", "com.orvane.prom", "com.orvane.prom.nearme.gamecenter"},
        {"HUAWEI", "com.orvane.prom", "com.orvane.prom.huawei"},
        {"HIAPP", "com.orvane.prom", "com.orvane.prom.huawei.hiapp"},
        {"M4399", "a", "a.m4399"},
        {"XIAOMI", "a", "a.mi"},
        {"ALI", "a", "a.uc"},
        {"WANDOUJIA", "a", "a.wdj"},
        {"VIVO", "a.vivo", "a.vivo"},
        {"Google", "a", "a"},
    };
    for (const auto& c : cases) {
        // The channel is cached as well, so each row needs a fresh state and host.
        ZXUtils::resetState();
        host = toolkit::testing::FakeHost::install();
        host->answer(HostAction::Channel, c.channel);
        EXPECT_EQ(ZXUtils::getFullPackageName(c.id), c.expected) << c.channel;
    }
}

// An answer is used only if it is an absolute path without a ".." component, a line break or
// excessive length; a missing final slash is added. The "..cache" row shows that only a whole ".."
// component is refused, not a name that starts with dots.
TEST_F(BridgeTest, AnUnsafeTemporaryFolderAnswerFallsBackToTheWritableFolder) {
    std::string fallback = harness.writableFolder() + "tmp/";
    struct Case {
        std::string answer;
        std::string expected;
    } cases[] = {
        {"/data/user/0/app/cache/", "/data/user/0/app/cache/"},
        {"/data/user/0/app/cache", "/data/user/0/app/cache/"},
        {"", fallback},
        {"relative/cache/", fallback},
        {"/data/../etc/", fallback},
        {"/data/..", fallback},
        {"/data/x\n/y", fallback},
        {"/" + std::string(5000, 'a'), fallback},
        {"/data/..cache/", "/data/..cache/"},
    };
    for (const auto& c : cases) {
        host->answer(HostAction::TemporaryFolder, c.answer);
        // Cuts the label so that a failure on the 5001-character row does not flood the output.
        EXPECT_EQ(ZXUtils::getTemporaryFolderPath(), c.expected) << c.answer.substr(0, 40);
    }
    EXPECT_TRUE(harness.logContains("unusable host folder"));
}

TEST_F(BridgeTest, HostFolderListingsSkipNamesThatLeaveTheFolder) {
    // Of the eight entries, "../x.png", "sub/c.png", the empty one and ".." are skipped, leaving
    // b, a and c.
    host->answer(HostAction::ListFolder, "b.png|a.png|../x.png|sub/c.png||..|c.png");
    // The list starts with an entry to show that results are appended and earlier contents kept.
    // Mode 0 keeps the host's order.
    std::vector<std::string> list = {"/f/0.png"};
    ZXUtils::getFolderFiles("/f", list, ".png", 0);
    EXPECT_EQ(list, (std::vector<std::string>{"/f/0.png", "/f/b.png", "/f/a.png", "/f/c.png"}));
    ZXUtils::getFolderFiles("/f", list, ".png", 1);  // sorts the whole list
    EXPECT_EQ(list.front(), "/f/0.png");
    EXPECT_EQ(list.back(), "/f/c.png");
    // The second call appends the same three files again, 4 + 3 = 7, so duplicates are not
    // removed.
    EXPECT_EQ(list.size(), 7u);
    std::vector<std::string> reversed;
    // Mode 2 sorts in descending order.
    ZXUtils::getFolderFiles("/f", reversed, ".png", 2);
    EXPECT_EQ(reversed, (std::vector<std::string>{"/f/c.png", "/f/a.png", "/f/b.png"}));
    EXPECT_TRUE(harness.logContains("skipped host entry"));
}

TEST(ZXUtilsConversions, DesignToScreenUnderFillAndCrop) {
    engine::testing::Harness::Options options;
    // The design is 768 by 1663. Filling the width gives 1536 / 768 = 2, so the height becomes
    // 3326, which is 326 more than the frame; half of that, 163, is cropped at each end.
    options.frameSize = {1536, 3000};  // scale 2, the view port starts at y = -163
    engine::testing::Harness harness(options);
    // For y = 100, None gives 200 - 163 = 37, Edge ignores the offset and gives 200, and Double
    // applies it twice, 200 - 326 = -126. The width fits exactly, so x has no offset and alignment
    // leaves it at 200. For 0.7, y is 1.4 - 163 = -161.6, cut to -161.
    struct Case {
        float value;
        int alignment;
        int x, y;
    } cases[] = {
        {100, ZXAlignmentNone, 200, 37},
        {100, ZXAlignmentEdge, 200, 200},
        {100, ZXAlignmentDouble, 200, -126},
        {0.7f, ZXAlignmentNone, 1, -161},  // truncated toward zero
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZXUtils::design2RuntimeX(c.value, c.alignment), c.x) << c.value << " " << c.alignment;
        EXPECT_EQ(ZXUtils::design2RuntimeY(c.value, c.alignment), c.y) << c.value << " " << c.alignment;
    }
    // Sizes are scaled without the view port offset and truncated: 21.8 becomes 21. The way back
    // keeps fractions, so 10.9 returns as 10.5.
    EXPECT_EQ(ZXUtils::design2RuntimeW(10.9f), 21);
    EXPECT_EQ(ZXUtils::design2RuntimeH(10.9f), 21);
    EXPECT_FLOAT_EQ(ZXUtils::runtime2DesignW(21), 10.5f);
    EXPECT_FLOAT_EQ(ZXUtils::runtime2DesignH(3), 1.5f);
}

TEST(ZXUtilsConversions, BannerVideoAndAdSizeTravelInPixels) {
    engine::testing::Harness::Options options;
    options.frameSize = {1536, 3000};
    // This test needs its own frame size, so it sets up the harness, folder and host itself, and
    // the harness must exist first because the folder is taken from it.
    engine::testing::Harness harness(options);
    bridge_test::useHarnessFolder(harness);
    auto host = toolkit::testing::FakeHost::install();
    ZXUtils::start();

    // Position and size are converted to pixels, y with the offset as above, and the final pair is
    // doubled to 6,8. The remembered y stays in design units, 100.
    ZXUtils::showAds("ad1", 'a', 10, 100, 50, 20, ZXAlignmentNone, {3, 4});
    EXPECT_EQ(host->lastCall(HostAction::ShowBanner)->text, "a,20,37,100,40,ad1,6,8");
    EXPECT_EQ(ZXUtils::getAdsLastPosY(), 100);
    // Negative and zero values go through unscaled; plain scaling would have turned -2,-1 into
    // -4,-2.
    ZXUtils::showAds("", '5', -2, -1, 0, -3, ZXAlignmentEdge);
    EXPECT_EQ(host->lastCall(HostAction::ShowBanner)->text, "5,-2,-1,0,-3,,0,0");
    EXPECT_EQ(ZXUtils::getAdsLastPosY(), -1);

    // Video rectangles are scaled only, with no view port offset: y = 20 becomes 40, and the
    // full-screen height of 3326 exceeds the frame.
    ZXUtils::playVideo("m.mp4", kIgnore, "s.png", {0, 0, 768, 1663}, {10, 20, 30, 40});
    EXPECT_EQ(host->lastCall(HostAction::PlayVideo)->text, "m.mp4|s.png|0,0,1536,3326|20,40,60,80");

    host->answer(HostAction::AdsSize, "{1536,100}");
    engine::Size size = ZXUtils::getAdsSize('5');
    EXPECT_FLOAT_EQ(size.width, 768);
    EXPECT_FLOAT_EQ(size.height, 50);
    // Empty, malformed, negative, non-finite or huge values all give a zero size, and one bad
    // number discards the pair, as with "{-5,3}".
    for (const char* bad : {"", "garbage", "{-5,3}", "{nan,2}", "{inf,2}", "{1e30,5}", "{5,99999999999}"}) {
        host->answer(HostAction::AdsSize, bad);
        EXPECT_EQ(ZXUtils::getAdsSize('5'), engine::Size()) << bad;
    }
}

}  // namespace
