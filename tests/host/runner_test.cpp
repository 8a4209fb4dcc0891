// The desktop runner as a person meets it: the built orvane-run in a process of its own,
// judged by its exit status, what it says and the screenshots it leaves.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/render/image.h"
#include "engine/testing/temp_folder.h"
#include "host/runner_pixels.h"
#include "host/runner_process.h"

namespace {

using runner_test::Finished;

// A run with its own home, data and output folders, never a display unless asked.
struct RunnerRun {
    engine::testing::TempFolder folder;
    // An empty value makes Process remove the variable, so the display and folders of whoever runs
    // the tests do not reach the runner.
    std::map<std::string, std::string> environment{
        {"DISPLAY", ""},          {"WAYLAND_DISPLAY", ""},     {"XDG_CACHE_HOME", ""},
        {"ORVANE_CACHE_DIR", ""}, {"ORVANE_PICTURES_DIR", ""}, {"XDG_PICTURES_DIR", ""},
        {"ORVANE_HOST", ""}};

    RunnerRun() {
        environment["HOME"] = folder / "home";
        environment["ASAN_OPTIONS"] = runner_test::runnerAsanOptions();
    }

    std::string out() const { return folder / "out"; }
    std::string data() const { return folder / "data"; }
    std::string screenshot(const std::string& name) const { return out() + "/screenshots/" + name; }

