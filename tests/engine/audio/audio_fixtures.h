#pragma once
// Test-made sound files, a temporary folder for them and a log capture.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/testing/log_capture.h"
#include "engine/testing/temp_folder.h"

#include "engine/base/log.h"

namespace engine::testing {

// A WAV file in memory. The sample at frame i, channel c is value(i, c) in -1..1.
struct WavSpec {
    int rate = 8000;
    int channels = 1;
    int bits = 16;
    uint16_t format = 1;  // 1 PCM, 3 float, 0xFFFE extensible (sub-format from subFormat)
    uint16_t subFormat = 1;
    int64_t frames = 8000;
    std::function<double(int64_t frame, int channel)> value;  // empty: a quiet square wave
};
std::vector<uint8_t> makeWav(const WavSpec& spec);

// Writes a WAV of that length into the folder and returns its absolute path.
std::string writeWav(const TempFolder& folder, const std::string& name, double seconds, int rate = 8000);

// The content's MP3 made by tools/make-content, by its name under "sound/"; fails the test
// with a hint when the script has not run.
std::string contentSound(const std::string& name);

}  // namespace engine::testing
