#pragma once
// The one clock of the engine. Everything timed reads it: the frame loop, rate
// limits, double-click windows, the audio sink. Real mode reads the time of day;
// manual mode (tests) moves only when told, so no test ever sleeps.
// Safe from any thread.

#include <cstdint>
#include <ctime>
#include <string>

namespace engine {

class Clock {
  public:
    // Milliseconds since the epoch.
    static int64_t nowMs();
    // Microseconds since the epoch; the frame loop keeps time in these.
    static int64_t nowUs();

    // Switches to manual time starting at the given instant.
    static void useManual(int64_t startMs);
    static void useReal();
    static bool isManual();
    // Moves manual time forward; ignored in real mode.
    static void advanceUs(int64_t microseconds);
    static void advanceMs(int64_t milliseconds) { advanceUs(milliseconds * 1000); }
};

// Calendar fields of an instant in the process's local time zone.
std::tm localTimeOf(int64_t ms);
// strftime over localTimeOf(ms), for example "%Y%m%d%H%M%S".
std::string formatLocalTime(int64_t ms, const char* format);

}  // namespace engine
