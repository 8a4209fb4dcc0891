/*
 * Checks the curve functions as plain maths, with no node or stage involved. One table lists the
 * thirty named curves, and the tests take it by name, by groups of three, by its first 21 entries
 * or by timeline code, so its order is part of what they rely on. Reference samples pin the
 * shapes, while other tests hold properties such as exact ends, symmetry and steady rise. Custom
 * curves built from control points are tested last, along with the choice of a curve by its code.
 */
#include "engine/actions/tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace {

using Curve = std::function<float(float)>;

// The name is a key as well as a label: the reference samples find their curve by comparing this
// text, so both spellings must agree.
struct NamedCurve {
    const char* name;
    Curve curve;
};

// Every curve the engine offers, in the order of the timeline tween codes 1..30.
std::vector<NamedCurve> allCurves() {
    // The elastic curves also take a period. These lambdas leave it at its default so that they
    // fit the one-argument Curve type.
    auto elasticIn = [](float t) { return tween::elasticIn(t); };
    auto elasticOut = [](float t) { return tween::elasticOut(t); };
    auto elasticInOut = [](float t) { return tween::elasticInOut(t); };
    // The order is relied on in three places: families of in, out and in-out stand together for
    // the symmetry test, the first 21 entries must neither overshoot nor bounce, and entry n is
    // compared with timeline code n + 1.
    return {
        {"sineIn", tween::sineIn},     {"sineOut", tween::sineOut},     {"sineInOut", tween::sineInOut},
        {"quadIn", tween::quadIn},     {"quadOut", tween::quadOut},     {"quadInOut", tween::quadInOut},
        {"cubicIn", tween::cubicIn},   {"cubicOut", tween::cubicOut},   {"cubicInOut", tween::cubicInOut},
        {"quartIn", tween::quartIn},   {"quartOut", tween::quartOut},   {"quartInOut", tween::quartInOut},
        {"quintIn", tween::quintIn},   {"quintOut", tween::quintOut},   {"quintInOut", tween::quintInOut},
        {"expoIn", tween::expoIn},     {"expoOut", tween::expoOut},     {"expoInOut", tween::expoInOut},
        {"circIn", tween::circIn},     {"circOut", tween::circOut},     {"circInOut", tween::circInOut},
        {"elasticIn", elasticIn},      {"elasticOut", elasticOut},      {"elasticInOut", elasticInOut},
        {"backIn", tween::backIn},     {"backOut", tween::backOut},     {"backInOut", tween::backInOut},
        {"bounceIn", tween::bounceIn}, {"bounceOut", tween::bounceOut}, {"bounceInOut", tween::bounceInOut},
    };
}

// The value a curve, looked up by name, must have at progress t.
struct Sample {
    std::string curve;
    float t;
    float expected;
};

