/*
 * Scales a node on two axes, either to fixed end scales or by factors of the scale it has when the
 * action starts. Both classes sample the node in startWithTarget and write both axes on each
 * update from that sample, so changes made to the node's scale in between are overwritten. Clones
 * carry only the parameters and take their own sample.
 */
#include "engine/actions/scale.h"

#include "engine/actions/interpolate.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"

namespace engine {

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* action = new ScaleTo();
    action->_endX = scaleX;
    action->_endY = scaleY;
    return detail::finishCreate(action, action->initWithDuration(duration));
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    _startX = target->getScaleX();
    _startY = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (_target)
        _target->setScale(detail::interpolate(_startX, _endX, t), detail::interpolate(_startY, _endY, t));
}

ScaleTo* ScaleTo::clone() const {
    return create(getDuration(), _endX, _endY);
}

ScaleBy* ScaleBy::create(float duration, float factor) {
    return create(duration, factor, factor);
}

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    auto* action = new ScaleBy();
    action->_factorX = factorX;
    action->_factorY = factorY;
    return detail::finishCreate(action, action->initWithDuration(duration));
}

void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    _startX = target->getScaleX();
    _startY = target->getScaleY();
}

void ScaleBy::update(float t) {
    if (!_target) return;
    // The end is the sampled start times the factor: a start of 2 with a factor of 3 heads for 6.
    _target->setScale(detail::interpolate(_startX, _startX * _factorX, t),
                      detail::interpolate(_startY, _startY * _factorY, t));
}

ScaleBy* ScaleBy::clone() const {
    return create(getDuration(), _factorX, _factorY);
}

ScaleBy* ScaleBy::reverse() const {
    // Either axis alone rules out the inverse, since 1 / 0 would give an infinite factor.
    if (_factorX == 0 || _factorY == 0) {
        log(LogPriority::Warn, "Action", "reverse: a scale by 0 cannot be undone");
        return nullptr;
    }
    // A factor of 4 becomes 0.25, so a start of 2 goes to 8 and back to 2.
    return create(getDuration(), 1 / _factorX, 1 / _factorY);
}

}  // namespace engine
