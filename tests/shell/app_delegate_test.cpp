/*
 * Runs the app delegate against a fake host and a stepped clock, and checks what a launch, a trip
 * to the background and a return leave behind in settings, search paths, view, sounds and calls to
 * the host. Most tests share a fixture that launches a fresh delegate through the harness and
 * moves time by frames of 1/60 s or by clock jumps. Host answers, the device language and the
 * frame size have to be set before the launch, because the launch acts on them. What the host was
 * asked is then read from its record of calls, which is cleared wherever only later calls count.
 */
#include "shell/app_delegate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/clock.h"
#include "engine/events/event_dispatcher.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/gl_view.h"
#include "engine/platform/settings_store.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "shell/common.h"
#include "shell/config/common_template.h"
#include "shell/config/config_language_setting.h"
#include "shell/config/message_template.h"
#include "shell/design_scale.h"
#include "shell/p_loader.h"
#include "shell/splash_scene.h"
#include "shell_test_support.h"

namespace {

using engine::LanguageType;

// Googletest builds a new fixture for each test, so `app` is a new delegate every time and the
// saved search paths belong to that test alone.
class AppDelegateTest : public shell_test::ShellTest {
  protected:
    // The device language is set first because the launch reads it, and the search paths are
    // copied before the launch can add a language folder to them. The function has to return void
    // for ASSERT_TRUE, which on failure leaves only this function and not the calling test.
    void launch(LanguageType device = LanguageType::ENGLISH) {
        engine::Application::setDeviceLanguage(device);
        searchPathsBefore = engine::FileUtils::getInstance().getSearchPaths();
        ASSERT_TRUE(harness.launch(app));
    }

    std::string message(const std::string& key) {
        const MessageTemplate* row = ConfigDataTemplateXml<MessageTemplate>::Tem(key);
        return row ? row->Text : "<none>";
    }

    // Launched, the launch timer's 2 s gone by, the calls so far forgotten.
    void launchAndSettle(const std::string& store) {
        // The store name is answered before the launch so that the launch already runs under it.
        host->answer(HostAction::StoreName, store);
        launch();
        // 150 frames are 2.5 s, enough to pass the 2 s timer, so a later timer call can only come
        // from something the test does afterwards.
        harness.stepFrames(150);
        host->clearCalls();
    }

    // Away for `ms` and back.
    void leaveFor(int64_t ms) {
        // The clock is moved between the two transitions without stepping a frame, so `ms` counts
        // as time away and not as running time.
        harness.enterBackground();
        harness.advanceClock(ms);
        harness.enterForeground();
    }

    AppDelegate app;
    std::vector<std::string> searchPathsBefore;
};

// ---- language

struct LanguageCase {
    // One device language with the number, name, folder and close-button text expected after
    // launch. The number and the folder are separate expectations: Dutch is stored as 6 and gets
    // "nl-nl/", yet its name is "Default".
    LanguageType device;
    int stored;
    const char* name;
    const char* folder;  // "" for none
    const char* closeText;
};

// Googletest prints a failing parameter through this operator, which tells the cases apart by the
// number of the device language.
std::ostream& operator<<(std::ostream& out, const LanguageCase& c) {
    return out << "device " << static_cast<int>(c.device);
}

// Joins the fixture's helpers with GetParam(), as TEST_P needs both.
class LaunchLanguageTest : public AppDelegateTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(LaunchLanguageTest, TheDeviceLanguageIsStoredAndItsFolderLeadsTheSearchPath) {
    const LanguageCase& c = GetParam();
    launch(c.device);

