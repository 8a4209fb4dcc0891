#pragma once
// The record handed to every touch callback of a ZXBase node. Made for one callback
// call and dropped right after it; it holds no reference to the touch or the node.

#include <cstdint>

namespace engine {
class Touch;
}
class ZXBase;

class ZXTouchEvent {
  public:
    // Parent-space touch location; in a moving event of a node that moves on some axis,
    // the proposed new position, which the will-move-to filter may rewrite.
    float x = 0, y = 0;
    // Parent-space location minus the start location.
    float dx = 0, dy = 0;
    // World location minus the start location (world).
    float worldDx = 0, worldDy = 0;
    // The largest |worldDx|, |worldDy| of this touch so far, this event included.
    float maxWorldDx = 0, maxWorldDy = 0;
    // World location minus the previous event's; 0 at began.
    float stepX = 0, stepY = 0;
    // World location minus the point where the drag last reversed.
    float turnDx = 0, turnDy = 0;
    // Milliseconds since began.
    int64_t elapsed = 0;
    engine::Touch* touch = nullptr;  // the engine's touch, valid for the call
    ZXBase* base = nullptr;          // the node that made the event

    // Forward to the owning node, so a handler may cancel the pending click.
    bool isClick() const;
    void setIsClick(bool click);

    // Drag-out tests: a / b is the smallest slope along the axis, b the largest deviation
    // allowed on the other axis so far, c the distance. The ratio uses the current offsets;
    // a zero divisor counts as an infinite ratio.
    bool isDragOutLeft(float a, float b, float c) const;
    bool isDragOutRight(float a, float b, float c) const;
    bool isDragOutLeftRight(float a, float b, float c) const;
    bool isDragOutUp(float a, float b, float c) const;
    bool isDragOutDown(float a, float b, float c) const;
    bool isDragOutUpDown(float a, float b, float c) const;
    bool isDragOut(float a, float b, float c) const;
};
