#include "engine/testing/log_capture.h"

#include <cstdio>
#include <mutex>

namespace engine::testing {
namespace {
std::mutex g_mutex;  // guards g_lines; the log may be written from workers
std::vector<LogLine> g_lines;
}  // namespace

void installLogCapture() {
    setLogSink([](LogPriority priority, const std::string& tag, const std::string& text) {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_lines.push_back({priority, tag, text});
        std::fprintf(stderr, "%c/%s: %s\n", logPriorityLetter(priority), tag.c_str(), text.c_str());
    });
}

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

std::vector<LogLine> capturedLogAtLeast(LogPriority priority) {
    std::lock_guard<std::mutex> lock(g_mutex);
    std::vector<LogLine> result;
    for (const auto& line : g_lines)
        if (static_cast<int>(line.priority) >= static_cast<int>(priority)) result.push_back(line);
    return result;
}

}  // namespace engine::testing
