#pragma once
// Turns a sound file's bytes into a clip. The format is told by the bytes, not by the
// name: "RIFF....WAVE" is WAV, anything else is tried as MPEG audio (MP3) through
// libmpg123. Reentrant and safe from any thread: no statics beyond libmpg123's one-time
// set-up, and the error text goes to the caller.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

enum class AudioDecodeMode {
    Probe,    // format and exact length only; the samples stay empty
    Samples,  // everything, for an output that plays the sound
};

// The clip (its path left empty), or null with the reason in *error (when given).
// A stream without a single whole frame is an error, so every clip has a length.
std::shared_ptr<AudioClip> decodeAudio(const std::vector<uint8_t>& bytes, AudioDecodeMode mode,
                                       std::string* error);
std::shared_ptr<AudioClip> decodeMp3(const std::vector<uint8_t>& bytes, AudioDecodeMode mode,
                                     std::string* error);
std::shared_ptr<AudioClip> decodeWav(const std::vector<uint8_t>& bytes, AudioDecodeMode mode,
                                     std::string* error);

// True when the bytes start like a RIFF WAVE file.
bool looksLikeWav(const std::vector<uint8_t>& bytes);

}  // namespace engine
