// Entry of every test program: GoogleTest with the headless harness's hooks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "engine/testing/content_check.h"
#include "engine/testing/harness.h"
#include "engine/testing/test_environment.h"

int main(int argc, char** argv) {
    // Reproducible pixels and local times, and no sound device: set before the GL
    // driver, the C library's time zone or the audio library first read them.
    setenv("LP_NUM_THREADS", "1", 1);
    setenv("TZ", "UTC", 1);
    tzset();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // No shader cache on disk: a run neither reads nor writes the user's cache, and no
    // cache thread is still ending at exit while the leak checker stops and scans threads.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    ::testing::InitGoogleTest(&argc, argv);
    engine::testing::installTestEnvironment();
#ifdef ORVANE_CONTENT_MISSES_FAIL
    engine::testing::setContentMissesFailByDefault(true);
#endif
#ifdef ORVANE_SCREEN_DRAWN_ON_READ
    // Scene play-throughs step thousands of frames and look at a few.
    engine::testing::Harness::setScreenDrawingByDefault(false);
#endif
    return RUN_ALL_TESTS();
}
