/*
 * Gives each corner of the layer's quad its own colour and leaves positions and drawing to
 * ColorLayer. Setters store a value and call updateColor(), which comes back to the cornerColors()
 * override here for the four results.
 */
#include "engine/scene/gradient_layer.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/scene/director.h"

namespace engine {

GradientLayer* GradientLayer::create() {
    return create(Color4B::WHITE, Color4B::BLACK);
}

GradientLayer* GradientLayer::create(const Color4B& start, const Color4B& end) {
    return create(start, end, Vec2(0, -1));
}

GradientLayer* GradientLayer::create(const Color4B& start, const Color4B& end, const Vec2& direction) {
    auto* layer = new GradientLayer();
    if (!layer->initWithColor(start, end, direction)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool GradientLayer::initWithColor(const Color4B& start, const Color4B& end, const Vec2& direction) {
    // The gradient fields must be set before the base initialiser runs, because that calls
    // updateColor() and so reads them through cornerColors(). A zero direction keeps the default,
    // downwards.
    _startColor = start.rgb();
    _endColor = end.rgb();
    _startOpacity = start.a;
    _endOpacity = end.a;
    if (!direction.isZero()) _direction = direction.normalized();
    Size win = Director::getInstance()->getWinSize();
    // The layer's own colour and opacity stay white and opaque: they scale both ends.
    return ColorLayer::initWithColor(Color4B::WHITE, win.width, win.height);
}

void GradientLayer::setStartColor(const Color3B& color) {
    _startColor = color;
    updateColor();
}

void GradientLayer::setEndColor(const Color3B& color) {
    _endColor = color;
    updateColor();
}

void GradientLayer::setStartOpacity(uint8_t opacity) {
    _startOpacity = opacity;
    updateColor();
}

void GradientLayer::setEndOpacity(uint8_t opacity) {
    _endOpacity = opacity;
    updateColor();
}

void GradientLayer::setVector(const Vec2& direction) {
    if (direction.isZero()) {
        log(LogPriority::Warn, "GradientLayer", "setVector: a zero direction is ignored");
        return;
    }
    _direction = direction.normalized();
    updateColor();
}

void GradientLayer::setCompressedInterpolation(bool compressed) {
    _compressedInterpolation = compressed;
    updateColor();
}

void GradientLayer::cornerColors(Color4B corners[4]) const {
    const float root2 = std::sqrt(2.0f);
    Vec2 d = _direction;
    if (_compressedInterpolation) {
        // Stretch so the corner furthest along d sits at exactly 1 along the gradient.
        float reach = std::fabs(d.x) + std::fabs(d.y);
        // For (0, -1) the reach is 1, so d becomes (0, -1.414) and the top corners get t = 0, the
        // bottom ones t = 1. Unstretched they would get about 0.15 and 0.85. A 45 degree diagonal
        // has reach 1.414 and stays as it is.
        if (reach > 0) d = d * (root2 / reach);
    }
    // The layer's displayed colour and opacity tint both ends.
    auto tint = [&](const Color3B& c, uint8_t opacity) {
        // Colours multiply as fractions of 255: an end opacity of 255 under a displayed opacity of
        // 128 gives about 0.5. A white, opaque layer leaves both ends unchanged.
        return Color4F(c.r / 255.0f * _displayedColor.r / 255.0f, c.g / 255.0f * _displayedColor.g / 255.0f,
                       c.b / 255.0f * _displayedColor.b / 255.0f,
                       opacity / 255.0f * _displayedOpacity / 255.0f);
    };
    const Color4F start = tint(_startColor, _startOpacity);
    const Color4F end = tint(_endColor, _endOpacity);
    // Quad order: top-left, bottom-left, top-right, bottom-right.
    const Vec2 square[4] = {{-1, 1}, {-1, -1}, {1, 1}, {1, -1}};
    for (int i = 0; i < 4; ++i) {
        // A unit d and a corner of length root 2 have a dot product within plus or minus root 2,
        // so t stays between 0 and 1, with 0.5 at the centre.
        float t = 0.5f + d.dot(square[i]) / (2 * root2);
        Color4F c(start.r + (end.r - start.r) * t, start.g + (end.g - start.g) * t,
                  start.b + (end.b - start.b) * t, start.a + (end.a - start.a) * t);
        // Float rounding can push a component slightly past 0 or 1, so each is clamped before it
        // is converted to bytes.
        auto clamp = [](float v) { return v < 0 ? 0.0f : (v > 1 ? 1.0f : v); };
        corners[i] = Color4B(Color4F(clamp(c.r), clamp(c.g), clamp(c.b), clamp(c.a)));
    }
}

}  // namespace engine
