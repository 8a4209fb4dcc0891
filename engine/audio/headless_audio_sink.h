#pragma once
// The sink of tests and headless runs: no output, an event log of everything the engine did.

#include <vector>

#include "engine/audio/audio_sink.h"

namespace engine {

class HeadlessAudioSink : public AudioSink {
  public:
    const char* getName() const override { return "headless"; }
    bool needsSamples() const override { return false; }
    void onEvent(const AudioEvent& event) override { _events.push_back(event); }
    void render(const std::vector<const AudioVoice*>&) override { ++_renderCount; }

    const std::vector<AudioEvent>& getEvents() const { return _events; }
    void clearEvents() { _events.clear(); }
    // How many ticks reached the sink.
    long getRenderCount() const { return _renderCount; }

  private:
    std::vector<AudioEvent> _events;
    long _renderCount = 0;
};

}  // namespace engine
