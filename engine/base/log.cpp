/*
 * Formats a printf-style message and hands it to the installed sink, or to standard error when
 * none is set. The sink sits behind one process-wide shared pointer, where null means the default.
 * log() and setLogSink() both lock the mutex just long enough to copy or swap that pointer.
 */
#include "engine/base/log.h"

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {
namespace {

std::mutex& sinkMutex() {
    static std::mutex mutex;
    return mutex;
}

// Copied out under the mutex and called outside it, so a sink may take its own locks or
// log itself without the log's lock being held meanwhile.
std::shared_ptr<const LogSink>& currentSink() {
    static std::shared_ptr<const LogSink> sink;
    return sink;
}

}  // namespace

char logPriorityLetter(LogPriority priority) {
    switch (priority) {
        case LogPriority::Verbose:
            return 'V';
        case LogPriority::Debug:
            return 'D';
        case LogPriority::Info:
            return 'I';
        case LogPriority::Warn:
            return 'W';
        case LogPriority::Error:
            return 'E';
    }
    return '?';
}

void log(LogPriority priority, const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    // Measuring uses up an argument list, so the first pass reads a copy and the second the
    // original.
    va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    // A failed or empty format leaves the text empty; the line is still delivered.
    if (length > 0) {
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        text.assign(buffer.data(), static_cast<size_t>(length));
    }
    va_end(args);

    std::shared_ptr<const LogSink> sink;
    {
        std::lock_guard<std::mutex> lock(sinkMutex());
        sink = currentSink();
    }
    if (sink) {
        (*sink)(priority, tag ? tag : "", text);
    } else {
        std::fprintf(stderr, "%c/%s: %s\n", logPriorityLetter(priority), tag ? tag : "", text.c_str());
    }
}

LogSink setLogSink(LogSink sink) {
    auto next = sink ? std::make_shared<const LogSink>(std::move(sink)) : nullptr;
    std::shared_ptr<const LogSink> previous;
    {
        std::lock_guard<std::mutex> lock(sinkMutex());
        // A log() on another thread that already holds its copy may still call the old sink after
        // this swap.
        previous = std::move(currentSink());
        currentSink() = std::move(next);
    }
    return previous ? *previous : LogSink();
}

}  // namespace engine
