/*
 * Checks the two parts of ZXUtils that depend on time or chance: the click guard, which refuses a
 * name again until its window has passed, and the random numbers. The guard is tested on a
 * hand-driven clock, so a window's edge can be hit to the millisecond. The random tests seed the C
 * library's generator themselves and compare draws with what it gives directly, so they rely on
 * ZXUtils using that same generator state.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

#include "engine/base/clock.h"
#include "toolkit/bridge/zx_utils.h"

namespace {

class ZXUtilsCanClick : public ::testing::Test {
  protected:
    // Time stands still from here unless a test advances it, so two calls in a row are 0 ms apart.
    void SetUp() override { engine::Clock::useManual(1000000); }
    void TearDown() override { engine::Clock::useReal(); }
};

// Exactly 500 ms after the accepted call is still refused; 501 ms is enough.
TEST_F(ZXUtilsCanClick, WindowIsStrictlyLongerThanTheGivenMilliseconds) {
    EXPECT_TRUE(ZXUtils::canClick("playClick", 500));
    engine::Clock::advanceMs(500);
    EXPECT_FALSE(ZXUtils::canClick("playClick", 500));
    engine::Clock::advanceMs(1);
    EXPECT_TRUE(ZXUtils::canClick("playClick", 500));
}

TEST_F(ZXUtilsCanClick, ARefusedCallDoesNotRestartTheWindow) {
    EXPECT_TRUE(ZXUtils::canClick("skip", 1000));
    engine::Clock::advanceMs(900);
    EXPECT_FALSE(ZXUtils::canClick("skip", 1000));
    engine::Clock::advanceMs(101);  // 1001 ms after the accepted call, 101 after the refused one
    EXPECT_TRUE(ZXUtils::canClick("skip", 1000));
}

TEST_F(ZXUtilsCanClick, EachNameHasItsOwnWindow) {
    EXPECT_TRUE(ZXUtils::canClick("a", 2000));
    EXPECT_TRUE(ZXUtils::canClick("b", 2000));
    EXPECT_FALSE(ZXUtils::canClick("a", 2000));
    // A shorter window on the same name measures from the same accepted call.
    engine::Clock::advanceMs(300);
    // The window belongs to the call, not the name: 300 ms pass a window of 200 although the
    // accepted call asked for 2000.
    EXPECT_TRUE(ZXUtils::canClick("a", 200));
}

TEST_F(ZXUtilsCanClick, TheResetForgetsEveryWindow) {
    EXPECT_TRUE(ZXUtils::canClick("a", 2000));
    ZXUtils::resetState();
    EXPECT_TRUE(ZXUtils::canClick("a", 2000));
}

TEST(ZXUtilsRandom, DrawsFromTheCLibraryGenerator) {
    srand48(42);
    std::vector<long> expected;
    for (int i = 0; i < 5; ++i)
        expected.push_back(lrand48() % 7);
    // Seeding again with the same value replays the sequence, so the draws must match in order and
    // number.
    srand48(42);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ZXUtils::randomInt(7), expected[i]);
    for (int i = 0; i < 50; ++i) {
        long r = ZXUtils::randomInt(3);
        EXPECT_GE(r, 0);
        EXPECT_LT(r, 3);
    }
}

TEST(ZXUtilsRandom, NoRangeAboveZeroDrawsZero) {
    // Drawn many times: lrand48() modulo a negative n still spreads over 0 to -n - 1.
    srand48(42);
    // LONG_MIN is included because it has no positive counterpart, so it cannot be handled by
    // negating it.
    for (long n : {0L, -1L, -7L, LONG_MIN}) {
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(ZXUtils::randomInt(n), 0) << "n " << n;
    }
}

TEST(ZXUtilsRandom, RandomizeSeedsWithTheClockSeconds) {
    // The clock counts milliseconds and the seed whole seconds: 1234567890123 becomes 1234567890.
    engine::Clock::useManual(1234567890123);
    ZXUtils::randomize();
    long first = lrand48();
    srand48(1234567890);
    EXPECT_EQ(first, lrand48());
    engine::Clock::useReal();
}

}  // namespace
