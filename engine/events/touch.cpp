/*
 * Holds a finger's current, previous and start locations, in two coordinate systems that change
 * together. setTouchInfo() begins a press and moveTo() advances it.
 */
#include "engine/events/touch.h"

namespace engine {

Touch* Touch::create() {
    auto* touch = new Touch();
    touch->autorelease();
    return touch;
}

// Ref() starts afresh, so the other touch's count is not taken over.
Touch::Touch(const Touch& other) : Ref() {
    *this = other;
}

Touch& Touch::operator=(const Touch& other) {
    _id = other._id;
    _point = other._point;
    _previousPoint = other._previousPoint;
    _startPoint = other._startPoint;
    _viewPoint = other._viewPoint;
    _previousViewPoint = other._previousViewPoint;
    _startViewPoint = other._startViewPoint;
    return *this;
}

void Touch::setTouchInfo(int id, const Vec2& point, const Vec2& viewPoint) {
    _id = id;
    _point = _previousPoint = _startPoint = point;
    _viewPoint = _previousViewPoint = _startViewPoint = viewPoint;
}

void Touch::moveTo(const Vec2& point, const Vec2& viewPoint) {
    // Saved before being overwritten: moving from (10,10) to (13,14) makes getDelta() return
    // (3,4).
    _previousPoint = _point;
    _previousViewPoint = _viewPoint;
    _point = point;
    _viewPoint = viewPoint;
}

}  // namespace engine
