/*
 * Keeps log lines in memory so that tests can search them, in two ways that stack. The installed
 * sink fills one process-wide list, which the free functions read under its mutex. A LogCapture
 * puts its own sink on top and passes each line on, so a line logged during its life reaches both
 * places. Its destructor puts back the sink it found, so nested captures must end in the reverse
 * order of their creation.
 */
#include "engine/testing/log_capture.h"

#include <cstdio>
#include <mutex>

namespace engine::testing {
namespace {
std::mutex g_mutex;  // guards g_lines; the log may be written from workers
std::vector<LogLine> g_lines;
}  // namespace

// One lock covers both the list and standard error, so lines from several threads appear in the
// same order in both.
void installLogCapture() {
    setLogSink([](LogPriority priority, const std::string& tag, const std::string& text) {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_lines.push_back({priority, tag, text});
        std::fprintf(stderr, "%c/%s: %s\n", logPriorityLetter(priority), tag.c_str(), text.c_str());
    });
}

// Returns a copy made under the lock, so the caller can walk it while workers go on logging.
std::vector<LogLine> capturedLog() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_lines;
}

void clearCapturedLog() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_lines.clear();
}

bool logContains(const std::string& text, const std::string& tag) {
    std::lock_guard<std::mutex> lock(g_mutex);
    for (const auto& line : g_lines)
        if ((tag.empty() || line.tag == tag) && line.text.find(text) != std::string::npos) return true;
    return false;
}

// Compares the priorities as numbers, so it relies on their values rising with severity.
std::vector<LogLine> capturedLogAtLeast(LogPriority priority) {
    std::lock_guard<std::mutex> lock(g_mutex);
    std::vector<LogLine> result;
    for (const auto& line : g_lines)
        if (static_cast<int>(line.priority) >= static_cast<int>(priority)) result.push_back(line);
    return result;
}

// Held through a shared pointer by both the capture and its sink, so a sink copy still running on
// a worker keeps it alive after the capture has gone.
struct LogCapture::State {
    std::mutex mutex;
    std::vector<std::string> lines;
};

LogCapture::LogCapture() : _state(std::make_shared<State>()) {
    // The previous sink is read back once installed, so the forwarder can call it.
    auto previous = std::make_shared<LogSink>();
    _previous = setLogSink(
        [state = _state, previous](LogPriority priority, const std::string& tag, const std::string& text) {
            {
                // The lock ends with this inner block, before the line is passed on, so the
                // earlier sink never runs while this mutex is held.
                std::lock_guard<std::mutex> lock(state->mutex);
                state->lines.push_back(std::string(1, logPriorityLetter(priority)) + "/" + tag + ": " + text);
            }
            // Calling an empty std::function throws, so an earlier sink that is empty is skipped.
            if (*previous) (*previous)(priority, tag, text);
        });
    *previous = _previous;
}

LogCapture::~LogCapture() {
    setLogSink(std::move(_previous));
}

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard<std::mutex> lock(_state->mutex);
    return _state->lines;
}

// Searches a copy, so the mutex is not held meanwhile. For the line "W/Tag: cut short", the pieces
// {"W/", "cut"} count 1 and {"W/", "long"} count 0; an empty list of pieces counts every line.
int LogCapture::count(const std::vector<std::string>& pieces) const {
    int n = 0;
    for (const auto& line : lines()) {
        bool all = true;
        for (const auto& piece : pieces)
            all = all && line.find(piece) != std::string::npos;
        n += all ? 1 : 0;
    }
    return n;
}

void LogCapture::clear() {
    std::lock_guard<std::mutex> lock(_state->mutex);
    _state->lines.clear();
}

}  // namespace engine::testing