    EXPECT_EQ(engine::SettingsStore::getInstance().getIntegerForKey("LanguageType", -1), c.stored);
    EXPECT_EQ(ConfigLanguageSetting::instance()->getCurLanguage(), c.stored);
    EXPECT_EQ(ConfigLanguageSetting::instance()->getCurLanguageName(), c.name);
    std::vector<std::string> expected = searchPathsBefore;
    // The folder goes in front of the old paths, since the first match wins in a search. French
    // gives "fr-fr/" followed by the paths from before; a case with "" expects the list unchanged.
    if (*c.folder) expected.insert(expected.begin(), c.folder);
    EXPECT_EQ(engine::FileUtils::getInstance().getSearchPaths(), expected);
    // The message table reads the language folder's copy when the content has one.
    EXPECT_EQ(message("Button:close"), c.closeText);
}

INSTANTIATE_TEST_SUITE_P(
    DeviceLanguages, LaunchLanguageTest,
    ::testing::Values(LanguageCase{LanguageType::CHINESE, 0, "English", "", "Close"},
                      LanguageCase{LanguageType::ENGLISH, 0, "English", "", "Close"},
                      LanguageCase{LanguageType::FRENCH, 2, "French", "fr-fr/", "Fermer"},
                      LanguageCase{LanguageType::DUTCH, 6, "Default", "nl-nl/", "Close"},
                      LanguageCase{LanguageType::JAPANESE, 9, "Japanese", "ja-jp/", "Close"},
                      LanguageCase{LanguageType::ARABIC, 12, "Arabic", "ar-sa/", "Close"}));

TEST_F(AppDelegateTest, AStoredLanguageIsOverwrittenByTheDeviceLanguageAtLaunch) {
    auto& settings = engine::SettingsStore::getInstance();
    // 2 is the number French is stored under, so a launch that kept the stored value would fail
    // all the checks below: the number, the paths and the text.
    settings.setIntegerForKey("LanguageType", 2);
    settings.flush();

    launch(LanguageType::ENGLISH);

    EXPECT_EQ(settings.getIntegerForKey("LanguageType", -1), 0);
    EXPECT_EQ(engine::FileUtils::getInstance().getSearchPaths(), searchPathsBefore);
    EXPECT_EQ(message("Button:close"), "Close");
    // Flushed: a relaunch reads it from the file.
    engine::SettingsStore::destroyInstance();
    EXPECT_EQ(engine::SettingsStore::getInstance().getIntegerForKey("LanguageType", -1), 0);
}

TEST_F(AppDelegateTest, TheHostsDeviceLanguageIsTheOneTheEngineReports) {
    // The engine's own guess (the process locale, here English) gives way to the host's answer.
    host->setDeviceLanguage("fr");
    launch(LanguageType::ENGLISH);

    EXPECT_EQ(engine::Application::getInstance()->getCurrentLanguage(), LanguageType::FRENCH);
    EXPECT_EQ(engine::SettingsStore::getInstance().getIntegerForKey("LanguageType", -1), 2);
    EXPECT_EQ(engine::FileUtils::getInstance().getSearchPaths().front(), "fr-fr/");
    EXPECT_EQ(message("Button:close"), "Fermer");
}

TEST_F(AppDelegateTest, AnUnknownLanguageNumberAddsNoFolderAndSaysSo) {
    // 42 matches none of the numbers in the table above. It is still kept as the current language,
    // while the name falls back to "Default" and no folder is added.
    launch(static_cast<LanguageType>(42));

    EXPECT_EQ(ConfigLanguageSetting::instance()->getCurLanguage(), 42);
    EXPECT_EQ(ConfigLanguageSetting::instance()->getCurLanguageName(), "Default");
    EXPECT_EQ(engine::FileUtils::getInstance().getSearchPaths(), searchPathsBefore);
    EXPECT_TRUE(
        harness.logContains("unknown language number, running with the default texts: 42", "ZXUtils"));
    EXPECT_EQ(message("Button:close"), "Close");
}

// ---- view and frame loop

struct FrameCase {
    // A frame size and the scale factors expected from it. With a 768 x 1663 design, a 1080 x 1920
    // frame scales by the larger of 1080/768 = 1.406 and 1920/1663 = 1.155. The width then fits
    // exactly, and 1920/1.406 = 1365 of the 1663 design units stay visible in height, a factor of
    // about 0.821. For 1080 x 2400 the height decides, and the width factor is about 0.974.
    engine::Size frame;
    float scaleWidth, scaleHeight;
};

std::ostream& operator<<(std::ostream& out, const FrameCase& c) {
    return out << c.frame.width << " x " << c.frame.height;
}

class LaunchFrameTest : public AppDelegateTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(LaunchFrameTest, LaunchSetsTheDesignResolutionTheScaleFactorsAndTheFrameRate) {
    const FrameCase& c = GetParam();
    // The frame size is set before the launch, which picks the design resolution and the factors
    // to suit it.
    harness.view()->setFrameSize(c.frame.width, c.frame.height);
    launch();

