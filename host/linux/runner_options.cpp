/*
 * Turns the command line into a RunnerOptions, or into an error text for the first thing it cannot
 * accept. parseRunnerOptions walks the arguments once from left to right, parting options that
 * stand alone from those that take the next argument, and hands sizes and whole numbers to the two
 * strict parsers. Conflicts between options are checked after the walk, so their order on the line
 * does not matter. Values are stored as they are read, so after a false return the options may be
 * half filled and must not be used.
 */
#include "host/linux/runner_options.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The defaults are plain text here: a change to kHeadlessSeconds or kHeadlessScreenshotEveryMs has
// to be repeated by hand.
const char* const kRunnerHelp =
    "Usage: orvane-run [options]   (./run passes its arguments here)\n"
    "\n"
    "Runs the game: in a window when a display can be opened, otherwise headless on a\n"
    "virtual clock (60 frames per simulated second) for 6 seconds, saving a screenshot every\n"
    "half second and at the end. The host's splash picture shows until the game's splash is\n"
    "over (about 3 s), then the welcome scene runs.\n"
    "\n"
    "Options:\n"
    "  --scene N         start at the registered scene N right after start-up, skipping the\n"
    "                    splash (1 welcome, 2 studio, 3 hair, 4 makeup, 5 training, 6 dress-up,\n"
    "                    7 party, 8 mask, 9 voting, 10 match, 11 stage, 12 mystery house, 15 map)\n"
    "  --param TEXT      the parameter handed to that scene (\"1\": the dress-up in party mode;\n"
    "                    the match's result for the map); without it the scene gets none\n"
    "  --data DIR        keep the settings store, the host's cache and its pictures in DIR:\n"
    "                    a fresh game per DIR (default: ~/.local/share/orvane/ for settings,\n"
    "                    ~/.cache/orvane/ for the cache and host.log, ~/Pictures/)\n"
    "  --out DIR         screenshots go to DIR/screenshots/, emptied first (default: out)\n"
    "  --screenshots MS  a screenshot every MS milliseconds of game time, and at the end\n"
    "                    (default: 500 headless, none in a window; 0: none)\n"
    "  --seconds S       stop after S seconds (default: 6 headless, until closed in a window)\n"
    "  --size WxH        the surface in pixels (default: 432x936)\n"
    "  --headless        never open a window\n"
    "  --window          a window or nothing: exit with status 2 when no display opens\n"
    "  --content DIR     the content folder (default: the source tree's content/)\n"
    "  --help            this text\n"
    "  --demo [DIR]      (./run only, before any other option) play the whole game headless\n"
    "                    as its play-through test does and write one picture per step, named\n"
    "                    by scene and step, into DIR (default: out/demo; tools/demo)\n"
    "\n"
    "In a window the mouse is the finger and Escape the back key. Environment: ORVANE_HOST=java\n"
    "runs the Java host class in a JVM; ORVANE_STORE and ORVANE_CHANNEL set the host's answers.\n"
    "Exit status: 0 after a run, 1 when the game cannot start, 2 for a bad command line or a\n"
    "missing display under --window.\n";

namespace {

bool parseSize(const char* text, int& width, int& height) {
    int w = 0, h = 0;
    char rest = 0;
    // rest catches trailing text: "432x936" converts two fields and passes, "432x936px" converts
    // three and "432" one, so both are refused with width and height untouched.
    if (std::sscanf(text, "%dx%d%c", &w, &h, &rest) != 2 || w < 16 || h < 16 || w > 8192 || h > 8192)
        return false;
    width = w;
    height = h;
    return true;
}

bool parseWhole(const char* text, long low, long high, long& out) {
    char* end = nullptr;
    // strtol reports overflow through errno but does not clear it on success, so an old value
    // would reject a good number.
    errno = 0;
    long value = std::strtol(text, &end, 10);
    // end == text refuses an empty argument, *end a tail: "500ms" stops at the m.
    if (errno != 0 || end == text || *end != '\0' || value < low || value > high) return false;
    out = value;
    return true;
}

}  // namespace

bool parseRunnerOptions(int argc, const char* const* argv, RunnerOptions& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        // Decides whether the next argument is consumed. An option with a value needs a place here
        // as well as a branch below, or it is reported as unknown.
        bool takesValue = option == "--content" || option == "--out" || option == "--data" ||
                          option == "--scene" || option == "--param" || option == "--seconds" ||
                          option == "--size" || option == "--screenshots";
        if (!takesValue) {
            if (option == "--help" || option == "-h") {
                // Parsing goes on, so a bad option after --help still ends in an error.
                options.help = true;
            } else if (option == "--headless") {
                options.headless = true;
            } else if (option == "--window") {
                options.window = true;
            } else if (option == "--demo") {
                error = "--demo is played by ./run --demo (tools/demo), not by the runner";
                return false;
            } else {
                error = "unknown option " + option + " (see --help)";
                return false;
            }
            continue;
        }
        if (i + 1 >= argc) {
            error = option + " needs a value (see --help)";
            return false;
        }
        // Taken as it stands, dash or not: "--param -1" hands over "-1", and "--out --headless"
        // names a folder.
        const char* value = argv[++i];
        bool ok = true;
        long whole = 0;
        if (option == "--content" || option == "--out" || option == "--data") {
            ok = *value != '\0';
            (option == "--content" ? options.content
             : option == "--out"   ? options.out
                                   : options.data) = value;
        } else if (option == "--scene") {
            // 0 is refused because it means that no scene was asked for, here and in main. A
            // rejected text leaves whole at 0, which is stored but followed by the error return.
            ok = parseWhole(value, 1, 999, whole);
            options.scene = static_cast<int>(whole);
        } else if (option == "--param") {
            options.parameter = value;
            // An empty text still counts as a given parameter, hence a flag rather than a test of
            // the string.
            options.hasParameter = true;
        } else if (option == "--seconds") {
            char* end = nullptr;
            double seconds = std::strtod(value, &end);
            // strtod also reads "inf" and "nan", which isfinite refuses; the upper limit is one
            // day, 86400 seconds.
            ok =
                end != value && *end == '\0' && std::isfinite(seconds) && seconds > 0 && seconds <= 24 * 3600;
            options.seconds = seconds;
        } else if (option == "--size") {
            ok = parseSize(value, options.width, options.height);
        } else if (option == "--screenshots") {
            // 0 is allowed and turns screenshots off; main takes a negative value as not given.
            ok = parseWhole(value, 0, 3600 * 1000, whole);
            options.screenshotEveryMs = static_cast<int>(whole);
        }
        if (!ok) {
            error = option + " does not take \"" + value + "\" (see --help)";
            return false;
        }
    }
    if (options.headless && options.window) {
        error = "--headless and --window exclude each other";
        return false;
    }
    if (options.hasParameter && options.scene == 0) {
        error = "--param needs --scene";
        return false;
    }
    return true;
}
