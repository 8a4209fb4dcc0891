#pragma once
// The sink of tests and headless runs: no output, a record of what the engine did.
//
// The record keeps the most recent events only: a headless run (the Java host, `./run`
// without a device) lives as long as the game, and an unbounded log grew with every
// scene switch. When the record is full the oldest quarter goes at once, so recording
// stays cheap and the newest events are always the last ones.

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/audio/audio_sink.h"

namespace engine {

class HeadlessAudioSink : public AudioSink {
  public:
    static constexpr std::size_t kDefaultCapacity = 4096;

    const char* getName() const override { return "headless"; }
    bool needsSamples() const override { return false; }
    void onEvent(const AudioEvent& event) override {
        if (_events.size() >= _capacity) {
            std::size_t drop = std::max<std::size_t>(1, _capacity / 4);
            _events.erase(_events.begin(), _events.begin() + drop);
            _dropped += drop;
        }
        _events.push_back(event);
    }
    void render(const std::vector<const AudioVoice*>&) override { ++_renderCount; }

    // The recorded events, oldest first: at most the capacity.
    const std::vector<AudioEvent>& getEvents() const { return _events; }
    void clearEvents() { _events.clear(); }
    // At least 1; a smaller record drops its oldest events at once.
    void setCapacity(std::size_t capacity) {
        _capacity = std::max<std::size_t>(1, capacity);
        if (_events.size() > _capacity) {
            std::size_t drop = _events.size() - _capacity;
            _events.erase(_events.begin(), _events.begin() + drop);
            _dropped += drop;
        }
    }
    std::size_t getCapacity() const { return _capacity; }
    // Events that left the record to keep it within its capacity, since the sink was made.
    long getDroppedCount() const { return _dropped; }
    // How many ticks reached the sink.
    long getRenderCount() const { return _renderCount; }

  private:
    std::vector<AudioEvent> _events;
    std::size_t _capacity = kDefaultCapacity;
    long _dropped = 0;
    long _renderCount = 0;
};

}  // namespace engine
