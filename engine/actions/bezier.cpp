/*
 * Moves a node by evaluating one cubic per axis, as an offset added to the position recorded at
 * the start. BezierBy keeps its offsets for every run. BezierTo keeps positions and turns them
 * into offsets at each start, so it can reuse offsetAt().
 */
#include "engine/actions/bezier.h"

#include "engine/base/log.h"
#include "engine/scene/node.h"

namespace engine {
namespace {
// One axis of the curve. With p0 = 0, c1 = 40, c2 = 80, e = 80 and t = 0.5 the terms are 0 + 15 +
// 30 + 10 = 55.
float cubic(float p0, float c1, float c2, float e, float t) {
    float u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * e;
}
}  // namespace

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    auto* action = new BezierBy();
    action->_config = config;
    return detail::finishCreate(action, action->initWithDuration(duration));
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _start = target->getPosition();
}

Vec2 BezierBy::offsetAt(float t) const {
    const BezierConfig& c = _config;
    return {cubic(0, c.controlPoint1.x, c.controlPoint2.x, c.endPosition.x, t),
            cubic(0, c.controlPoint1.y, c.controlPoint2.y, c.endPosition.y, t)};
}

void BezierBy::update(float t) {
    if (_target) _target->setPosition(_start + offsetAt(t));
}

BezierBy* BezierBy::clone() const {
    return create(getDuration(), _config);
}

BezierBy* BezierBy::reverse() const {
    // Measured from the old end, which is where the reverse starts.
    const BezierConfig& c = _config;
    // The control points swap places: on one axis, 10, 30 and end 40 become -10, -30 and end -40.
    BezierConfig back{c.controlPoint2 - c.endPosition, c.controlPoint1 - c.endPosition, -c.endPosition};
    return create(getDuration(), back);
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    auto* action = new BezierTo();
    action->_absolute = config;
    return detail::finishCreate(action, action->initWithDuration(duration));
}

void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    // Needs the _start that the base call has just recorded. Working from _absolute each time
    // keeps a second run from another position on target.
    _config = {_absolute.controlPoint1 - _start, _absolute.controlPoint2 - _start,
               _absolute.endPosition - _start};
}

void BezierTo::update(float t) {
    if (!_target) return;
    // The last step lands on the end position itself, not on start + (end - start).
    _target->setPosition(t == 1 ? _absolute.endPosition : _start + offsetAt(t));
}

BezierTo* BezierTo::clone() const {
    // Copies the positions, since _config holds offsets that belong to one run's start.
    return create(getDuration(), _absolute);
}

BezierTo* BezierTo::reverse() const {
    log(LogPriority::Warn, "Action", "reverse: BezierTo has no reverse; use BezierBy");
    return nullptr;
}

}  // namespace engine
