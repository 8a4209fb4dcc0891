/*
 * Sets the position afresh from the stored start on every update instead of adding small steps, so
 * rounding doesn't build up. MoveBy keeps an offset and can be reversed; MoveTo keeps an end
 * point.
 */
#include "engine/actions/move.h"

#include "engine/actions/interpolate.h"
#include "engine/scene/node.h"

namespace engine {

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* action = new MoveBy();
    action->_delta = delta;
    return detail::finishCreate(action, action->initWithDuration(duration));
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _start = target->getPosition();
}

void MoveBy::update(float t) {
    // From (10, 0) with a delta of (100, 0), t = 0.25 gives (35, 0). Progress above 1 carries the
    // node past the end.
    if (_target) _target->setPosition(_start + _delta * t);
}

MoveBy* MoveBy::clone() const {
    return create(getDuration(), _delta);
}
MoveBy* MoveBy::reverse() const {
    return create(getDuration(), -_delta);
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* action = new MoveTo();
    action->_end = position;
    return detail::finishCreate(action, action->initWithDuration(duration));
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _start = target->getPosition();
}

void MoveTo::update(float t) {
    // This blend lands exactly on _end at t = 1.
    if (_target) _target->setPosition(detail::interpolate(_start, _end, t));
}

MoveTo* MoveTo::clone() const {
    return create(getDuration(), _end);
}

}  // namespace engine
