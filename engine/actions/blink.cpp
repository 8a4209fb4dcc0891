/*
 * Hides and shows the target in equal slices of progress, then puts back the visibility it had at
 * the start.
 */
#include "engine/actions/blink.h"

#include <cmath>

#include "engine/scene/node.h"

namespace engine {

Blink* Blink::create(float duration, unsigned times) {
    auto* action = new Blink();
    action->_times = times;
    return detail::finishCreate(action, action->initWithDuration(duration));
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _originalVisible = target->isVisible();
}

void Blink::update(float t) {
    if (!_target) return;
    if (t >= 1 || _times == 0) {
        _target->setVisible(_originalVisible);
        return;
    }
    float slice = 1.0f / _times;
    float within = std::fmod(t, slice);
    if (within < 0) within += slice;
    // Each slice begins hidden: with 2 times a slice is 0.5, so t = 0.6 leaves 0.1, hidden, and t
    // = 0.8 leaves 0.3, visible.
    _target->setVisible(within > slice / 2);
}

void Blink::stop() {
    if (_target) _target->setVisible(_originalVisible);
    ActionInterval::stop();
}

Blink* Blink::clone() const {
    return create(getDuration(), _times);
}
Blink* Blink::reverse() const {
    return create(getDuration(), _times);
}

}  // namespace engine
