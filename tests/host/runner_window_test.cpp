// The runner in a real window: an X server of its own (Xvfb), a click injected through
// the window system (xdotool), and the frames read back by the runner itself.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/testing/temp_folder.h"
#include "host/runner_pixels.h"
#include "host/runner_process.h"

namespace {

using runner_test::Finished;
using runner_test::Process;

std::string findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        std::string candidate = folder + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

// An X server on a display number it picks itself; it ends with the object.
class VirtualDisplay {
  public:
    // "" when the server cannot start; `why` says what went wrong.
    std::string start(const std::string& logFile, std::string& why) {
        std::string xvfb = findProgram("Xvfb");
        if (xvfb.empty()) {
            why = "no Xvfb on the PATH (Debian's xvfb; tools/install-deps installs it)";
            return "";
        }
        int fds[2];
        if (pipe(fds) != 0) {
            why = "no pipe";
            return "";
        }
        _server = std::make_unique<Process>(
            xvfb,
            std::vector<std::string>{"-displayfd", std::to_string(fds[1]), "-screen", "0", "800x1100x24",
                                     "-nolisten", "tcp"},
            std::map<std::string, std::string>{}, logFile);
        close(fds[1]);
        std::string number;
        pollfd wanted{fds[0], POLLIN, 0};
        // The server writes its number once it listens.
        while (poll(&wanted, 1, 15000) > 0) {
            char c = 0;
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        if (number.empty()) why = "Xvfb did not start: " + runner_test::readFile(logFile);
        return number.empty() ? "" : ":" + number;
    }

  private:
    std::unique_ptr<Process> _server;
};

// Polls until `done` holds or `seconds` pass; the window's frames run on real time.
template <typename Condition>
bool waitFor(Condition done, double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// Oldest first: the names are zero-padded times.
std::vector<std::string> screenshotsIn(const std::string& folder) {
    std::vector<std::string> shots;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == ".png") shots.push_back(entry.path().string());
    std::sort(shots.begin(), shots.end());
    return shots;
}

TEST(RunnerWindow, ShowsTheSplashThenTheWelcomeSceneWhosePlayButtonAClickPressesTowardsTheMap) {
    engine::testing::TempFolder folder;
    VirtualDisplay display;
    std::string why;
    std::string name = display.start(folder / "xvfb.txt", why);
    if (name.empty()) GTEST_SKIP() << "no real-window test: " << why;
    std::string xdotool = findProgram("xdotool");
    ASSERT_FALSE(xdotool.empty()) << "no xdotool on the PATH (tools/install-deps installs it)";

    std::map<std::string, std::string> environment{{"DISPLAY", name},
                                                   {"WAYLAND_DISPLAY", ""},
                                                   {"HOME", folder / "home"},
                                                   {"ORVANE_HOST", ""},
                                                   {"ASAN_OPTIONS", runner_test::runnerAsanOptions()}};
    std::string out = folder / "out", data = folder / "data";
    Process runner(ORVANE_RUNNER,
                   {"--window", "--screenshots", "100", "--seconds", "14", "--out", out, "--data", data},
                   environment, folder / "runner.txt");
    ASSERT_TRUE(runner.started());

    // 14 s leave room for the switch after a late click on a busy machine or under the
    // sanitizers. The click goes to the welcome scene once a frame shows its play button
    // popped in: a click anywhere then presses play.
    std::string shotFolder = out + "/screenshots";
    ASSERT_TRUE(waitFor(
        [&] {
            std::vector<std::string> written = screenshotsIn(shotFolder);
            if (!written.empty()) written.pop_back();  // may be half written
            return !runner.running() ||
                   std::any_of(written.begin(), written.end(), [](const std::string& shot) {
                       return runner_test::lookOf(shot) == runner_test::Look::Welcome &&
                              runner_test::isPlayShown(shot);
                   });
        },
        30))
        << runner_test::readFile(folder / "runner.txt");
    const std::size_t shotsBeforeClick = screenshotsIn(shotFolder).size();
    const int clickX = 100, clickY = 150;
    Finished click = runner_test::run(xdotool,
                                      {"search", "--sync", "--name", "Orvane Game", "mousemove", "--window",
                                       "%1", std::to_string(clickX), std::to_string(clickY), "click", "1"},
                                      environment, folder / "xdotool.txt", 20);
    EXPECT_TRUE(click.exited && click.status == 0) << click.output;

    Finished finished = runner.wait(30);
    ASSERT_TRUE(finished.exited) << finished.output;
    ASSERT_EQ(finished.status, 0) << finished.output;

    std::vector<std::string> shots = screenshotsIn(shotFolder);
    ASSERT_GE(shots.size(), 10u) << finished.output;
    EXPECT_EQ(runner_test::lookOf(shots.front()), runner_test::Look::Splash) << shots.front();
    auto firstWelcome = std::find_if(shots.begin(), shots.end(), [](const std::string& shot) {
        return runner_test::lookOf(shot) == runner_test::Look::Welcome;
    });
    ASSERT_NE(firstWelcome, shots.end()) << "the scene after the splash never showed";
    // Play hides the host's sign-in button at once, and a second later the switch towards
    // the map lays its overlay over the game.
    EXPECT_NE(runner_test::readFile(data + "/cache/host.log").find("action 116: \n"), std::string::npos)
        << "the click did not press play";
    ASSERT_LE(shotsBeforeClick, shots.size());
    auto overlay = std::find_if(shots.begin() + shotsBeforeClick, shots.end(), [](const std::string& shot) {
        return runner_test::lookOf(shot) == runner_test::Look::Switch;
    });
    EXPECT_NE(overlay, shots.end()) << "no switch began after the click";
}

}  // namespace
