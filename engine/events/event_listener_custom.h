/*
 * Ties one callback to an event name, which doubles as the id the dispatcher looks listeners up
 * by.
 */
#pragma once
// Hears the custom events of one name.

#include <functional>
#include <string>

#include "engine/events/event_listener.h"

namespace engine {

class EventCustom;

class EventListenerCustom : public EventListener {
  public:
    using Callback = std::function<void(EventCustom*)>;

    static EventListenerCustom* create(const std::string& eventName, Callback callback);

    bool checkAvailable() const override { return static_cast<bool>(_callback); }
    EventListenerCustom* clone() const override;

  private:
    // The dispatcher calls _callback directly, so checkAvailable has to refuse an empty one.
    friend class EventDispatcher;
    EventListenerCustom(const std::string& eventName, Callback callback);
    Callback _callback;
};

}  // namespace engine
