/*
 * Runs the bridge calls against a DesktopHost and checks what comes back: returned strings and
 * folders, lines in its log file or on the console, and events or callbacks that arrive while
 * frames are stepped. The fixture lets BridgeTest install its fake host first and then puts a
 * DesktopHost in its place, with folders inside the harness's writable folder. Calls go in through
 * the static ZXUtils functions, which turn to the host set last. The configuration tests need
 * neither host nor harness.
 */
#include "toolkit/bridge/desktop_host.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cstdlib>
#include <fstream>

#include "bridge_test_support.h"
#include "engine/testing/log_capture.h"

namespace {

using bridge_test::BridgeTest;

class DesktopHostTest : public BridgeTest {
  protected:
    void SetUp() override {
        BridgeTest::SetUp();
        toolkit::DesktopHost::Config config;
        config.cacheFolder = harness.writableFolder() + "cache";
        config.picturesFolder = harness.writableFolder() + "Pictures";
        config.storeName = "TestStore";
        config.channel = "TestChannel";
        desktop = std::make_shared<toolkit::DesktopHost>(config);
        ZXUtils::setHost(desktop);
    }

    std::string logText() const {
        // A log that was never written reads as an empty string.
        std::ifstream in(desktop->logPath());
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::shared_ptr<toolkit::DesktopHost> desktop;
};

bool isFolder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The language is the part ahead of the first '_', '-', '.' or '@', in lower case, so NL_nl gives
// nl. C, POSIX and an empty locale name no language and fall back to en.
TEST(DesktopHostConfig, TheLanguageComesFromTheLocale) {
    struct Case {
        const char* locale;
        const char* language;
    } cases[] = {
        {"fr_FR.UTF-8", "fr"}, {"de_DE", "de"},   {"C.UTF-8", "en"}, {"POSIX", "en"}, {"", "en"},
        {"pt-BR", "pt"},       {"ja_JP@x", "ja"}, {"NL_nl", "nl"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toolkit::DesktopHost::languageOf(c.locale), c.language) << c.locale;
}

TEST(DesktopHostConfig, SettingsComeFromTheEnvironmentWithDefaults) {
    // The environment belongs to the whole process, so the variables set here are unset again,
    // lest later tests read them.
    setenv("ORVANE_STORE", "Huawei_InTouch", 1);
    unsetenv("ORVANE_CHANNEL");
    setenv("ORVANE_CACHE_DIR", "/tmp/orvane-cache/", 1);
    setenv("LC_ALL", "it_IT.UTF-8", 1);
    auto config = toolkit::DesktopHost::Config::fromEnvironment();
    EXPECT_EQ(config.storeName, "Huawei_InTouch");
    EXPECT_EQ(config.channel, "Google");
    EXPECT_EQ(config.cacheFolder, "/tmp/orvane-cache");
    EXPECT_EQ(config.language, "it");
    unsetenv("ORVANE_STORE");
    unsetenv("ORVANE_CACHE_DIR");
    unsetenv("LC_ALL");
    // With ORVANE_CACHE_DIR unset, the cache folder becomes a subfolder of the general one.
    setenv("XDG_CACHE_HOME", "/tmp/xdg", 1);
    EXPECT_EQ(toolkit::DesktopHost::Config::fromEnvironment().cacheFolder, "/tmp/xdg/orvane");
    EXPECT_EQ(toolkit::DesktopHost::Config::fromEnvironment().storeName, "Google");
    unsetenv("XDG_CACHE_HOME");
}

TEST_F(DesktopHostTest, TheDeviceLanguageIsTheHosts) {
    // The fixture's config sets no language, so this is the default. The answer changes as soon as
    // another host is installed, so it is not remembered from the former one.
    EXPECT_EQ(ZXUtils::getHostDeviceLanguage(), "en");
    auto fake = toolkit::testing::FakeHost::install();
    fake->setDeviceLanguage("fr");
    EXPECT_EQ(ZXUtils::getHostDeviceLanguage(), "fr");
}

TEST_F(DesktopHostTest, TheTemporaryFolderIsMadeUnderTheCacheFolder) {
    std::string folder = ZXUtils::getTemporaryFolderPath();
    EXPECT_EQ(folder, harness.writableFolder() + "cache/tmp/");
    EXPECT_TRUE(isFolder(folder));
    EXPECT_EQ(ZXUtils::getPlatformStoreName(), "TestStore");
    EXPECT_EQ(ZXUtils::getOrvaneChannel(), "TestChannel");
}

// Slashes and leading dots do not survive into the folder's name, so "../../etc" ends as etc
// inside the pictures folder. A name with nothing left of it, such as "..", takes the default
// name.
TEST_F(DesktopHostTest, AlbumsAreFoldersThatAnAlbumNameCannotLeave) {
    std::string pictures = harness.writableFolder() + "Pictures/";
    struct Case {
        const char* album;
        std::string folder;
    } cases[] = {
        {"Prom Queen", pictures + "Prom Queen"},
        {"../../etc", pictures + "etc"},
        {"a/b", pictures + "ab"},
        {"..", pictures + "Orvane"},
        {"", pictures + "Orvane"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZXUtils::callaction_retstr(HostAction::AlbumFolder, c.album), c.folder) << c.album;
        EXPECT_TRUE(isFolder(c.folder)) << c.folder;
    }
}

TEST_F(DesktopHostTest, MailShareRatingAndNotificationsGoToTheLog) {
    ZXUtils::start();
    ZXUtils::sendEMail("a@b", "Hi", "line1\nline2", nullptr);
    ZXUtils::sharePhoto("/p.png", "look", "app");
    ZXUtils::promptForRating(nullptr, "", "market://x", false);
    ZXUtils::addLocalNotification("Come back", 60, 0, nullptr);
    ZXUtils::hideAds();
    // Each record is one line, so a line break in the text is written as a backslash and an n.
    // Null arguments leave empty fields, and the call to hide ads is logged by its action number.
    EXPECT_EQ(logText(),
              "mail: a@b|Hi|line1\\nline2|\n"
              "share: app|/p.png|look\n"
              "rating: ,,market://x,0\n"
              "event: initiativeRate\n"
              "notification: Come back|60.000000|0|\n"
              "action 13: \n");
}

TEST_F(DesktopHostTest, ConsoleLinesNameTheServiceAndQuoteItsText) {
    struct Case {
        int action;
        std::string text;
        std::string line;
    } cases[] = {
        {HostAction::AnalyticsEvent, "gameTime", "analytics \"gameTime\""},
        {HostAction::SplashOver, "", "splash over"},
        {HostAction::MoreGameEventCallback, "", "more-games reports"},
        {HostAction::AddNotification, "Say \"hi\"\nsoon|60", "add notification \"Say \\\"hi\\\"\\nsoon|60\""},
        {HostAction::Message, "hello", "message box \"hello\""},
        {77, "x", "action 77 \"x\""},
    };
    for (const auto& c : cases) {
        // A new capture for each case holds that case's lines alone, so the comparison also shows
        // that one action writes one line.
        engine::testing::LogCapture capture;
        desktop->actionVoid(c.action, c.text);
        EXPECT_EQ(capture.lines(), std::vector<std::string>{"I/Host: " + c.line}) << c.action;
    }
}

TEST_F(DesktopHostTest, FullScreenAdsAndVideosPlayAtOnceAndReportAsFinished) {
    bridge_test::EventRecorder recorder(
        {"qvGetFreeRewardNotif", "qvGetFreeClosedNotif", "qvInterstitialClosedNotif", "qvMoreGameEvent"});
    ZXUtils::start();
    EXPECT_TRUE(ZXUtils::isGetFreeRewardVideoReady("k"));
    EXPECT_TRUE(ZXUtils::playGetFreeRewardVideo("k"));
    EXPECT_TRUE(ZXUtils::isGetFreeUnlocked("k"));
    EXPECT_TRUE(harness.director()->isAnimating());
    ZXUtils::showChartboost(1);
    ZXUtils::showMoreGameDialog("", "");
    harness.stepFrames(10);
    // The reward comes ahead of the close. An empty string here is a Value without text; an event
    // without data would be recorded as "<null>".
    std::vector<bridge_test::RaisedEvent> expected = {
        {"qvGetFreeRewardNotif", "1"}, {"qvGetFreeClosedNotif", ""}, {"qvInterstitialClosedNotif", ""},
        {"qvMoreGameEvent", "show"},   {"qvMoreGameEvent", "close"},
    };
    EXPECT_EQ(recorder.events, expected);
}

TEST_F(DesktopHostTest, DialogsAnswerNoAndTheBackKeyQuits) {
    int calls = 0;
    std::string answer;
    ZXUtils::showMessageYesNo("Reset?", 506, [&](int, const std::string& text) {
        ++calls;
        answer = text;
    });
    // The answer may wait for the next frame, so one is stepped before the calls are counted.
    harness.step();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(answer, "N");
    EXPECT_FALSE(ZXUtils::backPressed());
    ZXUtils::callaction_void(HostAction::Quit, "");
    EXPECT_TRUE(harness.hasEnded());
}

TEST_F(DesktopHostTest, FolderListingsNameRegularFilesWithTheSuffix) {
    std::string folder = harness.writableFolder() + "photos";
    mkdir(folder.c_str(), 0755);
    mkdir((folder + "/dir.png").c_str(), 0755);
    // The folder named like a picture, the hidden file and the other suffix must be left out;
    // b.png is written before a.png, so the expected order shows the sorting.
    for (const char* name : {"b.png", "a.png", ".hidden.png", "c.jpg"})
        std::ofstream(folder + "/" + name) << "x";
    std::vector<std::string> list;
    ZXUtils::getFolderFiles(folder, list, ".png");
    EXPECT_EQ(list, (std::vector<std::string>{folder + "/a.png", folder + "/b.png"}));
    list.clear();
    ZXUtils::getFolderFiles(folder + "/missing", list, ".png");
    EXPECT_TRUE(list.empty());
}

TEST(NoHost, WithoutAJvmTheDefaultHostAnswersNothing) {
    engine::testing::Harness harness;
    ZXUtils::setHost(nullptr);
    int calls = 0;
    ZXUtils::showMessageYesNo("q", 1, [&](int, const std::string&) { ++calls; });
    // The request's type is recorded even though its callback stays uncalled; the questions below
    // get an empty string or false.
    EXPECT_EQ(ZXUtils::getLastActionCallbackType(), HostAction::MessageYesNo);
    ZXUtils::hideAds();
    EXPECT_EQ(ZXUtils::getPlatformStoreName(), "");
    EXPECT_FALSE(ZXUtils::isNetworkAvailable());
    harness.stepFrames(2);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(harness.logContains("no JVM"));
}

}  // namespace
