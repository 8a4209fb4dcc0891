#pragma once
// A colour layer whose colour runs from a start colour and opacity to an end
// colour and opacity along a direction.
//
// Each corner's colour is the start colour moved toward the end colour by how
// far the corner lies along the direction, measured from the layer's centre:
// t = 1/2 + (d . c) / (2 sqrt 2) for the unit direction d and the corner c in
// [-1, 1] square coordinates. With compressed interpolation (the default) d is
// stretched so the extreme corners reach the full start and end colours.

#include "engine/scene/color_layer.h"

namespace engine {

class GradientLayer : public ColorLayer {
  public:
    // From opaque white to opaque black, top to bottom, window-sized.
    static GradientLayer* create();
    // Top to bottom (direction (0, -1)).
    static GradientLayer* create(const Color4B& start, const Color4B& end);
    static GradientLayer* create(const Color4B& start, const Color4B& end, const Vec2& direction);
    // The plain colour layer's one stays callable beside it.
    using ColorLayer::initWithColor;
    virtual bool initWithColor(const Color4B& start, const Color4B& end, const Vec2& direction);

    void setStartColor(const Color3B& color);
    const Color3B& getStartColor() const { return _startColor; }
    void setEndColor(const Color3B& color);
    const Color3B& getEndColor() const { return _endColor; }
    void setStartOpacity(uint8_t opacity);
    uint8_t getStartOpacity() const { return _startOpacity; }
    void setEndOpacity(uint8_t opacity);
    uint8_t getEndOpacity() const { return _endOpacity; }
    // Normalised on the way in; a zero vector keeps the old direction.
    void setVector(const Vec2& direction);
    const Vec2& getVector() const { return _direction; }
    void setCompressedInterpolation(bool compressed);
    bool isCompressedInterpolation() const { return _compressedInterpolation; }

  protected:
    GradientLayer() = default;
    void cornerColors(Color4B corners[4]) const override;

    Color3B _startColor = Color3B::WHITE;
    Color3B _endColor = Color3B::BLACK;
    uint8_t _startOpacity = 255;
    uint8_t _endOpacity = 255;
    Vec2 _direction{0, -1};
    bool _compressedInterpolation = true;
};

}  // namespace engine