    // Each call truncates the same output.txt, so the text of an earlier run lives on only in the
    // Finished it returned. A run still going after `seconds` is killed and comes back with exited
    // false, which is why the tests assert exited before they look at the status.
    Finished operator()(std::vector<std::string> arguments, double seconds = 60) const {
        return runner_test::run(ORVANE_RUNNER, arguments, environment, folder / "output.txt", seconds);
    }
};

// True for a folder as well as a file; false also when stat fails for another reason, such as a
// parent that cannot be searched.
bool exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

TEST(RunnerHeadless, TheFirstScreenshotsShowTheSplashPictureThenTheWelcomeScene) {
    RunnerRun run;
    Finished finished = run({"--out", run.out(), "--data", run.data(), "--seconds", "4"});

    ASSERT_TRUE(finished.exited) << finished.output;
    EXPECT_EQ(finished.status, 0) << finished.output;
    // Four seconds at a picture each 500 ms make eight, the one at 4000 ms included.
    EXPECT_NE(finished.output.find("screenshots: " + run.out() + "/screenshots/ (8)"), std::string::npos)
        << finished.output;
    // The splash gives way at 3 s, so the pictures at 2500 and 3500 ms stand on either side of the
    // change.
    struct Shot {
        const char* name;
        runner_test::Look look;
    } shots[] = {
        {"t0000500ms.png", runner_test::Look::Splash},
        {"t0002500ms.png", runner_test::Look::Splash},
        {"t0003500ms.png", runner_test::Look::Welcome},
        {"t0004000ms.png", runner_test::Look::Welcome},
    };
    for (const auto& shot : shots)
        EXPECT_EQ(runner_test::lookOf(run.screenshot(shot.name)), shot.look) << shot.name;
    // The newline right after the colon and space means that the action was logged with an empty
    // text.
    EXPECT_NE(runner_test::readFile(run.data() + "/cache/host.log").find("action 14: \n"), std::string::npos);
}

TEST(RunnerHeadless, EveryFrameShowsTheSplashPictureOrTheSceneAfterItNeverTheEmptySplashScene) {
    RunnerRun run;
    // A picture each 16 ms over 3.3 s comes to about 206, which leaves some slack above the 190
    // asked for below.
    Finished finished = run({"--out", run.out(), "--data", run.data(), "--seconds", "3.3", "--screenshots",
                             "16", "--size", "144x312"});
    ASSERT_TRUE(finished.exited) << finished.output;
    ASSERT_EQ(finished.status, 0) << finished.output;

    std::vector<std::string> shots;
    for (const auto& entry : std::filesystem::directory_iterator(run.out() + "/screenshots"))
        shots.push_back(entry.path().filename().string());
    // A directory is listed in no particular order; the names are zero-padded times, so sorting
    // them puts the frames in the order they were drawn.
    std::sort(shots.begin(), shots.end());
    ASSERT_GT(shots.size(), 190u);
    std::string looks;  // one letter a frame: S splash, W welcome, ? anything else
    for (const auto& shot : shots) {
        runner_test::Look look = runner_test::lookOf(run.screenshot(shot));
        looks += look == runner_test::Look::Splash ? 'S' : look == runner_test::Look::Welcome ? 'W' : '?';
    }
    std::size_t firstWelcome = looks.find('W');
    ASSERT_NE(firstWelcome, std::string::npos) << looks;
    // Everything before the first W must be S and everything from it on must be W. With "SS?WW"
    // the first W is at 3 and the expected text is "SSSWW", so one odd frame fails, and so does a
    // splash that comes back later. The whole string is compared so that a failure shows where it
    // went wrong.
    EXPECT_EQ(looks, std::string(firstWelcome, 'S') + std::string(looks.size() - firstWelcome, 'W'));
    // Comparing the names as text compares the times, again thanks to the zero padding.
    EXPECT_GE(shots[firstWelcome], "t0003000ms.png") << "the picture stays for the splash's 3 s";
}

TEST(RunnerHeadless, ASceneNumberStartsThereAtOnceWithoutTheSplash) {
    RunnerRun run;
    Finished finished = run({"--out", run.out(), "--data", run.data(), "--seconds", "1", "--scene", "1"});

    ASSERT_TRUE(finished.exited) << finished.output;
    EXPECT_EQ(finished.status, 0) << finished.output;
    EXPECT_EQ(runner_test::lookOf(run.screenshot("t0000500ms.png")), runner_test::Look::Welcome);
    // The counterpart of the first test, which finds this action in the log after a splash.
    EXPECT_EQ(runner_test::readFile(run.data() + "/cache/host.log").find("action 14:"), std::string::npos)
        << "no splash ran, so none was reported over";
}

// The welcome scene loads the saved game at the game's real start; a scene started directly
// gets it from the runner, so the dress-up heroine is dressed from the loaded look.
TEST(RunnerHeadless, ASceneStartedDirectlyStartsOnTheLoadedGame) {
    RunnerRun run;
    Finished finished = run({"--out", run.out(), "--data", run.data(), "--seconds", "1", "--scene", "6"});

    ASSERT_TRUE(finished.exited) << finished.output;
    EXPECT_EQ(finished.status, 0) << finished.output;
    // The picture at 1000 ms is the last one of this one-second run.
    EXPECT_TRUE(runner_test::isHeroineDressed(run.screenshot("t0001000ms.png")));
}

TEST(RunnerHeadless, ADataFolderHoldsTheSettingsAndTheHostsFilesAndNothingGoesHome) {
    RunnerRun run;
    Finished finished = run({"--out", run.out(), "--data", run.data(), "--seconds", "0.5"});

    ASSERT_TRUE(finished.exited) << finished.output;
    EXPECT_EQ(finished.status, 0) << finished.output;
    EXPECT_TRUE(exists(run.data() + "/settings.xml"));
    EXPECT_TRUE(exists(run.data() + "/cache/host.log"));
    // RunnerRun only names this folder in HOME and does not create it, so its mere existence would
    // show that the run wrote there.
    EXPECT_FALSE(exists(run.folder / "home")) << "a run with --data writes nothing to the home folder";
}

TEST(RunnerCommandLine, HelpListsEveryFlag) {
    RunnerRun run;
    Finished finished = run({"--help"});

    ASSERT_TRUE(finished.exited);
    EXPECT_EQ(finished.status, 0);
    for (const char* flag :
         {"--scene N", "--param TEXT", "--data DIR", "--out DIR", "--screenshots MS", "--seconds S",
          "--size WxH", "--headless", "--window", "--content DIR", "--help"})
        EXPECT_NE(finished.output.find(flag), std::string::npos) << flag;
    EXPECT_NE(finished.output.find("~/.local/share/orvane/"), std::string::npos) << "where settings go";
}

TEST(RunnerCommandLine, ALineThatCannotRunEndsWithStatus2AndSaysWhy) {
    struct Case {
        std::vector<std::string> arguments;
        // Looked for anywhere in the output, so it may be just the start of a line: "(registered:
        // 1" leaves the rest of the list of scenes open.
        std::string said;
    } cases[] = {
        {{"--bogus"}, "orvane-run: unknown option --bogus (see --help)"},
        {{"--scene", "13"}, "orvane-run: no scene is registered as 13 (registered: 1"},
        {{"--content", "/no/such/folder"}, "orvane-run: no content folder /no/such/folder"},
    };
    for (const auto& c : cases) {
        RunnerRun run;
        std::vector<std::string> arguments = c.arguments;
        // Every case gets its own folders as well, so a line that runs after all still writes
        // inside the temporary folder.
        arguments.insert(arguments.end(), {"--out", run.out(), "--data", run.data()});
        Finished finished = run(arguments);
        ASSERT_TRUE(finished.exited) << c.said;
        EXPECT_EQ(finished.status, 2) << c.said;
        EXPECT_NE(finished.output.find(c.said), std::string::npos) << finished.output;
    }
}

// A display name that no server answers on this machine.
std::string absentDisplay() {
    // A local X server for display N listens on the socket /tmp/.X11-unix/XN, so a number without
    // that file has no local server. If X99 exists and X100 does not, the result is ":100".
    for (int number = 99; number < 200; ++number)
        if (!exists("/tmp/.X11-unix/X" + std::to_string(number))) return ":" + std::to_string(number);
    // All of 99 to 199 are taken. RunnerRun would then start the runner with no DISPLAY at all,
    // and the tests that expect a display's name in the message would fail.
    return "";
}

TEST(RunnerDisplay, ADisplayThatCannotBeOpenedIsSaidAndTheRunGoesOnHeadless) {
    RunnerRun run;
    run.environment["DISPLAY"] = absentDisplay();
    // The deadline turns a runner that waits on a window for ever into a failed assertion.
    Finished finished = run({"--out", run.out(), "--data", run.data(), "--seconds", "1"}, 30);

    ASSERT_TRUE(finished.exited) << "no invisible run for ever: " << finished.output;
    EXPECT_EQ(finished.status, 0) << finished.output;
    EXPECT_NE(finished.output.find("orvane-run: DISPLAY=" + run.environment["DISPLAY"] +
                                   " cannot be opened; running headless instead"),
              std::string::npos)
        << finished.output;
    // One second in, the splash still has two to go, so this picture proves that the headless run
    // really draws.
    EXPECT_EQ(runner_test::lookOf(run.screenshot("t0001000ms.png")), runner_test::Look::Splash);
}

TEST(RunnerDisplay, UnderWindowADisplayThatCannotBeOpenedEndsWithStatus2) {
    struct Case {
        std::string display;
        std::string said;
    } cases[] = {
        {absentDisplay(),
         "orvane-run: --window asks for a window, but DISPLAY=" + absentDisplay() + " cannot be opened"},
        {"", "orvane-run: --window asks for a window, but no display is set (DISPLAY)"},
    };
    for (const auto& c : cases) {
        RunnerRun run;
        run.environment["DISPLAY"] = c.display;
        Finished finished = run({"--window", "--out", run.out(), "--data", run.data()}, 30);
        ASSERT_TRUE(finished.exited) << finished.output;
        EXPECT_EQ(finished.status, 2) << finished.output;
        EXPECT_NE(finished.output.find(c.said), std::string::npos) << finished.output;
    }
}

}  // namespace
