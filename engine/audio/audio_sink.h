#pragma once
// Where the engine's voices go: a device (SDL2) or nowhere (headless). The engine keeps
// time, states and volumes; a sink only turns them into output. GL thread only: the
// engine calls a sink from its own calls and from its per-frame tick, never from another
// thread.

#include <vector>

#include "engine/audio/audio_event.h"
#include "engine/audio/audio_voice.h"

namespace engine {

class AudioSink {
  public:
    virtual ~AudioSink() = default;

    virtual const char* getName() const = 0;
    // Whether clips must carry their samples; the headless sink needs their length alone.
    virtual bool needsSamples() const = 0;
    // Every change, in order, right after the engine made it.
    virtual void onEvent(const AudioEvent& event) = 0;
    // Once per tick after positions moved: the live voices, in id order.
    virtual void render(const std::vector<const AudioVoice*>& voices) = 0;
};

}  // namespace engine
