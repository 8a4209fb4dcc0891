#pragma once
// A touch event: one phase for one or more fingers.

#include <vector>

#include "engine/events/event.h"

namespace engine {

class Touch;

class EventTouch : public Event {
  public:
    enum class EventCode { BEGAN, MOVED, ENDED, CANCELLED };

    EventTouch(EventCode code, std::vector<Touch*> touches)
        : Event(Type::TOUCH), _code(code), _touches(std::move(touches)) {}

    EventCode getEventCode() const { return _code; }
    // Not retained: the GL view owns the touches during the dispatch.
    const std::vector<Touch*>& getTouches() const { return _touches; }

  private:
    EventCode _code;
    std::vector<Touch*> _touches;
};

}  // namespace engine
