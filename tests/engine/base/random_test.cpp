/*
 * Checks a seeded generator for its exact sequence, for the bounds of its derived draws and for
 * independence from the C library's generators. Equal seeds must give equal sequences, which is
 * what makes a run repeatable. A shared instance serves the whole process and returns to its
 * default seed on a state reset.
 */
#include "engine/base/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <set>
#include <vector>

#include "engine/base/state_reset.h"

namespace engine {
namespace {

std::vector<uint32_t> draws(Random& random, int count) {
    std::vector<uint32_t> out;
    for (int i = 0; i < count; ++i)
        out.push_back(random.next());
    return out;
}

TEST(Random, IsPcg32AndTheSameSeedReplaysTheSameSequence) {
    Random random(42);
    // The generator's published reference output for seed 42 on stream 54.
    EXPECT_EQ(draws(random, 6), (std::vector<uint32_t>{0xa15c02b7, 0x7b47f409, 0xba1d3330, 0x83d2f293,
                                                       0xbfa4784b, 0xcbed606e}));

    Random a(7), b(7), c(8);
    std::vector<uint32_t> first = draws(a, 100);
    EXPECT_EQ(first, draws(b, 100));
    EXPECT_NE(first, draws(c, 100));
    // The generator has already given 100 numbers; setting the seed again must rewind it fully,
    // not just alter what follows.
    a.setSeed(7);
    EXPECT_EQ(draws(a, 100), first);
}

TEST(Random, DrawsStayInTheirRanges) {
    Random random(1);
    // Collecting the results shows that both ends of the integer range are reached, which the
    // bounds checks alone would not. The float ranges leave out their upper end.
    std::set<int> faces;
    for (int i = 0; i < 20000; ++i) {
        float unit = random.nextFloat();
        ASSERT_GE(unit, 0.0f);
        ASSERT_LT(unit, 1.0f);
        float spread = random.minusOneToOne();
        ASSERT_GE(spread, -1.0f);
        ASSERT_LT(spread, 1.0f);
        float ranged = random.range(-5.0f, 3.0f);
        ASSERT_GE(ranged, -5.0f);
        ASSERT_LT(ranged, 3.0f);
        int face = random.nextInt(3, 5);
        ASSERT_GE(face, 3);
        ASSERT_LE(face, 5);
        faces.insert(face);
    }
    EXPECT_EQ(faces, (std::set<int>{3, 4, 5}));
    EXPECT_EQ(random.nextInt(9, 9), 9);
    // A maximum below the minimum yields the minimum.
    EXPECT_EQ(random.nextInt(9, 2), 9);
    EXPECT_EQ(random.range(2.5f, 2.5f), 2.5f);
    // This range holds 2^32 values, and INT_MAX - INT_MIN does not fit an int, so the width has to
    // be worked out in a wider or unsigned type.
    int wide = random.nextInt(INT_MIN, INT_MAX);
    (void)wide;  // any int is right; the point is no overflow (the sanitizer would say)
}

TEST(Random, NeverShiftsTheCLibrarySequences) {
    ::srand48(2024);
    ::srand(2024);
    // Braced initializers are evaluated left to right, so the array holds the draws in sequence.
    long expected48[3] = {::lrand48(), ::lrand48(), ::lrand48()};
    int expectedRand[3] = {std::rand(), std::rand(), std::rand()};

    ::srand48(2024);
    ::srand(2024);
    long got48[3];
    int gotRand[3];
    // The first draws come before the use of Random and the rest after it. Had Random touched
    // either library's state, the second and third numbers would differ.
    got48[0] = ::lrand48();
    gotRand[0] = std::rand();
    Random own(5);
    for (int i = 0; i < 1000; ++i) {
        own.next();
        own.nextInt(0, 10);
        Random::shared().minusOneToOne();
    }
    got48[1] = ::lrand48();
    got48[2] = ::lrand48();
    gotRand[1] = std::rand();
    gotRand[2] = std::rand();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(got48[i], expected48[i]);
        EXPECT_EQ(gotRand[i], expectedRand[i]);
    }
}

TEST(Random, TheStateResetReseedsTheSharedGenerator) {
    Random fresh(Random::kDefaultSeed);
    // This comparison needs the shared generator at the start of its sequence; an earlier draw
    // would shift it.
    EXPECT_EQ(Random::shared().next(), fresh.next());
    Random::shared().setSeed(99);
    resetProcessState();
    Random again(Random::kDefaultSeed);
    EXPECT_EQ(draws(Random::shared(), 5), draws(again, 5));
}

}  // namespace
}  // namespace engine
