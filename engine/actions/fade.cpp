/*
 * Fades by blending two bytes: the end is fixed at creation, the start is read from the target at
 * each start. FadeIn and FadeOut only preset the end and inherit the rest.
 */
#include "engine/actions/fade.h"

#include "engine/actions/interpolate.h"
#include "engine/scene/node.h"

namespace engine {

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* action = new FadeTo();
    action->_end = opacity;
    return detail::finishCreate(action, action->initWithDuration(duration));
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _start = target->getOpacity();
}

void FadeTo::update(float t) {
    // Halfway from 255 to 0 the blend is 127.5, which rounds to 128.
    if (_target) _target->setOpacity(detail::interpolateByte(_start, _end, t));
}

FadeTo* FadeTo::clone() const {
    return create(getDuration(), _end);
}

FadeIn* FadeIn::create(float duration) {
    auto* action = new FadeIn();
    action->_end = 255;
    return detail::finishCreate(action, action->initWithDuration(duration));
}
FadeIn* FadeIn::clone() const {
    return create(getDuration());
}
FadeTo* FadeIn::reverse() const {
    // The reverse fades to 0, not back to the opacity the target had before the fade in.
    return FadeOut::create(getDuration());
}

FadeOut* FadeOut::create(float duration) {
    auto* action = new FadeOut();
    action->_end = 0;
    return detail::finishCreate(action, action->initWithDuration(duration));
}
FadeOut* FadeOut::clone() const {
    return create(getDuration());
}
FadeTo* FadeOut::reverse() const {
    return FadeIn::create(getDuration());
}

}  // namespace engine
