#pragma once
// What the fuzz targets share: a silent log (a bad input's log line is expected, and
// printing it would slow the run), a headless engine for the targets that draw or run
// actions, and a check that stops the run when a reader breaks a promise it makes.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/base/log.h"
#include "engine/base/ref.h"
#include "engine/scene/scene.h"
#include "engine/testing/harness.h"
#include "engine/testing/temp_folder.h"

#define FUZZ_CHECK(condition)                                                                        \
    do {                                                                                             \
        if (!(condition)) {                                                                          \
            std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
            std::abort();                                                                            \
        }                                                                                            \
    } while (0)

namespace fuzzing {

inline void silenceLog() {
    engine::setLogSink([](engine::LogPriority, const std::string&, const std::string&) {});
}

// The engine booted once for the whole run, with a running empty scene and a folder
// for the input file.
struct Stage {
    explicit Stage(bool rendering = false) : harness(options(rendering)) {
        silenceLog();
        scene = harness.runEmptyScene();
    }
    static engine::testing::Harness::Options options(bool rendering) {
        engine::testing::Harness::Options options;
        options.rendering = rendering;
        return options;
    }
    // Writes the input as the folder's file `name` and returns its absolute path.
    std::string input(const std::string& name, const uint8_t* data, std::size_t size) {
        return folder.write(name, std::string(reinterpret_cast<const char*>(data), size));
    }
    engine::testing::Harness harness;
    engine::testing::TempFolder folder;
    engine::Scene* scene = nullptr;
};

inline std::string text(const uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace fuzzing
