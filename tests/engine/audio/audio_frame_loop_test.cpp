// The audio engine runs on the frame clock: sounds end and report from inside a frame.
#include <gtest/gtest.h>

#include "engine/audio/audio_engine.h"
#include "engine/audio/audio_fixtures.h"
#include "engine/testing/harness.h"

namespace engine {
namespace {

TEST(AudioFrameLoop, FinishCallbackArrivesInTheFrameThatReachesTheEnd) {
    testing::Harness harness;
    harness.runEmptyScene();
    testing::TempFolder folder;
    std::string file = writeWav(folder, "half.wav", 0.5);

    int finished = 0;
    int id = AudioEngine::getInstance().play(file);
    ASSERT_GT(id, 0);
    AudioEngine::getInstance().setFinishCallback(id, [&](int, const std::string&) { ++finished; });

    harness.stepFrames(29);
    EXPECT_EQ(finished, 0);
    harness.stepFrames(2);
    EXPECT_EQ(finished, 1);
}

}  // namespace
}  // namespace engine
