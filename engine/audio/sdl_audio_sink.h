#pragma once
// The desktop's output: the SDL2 audio device, fed from the GL thread. Each tick the
// sink mixes enough frames to keep about 70 ms queued on the device (SDL_QueueAudio), so
// no code of ours runs on an audio thread; a frame loop that stalls longer than that is
// heard as a gap, while the sounds' clock positions go on.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_sink.h"

namespace engine {

class SdlAudioSink : public AudioSink {
  public:
    // The sink over the default device, or null with the reason in *error.
    static std::unique_ptr<SdlAudioSink> open(std::string* error);
    ~SdlAudioSink() override;

    const char* getName() const override { return "sdl"; }
    bool needsSamples() const override { return true; }
    void onEvent(const AudioEvent&) override {}
    void render(const std::vector<const AudioVoice*>& voices) override;

    int getOutputRate() const { return _mixer.getOutputRate(); }
    // Output frames queued on the device and not yet played.
    int64_t getQueuedFrames() const;

  private:
    SdlAudioSink(uint32_t device, int rate);

    uint32_t _device;
    AudioMixer _mixer;
    std::vector<float> _buffer;
    bool _queueFailed = false;  // logged once; the clock keeps the pacing without output
};

}  // namespace engine
