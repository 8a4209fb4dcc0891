/*
 * Checks how the runner's command line becomes a RunnerOptions, or a refusal with a message. The
 * tests hand bare flags to a helper that puts a program name in front and calls the parser.
 * Accepted lines are judged by the fields they fill, refused ones by a false result and the exact
 * error text.
 */
#include "host/linux/runner_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The list is taken by value so the program name can be inserted at index 0, where a real argv has
// it, without touching the caller's arguments.
bool parse(std::vector<const char*> arguments, RunnerOptions& options, std::string& error) {
    arguments.insert(arguments.begin(), "orvane-run");
    return parseRunnerOptions(static_cast<int>(arguments.size()), arguments.data(), options, error);
}

TEST(RunnerOptions, FlagsSetWhatTheySay) {
    RunnerOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--scene", "6", "--param", "1", "--data", "/d", "--out", "/o", "--seconds", "2.5",
                       "--size", "300x600", "--screenshots", "0", "--window", "--content", "/c"},
                      options, error))
        << error;
    EXPECT_EQ(options.scene, 6);
    EXPECT_TRUE(options.hasParameter);
    EXPECT_EQ(options.parameter, "1");
    EXPECT_EQ(options.data, "/d");
    EXPECT_EQ(options.out, "/o");
    EXPECT_DOUBLE_EQ(options.seconds, 2.5);
    EXPECT_EQ(options.width, 300);
    EXPECT_EQ(options.height, 600);
    // Zero is an accepted interval, while the table of refused lines below shows that -5 is not.
    EXPECT_EQ(options.screenshotEveryMs, 0);
    EXPECT_TRUE(options.window);
    EXPECT_EQ(options.content, "/c");
}

// hasParameter tells an empty parameter from an absent one, which the parameter text alone could
// not.
TEST(RunnerOptions, AnEmptyParameterIsStillOne) {
    RunnerOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--scene", "15", "--param", ""}, options, error)) << error;
    EXPECT_TRUE(options.hasParameter);
    EXPECT_EQ(options.parameter, "");
}

// Numbers must be used up whole and fit their range: "3x" has a tail, the twenty-digit scene
// overflows, and "8x8" is well formed but refused. The last three cases concern flags that are
// valid words but cannot be used that way, and their messages carry no help hint.
TEST(RunnerOptions, LinesThatCannotRunNameTheirFault) {
    struct Case {
        std::vector<const char*> arguments;
        std::string error;
    } cases[] = {
        {{"--frobnicate"}, "unknown option --frobnicate (see --help)"},
        {{"--scene"}, "--scene needs a value (see --help)"},
        {{"--scene", "0"}, "--scene does not take \"0\" (see --help)"},
        {{"--scene", "3x"}, "--scene does not take \"3x\" (see --help)"},
        {{"--scene", "99999999999999999999"}, "--scene does not take \"99999999999999999999\" (see --help)"},
        {{"--seconds", "nan"}, "--seconds does not take \"nan\" (see --help)"},
        {{"--seconds", "-1"}, "--seconds does not take \"-1\" (see --help)"},
        {{"--size", "300x600x2"}, "--size does not take \"300x600x2\" (see --help)"},
        {{"--size", "8x8"}, "--size does not take \"8x8\" (see --help)"},
        {{"--screenshots", "-5"}, "--screenshots does not take \"-5\" (see --help)"},
        {{"--data", ""}, "--data does not take \"\" (see --help)"},
        {{"--headless", "--window"}, "--headless and --window exclude each other"},
        {{"--param", "1"}, "--param needs --scene"},
        {{"--demo"}, "--demo is played by ./run --demo (tools/demo), not by the runner"},
    };
    for (const auto& c : cases) {
        // Fresh options for each case keep a flag such as --headless from leaking into the next
        // line.
        RunnerOptions options;
        std::string error;
        EXPECT_FALSE(parse(c.arguments, options, error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
