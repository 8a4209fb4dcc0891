#pragma once
// One playing sound as the engine keeps it. The engine owns every voice; sinks only read
// them. Play time is measured on the engine clock for every sink, so a sound ends after
// its length whether or not a device consumes its samples.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"

namespace engine {

// As the game reads them: -1 error or an id the engine does not know, 0 initialising,
// 1 playing, 2 paused. A new sound is playing at once; nothing stays in Initialising.
enum class AudioState { Error = -1, Initialising = 0, Playing = 1, Paused = 2 };

using AudioFinishCallback = std::function<void(int id, const std::string& file)>;

struct AudioVoice {
    int id = 0;
    std::string file;                       // the name play() was given
    std::shared_ptr<const AudioClip> clip;  // never null while the voice lives
    bool loop = false;
    float nominalVolume = 1.0f;  // the last volume asked for, clamped to 0..1
    float appliedVolume = 1.0f;  // what the output uses: nominal x the audio-wide volume unless absolute
    bool absolute = false;       // started or last set as absolute
    AudioState state = AudioState::Playing;
    // Time played within the clip: wrapped for a loop, at most the length otherwise.
    int64_t positionUs = 0;
    AudioFinishCallback finishCallback;  // may be empty

    double getPosition() const { return static_cast<double>(positionUs) / 1e6; }
};

}  // namespace engine
