#pragma once
// A named event raised by code, carrying an untyped pointer (a Value, a C string, or null).

#include <string>

#include "engine/events/event.h"

namespace engine {

class EventCustom : public Event {
  public:
    explicit EventCustom(std::string eventName, void* userData = nullptr)
        : Event(Type::CUSTOM), _eventName(std::move(eventName)), _userData(userData) {}

    const std::string& getEventName() const { return _eventName; }
    // Not owned; valid for the dispatch only unless the raiser says otherwise.
    void* getUserData() const { return _userData; }
    void setUserData(void* data) { _userData = data; }

  private:
    std::string _eventName;
    void* _userData;
};

}  // namespace engine