    engine::GLView* view = harness.director()->getOpenGLView();
    EXPECT_EQ(view->getDesignResolutionSize(), engine::Size(768, 1663));
    EXPECT_EQ(view->getResolutionPolicy(), engine::ResolutionPolicy::NO_BORDER);
    // The expected factors come from float divisions, so they are compared within a tolerance.
    EXPECT_NEAR(TO_SCALE_WIDTH, c.scaleWidth, 1e-5);
    EXPECT_NEAR(TO_SCALE_HEIGHT, c.scaleHeight, 1e-5);
    EXPECT_DOUBLE_EQ(harness.director()->getAnimationInterval(), 1.0 / 60);
    EXPECT_FALSE(harness.director()->isDisplayStats());
}

// Fill and crop: the axis that scales more is cut, so its factor stays 1.
INSTANTIATE_TEST_SUITE_P(Frames, LaunchFrameTest,
                         ::testing::Values(FrameCase{{768, 1663}, 1, 1},
                                           FrameCase{{1080, 1920}, 1, (1920.0f / (1080.0f / 768)) / 1663},
                                           FrameCase{{1080, 2400}, (1080.0f / (2400.0f / 1663)) / 768, 1}));

TEST_F(AppDelegateTest, TheContextAsksForColourDepthAndStencilBits) {
    // Called directly without a launch, as the attributes can be read back from the application
    // class alone.
    app.initGLContextAttrs();
    engine::GLContextAttrs attrs = engine::Application::getGLContextAttrs();
    EXPECT_EQ(std::vector<int>({attrs.redBits, attrs.greenBits, attrs.blueBits, attrs.alphaBits,
                                attrs.depthBits, attrs.stencilBits}),
              std::vector<int>({8, 8, 8, 8, 24, 8}));
}

// A plain TEST, without the fixture, because the harness brings its own view and this case needs
// none. The clock and the host are therefore set up by hand, and the real clock is put back at the
// end for the tests that follow.
TEST(AppDelegateWithoutView, LaunchMakesTheViewOrvaneGameOfTheDesignSize) {
    engine::Clock::useManual(1704067200000);
    auto host = toolkit::testing::FakeHost::install();
    AppDelegate app;
    // Without this check, a view left by an earlier test could pass for the one the launch makes.
    ASSERT_FALSE(engine::Director::getInstance()->getOpenGLView());

    ASSERT_TRUE(app.applicationDidFinishLaunching());

    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->getViewName(), "Orvane Game");
    EXPECT_EQ(view->getFrameSize(), engine::Size(768, 1663));
    engine::Clock::useReal();
}

TEST_F(AppDelegateTest, TheSplashRunsFirstAndTheLaunchStartsTheBridgeAndItsServices) {
    launch();
    harness.step();

    engine::Scene* running = harness.director()->getRunningScene();
    ASSERT_TRUE(running);
    bool splash = false;
    // The splash is looked for among the children, since it is a node inside the running scene and
    // not the scene itself.
    for (engine::Node* child : running->getChildren())
        splash = splash || dynamic_cast<Splash*>(child) != nullptr;
    EXPECT_TRUE(splash);
    EXPECT_TRUE(ZXUtils::isStarted());
    EXPECT_TRUE(called(HostAction::MoreGameEventCallback));
    EXPECT_TRUE(called(HostAction::ClearNotifications));
    EXPECT_FALSE(ZXUtils::isAdsDisabled());
    EXPECT_TRUE(harness.logContains("applicationDidFinishLaunching: -- APP TARGET Google --", "ZXUtils"));
    // Every "Common:" sound is registered and preloaded, no other.
    EXPECT_GE(ZXUtils::getEffectIndexByKey("button"), 0);
    EXPECT_GE(ZXUtils::getEffectIndexByKey("Common_014"), 0);
    // A negative index means the key is not registered, so this shows that a sound outside the
    // common group was left out.
    EXPECT_LT(ZXUtils::getEffectIndexByKey("bgm_lobby"), 0);
    EXPECT_TRUE(engine::AudioEngine::getInstance().isCached("sound/button.mp3"));
}

// The welcome scene stand-in, under a number no scene of the game takes.
const GameNumber kWelcomeStandIn = static_cast<GameNumber>(62);
// Written by the factory function below and read by the test, which has no other way to reach the
// node that gets created.
engine::Node* g_welcome = nullptr;
engine::Node* createWelcome(void*) {
    g_welcome = engine::Node::create();
    return g_welcome;
}

TEST_F(AppDelegateTest, TheLaunchEndsInTheWelcomeSceneAfterTheSplash) {
    PLoader welcome(kWelcomeStandIn, createWelcome, nullptr);
    Splash::s_welcomeNumber = kWelcomeStandIn;
    launch();

    // 170 frames are about 2.83 s and the 20 after them reach about 3.17 s, so the end of the
    // splash must fall between the two.
    harness.stepFrames(170);
    EXPECT_FALSE(called(HostAction::SplashOver));
    harness.stepFrames(20);
    EXPECT_TRUE(called(HostAction::SplashOver));
    ASSERT_TRUE(g_welcome);
    EXPECT_EQ(g_welcome->getParent(), harness.director()->getRunningScene());
}

