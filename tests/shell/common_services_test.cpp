/*
 * Checks the shared services in Common through the requests they send to a fake host. The fixture
 * starts ZXUtils and drops the calls made so far; the tests then call Common and compare the
 * recorded texts, in order, with the expected ones. Settings, the clock and the host's answers are
 * set beforehand where a service depends on them. The wide-screen test stands apart and builds its
 * own harness for each window size.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/settings_store.h"
#include "shell/common.h"
#include "shell/config/common_template.h"
#include "shell/config/sound_template.h"
#include "shell_test_support.h"

namespace {

class CommonServicesTest : public shell_test::ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The calls are cleared after start(), so that requests made while starting do not turn up
        // in the lists the tests compare.
        ZXUtils::start();
        host->clearCalls();
    }

    // Reads the address from the table rather than spelling it out, so the expectations follow the
    // table. The row must exist, as the pointer is used unchecked.
    std::string storeAddress() const {
        return ConfigDataTemplate<CommonTemplate>::Tem("Google:THIS_APP_STORE_URL")->Value;
    }
};

TEST_F(CommonServicesTest, TheBannerGoesToTheTopOrTheBottomAndRepeatsTheLastOne) {
    Common::showAds();  // the top before any banner
    Common::showAds(false);
    Common::showAds();
    Common::showAds(true);
    Common::showAds();
    // The third field is the place: -1 for the top, -2 for the bottom. The calls (), (false), (),
    // (true), () give -1, -2, -2, -1, -1, so a call without an argument takes over the last place.
    EXPECT_EQ(textsOf(HostAction::ShowBanner),
              std::vector<std::string>({"5,-2,-1,0,0,,0,0", "5,-2,-2,0,0,,0,0", "5,-2,-2,0,0,,0,0",
                                        "5,-2,-1,0,0,,0,0", "5,-2,-1,0,0,,0,0"}));
}

TEST_F(CommonServicesTest, TheBannerSizeIsAskedForItsPlaceInDesignUnits) {
    host->answer(HostAction::AdsSize, "{768,120}");
    engine::Size size = Common::getAdsSize();
    // The query carries the same leading 5 as the banner requests, and the host's "{768,120}"
    // comes back as width and height.
    EXPECT_EQ(textsOf(HostAction::AdsSize), std::vector<std::string>({"5"}));
    EXPECT_FLOAT_EQ(size.width, 768);
    EXPECT_FLOAT_EQ(size.height, 120);
}

TEST_F(CommonServicesTest, EveryInterstitialRequestShowsOneAndIsCounted) {
    Common::showChartBoost(ZXChartboostLocationGame);
    Common::showChartBoost(ZXChartboostLocationGame2);
    EXPECT_EQ(textsOf(HostAction::Interstitial), std::vector<std::string>({"0", "3"}));
    EXPECT_EQ(textsOf(HostAction::AnalyticsEvent),
              std::vector<std::string>({"watchInterstitial", "watchInterstitial"}));
    EXPECT_TRUE(harness.logContains("showChartBoost: show chartboost", "ZXUtils"));

    // With ads disabled the host is not asked for a third interstitial, but the event is still
    // sent: two requests against three events.
    ZXUtils::setAdsDisabled(true);
    Common::showChartBoost(ZXChartboostLocationGame);
    EXPECT_EQ(host->callsOf(HostAction::Interstitial).size(), 2u);
    EXPECT_EQ(host->callsOf(HostAction::AnalyticsEvent).size(), 3u);
}

// The presses fall at 0, 1000 and 4000 ms. The first is skipped as the very first play and the
// second as too soon, so one interstitial is requested while three events are counted.
TEST_F(CommonServicesTest, ThePlayButtonsInterstitialSkipsTheFirstPlayAndQuickPressesButIsAlwaysCounted) {
    Common::showChartBoostOnPlayButton();  // the very first play
    harness.advanceClock(1000);
    Common::showChartBoostOnPlayButton();  // within 3000 ms
    harness.advanceClock(3000);
    Common::showChartBoostOnPlayButton();

    EXPECT_EQ(textsOf(HostAction::Interstitial), std::vector<std::string>({"1"}));
    EXPECT_EQ(textsOf(HostAction::AnalyticsEvent), std::vector<std::string>(3, "watchInterstitial"));
}

TEST_F(CommonServicesTest, ARewardedVideoRequestIsCountedEvenWhenRefused) {
    EXPECT_TRUE(Common::playGetFreeRewardVideo("reward_gift_x2"));
    // No report on the first video arrives between the calls, and the second is refused. The host
    // therefore sees one request, but the event is sent twice because counting does not depend on
    // the result.
    EXPECT_FALSE(Common::playGetFreeRewardVideo("reward_gift_x2"));
    EXPECT_EQ(host->callsOf(HostAction::PlayRewardVideo).size(), 1u);
    EXPECT_EQ(textsOf(HostAction::AnalyticsEvent), std::vector<std::string>(2, "watchVideo"));
    EXPECT_EQ(ZXUtils::getLastRewardVideoLockKey(), "reward_gift_x2");
}

TEST_F(CommonServicesTest, TheDeviceIdFallsBackToTheSecondKindWhenTheFirstIsEmpty) {
    host->answer(HostAction::DeviceIdentifier2, "second");
    EXPECT_EQ(Common::getUniqueDeviceIdentifier(), "second");

    host->answer(HostAction::DeviceIdentifier, "first");
    // Drops the queries of the first half, which did ask for the second identifier; otherwise the
    // last check would find that old call.
    host->clearCalls();
    EXPECT_EQ(Common::getUniqueDeviceIdentifier(), "first");
    EXPECT_FALSE(called(HostAction::DeviceIdentifier2));
}

TEST_F(CommonServicesTest, TheSignInButtonIsShownAndHiddenByTheHost) {
    Common::showHuaweiSignInButton();
    Common::hideHuaweiSignInButton();
    EXPECT_EQ(textsOf(HostAction::ShowSignInButton), std::vector<std::string>({""}));
    EXPECT_EQ(textsOf(HostAction::HideSignInButton), std::vector<std::string>({""}));
}

TEST_F(CommonServicesTest, TheFirstTimeRatingIsAskedOncePerInstall) {
    Common::showFirstTimeRate();
    Common::showFirstTimeRate();
    // Two calls leave one request. Its fields are two empty ones, the store address and 0.
    EXPECT_EQ(textsOf(HostAction::RatingOnStartup), std::vector<std::string>({",," + storeAddress() + ",0"}));

    // Flushed: the next launch does not ask either.
    engine::SettingsStore::destroyInstance();
    EXPECT_TRUE(engine::SettingsStore::getInstance().getBoolForKey("first_rate_show", false));
    Common::showFirstTimeRate();
    // The calls were not cleared, so a count of 1 means that the call after the reload added
    // nothing.
    EXPECT_EQ(host->callsOf(HostAction::RatingOnStartup).size(), 1u);
}

TEST_F(CommonServicesTest, TheRatingShortcutOpensTheStorePage) {
    Common::directJumpRate();
    EXPECT_EQ(textsOf(HostAction::OpenURL), std::vector<std::string>({storeAddress()}));
    // rfind with position 0 can match only at the start, which makes this a "begins with" test.
    EXPECT_EQ(storeAddress().rfind("market://details?id=", 0), 0u);
}

TEST_F(CommonServicesTest, TheCommonSoundsArePreloadedAndNoOther) {
    Common::loadCommonEffect();

    const auto& rows = ConfigDataTemplate<SoundTemplate>::Lis("Common");
    ASSERT_FALSE(rows.empty());
    // Takes the expected keys from the table, so a row added to the Common group is covered
    // without a change here.
    for (const SoundTemplate* row : rows)
        EXPECT_TRUE(Common::sound.findConParam(row->Key)) << row->Key;
    EXPECT_FALSE(Common::sound.findConParam("BGM:bgm_main"));
    EXPECT_FALSE(Common::sound.findConParam("P010:cheer"));
    // Both of "Common:shampoo02"'s files.
    EXPECT_EQ(Common::sound.getFileUseCount("sound/Spa_006_2.mp3"), 1);
    EXPECT_TRUE(engine::AudioEngine::getInstance().isCached("sound/Spa_006_2.mp3"));
    // Preloading fills the cache but must not make a sound.
    EXPECT_TRUE(playedFiles().empty());
}

struct WindowCase {
    float width, height;
    bool wide;
};

// The limit is 16:9 itself, not included: 1920 / 1080 is exactly 16:9 and not wide, while 1921 /
// 1080 is just over and wide. The longer side counts, so turning the window changes nothing.
TEST(CommonWideScreen, AWindowLongerThan16By9IsWide) {
    const WindowCase cases[] = {
        {1080, 1920, false}, {1920, 1080, false}, {1080, 2160, true}, {2160, 1080, true},
        {768, 1024, false},  {1440, 3200, true},  {1080, 1921, true},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        engine::testing::Harness::Options options = shell_test::quietOptions();
        options.frameSize = engine::Size(c.width, c.height);
        // The window size is fixed when the harness is built, so each case needs a new one. It is
        // destroyed at the end of the pass, before the next is made.
        engine::testing::Harness harness(options);
        EXPECT_EQ(Common::isWideScreenDevice(), c.wide);
    }
}

}  // namespace
