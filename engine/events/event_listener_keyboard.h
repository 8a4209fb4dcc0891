/*
 * Holds separate press and release callbacks under one shared id, so a key event finds its
 * listeners in a single list.
 */
#pragma once
// Hears every key press and release.

#include <functional>

#include "engine/events/event_keyboard.h"
#include "engine/events/event_listener.h"

namespace engine {

class EventListenerKeyboard : public EventListener {
  public:
    static constexpr const char* LISTENER_ID = "\x01keyboard";
    using Callback = std::function<void(EventKeyboard::KeyCode, Event*)>;

    static EventListenerKeyboard* create();

    Callback onKeyPressed;
    Callback onKeyReleased;

    // One callback is enough, as the dispatcher tests the chosen one before calling it.
    bool checkAvailable() const override { return onKeyPressed || onKeyReleased; }
    EventListenerKeyboard* clone() const override;

  private:
    EventListenerKeyboard();
};

}  // namespace engine
