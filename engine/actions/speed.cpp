/*
 * Passes start, stop and step on to a wrapped action, scaling the time of each step.
 */
#include "engine/actions/speed.h"

#include "engine/base/log.h"

namespace engine {

// Null is refused here because the other methods use _inner without checking it.
Speed* Speed::create(Action* action, float speed) {
    if (!action) {
        log(LogPriority::Error, "Action", "Speed: the action is null");
        return nullptr;
    }
    auto* result = new Speed();
    result->_inner = action;
    result->_speed = speed;
    result->autorelease();
    return result;
}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _inner->startWithTarget(target);
}

void Speed::stop() {
    if (_target) _inner->stop();
    Action::stop();
}

void Speed::step(float dt) {
    // A speed of 2 turns a dt of 0.1 into 0.2; 0 holds the inner action still.
    if (_target) _inner->step(dt * _speed);
}

Speed* Speed::clone() const {
    return create(_inner->clone(), _speed);
}

Speed* Speed::reverse() const {
    Action* back = _inner->reverse();
    return back ? create(back, _speed) : nullptr;
}

}  // namespace engine
