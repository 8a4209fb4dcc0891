/*
 * Serves one process-wide time, from the system clock or from a counter that useManual() sets and
 * advanceUs() moves, with two atomics shared by all callers holding the mode and the counter.
 */
#include "engine/base/clock.h"

#include <atomic>
#include <chrono>

#include "engine/base/state_reset.h"

namespace engine {
namespace {
std::atomic<bool> g_manual{false};
std::atomic<int64_t> g_manualUs{0};

// A test that leaves the clock manual would freeze every later test's time.
const bool g_resetRegistered = [] {
    addStateReset("Clock", [] { Clock::useReal(); });
    return true;
}();
}  // namespace

int64_t Clock::nowUs() {
    if (g_manual.load()) return g_manualUs.load();
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t Clock::nowMs() {
    int64_t us = nowUs();
    // Rounds down before the epoch too: -1500 us gives -2 ms, where plain division would give -1.
    return us >= 0 ? us / 1000 : -((-us + 999) / 1000);
}

void Clock::useManual(int64_t startMs) {
    // Stored before the flag, so a thread that sees this call's switch to manual also sees its
    // start time.
    g_manualUs.store(startMs * 1000);
    g_manual.store(true);
}

void Clock::useReal() {
    (void)g_resetRegistered;
    g_manual.store(false);
}

bool Clock::isManual() {
    return g_manual.load();
}

void Clock::advanceUs(int64_t microseconds) {
    if (g_manual.load()) g_manualUs.fetch_add(microseconds);
}

std::tm localTimeOf(int64_t ms) {
    std::time_t seconds = static_cast<std::time_t>(ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000));
    std::tm fields{};
    localtime_r(&seconds, &fields);
    return fields;
}

std::string formatLocalTime(int64_t ms, const char* format) {
    std::tm fields = localTimeOf(ms);
    char buffer[128];
    // strftime returns 0 when the text and its terminator need more than 128 bytes, which makes
    // the result empty.
    size_t n = std::strftime(buffer, sizeof buffer, format, &fields);
    return std::string(buffer, n);
}

}  // namespace engine