// Reference values worked out from the textbook forms of the curves (not from this code).
const std::vector<Sample> kSamples = {
    {"sineIn", 0.25f, 0.07612047f},
    {"sineIn", 0.55f, 0.350552f},
    {"sineIn", 0.8f, 0.690983f},
    {"sineOut", 0.25f, 0.3826834f},
    {"sineOut", 0.55f, 0.760406f},
    {"sineOut", 0.8f, 0.9510565f},
    {"sineInOut", 0.25f, 0.1464466f},
    {"sineInOut", 0.55f, 0.5782172f},
    {"sineInOut", 0.8f, 0.9045085f},
    {"quadIn", 0.25f, 0.0625f},
    {"quadIn", 0.55f, 0.3025f},
    {"quadIn", 0.8f, 0.64f},
    {"quadOut", 0.25f, 0.4375f},
    {"quadOut", 0.55f, 0.7975f},
    {"quadOut", 0.8f, 0.96f},
    {"quadInOut", 0.25f, 0.125f},
    {"quadInOut", 0.55f, 0.595f},
    {"quadInOut", 0.8f, 0.92f},
    {"cubicIn", 0.25f, 0.015625f},
    {"cubicIn", 0.55f, 0.166375f},
    {"cubicIn", 0.8f, 0.512f},
    {"cubicOut", 0.25f, 0.578125f},
    {"cubicOut", 0.55f, 0.908875f},
    {"cubicOut", 0.8f, 0.992f},
    {"cubicInOut", 0.25f, 0.0625f},
    {"cubicInOut", 0.55f, 0.6355f},
    {"cubicInOut", 0.8f, 0.968f},
    {"quartIn", 0.25f, 0.00390625f},
    {"quartIn", 0.55f, 0.09150625f},
    {"quartIn", 0.8f, 0.4096f},
    {"quartOut", 0.25f, 0.6835938f},
    {"quartOut", 0.55f, 0.9589937f},
    {"quartOut", 0.8f, 0.9984f},
    {"quartInOut", 0.25f, 0.03125f},
    {"quartInOut", 0.55f, 0.67195f},
    {"quartInOut", 0.8f, 0.9872f},
    {"quintIn", 0.25f, 0.0009765625f},
    {"quintIn", 0.55f, 0.05032844f},
    {"quintIn", 0.8f, 0.32768f},
    {"quintOut", 0.25f, 0.7626953f},
    {"quintOut", 0.55f, 0.9815472f},
    {"quintOut", 0.8f, 0.99968f},
    {"quintInOut", 0.25f, 0.015625f},
    {"quintInOut", 0.55f, 0.704755f},
    {"quintInOut", 0.8f, 0.99488f},
    {"expoIn", 0.25f, 0.005524272f},
    {"expoIn", 0.55f, 0.04419417f},
    {"expoIn", 0.8f, 0.25f},
    {"expoOut", 0.25f, 0.8232233f},
    {"expoOut", 0.55f, 0.9779029f},
    {"expoOut", 0.8f, 0.9960938f},
    {"expoInOut", 0.25f, 0.015625f},
    {"expoInOut", 0.55f, 0.75f},
    {"expoInOut", 0.8f, 0.9921875f},
    {"circIn", 0.25f, 0.03175416f},
    {"circIn", 0.55f, 0.1648353f},
    {"circIn", 0.8f, 0.4f},
    {"circOut", 0.25f, 0.6614378f},
    {"circOut", 0.55f, 0.8930286f},
    {"circOut", 0.8f, 0.9797959f},
    {"circInOut", 0.25f, 0.0669873f},
    {"circInOut", 0.55f, 0.7179449f},
    {"circInOut", 0.8f, 0.9582576f},
    {"elasticIn", 0.33f, 0.001005388f},
    {"elasticIn", 0.62f, -0.00750448f},
    {"elasticIn", 0.9f, -0.25f},
    {"elasticOut", 0.33f, 0.9178593f},
    {"elasticOut", 0.62f, 0.9875736f},
    {"elasticOut", 0.9f, 0.9980469f},
    {"elasticInOut", 0.33f, 0.03169414f},
    {"elasticInOut", 0.62f, 0.9707261f},
    {"elasticInOut", 0.9f, 1.000977f},
    {"elasticInOut", 0.55f, 1.125f},
    {"backIn", 0.25f, -0.06413656f},
    {"backIn", 0.55f, -0.06525258f},
    {"backIn", 0.8f, 0.2941978f},
    {"backOut", 0.25f, 0.8174097f},
    {"backOut", 0.55f, 1.098388f},
    {"backOut", 0.8f, 1.046451f},
    {"backInOut", 0.25f, -0.09968184f},
    {"backInOut", 0.55f, 0.7405938f},
    {"backInOut", 0.8f, 1.092556f},
    {"bounceIn", 0.25f, 0.02734375f},
    {"bounceIn", 0.55f, 0.1810938f},
    {"bounceIn", 0.8f, 0.6975f},
    {"bounceOut", 0.25f, 0.4726562f},
    {"bounceOut", 0.55f, 0.7501562f},
    {"bounceOut", 0.8f, 0.94f},
    {"bounceInOut", 0.25f, 0.1171875f},
    {"bounceInOut", 0.55f, 0.5378125f},
    {"bounceInOut", 0.8f, 0.88625f},
};

// Searches a freshly built table on each call and returns a copy of the curve.
Curve curveNamed(const std::string& name) {
    for (const auto& c : allCurves())
        if (name == c.name) return c.curve;
    // A misspelt sample name is recorded as a failure without ending the test. Linear is returned
    // because calling an empty std::function would throw.
    ADD_FAILURE() << "no curve " << name;
    return tween::linear;
}

TEST(Tween, CurvesMatchTheirReferenceValues) {
    for (const auto& s : kSamples) {
        EXPECT_NEAR(curveNamed(s.curve)(s.t), s.expected, 2e-6) << s.curve << " at " << s.t;
    }
}

TEST(Tween, EveryCurveStartsAtExactlyZeroAndEndsAtExactlyOne) {
    // An action's last update must land exactly on its end value, so 1 must map to 1 bit for bit.
    for (const auto& c : allCurves()) {
        // EXPECT_EQ on floats allows no tolerance, unlike the sampled values above.
        EXPECT_EQ(c.curve(0.0f), 0.0f) << c.name;
        EXPECT_EQ(c.curve(1.0f), 1.0f) << c.name;
    }
}

