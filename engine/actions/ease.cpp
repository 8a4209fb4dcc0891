/*
 * Bends the progress of a wrapped interval action. Creation runs through initWithAction, which
 * keeps the inner action and takes over its duration; from then on each update passes through the
 * virtual ease() before it reaches the inner action. A reverse pairs the reversed inner action
 * with the mirrored curve, and is null when the inner action has no reverse. The elastic eases
 * carry a period along, and EaseTween a tween code with its points.
 */
#include "engine/actions/ease.h"

#include "engine/base/log.h"

namespace engine {

// The null test must come first, because the duration is read from the action. The eases share
// this step, so a clone whose inner copy came back null also ends here.
bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) {
        log(LogPriority::Error, "Action", "ease: the action is null");
        return false;
    }
    _inner = action;
    return initWithDuration(action->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void ActionEase::stop() {
    // The target is tested before the base class stops, so the inner action is stopped only if the
    // ease still has a target.
    if (_target) _inner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    // The eased value may leave 0..1 on curves that overshoot, so inner actions must cope with
    // progress below 0 or above 1.
    _inner->update(ease(t));
}

// clang-format off
ActionEase* EaseSineIn::reverse() const { return reversedAs<EaseSineOut>(); }
// The reversed inner action already runs from end to start, so the curve needed is 1 - f(1 - t),
// which turns an out into an in. An in-out curve is its own mirror and keeps its class.
ActionEase* EaseSineOut::reverse() const { return reversedAs<EaseSineIn>(); }
ActionEase* EaseSineInOut::reverse() const { return reversedAs<EaseSineInOut>(); }
// With f(t) = t * t, the mirror at t = 0.25 is 1 - 0.75 * 0.75 = 0.4375, the value of the out
// curve there.
ActionEase* EaseQuadraticIn::reverse() const { return reversedAs<EaseQuadraticOut>(); }
ActionEase* EaseQuadraticOut::reverse() const { return reversedAs<EaseQuadraticIn>(); }
ActionEase* EaseQuadraticInOut::reverse() const { return reversedAs<EaseQuadraticInOut>(); }
ActionEase* EaseCubicIn::reverse() const { return reversedAs<EaseCubicOut>(); }
ActionEase* EaseCubicOut::reverse() const { return reversedAs<EaseCubicIn>(); }
ActionEase* EaseCubicInOut::reverse() const { return reversedAs<EaseCubicInOut>(); }
ActionEase* EaseQuarticIn::reverse() const { return reversedAs<EaseQuarticOut>(); }
ActionEase* EaseQuarticOut::reverse() const { return reversedAs<EaseQuarticIn>(); }
ActionEase* EaseQuarticInOut::reverse() const { return reversedAs<EaseQuarticInOut>(); }
ActionEase* EaseQuinticIn::reverse() const { return reversedAs<EaseQuinticOut>(); }
ActionEase* EaseQuinticOut::reverse() const { return reversedAs<EaseQuinticIn>(); }
ActionEase* EaseQuinticInOut::reverse() const { return reversedAs<EaseQuinticInOut>(); }
ActionEase* EaseExponentialIn::reverse() const { return reversedAs<EaseExponentialOut>(); }
ActionEase* EaseExponentialOut::reverse() const { return reversedAs<EaseExponentialIn>(); }
ActionEase* EaseExponentialInOut::reverse() const { return reversedAs<EaseExponentialInOut>(); }
ActionEase* EaseCircleIn::reverse() const { return reversedAs<EaseCircleOut>(); }
ActionEase* EaseCircleOut::reverse() const { return reversedAs<EaseCircleIn>(); }
ActionEase* EaseCircleInOut::reverse() const { return reversedAs<EaseCircleInOut>(); }
ActionEase* EaseBackIn::reverse() const { return reversedAs<EaseBackOut>(); }
ActionEase* EaseBackOut::reverse() const { return reversedAs<EaseBackIn>(); }
ActionEase* EaseBackInOut::reverse() const { return reversedAs<EaseBackInOut>(); }
ActionEase* EaseBounceIn::reverse() const { return reversedAs<EaseBounceOut>(); }
ActionEase* EaseBounceOut::reverse() const { return reversedAs<EaseBounceIn>(); }
ActionEase* EaseBounceInOut::reverse() const { return reversedAs<EaseBounceInOut>(); }
// clang-format on

// ---- elastic

bool EaseElastic::initWithAction(ActionInterval* action, float period) {
    // Written as a negated test so that NaN is refused along with 0 and negative periods.
    if (!(period > 0)) {
        log(LogPriority::Warn, "Action", "elastic ease: period %g must be above 0; using %g", period,
            tween::kElasticPeriod);
        period = tween::kElasticPeriod;
    }
    _period = period;
    return ActionEase::initWithAction(action);
}

EaseElasticIn* EaseElasticIn::create(ActionInterval* action, float period) {
    auto* ease = new EaseElasticIn();
    return detail::finishCreate(ease, ease->initWithAction(action, period));
}
EaseElasticIn* EaseElasticIn::clone() const {
    // The inner action is cloned too, so that the copy and this ease can run at once without
    // sharing its running state.
    return create(_inner->clone(), _period);
}
ActionEase* EaseElasticIn::reverse() const {
    return reversedAs<EaseElasticOut>(_period);
}

EaseElasticOut* EaseElasticOut::create(ActionInterval* action, float period) {
    auto* ease = new EaseElasticOut();
    return detail::finishCreate(ease, ease->initWithAction(action, period));
}
EaseElasticOut* EaseElasticOut::clone() const {
    return create(_inner->clone(), _period);
}
ActionEase* EaseElasticOut::reverse() const {
    return reversedAs<EaseElasticIn>(_period);
}

EaseElasticInOut* EaseElasticInOut::create(ActionInterval* action, float period) {
    auto* ease = new EaseElasticInOut();
    return detail::finishCreate(ease, ease->initWithAction(action, period));
}
EaseElasticInOut* EaseElasticInOut::clone() const {
    return create(_inner->clone(), _period);
}
ActionEase* EaseElasticInOut::reverse() const {
    return reversedAs<EaseElasticInOut>(_period);
}

// ---- by tween code

EaseTween* EaseTween::create(ActionInterval* action, TweenType type, const std::vector<Vec2>& points) {
    auto* ease = new EaseTween();
    ease->_type = type;
    // The ease keeps its own copy of the points; later changes to the caller's vector don't reach
    // it.
    ease->_points = points;
    return detail::finishCreate(ease, ease->initWithAction(action));
}

EaseTween* EaseTween::clone() const {
    return create(_inner->clone(), _type, _points);
}

EaseTween* EaseTween::reverse() const {
    ActionInterval* back = _inner->reverse();
    // Leaving here keeps an action without a reverse from reaching create, which would log it as a
    // null action.
    if (!back) return nullptr;
    int code = static_cast<int>(_type);
    TweenType mirrored = _type;
    // Codes 1..30 come in threes: in, out, in-out.
    if (code >= 1 && code <= static_cast<int>(TweenType::BounceInOut)) {
        // Code 4 gives kind 0 and becomes 5, code 5 gives kind 1 and goes back to 4, and code 6
        // gives kind 2 and stays. Codes outside the range keep their value.
        int kind = (code - 1) % 3;
        if (kind == 0) mirrored = static_cast<TweenType>(code + 1);
        if (kind == 1) mirrored = static_cast<TweenType>(code - 1);
    }
    // Played backwards, the curve's point at (x, y) shows up at (1 - x, 1 - y), in reverse order.
    std::vector<Vec2> points(_points.rbegin(), _points.rend());
    // (0.2, 0.6), (0.7, 0.9) becomes (0.3, 0.1), (0.8, 0.4): flipping x alone would leave the list
    // running from right to left, hence the reversed copy. An empty list stays empty.
    for (Vec2& p : points)
        p = Vec2(1 - p.x, 1 - p.y);
    return create(back, mirrored, points);
}

}  // namespace engine
