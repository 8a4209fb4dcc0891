#pragma once
// The changes the engine makes, in the order it makes them. The headless sink keeps them
// as the event log that tests read.

#include <cstdint>
#include <string>

namespace engine {

enum class AudioEventKind {
    Play,
    Stop,    // stopped by a call (stop, stopAll, the except-variants)
    Finish,  // a sound reached its end
    Pause,
    Resume,
    Volume,
    Loop,
    Seek,
    Preload,
    Uncache,
};

const char* audioEventKindName(AudioEventKind kind);

struct AudioEvent {
    AudioEventKind kind = AudioEventKind::Play;
    int id = 0;        // 0 for Preload and Uncache
    std::string file;  // as the caller named it
    float nominalVolume = 0.0f;
    float appliedVolume = 0.0f;
    bool absolute = false;
    bool loop = false;
    double position = 0.0;  // seconds within the clip when the event happened
    int64_t timeMs = 0;     // the engine clock
    bool success = true;    // Preload: whether the file could be read and probed
};

}  // namespace engine
