/*
 * Carries out one-off changes to a node. The work sits in update, which ignores its progress
 * argument, and all but CallFunc do nothing without a target. Arguments are stored at creation, so
 * clone and reverse simply create again from the stored values.
 */
#include "engine/actions/instant_actions.h"

#include <utility>

#include "engine/base/log.h"
#include "engine/base/ref.h"
#include "engine/scene/node.h"

namespace engine {
Show* Show::create() {
    return autoreleased(new Show());
}
void Show::update(float t) {
    if (_target) _target->setVisible(true);
}
Show* Show::clone() const {
    return create();
}
ActionInstant* Show::reverse() const {
    return Hide::create();
}

Hide* Hide::create() {
    return autoreleased(new Hide());
}
void Hide::update(float t) {
    if (_target) _target->setVisible(false);
}
Hide* Hide::clone() const {
    return create();
}
ActionInstant* Hide::reverse() const {
    return Show::create();
}

ToggleVisibility* ToggleVisibility::create() {
    return autoreleased(new ToggleVisibility());
}
void ToggleVisibility::update(float t) {
    // Reads the visibility when it runs, so two toggles in a row cancel out; that is why it can
    // serve as its own reverse.
    if (_target) _target->setVisible(!_target->isVisible());
}
ToggleVisibility* ToggleVisibility::clone() const {
    return create();
}
ToggleVisibility* ToggleVisibility::reverse() const {
    return create();
}

Place* Place::create(const Vec2& position) {
    auto* action = new Place();
    action->_position = position;
    return autoreleased(action);
}
void Place::update(float t) {
    if (_target) _target->setPosition(_position);
}
Place* Place::clone() const {
    return create(_position);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* action = new RemoveSelf();
    action->_cleanup = cleanup;
    return autoreleased(action);
}
void RemoveSelf::update(float t) {
    if (_target) _target->removeFromParentAndCleanup(_cleanup);
}
RemoveSelf* RemoveSelf::clone() const {
    return create(_cleanup);
}
RemoveSelf* RemoveSelf::reverse() const {
    // A removal can't be undone from here, so the reverse removes again with the same clean-up
    // flag.
    return create(_cleanup);
}

CallFunc* CallFunc::create(std::function<void()> function) {
    // Must be tested before wrapping: the lambda below is never empty itself, so the other
    // overload could not notice an empty function inside it.
    if (!function) {
        log(LogPriority::Error, "Action", "CallFunc: needs a function");
        return nullptr;
    }
    // The wrapper drops the node, which lets both forms share one stored type and one update.
    return create(std::function<void(Node*)>([f = std::move(function)](Node*) { f(); }));
}
CallFunc* CallFunc::create(std::function<void(Node*)> function) {
    if (!function) {
        log(LogPriority::Error, "Action", "CallFunc: needs a function");
        return nullptr;
    }
    auto* action = new CallFunc();
    action->_function = std::move(function);
    return autoreleased(action);
}
void CallFunc::update(float t) {
    // The function may stop this action and so drop the last reference to it.
    RefPtr<CallFunc> self(this);
    // The target is handed over as it is, with no null test.
    _function(_target);
}
CallFunc* CallFunc::clone() const {
    // Copies the function object: values it captured are duplicated, while things it captured by
    // pointer or reference stay shared with the copy.
    return create(_function);
}
CallFunc* CallFunc::reverse() const {
    return create(_function);
}

}  // namespace engine
