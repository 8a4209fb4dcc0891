/*
 * Blends a node's colour toward a fixed end colour, starting from the colour read when the action
 * starts.
 */
#include "engine/actions/tint.h"

#include "engine/actions/interpolate.h"
#include "engine/scene/node.h"

namespace engine {

TintTo* TintTo::create(float duration, const Color3B& color) {
    auto* action = new TintTo();
    action->_end = color;
    return detail::finishCreate(action, action->initWithDuration(duration));
}

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    return create(duration, Color3B(red, green, blue));
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _start = target->getColor();
}

void TintTo::update(float t) {
    if (_target) _target->setColor(detail::interpolate(_start, _end, t));
}

// Only the end colour is carried over; the copy reads its own start colour from whatever node it
// runs on.
TintTo* TintTo::clone() const {
    return create(getDuration(), _end);
}

}  // namespace engine
