#pragma once
// Small helpers of the configuration tests: a log capture and a scratch folder
// that is put in front of the resource search path.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/log.h"

namespace config_test {

// Collects every log line while it lives.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    const std::vector<std::string>& lines() const { return _lines; }
    // True when one line holds every given piece.
    bool has(const std::vector<std::string>& pieces) const;

  private:
    std::vector<std::string> _lines;
    engine::LogSink _previous;
};

// A fresh folder, removed with everything in it when the helper goes.
class ScratchFolder {
  public:
    ScratchFolder();
    ~ScratchFolder();
    // The folder's path, ending with "/".
    std::string path() const { return _path.string() + "/"; }
    // Writes a file below the folder, creating its sub-folders.
    void write(const std::string& name, const std::string& text) const;
    // Puts the folder first on the resource search path.
    void putInFrontOfSearchPath() const;

  private:
    std::filesystem::path _path;
};

}  // namespace config_test
