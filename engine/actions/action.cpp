/*
 * Default hooks for actions that override none of them: starting only records the node, stepping
 * changes nothing, and reversing yields null.
 */
#include "engine/actions/action.h"

#include "engine/base/log.h"

namespace engine {

Action* Action::reverse() const {
    log(LogPriority::Warn, "Action", "reverse: this action has no reverse");
    return nullptr;
}

void Action::startWithTarget(Node* target) {
    _originalTarget = target;
    _target = target;
}

void Action::stop() {
    // _originalTarget stays set, so getOriginalTarget() still returns the old pointer after a
    // stop, without keeping that node alive.
    _target = nullptr;
}

void Action::step(float dt) {}

void Action::update(float t) {}

bool Action::isDone() const {
    return true;
}

// The narrower return type needs its own body, since Action::reverse() returns a plain Action*.
FiniteTimeAction* FiniteTimeAction::reverse() const {
    log(LogPriority::Warn, "Action", "reverse: this action has no reverse");
    return nullptr;
}

}  // namespace engine
