// The Java host class and the C++ desktop host answer alike: same text answers, same log
// lines, same reports, so a run without a JVM behaves as one with it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <fstream>

#include "engine/events/event_custom.h"
#include "engine/events/event_dispatcher.h"
#include "engine/events/event_listener_custom.h"
#include "engine/platform/file_utils.h"
#include "engine/scene/director.h"
#include "engine/testing/harness.h"
#include "toolkit/bridge/desktop_host.h"
#include "toolkit/bridge/host_actions.h"
#include "toolkit/bridge/jni_host.h"
#include "toolkit/bridge/zx_utils.h"

namespace {

// Holds both hosts over one cache folder and one pictures folder, so that answers containing paths
// can be compared as plain text and both hosts' log lines end up in the same file.
class HostsAlike : public ::testing::Test {
  protected:
    void SetUp() override {
        // A process can start a JVM once and every test here starts its own, so each needs a fresh
        // process; in a shared one the tests after the first are skipped.
        if (toolkit::JniHost::javaVM()) GTEST_SKIP() << "a JVM runs in this process already";
        engine::FileUtils::getInstance().setWritablePath(harness.writableFolder());
        harness.runEmptyScene();
        toolkit::DesktopHost::Config config;
        config.cacheFolder = harness.writableFolder() + "cache";
        config.picturesFolder = harness.writableFolder() + "Pictures";
        config.storeName = "Google";
        config.channel = "Google";
        desktop = std::make_shared<toolkit::DesktopHost>(config);
        // The Java host gets its folders as system properties. They must name the same paths as
        // the desktop config, or the path answers and the shared log would differ.
        ASSERT_TRUE(toolkit::JniHost::createJavaVM(
            ORVANE_HOST_JAR,
            {"-Dorvane.cache=" + config.cacheFolder, "-Dorvane.pictures=" + config.picturesFolder}));
    }

    // Reads the whole log through the desktop host's path, which also covers the Java host's
    // lines, then deletes the file.
    std::string takeLog() {
        std::string path = desktop->logPath();
        std::ifstream in(path);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::remove(path.c_str());
        return text;
    }

