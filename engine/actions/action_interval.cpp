/*
 * Turns frame times into a progress value for update(), which is where a derived action applies
 * its effect.
 */
#include "engine/actions/action_interval.h"

#include <cmath>

#include "engine/base/log.h"

namespace engine {

bool ActionInterval::initWithDuration(float duration) {
    if (!(duration >= 0) || !std::isfinite(duration)) {
        log(LogPriority::Warn, "Action", "duration %g is not a length of time; using 0", duration);
        duration = 0;
    }
    setDuration(duration);
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0;
    _done = false;
}

void ActionInterval::step(float dt) {
    if (dt > 0) _elapsed += dt;
    double duration = getDuration();
    // A duration of 0 takes this branch on the first step, since 0 >= -0.000001, so the division
    // below is never reached with a zero duration.
    if (_elapsed >= duration - kTimeEpsilon) {
        _done = true;
        update(1.0f);
    } else {
        update(static_cast<float>(_elapsed / duration));
    }
}

ActionInterval* ActionInterval::reverse() const {
    log(LogPriority::Warn, "Action", "reverse: this action has no reverse");
    return nullptr;
}

}  // namespace engine
