#pragma once
// The test programs' log sink: every line is kept (priority, tag, text) and also
// written to standard error, so a failing test shows what the engine said.
// Cleared after every test.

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

}  // namespace engine::testing
