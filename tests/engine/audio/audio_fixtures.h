#pragma once
// Test-made sound files, a temporary folder for them and a log capture.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return _path; }
    // Writes the bytes to a file of the folder and returns its absolute path.
    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) const;
    std::string write(const std::string& name, const std::string& text) const;
    std::string writeWav(const std::string& name, double seconds, int rate = 8000) const;

  private:
    std::string _path;
};

// Collects every log line while it lives; the previous sink comes back afterwards.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return _lines; }
    // Lines that contain every one of the given pieces.
    int count(const std::vector<std::string>& pieces) const;
    void clear() { _lines.clear(); }

  private:
    std::vector<std::string> _lines;
    LogSink _previous;
};

// The content's MP3 made by tools/make-sounds, by its name under "sound/"; fails the test
// with a hint when the script has not run.
std::string contentSound(const std::string& name);

}  // namespace engine::testing