TEST(Tween, OutMirrorsInAndInOutIsPointSymmetric) {
    auto curves = allCurves();
    // Steps through the table in threes; the bound keeps family + 2 inside it.
    for (std::size_t family = 0; family + 2 < curves.size(); family += 3) {
        const auto& in = curves[family];
        const auto& out = curves[family + 1];
        const auto& inOut = curves[family + 2];
        for (int i = 0; i <= 40; ++i) {
            float t = i / 40.0f;
            // The out curve is the in curve turned by half a circle. For the quadratic pair at t =
            // 0.25: 1 - 0.75 * 0.75 = 0.4375.
            EXPECT_NEAR(out.curve(t), 1.0f - in.curve(1.0f - t), 1e-5) << out.name << " at " << t;
            // The in-out curve maps onto itself when turned about (0.5, 0.5). For cubic in-out,
            // f(0.25) = 0.0625 and f(0.75) = 0.9375 add up to 1.
            EXPECT_NEAR(inOut.curve(t), 1.0f - inOut.curve(1.0f - t), 1e-5) << inOut.name << " at " << t;
            // Back in-out pulls harder than back in (its overshoot is scaled), so it is no half-size copy.
            bool halfSizeCopy = std::string(inOut.name) != "backInOut";
            // Limited to the first half, where 2 * t stays within 1; the symmetry check above
            // covers the other half. For quadratic at t = 0.25 this gives 0.5 * 0.5 / 2 = 0.125.
            if (halfSizeCopy && t <= 0.5f) {
                EXPECT_NEAR(inOut.curve(t), in.curve(2 * t) / 2, 1e-5) << inOut.name << " at " << t;
            }
        }
    }
}

TEST(Tween, PowerSineExpoAndCircleCurvesRiseSteadilyInsideTheUnitRange) {
    auto curves = allCurves();
    // The first 21 curves neither overshoot nor bounce.
    for (std::size_t i = 0; i < 21; ++i) {
        float previous = 0;
        for (int k = 1; k <= 200; ++k) {
            float v = curves[i].curve(k / 200.0f);
            // Equal neighbours are allowed, since steps of 0.005 on a flat stretch can round to
            // the same float.
            EXPECT_GE(v, previous) << curves[i].name << " at " << k / 200.0f;
            EXPECT_LE(v, 1.0f) << curves[i].name;
            previous = v;
        }
    }
}

// Elastic-in has the envelope 2^(10 * (t - 1)) with a minus sign, so at t = 0.75 it leaves
// -2^-2.5, about -0.177.
TEST(Tween, ElasticPeriodIsAParameter) {
    // With period 0.5 the wave term is exactly 1 at t = 0.75, leaving the bare envelope.
    EXPECT_NEAR(tween::elasticIn(0.75f, 0.5f), -std::pow(2.0f, -2.5f), 1e-6);
    // Shows that the argument has an effect, which the check above could not if the default period
    // gave the same value.
    EXPECT_NE(tween::elasticIn(0.75f, 0.5f), tween::elasticIn(0.75f));
}

// Circle curves are the plainest danger: at t = 1.1 the root in circle-in would be taken of 1 -
// 1.21 = -0.21. The test asks for a number, not for a particular one.
TEST(Tween, CurvesToleratePushedInputsJustOutsideTheUnitRange) {
    // An eased composition can hand another curve a t of -0.1 or 1.1; nothing may turn into NaN.
    for (const auto& c : allCurves()) {
        for (float t : {-0.1f, 1.1f})
            EXPECT_FALSE(std::isnan(c.curve(t))) << c.name << " at " << t;
    }
}

// The t passed in is a position on the x axis, not the parameter of the Bezier curve, so the curve
// must first be solved for x = t. With these points the parameter 0.5 gives x = 0.3125 and y =
// 0.5375; code that mixed up the two would return 0.5375 for t = 0.5 instead of 0.8024.
TEST(Tween, CustomCurveIsReadAlongTheTimeAxis) {
    // The usual "ease" curve of style sheets: control points (0.25, 0.1) and (0.25, 1).
    std::vector<Vec2> ease = {{0, 0}, {0.25f, 0.1f}, {0.25f, 1}, {1, 1}};
    struct Case {
        float t, expected;
    };
    for (Case c :
         {Case{0.1f, 0.09479631f}, Case{0.25f, 0.4085106f}, Case{0.5f, 0.8024034f}, Case{0.9f, 0.9943165f}}) {
        EXPECT_NEAR(tween::customCurve(c.t, ease), c.expected, 1e-5) << c.t;
    }
    // Only the two control points: the ends (0, 0) and (1, 1) are implied.
    std::vector<Vec2> controlsOnly = {{0.25f, 0.1f}, {0.25f, 1}};
    // The same value as with all four points, since the implied ends complete the same curve.
    EXPECT_NEAR(tween::customCurve(0.5f, controlsOnly), 0.8024034f, 1e-5);
}

