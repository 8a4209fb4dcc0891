#pragma once
// The desktop runner's command line. `orvane-run --help` prints kRunnerHelp; parsing
// never exits, so a caller decides what a bad line costs (the runner: exit status 2).

#include <string>

struct RunnerOptions {
    std::string content;        // the content folder; empty: the tree's own
    std::string out = "out";    // screenshots go to <out>/screenshots/
    std::string data;           // settings, the host's cache and pictures; empty: the user's folders
    int scene = 0;              // 0: the splash, then the welcome scene
    std::string parameter;      // handed to the scene of `scene` as a C string
    bool hasParameter = false;  // a scene without one gets a null parameter
    double seconds = -1;        // -1: until the window closes (headless: kHeadlessSeconds)
    int width = 432;
    int height = 936;
    bool headless = false;
    bool window = false;         // a window or nothing: no display is an error
    int screenshotEveryMs = -1;  // -1: every 500 ms headless, none in a window; 0: none
    bool help = false;
};

constexpr double kHeadlessSeconds = 6;
constexpr int kHeadlessScreenshotEveryMs = 500;

extern const char* const kRunnerHelp;

// False with a one-line reason (naming the option) when the line cannot be run.
bool parseRunnerOptions(int argc, const char* const* argv, RunnerOptions& options, std::string& error);
