/*
 * Moves a ProgressTimer's percentage in a straight line from _from to _to as the action's time t
 * runs; both actions share this formula and differ in where _from comes from.
 */
#include "engine/render/progress_actions.h"

#include "engine/render/progress_timer.h"

namespace engine {

ProgressTo* ProgressTo::create(float duration, float percentage) {
    auto* action = new ProgressTo();
    action->_to = percentage;
    return detail::finishCreate(action, action->initWithDuration(duration));
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    auto* timer = dynamic_cast<ProgressTimer*>(target);
    _from = timer ? timer->getPercentage() : 0;
}

// From 20 to 80, t = 0.25 sets 35. The timer clamps the result, so a move from 50 to 150 already
// shows full at t = 0.5.
void ProgressTo::update(float t) {
    if (auto* timer = dynamic_cast<ProgressTimer*>(getTarget()))
        timer->setPercentage(_from + (_to - _from) * t);
}

// _from is not copied: the clone reads its own target's percentage when it starts.
ProgressTo* ProgressTo::clone() const {
    return create(getDuration(), _to);
}

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
    auto* action = new ProgressFromTo();
    action->_from = fromPercentage;
    action->_to = toPercentage;
    return detail::finishCreate(action, action->initWithDuration(duration));
}

void ProgressFromTo::update(float t) {
    if (auto* timer = dynamic_cast<ProgressTimer*>(getTarget()))
        timer->setPercentage(_from + (_to - _from) * t);
}

ProgressFromTo* ProgressFromTo::clone() const {
    return create(getDuration(), _from, _to);
}

ProgressFromTo* ProgressFromTo::reverse() const {
    return create(getDuration(), _to, _from);
}

}  // namespace engine
