#pragma once
// Test support of the shader sprites: pictures made in memory, a sprite drawn 1:1 with
// blending off so the screen holds exactly what its program wrote, and CPU versions of
// the sampling and colour arithmetic the programs do.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <vector>

#include "engine/math/color.h"
#include "engine/render/image.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "engine/scene/scene.h"
#include "engine/testing/gl_test_support.h"
#include "engine/testing/harness.h"
#include "toolkit/drawing/drawing_test_support.h"  // colours in failure messages

namespace effects_test {

// A colour with float channels in 0..1, as the programs compute.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
    Rgba operator+(const Rgba& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    Rgba operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    Rgba operator*(const Rgba& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
};

inline Rgba rgbaOf(const engine::Color4B& c) {
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

// A picture of w x h straight (not premultiplied) pixels, first row first.
struct Picture {
    int width = 0, height = 0;
    std::vector<engine::Color4B> pixels;

    engine::Color4B at(int x, int y) const {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        return pixels[static_cast<size_t>(y * width + x)];
    }
    // Linear filtering with clamp-to-edge at texel coordinates (x, y), texel centres at
    // half-integers, y from the first row.
    Rgba sample(float x, float y) const {
        float fx = x - 0.5f, fy = y - 0.5f;
        int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
        float tx = fx - x0, ty = fy - y0;
        Rgba a = rgbaOf(at(x0, y0)), b = rgbaOf(at(x0 + 1, y0));
        Rgba c = rgbaOf(at(x0, y0 + 1)), d = rgbaOf(at(x0 + 1, y0 + 1));
        return (a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty;
    }
    engine::RefPtr<engine::Texture2D> texture() const {
        std::vector<uint8_t> bytes;
        for (const engine::Color4B& c : pixels)
            bytes.insert(bytes.end(), {c.r, c.g, c.b, c.a});
        engine::RefPtr<engine::Image> image = engine::Image::make();
        image->initWithRawData(bytes.data(), width, height, false);
        return engine::RefPtr<engine::Texture2D>(engine::Texture2D::createWithImage(image.get()));
    }
};

// A picture whose pixels come from a function of (x, y).
inline Picture pictureOf(int width, int height, const std::function<engine::Color4B(int, int)>& pixel) {
    Picture p{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p.pixels.push_back(pixel(x, y));
    return p;
}

// ---- HSL, hue in 0..1

struct Hsl {
    float h = 0, s = 0, l = 0;
};

inline Hsl rgbToHsl(float r, float g, float b) {
    float maxc = std::max({r, g, b}), minc = std::min({r, g, b});
    float l = (maxc + minc) / 2, d = maxc - minc;
    if (d <= 0) return {0, 0, l};
    float s = l < 0.5f ? d / (maxc + minc) : d / (2 - maxc - minc);
    float h;
    if (maxc == r) {
        h = (g - b) / d + (g < b ? 6 : 0);
    } else if (maxc == g) {
        h = (b - r) / d + 2;
    } else {
        h = (r - g) / d + 4;
    }
    return {h / 6, s, l};
}

inline float hueToRgb(float p, float q, float t) {
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    if (t < 1.0f / 6) return p + (q - p) * 6 * t;
    if (t < 0.5f) return q;
    if (t < 2.0f / 3) return p + (q - p) * (2.0f / 3 - t) * 6;
    return p;
}

inline Rgba hslToRgb(const Hsl& c, float alpha) {
    if (c.s <= 0) return {c.l, c.l, c.l, alpha};
    float q = c.l < 0.5f ? c.l * (1 + c.s) : c.l + c.s - c.l * c.s;
    float p = 2 * c.l - q;
    return {hueToRgb(p, q, c.h + 1.0f / 3), hueToRgb(p, q, c.h), hueToRgb(p, q, c.h - 1.0f / 3), alpha};
}

inline engine::Color4B toBytes(const Rgba& c) {
    auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

}  // namespace effects_test
