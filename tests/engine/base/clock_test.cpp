/*
 * Checks a process-wide clock that either follows the time of day or stands still until told to
 * advance. Manual time is kept in microseconds and milliseconds are derived from it by rounding
 * down.
 */
#include "engine/base/clock.h"

#include <gtest/gtest.h>

#include "engine/base/state_reset.h"

namespace engine {
namespace {

TEST(Clock, ManualTimeMovesOnlyWhenToldAndInWholeMicroseconds) {
    Clock::useManual(1'000);
    EXPECT_TRUE(Clock::isManual());
    EXPECT_EQ(Clock::nowMs(), 1'000);
    EXPECT_EQ(Clock::nowUs(), 1'000'000);
    // The clock now holds 1,001,500 us, read as 1,001 ms. The spare 500 us are kept, not lost to
    // the rounding.
    Clock::advanceUs(1'500);
    EXPECT_EQ(Clock::nowUs(), 1'001'500);
    EXPECT_EQ(Clock::nowMs(), 1'001);
    Clock::advanceMs(250);
    EXPECT_EQ(Clock::nowMs(), 1'251);

    Clock::useManual(-1);
    // -1000 us plus 500 is -500 us. Plain integer division would give 0 ms; rounding down gives
    // -1.
    Clock::advanceUs(500);
    EXPECT_EQ(Clock::nowMs(), -1) << "milliseconds round toward the past before the epoch";
    Clock::useReal();
}

TEST(Clock, RealModeReadsTheTimeOfDayAndIgnoresAdvances) {
    Clock::useReal();
    int64_t before = Clock::nowMs();
    Clock::advanceMs(1'000'000);
    EXPECT_GE(Clock::nowMs(), before);
    EXPECT_LT(Clock::nowMs() - before, 1'000'000);
    EXPECT_GT(before, 1'700'000'000'000) << "milliseconds since the epoch";
}

TEST(Clock, LocalTimeIsComputedFromTheClocksMilliseconds) {
    // The tests run with TZ=UTC.
    const int64_t ms = 1'704'164'645'123;  // 2024-01-02 03:04:05.123 UTC
    EXPECT_EQ(formatLocalTime(ms, "%Y%m%d%H%M%S"), "20240102030405");
    std::tm fields = localTimeOf(ms);
    EXPECT_EQ(fields.tm_year + 1900, 2024);
    EXPECT_EQ(fields.tm_mon + 1, 1);
    EXPECT_EQ(fields.tm_mday, 2);
    EXPECT_EQ(fields.tm_hour, 3);
    // One millisecond before the epoch belongs to second -1, so the result is the last second of
    // 1969, not midnight of 1970.
    EXPECT_EQ(formatLocalTime(-1, "%Y%m%d%H%M%S"), "19691231235959");
}

TEST(Clock, TheStateResetPutsTheRealClockBack) {
    Clock::useManual(5);
    resetProcessState();
    EXPECT_FALSE(Clock::isManual());
}

}  // namespace
}  // namespace engine
