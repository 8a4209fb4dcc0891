/*
 * Runs the audio engine against a real device path and checks which sink it ends up with. The
 * chosen output is set first, then the engine instance is created and picks its sink from that
 * choice, falling back to the headless one if no device opens. Clips are decoded to samples for a
 * device, while headless play keeps just their length. A manual clock drives the ends of sounds,
 * so the tests do not wait for playback.
 */
#include "engine/audio/sdl_audio_sink.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/audio_engine.h"
#include "engine/audio/audio_fixtures.h"
#include "engine/base/clock.h"
#include "engine/base/state_reset.h"

namespace engine {
namespace {

// Tests run with SDL's dummy audio driver (a device that plays into nothing), so the device
// path opens without sound hardware. The driver variable is swapped to test the fallback.
class SdlAudioSinkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // An unset variable and an empty one are different states, so the flag is kept beside the
        // text. The text is copied because a later setenv may invalidate the pointer.
        const char* driver = std::getenv("SDL_AUDIODRIVER");
        _driver = driver ? driver : "";
        _hadDriver = driver != nullptr;
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        Clock::useManual(1'000'000);
    }
    void TearDown() override {
        // The engine is destroyed before the environment and the clock are put back, so it is torn
        // down under the same conditions it ran in.
        AudioEngine::destroyInstance();
        if (_hadDriver)
            setenv("SDL_AUDIODRIVER", _driver.c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
        Clock::useReal();
    }

    testing::TempFolder folder;
    testing::LogCapture logs;

  private:
    std::string _driver;
    bool _hadDriver = false;
};

TEST_F(SdlAudioSinkTest, DeviceOutputPlaysDecodedSamplesIntoTheDeviceQueue) {
    AudioEngine::setPreferredOutput(AudioOutput::Device);
    AudioEngine& engine = AudioEngine::getInstance();
    ASSERT_STREQ(engine.getSink().getName(), "sdl");
    EXPECT_EQ(engine.getHeadlessSink(), nullptr);
    // The cast is unchecked; the name assertion above stops the test first if the engine fell back
    // to another sink.
    auto& sink = static_cast<SdlAudioSink&>(engine.getSink());

    std::string file = writeWav(folder, "a.wav", 1.0, 22050);
    int id = engine.play(file, false, 0.5f);
    ASSERT_GT(id, 0);
    ASSERT_NE(engine.getCachedClip(file), nullptr);
    EXPECT_TRUE(engine.getCachedClip(file)->hasSamples())
        << "a device needs the samples, not only the length";
    Clock::advanceMs(16);
    // The tick after play is what hands mixed frames to the device, so the queue is checked after
    // it.
    engine.tick(0.016f);
    EXPECT_GT(sink.getQueuedFrames(), 0);

    // The clock, not the device, decides the end, exactly as headless.
    int calls = 0;
    engine.setFinishCallback(id, [&](int, const std::string&) { ++calls; });
    // With the 16 ms above this makes 1000 ms, the full length of the one-second file, so the
    // sound ends on this tick even though the tick's own delta is zero.
    Clock::advanceMs(984);
    engine.tick(0.0f);
    EXPECT_EQ(calls, 1);
}

TEST_F(SdlAudioSinkTest, NoDeviceFallsBackToTheHeadlessSinkWithALogLine) {
    // SDL finds no driver by this name, so opening the device fails. The request for device output
    // must then still yield an engine that plays and returns valid ids.
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    AudioEngine::setPreferredOutput(AudioOutput::Device);
    AudioEngine& engine = AudioEngine::getInstance();
    EXPECT_STREQ(engine.getSink().getName(), "headless");
    EXPECT_NE(engine.getHeadlessSink(), nullptr);
    EXPECT_EQ(logs.count({"AudioEngine", "no audio device"}), 1) << ::testing::PrintToString(logs.lines());
    std::string file = writeWav(folder, "a.wav", 1.0);
    EXPECT_GT(engine.play(file), 0);
    EXPECT_FALSE(engine.getCachedClip(file)->hasSamples()) << "headless needs only the length";
}

TEST_F(SdlAudioSinkTest, ResetBetweenTestsDropsTheEngineAndTheDeviceChoice) {
    EXPECT_EQ(AudioEngine::getPreferredOutput(), AudioOutput::Headless);
    AudioEngine::setPreferredOutput(AudioOutput::Device);
    AudioEngine::getInstance().play(writeWav(folder, "a.wav", 1.0));
    // The dummy driver is still available here, so the headless sink of the next instance comes
    // from the reset choice and not from a failed device.
    resetProcessState();
    EXPECT_EQ(AudioEngine::getExistingInstance(), nullptr);
    EXPECT_EQ(AudioEngine::getPreferredOutput(), AudioOutput::Headless);
    EXPECT_STREQ(AudioEngine::getInstance().getSink().getName(), "headless");
}

}  // namespace
}  // namespace engine