TEST_F(AppDelegateTest, TheCommonTableAsksTheHostForItsStoreAndPackageNames) {
    // Both answers are in place before the launch, so the table rows built from them carry the
    // package name for this store.
    host->answer(HostAction::StoreName, "Huawei_Hiapp");
    host->answer(HostAction::Channel, "HUAWEI");
    launch();

    EXPECT_EQ(ConfigDataTemplate<CommonTemplate>::Tem("Google:THIS_APP_STORE_URL")->Value,
              "market://details?id=com.orvane.promsalon.huawei");
    EXPECT_NE(ConfigDataTemplate<CommonTemplate>::Tem("Google:THIS_APP_STORE_URL_LONG")
                  ->Value.find("orvane.example"),
              std::string::npos);
}

// ---- launch timer and stores

TEST_F(AppDelegateTest, TwoSecondsAfterLaunchTheMoreGamesDataAndTheRatingCheckGoToTheHost) {
    launch();
    // The expected texts are built from the loaded table, so the checks hold for whatever address
    // and id the content carries.
    const std::string address = ConfigDataTemplate<CommonTemplate>::Tem("Google:THIS_APP_STORE_URL")->Value;
    const std::string appId = ConfigDataTemplate<CommonTemplate>::Tem("Google:THIS_APP_ID")->Value;

    harness.stepFrames(115);  // 1.92 s
    EXPECT_FALSE(called(HostAction::UpdateMoreGameData));
    // Steps on until the call arrives and returns the time that took. After 1.92 s about 80 ms of
    // the 2 s remain, and the upper bound allows 34 ms more, roughly two frames.
    int64_t ms = msUntil([&] { return called(HostAction::UpdateMoreGameData); }, 500);

    EXPECT_GE(ms, 2000 - 1920);
    EXPECT_LE(ms, 2000 - 1920 + 34);
    EXPECT_EQ(textsOf(HostAction::UpdateMoreGameData), std::vector<std::string>({",1," + appId}));
    EXPECT_EQ(textsOf(HostAction::RatingOnStartup), std::vector<std::string>({",," + address + ",0"}));
    // Another 5 s pass without a second call, so the timer fires once and does not repeat.
    harness.stepFrames(300);
    EXPECT_EQ(host->callsOf(HostAction::UpdateMoreGameData).size(), 1u);
}

TEST_F(AppDelegateTest, OnHuaweiInTouchAdsStayOffAndNeitherTimerSendsAnything) {
    launchAndSettle("Huawei_InTouch");
    EXPECT_TRUE(ZXUtils::isAdsDisabled());

    // 100000 ms is past the 90000 ms limit that restarts the timer for other stores, and 200
    // frames, about 3.3 s, would give it time to fire.
    leaveFor(100000);
    harness.stepFrames(200);

    EXPECT_TRUE(ZXUtils::isAdsDisabled());
    EXPECT_FALSE(called(HostAction::UpdateMoreGameData));
    EXPECT_FALSE(called(HostAction::RatingOnStartup));
    EXPECT_FALSE(called(HostAction::Interstitial));
}

// ---- background and return

TEST_F(AppDelegateTest, GoingToTheBackgroundStopsTheLoopPausesSoundsAndSchedulesTheReminders) {
    launchAndSettle("Google");
    int id = Common::sound.play("Common:title");
    // A valid id is needed here, since the paused and playing checks below follow this one sound.
    ASSERT_GT(id, 0);

    harness.enterBackground();
    EXPECT_FALSE(harness.director()->isAnimating());
    EXPECT_EQ(stateOf(id), engine::AudioState::Paused);
    EXPECT_EQ(host->callsOf(HostAction::AddNotification).size(), 7u);
    // The launch clears notifications as well, but launchAndSettle has dropped that call, so the
    // one seen further down comes from the return.
    EXPECT_FALSE(called(HostAction::ClearNotifications));

    harness.advanceClock(1000);
    harness.enterForeground();
    EXPECT_TRUE(harness.director()->isAnimating());
    EXPECT_EQ(stateOf(id), engine::AudioState::Playing);
    EXPECT_TRUE(called(HostAction::ClearNotifications));
}

