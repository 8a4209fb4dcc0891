#pragma once
// A sound file read into memory: its format, its length and, when an output needs them,
// its samples. Clips are shared: the cache holds one, and every voice playing it holds
// it too, so dropping a clip from the cache never pulls the data from under a voice.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
    std::string path;    // the full path it was read from
    int sampleRate = 0;  // frames per second, above 0
    int channels = 0;    // 1 or 2
    int64_t frames = 0;  // per channel; above 0
    // Interleaved 16-bit samples, frames x channels of them; empty when the clip was only
    // probed (the headless sink needs the length alone).
    std::vector<int16_t> samples;

    bool hasSamples() const { return !samples.empty(); }
    // The length in seconds.
    double getDuration() const { return sampleRate > 0 ? static_cast<double>(frames) / sampleRate : 0.0; }
    // The length in microseconds, rounded up so that a sound never ends before its last sample.
    int64_t getDurationUs() const;
};

}  // namespace engine
