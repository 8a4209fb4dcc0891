/*
 * Turns a node by writing its two rotation-skews on every update, either to fixed end angles or by
 * a fixed amount from where it stood. The create functions store the parameters, startWithTarget
 * samples the node's current skews, and update works from that sample and t alone, so no frame
 * depends on the one before. The sample must therefore be taken before the first update of a run.
 */
#include "engine/actions/rotate.h"

#include "engine/actions/interpolate.h"
#include "engine/scene/node.h"

namespace engine {
namespace {
// Equal skews go through setRotation, which node kinds may override.
void applyRotation(Node* target, float x, float y) {
    if (x == y) {
        target->setRotation(x);
    } else {
        target->setRotationSkewX(x);
        target->setRotationSkewY(y);
    }
}
}  // namespace

RotateTo* RotateTo::create(float duration, float angle) {
    return create(duration, angle, angle);
}

RotateTo* RotateTo::create(float duration, float angleX, float angleY) {
    auto* action = new RotateTo();
    action->_endX = angleX;
    action->_endY = angleY;
    return detail::finishCreate(action, action->initWithDuration(duration));
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    _startX = target->getRotationSkewX();
    _startY = target->getRotationSkewY();
}

void RotateTo::update(float t) {
    if (_target)
        applyRotation(_target, detail::interpolate(_startX, _endX, t),
                      detail::interpolate(_startY, _endY, t));
}

RotateTo* RotateTo::clone() const {
    return create(getDuration(), _endX, _endY);
}

RotateBy* RotateBy::create(float duration, float delta) {
    return create(duration, delta, delta);
}

RotateBy* RotateBy::create(float duration, float deltaX, float deltaY) {
    auto* action = new RotateBy();
    action->_deltaX = deltaX;
    action->_deltaY = deltaY;
    return detail::finishCreate(action, action->initWithDuration(duration));
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    _startX = target->getRotationSkewX();
    _startY = target->getRotationSkewY();
}

// A start of 30 and a delta of 90 give 75 at t = 0.5.
void RotateBy::update(float t) {
    if (_target) applyRotation(_target, _startX + _deltaX * t, _startY + _deltaY * t);
}

RotateBy* RotateBy::clone() const {
    return create(getDuration(), _deltaX, _deltaY);
}
// The copy samples its own start, so run right after this action it leads back to the first angle.
RotateBy* RotateBy::reverse() const {
    return create(getDuration(), -_deltaX, -_deltaY);
}

}  // namespace engine
