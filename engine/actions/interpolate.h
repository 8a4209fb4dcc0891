#pragma once
// Interpolation shared by the "to" actions. The form a * (1 - t) + b * t lands
// exactly on b at t = 1, where a + (b - a) * t may miss it by a rounding step.

#include <cmath>
#include <cstdint>

#include "engine/math/color.h"
#include "engine/math/vec2.h"

namespace engine::detail {

inline float interpolate(float a, float b, float t) {
    return a * (1 - t) + b * t;
}

inline Vec2 interpolate(const Vec2& a, const Vec2& b, float t) {
    return {interpolate(a.x, b.x, t), interpolate(a.y, b.y, t)};
}

// A byte channel, rounded to the nearest step; eases that overshoot are held to 0..255.
inline uint8_t interpolateByte(uint8_t a, uint8_t b, float t) {
    float v = std::round(interpolate(float(a), float(b), t));
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

inline Color3B interpolate(const Color3B& a, const Color3B& b, float t) {
    return {interpolateByte(a.r, b.r, t), interpolateByte(a.g, b.g, t), interpolateByte(a.b, b.b, t)};
}

}  // namespace engine::detail
