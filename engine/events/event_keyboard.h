#pragma once
// A key press or release. There is no claiming: every keyboard listener hears it.

#include "engine/events/event.h"

namespace engine {

class EventKeyboard : public Event {
  public:
    // The codes the game reads; other platform codes pass through as plain numbers.
    enum class KeyCode : int {
        KEY_NONE = 0,
        KEY_BACK = 6,
        KEY_ESCAPE = 6,
        KEY_MENU = 18,
    };

    EventKeyboard(KeyCode keyCode, bool pressed)
        : Event(Type::KEYBOARD), _keyCode(keyCode), _pressed(pressed) {}

    KeyCode getKeyCode() const { return _keyCode; }
    bool isPressed() const { return _pressed; }

  private:
    KeyCode _keyCode;
    bool _pressed;
};

}  // namespace engine
