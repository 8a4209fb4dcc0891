#pragma once
// Logging with a priority and a tag, as the device log takes them. Safe from any thread.

#include <functional>
#include <string>

namespace engine {

enum class LogPriority { Verbose = 2, Debug = 3, Info = 4, Warn = 5, Error = 6 };

void log(LogPriority priority, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Receives every line. The default sink writes "D/tag: text" to standard error. A sink is
// called without any lock held, possibly from several threads at once, and may log itself.
using LogSink = std::function<void(LogPriority priority, const std::string& tag, const std::string& text)>;
// Installs a sink; an empty function restores the default. Returns the previous one.
LogSink setLogSink(LogSink sink);

// One letter per priority: V, D, I, W, E.
char logPriorityLetter(LogPriority priority);

}  // namespace engine
