/*
 * Creates and copies the engine's touch, keyboard and custom event listeners. create() passes the
 * new object to autorelease() before returning it, and clone() goes through create(), so a copy
 * starts under the same ownership as a fresh listener. clone() names the state it carries over one
 * item at a time, so a field added to a listener is missing from its copies until clone() handles
 * it too. The one-by-one touch listener also keeps a list of claimed touch ids, which claim() and
 * dropClaim() maintain.
 */
#include <algorithm>

#include "engine/events/event_listener_custom.h"
#include "engine/events/event_listener_keyboard.h"
#include "engine/events/event_listener_touch.h"

namespace engine {

EventListenerTouchOneByOne::EventListenerTouchOneByOne()
    : EventListener(Type::TOUCH_ONE_BY_ONE, LISTENER_ID) {}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* listener = new EventListenerTouchOneByOne();
    listener->autorelease();
    return listener;
}

// The claimed touch ids are left out: a finger held by the original is not held by the copy.
EventListenerTouchOneByOne* EventListenerTouchOneByOne::clone() const {
    auto* copy = create();
    copy->onTouchBegan = onTouchBegan;
    copy->onTouchMoved = onTouchMoved;
    copy->onTouchEnded = onTouchEnded;
    copy->onTouchCancelled = onTouchCancelled;
    copy->_swallowTouches = _swallowTouches;
    copy->setEnabled(isEnabled());
    return copy;
}

bool EventListenerTouchOneByOne::hasClaimed(int touchId) const {
    return std::find(_claimedTouches.begin(), _claimedTouches.end(), touchId) != _claimedTouches.end();
}

// The check keeps ids unique, so claiming touch 3 twice leaves one entry.
void EventListenerTouchOneByOne::claim(int touchId) {
    if (!hasClaimed(touchId)) _claimedTouches.push_back(touchId);
}

// An id that was not claimed leaves the list as it is.
void EventListenerTouchOneByOne::dropClaim(int touchId) {
    _claimedTouches.erase(std::remove(_claimedTouches.begin(), _claimedTouches.end(), touchId),
                          _claimedTouches.end());
}

EventListenerTouchAllAtOnce::EventListenerTouchAllAtOnce()
    : EventListener(Type::TOUCH_ALL_AT_ONCE, LISTENER_ID) {}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create() {
    auto* listener = new EventListenerTouchAllAtOnce();
    listener->autorelease();
    return listener;
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::clone() const {
    auto* copy = create();
    copy->onTouchesBegan = onTouchesBegan;
    copy->onTouchesMoved = onTouchesMoved;
    copy->onTouchesEnded = onTouchesEnded;
    copy->onTouchesCancelled = onTouchesCancelled;
    copy->setEnabled(isEnabled());
    return copy;
}

EventListenerKeyboard::EventListenerKeyboard() : EventListener(Type::KEYBOARD, LISTENER_ID) {}

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* listener = new EventListenerKeyboard();
    listener->autorelease();
    return listener;
}

EventListenerKeyboard* EventListenerKeyboard::clone() const {
    auto* copy = create();
    copy->onKeyPressed = onKeyPressed;
    copy->onKeyReleased = onKeyReleased;
    copy->setEnabled(isEnabled());
    return copy;
}

// The event name takes the place of the fixed LISTENER_ID the other listeners pass, and clone()
// reads it back through getListenerID().
EventListenerCustom::EventListenerCustom(const std::string& eventName, Callback callback)
    : EventListener(Type::CUSTOM, eventName), _callback(std::move(callback)) {}

EventListenerCustom* EventListenerCustom::create(const std::string& eventName, Callback callback) {
    auto* listener = new EventListenerCustom(eventName, std::move(callback));
    listener->autorelease();
    return listener;
}

EventListenerCustom* EventListenerCustom::clone() const {
    auto* copy = create(getListenerID(), _callback);
    copy->setEnabled(isEnabled());
    return copy;
}

}  // namespace engine
