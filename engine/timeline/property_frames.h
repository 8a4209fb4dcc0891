/*
 * Declares keyframes that pair a stored value with the hooks of the base frame. Those that
 * override only onEnter() switch in one go; those that also override onApply() keep a distance to
 * the next keyframe beside the value. That distance is working state, filled on entry and read by
 * each apply until the next entry. Setting a value on an active frame does not refresh the
 * distance, so set values before the frame is entered.
 */
#pragma once
// The frames that set one property of the animated node: visibility and z order
// when they are entered, position, scale, rotation-skew, colour, opacity and
// anchor point tweened toward the next keyframe of the same kind (a next keyframe
// of another kind gives no tween).

#include <cstdint>

#include "engine/math/color.h"
#include "engine/math/vec2.h"
#include "engine/timeline/frame.h"

namespace engine {

// The tween switch and curve have no effect here, because onApply() stays the empty one of the
// base class.
class VisibleFrame : public Frame {
  public:
    static VisibleFrame* create();
    Frame* clone() const override;
    void onEnter(Frame* next, int currentFrameIndex) override;

    void setVisible(bool visible) { _visible = visible; }
    bool isVisible() const { return _visible; }

  private:
    bool _visible = true;
};

// Like visibility, this switches on entry and ignores tween settings; the value goes to the node's
// local z order.
class ZOrderFrame : public Frame {
  public:
    static ZOrderFrame* create();
    Frame* clone() const override;
    void onEnter(Frame* next, int currentFrameIndex) override;

    void setZOrder(int zOrder) { _zOrder = zOrder; }
    int getZOrder() const { return _zOrder; }

  private:
    int _zOrder = 0;
};

// Both coordinates share one eased fraction, so the node travels on a straight line between two
// keyframes whatever the curve.
class PositionFrame : public Frame {
  public:
    static PositionFrame* create();
    Frame* clone() const override;
    void onEnter(Frame* next, int currentFrameIndex) override;

    void setPosition(const Vec2& position) { _position = position; }
    const Vec2& getPosition() const { return _position; }

  protected:
    void onApply(float eased) override;

  private:
    Vec2 _position;
    Vec2 _toNext;  // the way to the next position keyframe, set on enter
};

class ScaleFrame : public Frame {
  public:
    static ScaleFrame* create();
    Frame* clone() const override;
    void onEnter(Frame* next, int currentFrameIndex) override;

    // Overwrites both axes, so call it before setting a single axis.
    void setScale(float scale) { _scaleX = _scaleY = scale; }
    void setScaleX(float scaleX) { _scaleX = scaleX; }
    void setScaleY(float scaleY) { _scaleY = scaleY; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }

  protected:
    void onApply(float eased) override;

  private:
    float _scaleX = 1, _scaleY = 1;
    // Distances to the next scale keyframe, set on entry; zero holds the scale when there is
    // nothing to tween toward.
    float _toNextX = 0, _toNextY = 0;
};

// The two skews are tweened apart from each other; equal values on both keep them equal all the
// way.
class RotationSkewFrame : public Frame {
  public:
    static RotationSkewFrame* create();
    Frame* clone() const override;
    void onEnter(Frame* next, int currentFrameIndex) override;

    void setSkewX(float degrees) { _skewX = degrees; }
    void setSkewY(float degrees) { _skewY = degrees; }
    float getSkewX() const { return _skewX; }
    float getSkewY() const { return _skewY; }

  protected:
    void onApply(float eased) override;

  private:
    float _skewX = 0, _skewY = 0;
    // Signed degrees to the next keyframe, not reduced to one turn, so several full turns can be
    // tweened.
    float _toNextX = 0, _toNextY = 0;
};

// The node's own colour (RGB); opacity has its own frame.
class ColorFrame : public Frame {
  public:
    static ColorFrame* create();
    Frame* clone() const override;
    void onEnter(Frame* next, int currentFrameIndex) override;

    void setColor(const Color3B& color) { _color = color; }
    const Color3B& getColor() const { return _color; }

  protected:
    void onApply(float eased) override;

  private:
    Color3B _color;
    // Red, green and blue distances from -255 to 255, too wide for the byte channels themselves.
    int _toNext[3] = {0, 0, 0};
};

// Opacity runs from 0 to 255, and the tweened result is kept within those ends.
class AlphaFrame : public Frame {
  public:
    static AlphaFrame* create();
    Frame* clone() const override;
    void onEnter(Frame* next, int currentFrameIndex) override;

    void setAlpha(uint8_t alpha) { _alpha = alpha; }
    uint8_t getAlpha() const { return _alpha; }

  protected:
    void onApply(float eased) override;

  private:
    uint8_t _alpha = 255;
    // Held as an int because the way to the next opacity may be negative, down to -255.
    int _toNext = 0;
};

class AnchorPointFrame : public Frame {
  public:
    static AnchorPointFrame* create();
    Frame* clone() const override;
    void onEnter(Frame* next, int currentFrameIndex) override;

    void setAnchorPoint(const Vec2& anchor) { _anchorPoint = anchor; }
    const Vec2& getAnchorPoint() const { return _anchorPoint; }

  protected:
    void onApply(float eased) override;

  private:
    Vec2 _anchorPoint;
    // Way to the next anchor keyframe, set on entry; the stored anchor itself stays unchanged
    // during the tween.
    Vec2 _toNext;
};

}  // namespace engine