// A store and an absence in milliseconds, with what the return should bring: an interstitial, and
// a new run of the 2 s timer. The two are separate because YunOS gets the timer without the
// interstitial.
struct ReturnCase {
    const char* store;
    int64_t away;
    bool interstitial;
    bool timer;
};

std::ostream& operator<<(std::ostream& out, const ReturnCase& c) {
    return out << c.store << " away " << c.away << " ms";
}

class ReturnTest : public AppDelegateTest, public ::testing::WithParamInterface<ReturnCase> {};

TEST_P(ReturnTest, ALongAbsenceShowsTheInterstitialAndRunsTheTimerAgain) {
    const ReturnCase& c = GetParam();
    launchAndSettle(c.store);

    leaveFor(c.away);

    // Comparing the whole list also checks the count: one request with the text "2", or none.
    EXPECT_EQ(textsOf(HostAction::Interstitial),
              c.interstitial ? std::vector<std::string>({"2"}) : std::vector<std::string>());
    // The log line marks an absence that was too short, so it must appear exactly when the timer
    // is not restarted.
    EXPECT_EQ(
        harness.logContains("applicationWillEnterForeground: session resume less than: 90000", "ZXUtils"),
        !c.timer);
    EXPECT_TRUE(called(HostAction::ClearNotifications));
    // 115 frames stop just short of 2 s and 10 more reach about 2.08 s, so a restarted timer has
    // to fire in between.
    harness.stepFrames(115);
    EXPECT_FALSE(called(HostAction::UpdateMoreGameData));
    harness.stepFrames(10);
    EXPECT_EQ(called(HostAction::UpdateMoreGameData), c.timer);
    EXPECT_EQ(called(HostAction::RatingOnStartup), c.timer);
}

// The limit includes its own value: 90000 ms away counts as long and 89999 ms as short. Both
// stores are tried on each side of it.
INSTANTIATE_TEST_SUITE_P(Absences, ReturnTest,
                         ::testing::Values(ReturnCase{"Google", 90000, true, true},
                                           ReturnCase{"Google", 89999, false, false},
                                           ReturnCase{"Google", 600000, true, true},
                                           ReturnCase{"YunOS", 90000, false, true},
                                           ReturnCase{"YunOS", 89999, false, false}));

TEST_F(AppDelegateTest, AResumeWhileTheHandlerWaitsRestartsItsTwoSeconds) {
    launchAndSettle("Google");
    leaveFor(90000);
    // One second into the wait, the second absence begins.
    harness.stepFrames(60);
    leaveFor(90000);

    // 100 frames after the second return are 160 after the first, about 2.67 s, so a wait still
    // counted from the first would have fired by now. At 125 frames, about 2.08 s, the restarted
    // one has, and the count of 1 shows that the first was replaced and not added to.
    harness.stepFrames(100);
    EXPECT_FALSE(called(HostAction::UpdateMoreGameData));
    harness.stepFrames(25);
    EXPECT_EQ(host->callsOf(HostAction::UpdateMoreGameData).size(), 1u);
}

// ---- more-games events

TEST_F(AppDelegateTest, MoreGamesEventsPlayTheirSounds) {
    struct Case {
        const char* text;
        std::vector<std::string> played;
    };
    // "open" and the empty text are expected to play nothing, which shows that a text without a
    // sound is passed over.
    const Case cases[] = {
        {"show", {"sound/popup.mp3"}},
        {"close", {"sound/close.mp3"}},
        {"selected", {"sound/button.mp3"}},
        {"open", {}},
        {"", {}},
    };
    launch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Clears the sounds of the previous case, so each comparison sees only what its own event
        // played.
        clearAudioEvents();
        harness.dispatchCustomEvent("qvMoreGameEvent", const_cast<char*>(c.text));
        EXPECT_EQ(playedFiles(), c.played);
    }
    clearAudioEvents();
    // An event may come without any text, and the listener has to take the null pointer and stay
    // silent.
    harness.dispatchCustomEvent("qvMoreGameEvent", nullptr);
    EXPECT_TRUE(playedFiles().empty());
}

TEST_F(AppDelegateTest, TheHostsMoreGamesReportReachesTheListener) {
    launch();
    clearAudioEvents();
    // Here the event starts as a host report and not as a direct dispatch, so the whole way to the
    // listener is covered. It should end in the same sound as "show", and 12 frames, 0.2 s, are
    // allowed for it.
    host->report(0, "", HostAction::MoreGameShown);
    harness.stepFrames(12);
    EXPECT_EQ(playedFiles(), std::vector<std::string>({"sound/popup.mp3"}));
}

}  // namespace
