#pragma once
// Test helpers: a fresh folder removed with everything in it at the end of the test,
// and a log sink that keeps every line.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "engine/base/log.h"

namespace engine::test {

class TempFolder {
  public:
    TempFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/orvane-test-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        const char* made = ::mkdtemp(buffer.data());
        _path = made ? std::string(made) + "/" : "";
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!_path.empty()) std::filesystem::remove_all(_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Ends with "/".
    const std::string& path() const { return _path; }
    std::string operator/(const std::string& name) const { return _path + name; }

    // Writes a file below the folder, creating its folders.
    std::string write(const std::string& name, const std::string& content) const {
        std::filesystem::path full = _path + name;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary) << content;
        return full.string();
    }
    std::string read(const std::string& name) const {
        std::ifstream in(_path + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

  private:
    std::string _path;
};

struct LogLine {
    LogPriority priority;
    std::string tag;
    std::string text;
};

// Captures the log for its lifetime and restores the previous sink.
class LogCapture {
  public:
    LogCapture() {
        _previous = setLogSink([this](LogPriority priority, const std::string& tag, const std::string& text) {
            std::lock_guard<std::mutex> lock(_mutex);
            _lines.push_back({priority, tag, text});
        });
    }
    ~LogCapture() { setLogSink(std::move(_previous)); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> lines() const {
        std::lock_guard<std::mutex> lock(_mutex);
        return _lines;
    }
    // True when some line's text contains the fragment.
    bool contains(const std::string& fragment) const {
        for (const auto& line : lines())
            if (line.text.find(fragment) != std::string::npos) return true;
        return false;
    }

  private:
    mutable std::mutex _mutex;
    std::vector<LogLine> _lines;
    LogSink _previous;
};

}  // namespace engine::test
