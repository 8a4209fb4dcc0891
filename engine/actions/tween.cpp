/*
 * Computes eased progress from closed formulas or from a Bézier curve given by points. tweenTo
 * picks the function for a code; the power, elastic and bounce families share helpers that work in
 * double, and the out and in-out forms are mostly built by mirroring and halving these. Nothing is
 * stored between calls.
 */
#include "engine/actions/tween.h"

#include <cmath>

namespace engine {
namespace tween {
namespace {

constexpr double kPiD = 3.14159265358979323846;

// The curves are computed in double and rounded once, so that 1 comes out as exactly 1.
float out(double v) {
    return static_cast<float>(v);
}

// An integer n keeps pow defined for a negative base, which occurs when t drops below 0.
double powerIn(double t, int n) {
    return std::pow(t, n);
}
double powerOut(double t, int n) {
    return 1.0 - std::pow(1.0 - t, n);
}
// Each half is squeezed to half the time and half the height, and both meet at 0.5. With n = 2,
// 0.25 gives 0.125 and 0.75 gives 0.875.
double powerInOut(double t, int n) {
    return t < 0.5 ? std::pow(2.0 * t, n) / 2.0 : 1.0 - std::pow(2.0 - 2.0 * t, n) / 2.0;
}

double bounceOutD(double t) {
    // Four parabolas, each bounce a quarter as high as the one before.
    constexpr double k = 7.5625;
    // k is 2.75 squared, so this first parabola reaches exactly 1 at t = 1 / 2.75.
    if (t < 1 / 2.75) return k * t * t;
    if (t < 2 / 2.75) {
        // Shifts t to the middle of this bounce, the parabola's lowest point. At either edge t is
        // 0.5 / 2.75 away, which adds 0.25 to 0.75 and joins the neighbours at 1. The later
        // branches work the same way with smaller widths.
        t -= 1.5 / 2.75;
        return k * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return k * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return k * t * t + 0.984375;
}

double elasticInD(double t, double period) {
    // Pinned because the formula leaves a remainder of up to 2^-10 at 0 and would keep swinging
    // ever wider past 1. The period is a divisor below and must not be 0.
    if (t <= 0 || t >= 1) return t <= 0 ? 0.0 : 1.0;
    // A quarter period puts the sine at -1 when u is 0, so the swing arrives at 1 as t does.
    double shift = period / 4;
    double u = t - 1;
    return -std::pow(2.0, 10 * u) * std::sin((u - shift) * 2 * kPiD / period);
}

}  // namespace

float linear(float t) {
    return t;
}

float sineIn(float t) {
    return out(1.0 - std::cos(t * kPiD / 2));
}
float sineOut(float t) {
    return out(std::sin(t * kPiD / 2));
}
// Half a cosine wave, flat at both ends: 0.5 gives 0.5.
float sineInOut(float t) {
    return out((1.0 - std::cos(t * kPiD)) / 2);
}

float quadIn(float t) {
    return out(powerIn(t, 2));
}
float quadOut(float t) {
    return out(powerOut(t, 2));
}
float quadInOut(float t) {
    return out(powerInOut(t, 2));
}

float cubicIn(float t) {
    return out(powerIn(t, 3));
}
float cubicOut(float t) {
    return out(powerOut(t, 3));
}
float cubicInOut(float t) {
    return out(powerInOut(t, 3));
}

float quartIn(float t) {
    return out(powerIn(t, 4));
}
float quartOut(float t) {
    return out(powerOut(t, 4));
}
float quartInOut(float t) {
    return out(powerInOut(t, 4));
}

float quintIn(float t) {
    return out(powerIn(t, 5));
}
float quintOut(float t) {
    return out(powerOut(t, 5));
}
float quintInOut(float t) {
    return out(powerInOut(t, 5));
}

// The exponential curves are pinned at their ends, where 2^(-10) would leave a gap.
float expoIn(float t) {
    return t <= 0 ? 0.0f : out(std::pow(2.0, 10.0 * (t - 1.0)));
}
float expoOut(float t) {
    return t >= 1 ? 1.0f : out(1.0 - std::pow(2.0, -10.0 * t));
}
float expoInOut(float t) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0.0f : 1.0f;
    // Both branches give 0.5 at the middle, where the exponent is 0.
    return t < 0.5 ? out(std::pow(2.0, 20.0 * t - 10) / 2) : out(1.0 - std::pow(2.0, 10 - 20.0 * t) / 2);
}

// Clamped inside the square roots: an eased sequence may hand in a t just outside [0, 1].
float circIn(float t) {
    return out(1.0 - std::sqrt(std::fmax(0.0, 1.0 - double(t) * t)));
}
float circOut(float t) {
    return out(std::sqrt(std::fmax(0.0, 1.0 - (t - 1.0) * (t - 1.0))));
}
float circInOut(float t) {
    double u = 2.0 * t;
    if (u < 1) return out((1.0 - std::sqrt(std::fmax(0.0, 1.0 - u * u))) / 2);
    // u now runs from -1 to 0, the rising quarter of the circle: t = 0.75 gives u = -0.5 and a
    // result of about 0.933.
    u -= 2;
    return out((std::sqrt(std::fmax(0.0, 1.0 - u * u)) + 1.0) / 2);
}

float elasticIn(float t, float period) {
    return out(elasticInD(t, period));
}
float elasticOut(float t, float period) {
    return out(1.0 - elasticInD(1.0 - t, period));
}
// Each half runs the full swing in half the time at half the height, so the period is relative to
// a half here.
float elasticInOut(float t, float period) {
    if (t < 0.5) return out(elasticInD(2.0 * t, period) / 2);
    return out(1.0 - elasticInD(2.0 - 2.0 * t, period) / 2);
}

float backIn(float t) {
    double s = kBackOvershoot;
    // Negative until t reaches s / (s + 1), about 0.63, and 1 at t = 1.
    return out(double(t) * t * ((s + 1) * t - s));
}
float backOut(float t) {
    double s = kBackOvershoot, u = t - 1.0;
    return out(u * u * ((s + 1) * u + s) + 1);
}
float backInOut(float t) {
    // The in-out curve pulls away by the same 10 % as the one-sided ones.
    double s = kBackOvershoot * 1.525, u = 2.0 * t;
    // Halving the result also halves the dip, so the larger s makes the unhalved dip about 0.2.
    if (u < 1) return out(u * u * ((s + 1) * u - s) / 2);
    u -= 2;
    return out((u * u * ((s + 1) * u + s) + 2) / 2);
}

float bounceIn(float t) {
    return out(1.0 - bounceOutD(1.0 - t));
}
float bounceOut(float t) {
    return out(bounceOutD(t));
}
// The first half is the mirrored bounce, the second the plain one lifted by 0.5. At 0.25 the
// helper gets 0.5 and returns 0.765625, which gives about 0.117.
float bounceInOut(float t) {
    if (t < 0.5) return out((1.0 - bounceOutD(1.0 - 2.0 * t)) / 2);
    return out((1.0 + bounceOutD(2.0 * t - 1.0)) / 2);
}

namespace {

double cubicAt(double a, double b, double c, double d, double u) {
    double v = 1 - u;
    return v * v * v * a + 3 * v * v * u * b + 3 * v * u * u * c + u * u * u * d;
}

// Progress of one segment at time x, with x inside [p0.x, p3.x].
double segmentAt(const Vec2* p, double x) {
    // x(u) runs from p0.x to p3.x; bisection finds a u with x(u) = x even where the
    // control points make x(u) turn back, which Newton steps alone would not.
    double lo = 0, hi = 1;
    // A segment may also run right to left; the comparison below then flips, so that x stays
    // between x(lo) and x(hi).
    bool rising = p[3].x >= p[0].x;
    // Sixty halvings narrow u to 2^-60, finer than double resolves near 1, so no convergence test
    // is needed.
    for (int i = 0; i < 60; ++i) {
        double mid = (lo + hi) / 2;
        double xm = cubicAt(p[0].x, p[1].x, p[2].x, p[3].x, mid);
        if ((xm < x) == rising)
            lo = mid;
        else
            hi = mid;
    }
    return cubicAt(p[0].y, p[1].y, p[2].y, p[3].y, (lo + hi) / 2);
}

}  // namespace

float customCurve(float t, const Vec2* points, std::size_t count) {
    if (points && count == 2) {
        // The short form gains its fixed ends and goes through the general path as one segment.
        Vec2 segment[4] = {Vec2(0, 0), points[0], points[1], Vec2(1, 1)};
        return customCurve(t, segment, 4);
    }
    // 4, 7 or 10 points pass; 5 or 6 fall back to linear. The test for fewer than 4 also catches a
    // count of 1, which the remainder test would let through.
    if (!points || count < 4 || (count - 1) % 3 != 0) return t;
    // These two exits keep t strictly between the curve's first and last x.
    if (t <= points[0].x) return points[0].y;
    if (t >= points[count - 1].x) return points[count - 1].y;
    std::size_t segments = (count - 1) / 3;
    for (std::size_t s = 0; s < segments; ++s) {
        // Neighbouring segments share a point, hence a stride of 3: the second one starts at P3.
        const Vec2* p = points + 3 * s;
        // The last segment takes whatever is left, so the search cannot run off the end.
        if (t <= p[3].x || s + 1 == segments) return out(segmentAt(p, t));
    }
    return t;
}

}  // namespace tween

float tweenTo(float t, TweenType type, const std::vector<Vec2>& points) {
    using namespace tween;
    // Each listed code returns from its case; a value cast from outside the enum reaches the
    // linear return after the switch.
    switch (type) {
        case TweenType::Custom:
            return customCurve(t, points);
        case TweenType::Linear:
            return t;
        case TweenType::SineIn:
            return sineIn(t);
        case TweenType::SineOut:
            return sineOut(t);
        case TweenType::SineInOut:
            return sineInOut(t);
        case TweenType::QuadIn:
            return quadIn(t);
        case TweenType::QuadOut:
            return quadOut(t);
        case TweenType::QuadInOut:
            return quadInOut(t);
        case TweenType::CubicIn:
            return cubicIn(t);
        case TweenType::CubicOut:
            return cubicOut(t);
        case TweenType::CubicInOut:
            return cubicInOut(t);
        case TweenType::QuartIn:
            return quartIn(t);
        case TweenType::QuartOut:
            return quartOut(t);
        case TweenType::QuartInOut:
            return quartInOut(t);
        case TweenType::QuintIn:
            return quintIn(t);
        case TweenType::QuintOut:
            return quintOut(t);
        case TweenType::QuintInOut:
            return quintInOut(t);
        case TweenType::ExpoIn:
            return expoIn(t);
        case TweenType::ExpoOut:
            return expoOut(t);
        case TweenType::ExpoInOut:
            return expoInOut(t);
        case TweenType::CircIn:
            return circIn(t);
        case TweenType::CircOut:
            return circOut(t);
        case TweenType::CircInOut:
            return circInOut(t);
        case TweenType::ElasticIn:
            return elasticIn(t);
        case TweenType::ElasticOut:
            return elasticOut(t);
        case TweenType::ElasticInOut:
            return elasticInOut(t);
        case TweenType::BackIn:
            return backIn(t);
        case TweenType::BackOut:
            return backOut(t);
        case TweenType::BackInOut:
            return backInOut(t);
        case TweenType::BounceIn:
            return bounceIn(t);
        case TweenType::BounceOut:
            return bounceOut(t);
        case TweenType::BounceInOut:
            return bounceInOut(t);
    }
    return t;
}

float tweenTo(float t, int code, const std::vector<Vec2>& points) {
    // Checks the ends only, which relies on the codes being contiguous: -2 and 31 return t. A code
    // added after BounceInOut needs this upper bound moved.
    if (code < static_cast<int>(TweenType::Custom) || code > static_cast<int>(TweenType::BounceInOut))
        return t;
    return tweenTo(t, static_cast<TweenType>(code), points);
}

}  // namespace engine
