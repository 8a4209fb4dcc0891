#pragma once
// Easing curves: functions of the progress t in [0, 1] that return the eased
// progress. Every curve maps 0 to 0 and 1 to 1; elastic and back curves leave
// [0, 1] on the way (that overshoot is their point), the others stay inside.
// "Out" is the mirror of "in" (out(t) = 1 - in(1 - t)); "in-out" runs the "in"
// curve over the first half and the "out" curve over the second.
// Pure functions, safe from any thread.

#include <cstddef>
#include <vector>

#include "engine/math/vec2.h"

namespace engine {

namespace tween {

// Period of the elastic curves in units of the whole duration.
constexpr float kElasticPeriod = 0.3f;
// How far the back curves pull away before they go: about 10 % of the distance.
constexpr float kBackOvershoot = 1.70158f;

float linear(float t);

float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);

float quadIn(float t);
float quadOut(float t);
float quadInOut(float t);

float cubicIn(float t);
float cubicOut(float t);
float cubicInOut(float t);

float quartIn(float t);
float quartOut(float t);
float quartInOut(float t);

float quintIn(float t);
float quintOut(float t);
float quintInOut(float t);

float expoIn(float t);
float expoOut(float t);
float expoInOut(float t);

float circIn(float t);
float circOut(float t);
float circInOut(float t);

float elasticIn(float t, float period = kElasticPeriod);
float elasticOut(float t, float period = kElasticPeriod);
float elasticInOut(float t, float period = kElasticPeriod);

float backIn(float t);
float backOut(float t);
float backInOut(float t);

float bounceIn(float t);
float bounceOut(float t);
float bounceInOut(float t);

// A curve drawn with cubic Bézier segments in the (time, progress) plane, as the
// timeline editor stores it. `points` holds either
//   - 3k + 1 points (k >= 1): segments P0..P3, P3..P6, ..., laid out left to right
//     along the time axis; or
//   - 2 points: the two control points of one segment from (0, 0) to (1, 1).
// The result is the curve's progress at the point whose time coordinate is t (not
// at curve parameter t), so control points that bunch up along x bend time the way
// the editor shows them. Times outside the curve's x range take the nearest end's
// progress. Any other point count gives the linear curve.
float customCurve(float t, const Vec2* points, std::size_t count);
inline float customCurve(float t, const std::vector<Vec2>& points) {
    return customCurve(t, points.data(), points.size());
}

}  // namespace tween

// Tween codes of the timeline files. 0 to 21 are the older layout format's easing
// numbers; the codes after them continue the same in, out, in-out pattern. Content
// relies on these numbers: never reorder them.
enum class TweenType : int {
    Custom = -1,
    Linear = 0,
    SineIn = 1,
    SineOut = 2,
    SineInOut = 3,
    QuadIn = 4,
    QuadOut = 5,
    QuadInOut = 6,
    CubicIn = 7,
    CubicOut = 8,
    CubicInOut = 9,
    QuartIn = 10,
    QuartOut = 11,
    QuartInOut = 12,
    QuintIn = 13,
    QuintOut = 14,
    QuintInOut = 15,
    ExpoIn = 16,
    ExpoOut = 17,
    ExpoInOut = 18,
    CircIn = 19,
    CircOut = 20,
    CircInOut = 21,
    ElasticIn = 22,
    ElasticOut = 23,
    ElasticInOut = 24,
    BackIn = 25,
    BackOut = 26,
    BackInOut = 27,
    BounceIn = 28,
    BounceOut = 29,
    BounceInOut = 30,
};

// The curve of a tween code at t. `points` are used by Custom only (see
// customCurve); codes outside the table are linear.
float tweenTo(float t, TweenType type, const std::vector<Vec2>& points = {});
float tweenTo(float t, int code, const std::vector<Vec2>& points = {});

}  // namespace engine
