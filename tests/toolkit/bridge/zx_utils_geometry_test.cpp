#include <gtest/gtest.h>

#include <cmath>

#include "toolkit/bridge/zx_utils.h"

namespace {

constexpr float kPi = 3.14159265358979323846f;

TEST(ZXUtilsGeometry, DirectionSeenFromAPointCoversTheWholeTurn) {
    struct Case {
        engine::Vec2 a, b;
        float expected;
    } cases[] = {
        {{1, 1}, {0, 0}, kPi / 4},
        {{-1, 1}, {0, 0}, 3 * kPi / 4},
        {{-1, -1}, {0, 0}, 5 * kPi / 4},
        {{1, -1}, {0, 0}, 7 * kPi / 4},
        {{0, -1}, {0, 0}, 3 * kPi / 2},
        {{0, 1}, {0, 0}, kPi / 2},
        {{1, 0}, {0, 0}, 0},
        {{-1, 0}, {0, 0}, kPi},
        {{3, 3}, {3, 3}, kPi},
        {{5, 6}, {4, 5}, kPi / 4},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(ZXUtils::twoPointRadianNormal(c.a, c.b), c.expected, 1e-5f) << c.a.x << "," << c.a.y;
        EXPECT_NEAR(ZXUtils::twoPointDegreeNormal(c.a, c.b), c.expected * 57.29578f, 1e-3f);
    }
    EXPECT_EQ(ZXUtils::twoPointRadian({0, 0}, {0, 0}), 0);
    EXPECT_NEAR(ZXUtils::twoPointRadian({0, 2}, {0, 0}), kPi / 2, 1e-6f);
}

TEST(ZXUtilsGeometry, SubDegreeIsTheUnsignedDifferenceWithinOneTurn) {
    struct Case {
        float a, b, expected;
    } cases[] = {
        {10, 350, 20}, {350, 10, 20}, {90, 30, 60}, {30, 90, 60}, {0, 180, 180}, {180, 0, 180}, {45, 45, 0},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(ZXUtils::subDegree(c.a, c.b), c.expected) << c.a << " " << c.b;
}

TEST(ZXUtilsGeometry, ZoomScalesAboutTheCentre) {
    engine::Rect r = ZXUtils::zoomRect({10, 20, 100, 50}, 0.5f);
    EXPECT_EQ(r, engine::Rect(35, 32.5f, 50, 25));
    EXPECT_FLOAT_EQ(ZXUtils::degreeToRadian(180), 3.1415926f);
    EXPECT_FLOAT_EQ(ZXUtils::radianToDegree(1), 57.29578f);
}

TEST(ZXUtilsGeometry, BezierPointsAreEvenInTheParameterAndStopShortOfTheEnd) {
    // A straight line 100 long: 10 chords of 10 estimate 90 (the first chord is empty).
    std::vector<engine::Vec2> points = {{-1, -1}};
    ZXUtils::getPointVector(points, {0, 0}, {100.f / 3, 0}, {200.f / 3, 0}, {100, 0}, 10, 10);
    ASSERT_EQ(points.size(), 1u + 9u);
    EXPECT_EQ(points[0], engine::Vec2(-1, -1));
    for (int k = 0; k < 9; ++k)
        EXPECT_NEAR(points[1 + k].x, 100.f * k / 9, 1e-3f) << k;

    // Spacing and samples below their minimum are raised to 1 and 2.
    std::vector<engine::Vec2> dense;
    ZXUtils::getPointVector(dense, {0, 0}, {10, 0}, {20, 0}, {30, 0}, 0, 0);
    EXPECT_EQ(dense.size(), 15u);  // one chord of 15 from t = 0 to 1/2

    std::vector<engine::Vec2> none;
    ZXUtils::getPointVector(none, {0, 0}, {0, 0}, {0, 0}, {0, 0}, 5, 10);
    EXPECT_TRUE(none.empty());
}

// Curve files are outside input: a point of "nan" or "1e39" once turned a length that is not a
// number into a count, and a huge one asked for billions of points.
TEST(ZXUtilsGeometry, BezierPointsOfANonFiniteOrHugeCurveStayBounded) {
    const float nan = std::nanf("");
    const float inf = INFINITY;
    struct Case {
        engine::Vec2 p0, p3;
        std::size_t expected;
    } cases[] = {
        {{nan, 0}, {100, 0}, 0},    {{0, 0}, {0, nan}, 0},
        {{-inf, 0}, {100, 0}, 0},   {{0, 0}, {3e38f, 3e38f}, 0},  // the chords themselves overflow
        {{0, 0}, {1e9f, 0}, 65536},
    };
    for (const Case& c : cases) {
        std::vector<engine::Vec2> points;
        ZXUtils::getPointVector(points, c.p0, c.p0, c.p3, c.p3, 1, 10);
        EXPECT_EQ(points.size(), c.expected) << c.p0.x << "," << c.p0.y << " to " << c.p3.x << "," << c.p3.y;
    }
}

}  // namespace
