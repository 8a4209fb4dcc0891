/*
 * Passes progress 1 to update() on each step; startWithTarget() clears the done flag, so the same
 * object can be run again.
 */
#include "engine/actions/action_instant.h"

#include "engine/base/log.h"

namespace engine {

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _done = false;
}

void ActionInstant::step(float dt) {
    _done = true;
    update(1.0f);
}

ActionInstant* ActionInstant::reverse() const {
    log(LogPriority::Warn, "Action", "reverse: this instant action has no reverse");
    return nullptr;
}

}  // namespace engine
