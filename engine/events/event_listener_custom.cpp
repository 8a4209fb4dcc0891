/*
 * Builds custom listeners, passing the event name to the base as the listener id.
 */
#include "engine/events/event_listener_custom.h"

namespace engine {

EventListenerCustom::EventListenerCustom(const std::string& eventName, Callback callback)
    : EventListener(Type::CUSTOM, eventName), _callback(std::move(callback)) {}

EventListenerCustom* EventListenerCustom::create(const std::string& eventName, Callback callback) {
    auto* listener = new EventListenerCustom(eventName, std::move(callback));
    listener->autorelease();
    return listener;
}

// Copies name, callback and enabled flag; node, priority and registration stay at their defaults,
// so the copy must be added separately.
EventListenerCustom* EventListenerCustom::clone() const {
    auto* copy = create(getListenerID(), _callback);
    copy->setEnabled(isEnabled());
    return copy;
}

}  // namespace engine
