#pragma once
// The test programs' log sink: every line is kept (priority, tag, text) and also
// written to standard error, so a failing test shows what the engine said.
// Cleared after every test.

#include <memory>
#include <string>
#include <vector>

#include "engine/base/log.h"

namespace engine::testing {

struct LogLine {
    LogPriority priority;
    std::string tag;
    std::string text;
};

// Routes the log into the capture (the test environment does it once).
void installLogCapture();
// The lines logged since the last clear.
std::vector<LogLine> capturedLog();
void clearCapturedLog();
// True when a line of that tag (any tag when empty) contains the text.
bool logContains(const std::string& text, const std::string& tag = "");
// Lines of that priority or above.
std::vector<LogLine> capturedLogAtLeast(LogPriority priority);

// The lines logged while it lives, each as "P/tag: text"; they still reach the sink
// that was there before, which comes back afterwards.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const;
    // Lines that hold every one of the pieces.
    int count(const std::vector<std::string>& pieces) const;
    bool has(const std::vector<std::string>& pieces) const { return count(pieces) > 0; }
    bool contains(const std::string& piece) const { return count({piece}) > 0; }
    void clear();

  private:
    struct State;
    std::shared_ptr<State> _state;  // shared with the sink, which workers may call
    LogSink _previous;
};

}  // namespace engine::testing