    engine::testing::Harness harness;
    std::shared_ptr<toolkit::DesktopHost> desktop;
    toolkit::JniHost java;
};

// Asks both hosts for every action number from 0 to 130, so numbers without a name in HostAction
// must be answered alike too.
TEST_F(HostsAlike, EveryTextActionGetsTheSameAnswer) {
    std::string photos = harness.writableFolder() + "photos";
    mkdir(photos.c_str(), 0755);
    // The names are created out of order, with a dot file and another extension among them, to
    // exercise both the sorting and the filtering of the listing.
    for (const char* name : {"2.png", "1.png", ".x.png", "3.jpg"})
        std::ofstream(photos + "/" + name) << "x";
    for (int action = 0; action <= 130; ++action) {
        // Two actions get a text that suits them: a folder name with a parent step in it, and a
        // folder and suffix joined by a bar. The others share one arbitrary key.
        std::string text = action == HostAction::AlbumFolder  ? "Prom/../Album"
                           : action == HostAction::ListFolder ? photos + "|.png"
                                                              : "some key";
        // Comparing for equality would fail whenever the second changes between the two calls.
        // Bracketing allows it: 100, 101, 101 passes, while a Java clock counting from another
        // start does not.
        if (action == HostAction::SystemUptime) {
            // Whole seconds of a running clock: the Java answer lies between two desktop ones.
            long before = std::stol(desktop->actionReturnString(action, text));
            long javas = std::stol(java.actionReturnString(action, text));
            long after = std::stol(desktop->actionReturnString(action, text));
            EXPECT_LE(before, javas);
            EXPECT_LE(javas, after);
            continue;
        }
        EXPECT_EQ(java.actionReturnString(action, text), desktop->actionReturnString(action, text)) << action;
    }
    // The loop only proves that the hosts agree. These two fixed answers also catch both being
    // wrong in the same way.
    EXPECT_EQ(desktop->actionReturnString(HostAction::ListFolder, photos + "|.png"), "1.png|2.png|");
    EXPECT_EQ(desktop->actionReturnString(HostAction::TemporaryFolder, ""),
              harness.writableFolder() + "cache/tmp/");
}

TEST_F(HostsAlike, EveryCallIsLoggedTheSameWay) {
    struct Call {
        bool callback;
        int action;
        std::string text;
    } calls[] = {
        {false, HostAction::SendEMail, "a@b|Hi|two\nlines \\ here|"},
        {false, HostAction::SharePhoto, "id|/p.png|text"},
        {false, HostAction::RatingOnStartup, ",,url,0"},
        {false, HostAction::AddNotification, "Come back|60.000000|0|"},
        {false, HostAction::AlbumAdd, "/pics/a.png"},
        {false, HostAction::AnalyticsEvent, "gameIn,P001Welcome"},
        {false, HostAction::HideBanner, ""},
        {true, HostAction::Message, "hello \xf0\x9f\x98\x80"},
        {true, HostAction::TalkingStartRecord, "1.000000"},
    };
    // The Java host makes all its calls before the desktop host starts, so the log is one full run
    // followed by the other.
    for (auto* host :
         {static_cast<toolkit::HostBridge*>(&java), static_cast<toolkit::HostBridge*>(desktop.get())}) {
        for (const auto& c : calls) {
            if (c.callback) {
                host->actionVoidCallback(c.action, 1, c.text);
            } else {
                host->actionVoid(c.action, c.text);
            }
        }
    }
    std::string both = takeLog();
    // Equal runs split exactly in the middle. If one host writes even one character more, the
    // halves differ and the comparison fails.
    std::size_t half = both.size() / 2;
    EXPECT_EQ(both.substr(0, half), both.substr(half));
    // A line break inside a text is logged as a backslash and n, and a backslash is doubled, so an
    // entry stays on one line. With no line break in the log, npos + 1 wraps to 0 and the empty
    // text fails the comparison.
    EXPECT_EQ(both.substr(0, both.find('\n') + 1), "mail: a@b|Hi|two\\nlines \\\\ here|\n");
}

// What the library sees of a host's reports, as one line per outcome.
std::vector<std::string> reportOutcomes(engine::testing::Harness& harness) {
    std::vector<std::string> outcomes;
    auto* dispatcher = harness.director()->getEventDispatcher();
    std::vector<engine::EventListenerCustom*> listeners;
    for (const char* name :
         {"qvGetFreeRewardNotif", "qvGetFreeClosedNotif", "qvInterstitialClosedNotif", "qvMoreGameEvent"}) {
        // The name is captured by value because the loop variable changes each turn; outcomes is
        // captured by reference and shared with the replies, which keeps everything in order of
        // arrival.
        listeners.push_back(dispatcher->addCustomEventListener(name, [&outcomes, name](engine::EventCustom*) {
            outcomes.push_back(std::string("event ") + name);
        }));
    }
    auto reply = [&outcomes](int result, const std::string& text) {
        outcomes.push_back("reply " + std::to_string(result) + " " + text);
    };
    // ZXUtils keeps its state across calls, so each run resets it first to give both hosts the
    // same starting point.
    ZXUtils::resetState();
    ZXUtils::start();
    ZXUtils::playGetFreeRewardVideo("k");
    // Read before any frame is stepped: the expected list has "watched" ahead of the reward event,
    // so the unlock must show as soon as the call returns.
    outcomes.push_back(ZXUtils::isGetFreeUnlocked("k") ? "watched" : "not watched");
    ZXUtils::showChartboost(1);
    ZXUtils::showMoreGameDialog("", "");
    harness.stepFrames(10);
    // Each question is followed by two frames before the next is asked, so that replies delivered
    // on a later frame still land in the order of the questions.
    for (auto ask : {std::function<void()>([&] { ZXUtils::showMessageYesNo("q", 1, reply); }),
                     std::function<void()>([&] { ZXUtils::showMessage3Button("q", 2, reply); }),
                     std::function<void()>([&] { ZXUtils::selectPhotoFromDeviceAlbum(3, reply, false); }),
                     std::function<void()>([&] { ZXUtils::playVideo("m.mp4", reply, nullptr, {}, {}); }),
                     std::function<void()>([&] { ZXUtils::talkingStartPlayLast(1, 4, reply); })}) {
        ask();
        harness.stepFrames(2);
    }
    // The listeners refer to the local outcomes, so they must be gone before it is returned; left
    // in place, they would also fire during the second run.
    for (auto* listener : listeners)
        dispatcher->removeEventListener(listener);
    return outcomes;
}

TEST_F(HostsAlike, ReportsAreTheSame) {
    ZXUtils::setHost(desktop);
    std::vector<std::string> fromDesktop = reportOutcomes(harness);
    ZXUtils::setHost(std::make_shared<toolkit::JniHost>());
    std::vector<std::string> fromJava = reportOutcomes(harness);
    EXPECT_EQ(fromJava, fromDesktop);
    std::vector<std::string> expected = {
        "watched",
        "event qvGetFreeRewardNotif",
        "event qvGetFreeClosedNotif",
        "event qvInterstitialClosedNotif",
        "event qvMoreGameEvent",
        "event qvMoreGameEvent",
        "reply 0 N",
        "reply 0 ",
        "reply 0 ",
        "reply 1 ",
    };
    // Agreement alone would hold if neither host reported anything, so the list is pinned too. It
    // has four replies to five questions: one question stays unanswered on both hosts.
    EXPECT_EQ(fromDesktop, expected);

    // The Java host is still the one set here, so this quit travels through JNI before it ends the
    // harness.
    ZXUtils::callaction_void(HostAction::Quit, "");
    EXPECT_TRUE(harness.hasEnded());
}

}  // namespace
