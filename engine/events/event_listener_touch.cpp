/*
 * Creates and copies both kinds of touch listener and keeps the list of touch ids a one-by-one
 * listener has claimed. The dispatcher adds a claim when a began callback returns true, and uses
 * it to route later events of that touch.
 */
#include "engine/events/event_listener_touch.h"

#include <algorithm>

namespace engine {

EventListenerTouchOneByOne::EventListenerTouchOneByOne()
    : EventListener(Type::TOUCH_ONE_BY_ONE, LISTENER_ID) {}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* listener = new EventListenerTouchOneByOne();
    listener->autorelease();
    return listener;
}

// Claims are left out on purpose of independence: the copy has accepted no touch itself and must
// see its own began first.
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

void EventListenerTouchOneByOne::claim(int touchId) {
    // Keeps each id in the list at most once.
    if (!hasClaimed(touchId)) _claimedTouches.push_back(touchId);
}

// Does nothing for an id not held, so the dispatcher can call it on all listeners. Dropping 3 from
// 3, 5 leaves 5.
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

// The copy is unregistered, and later changes to its callbacks do not affect this listener.
EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::clone() const {
    auto* copy = create();
    copy->onTouchesBegan = onTouchesBegan;
    copy->onTouchesMoved = onTouchesMoved;
    copy->onTouchesEnded = onTouchesEnded;
    copy->onTouchesCancelled = onTouchesCancelled;
    copy->setEnabled(isEnabled());
    return copy;
}

}  // namespace engine