// With the controls at one and two thirds, x and y both equal the Bezier parameter, so whatever t
// is solved for comes back as y.
TEST(Tween, CustomCurveWithEvenlySpacedControlPointsIsLinear) {
    std::vector<Vec2> straight = {{0, 0}, {1 / 3.0f, 1 / 3.0f}, {2 / 3.0f, 2 / 3.0f}, {1, 1}};
    for (float t : {0.0f, 0.2f, 0.5f, 0.77f, 1.0f})
        EXPECT_NEAR(tween::customCurve(t, straight), t, 1e-5);
}

TEST(Tween, CustomCurveChainsSegmentsAndClampsOutsideItsRange) {
    // Seven points make two cubic segments that share the fourth, (0.5, 0.5). The samples fall
    // within the first segment, on the joint and twice within the second, so choosing the wrong
    // segment shows.
    std::vector<Vec2> twoSegments = {{0, 0},       {0.1f, 0.4f}, {0.2f, 0.5f}, {0.5f, 0.5f},
                                     {0.6f, 0.5f}, {0.9f, 0.6f}, {1, 1}};
    EXPECT_NEAR(tween::customCurve(0.2f, twoSegments), 0.4224169f, 1e-5);
    EXPECT_NEAR(tween::customCurve(0.5f, twoSegments), 0.5f, 1e-5);
    EXPECT_NEAR(tween::customCurve(0.7f, twoSegments), 0.5664124f, 1e-5);
    EXPECT_NEAR(tween::customCurve(0.95f, twoSegments), 0.8549038f, 1e-5);
    // Before the first point and after the last, the result is the y of that end and the curve is
    // not extended.
    EXPECT_EQ(tween::customCurve(-0.2f, twoSegments), 0.0f);
    EXPECT_EQ(tween::customCurve(1.3f, twoSegments), 1.0f);
}

TEST(Tween, CustomCurveWithAnUnusablePointCountIsLinear) {
    // These counts fit neither a lone pair of controls nor a chain of segments, where each further
    // segment adds three points to the first four. Linear means that t comes back unchanged, hence
    // the exact comparison.
    std::vector<Vec2> none, one = {{0.3f, 0.9f}}, three = {{0, 0}, {0.5f, 1}, {1, 1}},
                            five = {{0, 0}, {0.1f, 1}, {0.2f, 1}, {0.5f, 0.5f}, {1, 1}};
    for (const auto* points : {&none, &one, &three, &five})
        EXPECT_EQ(tween::customCurve(0.3f, *points), 0.3f) << points->size() << " points";
    // The pointer form must check the pointer itself, as the count of 4 alone would be acceptable.
    EXPECT_EQ(tween::customCurve(0.3f, nullptr, 4), 0.3f);
}

TEST(Tween, TimelineCodesSelectTheirCurves) {
    auto curves = allCurves();
    for (int code = 1; code <= 30; ++code) {
        for (float t : {0.3f, 0.7f}) {
            // Codes start at 1 and the table at 0. Exact equality is fair because the code should
            // lead to the very same function, by number as well as by enum value.
            EXPECT_EQ(tweenTo(t, code), curves[code - 1].curve(t)) << "code " << code;
            EXPECT_EQ(tweenTo(t, static_cast<TweenType>(code)), curves[code - 1].curve(t)) << "code " << code;
        }
    }
    // Code 0 is linear, so t comes back as it is.
    EXPECT_EQ(tweenTo(0.3f, 0), 0.3f);
    std::vector<Vec2> ease = {{0, 0}, {0.25f, 0.1f}, {0.25f, 1}, {1, 1}};
    // Code -1 selects the custom curve and is the code here that reads the points; the result
    // matches the direct call for the same points.
    EXPECT_NEAR(tweenTo(0.5f, -1, ease), 0.8024034f, 1e-5);
    // Codes outside the table fall back to linear rather than guessing.
    for (int code : {-2, 31, 1000})
        EXPECT_EQ(tweenTo(0.3f, code), 0.3f) << "code " << code;
}

}  // namespace
}  // namespace engine
