#pragma once
// Shows part of a sprite: a sweep around a midpoint (radial) or a growing rectangle
// (bar), by a percentage from 0 to 100.
//
// It draws the sprite's texture, rectangle, colour, opacity and flips; the timer's
// own colour and opacity (cascading like any node's) multiply the sprite's. Radial starts at 12 o'clock and
// runs clockwise (counter-clockwise when reversed), so 25 % reaches 3 o'clock. Bar: along each axis the shown
// extent is (1 - rate) + percentage x rate of the picture, placed around the midpoint and kept inside the
// picture: midpoint (0, 0.5) with rate (1, 0) grows left to right, (1, 0.5) right to left, (0.5, 0) with rate
// (0, 1) bottom to top, (0.5, 1) top to bottom. Midpoint and rate are in 0..1 of the picture. Children are
// drawn like any node's.

#include <vector>

#include "engine/render/sprite.h"
#include "engine/scene/node.h"

namespace engine {

class ProgressTimer : public Node {
  public:
    enum class Type { RADIAL, BAR };

    // Null for a null sprite.
    static ProgressTimer* create(Sprite* sprite);
    bool initWithSprite(Sprite* sprite);

    void setType(Type type);
    Type getType() const { return _type; }
    // Clamped to 0..100.
    void setPercentage(float percentage);
    float getPercentage() const { return _percentage; }
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return _midpoint; }
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return _barChangeRate; }
    void setReverseDirection(bool reverse);
    bool isReverseDirection() const { return _reverse; }

    Sprite* getSprite() const { return _sprite.get(); }
    void setSprite(Sprite* sprite);

    // The drawn triangles in node space (tests).
    const std::vector<Vertex>& getVertices() const;

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

  protected:
    ProgressTimer() = default;
    void updateColor() override { _dirty = true; }
    void rebuild() const;
    // A vertex at a point given in 0..1 of the picture (y up).
    Vertex vertexAt(const Vec2& alpha) const;

    RefPtr<Sprite> _sprite;
    Type _type = Type::RADIAL;
    float _percentage = 0;
    Vec2 _midpoint{0.5f, 0.5f};
    Vec2 _barChangeRate{1, 1};
    bool _reverse = false;

    mutable bool _dirty = true;
    mutable std::vector<Vertex> _vertices;
    mutable std::vector<uint16_t> _indices;
    mutable Color4B _color;
};

}  // namespace engine
