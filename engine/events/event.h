#pragma once
// An event handed to listeners: touches, a key, or a named custom event.
//
// Events are reference counted but usually live on the dispatching caller's
// stack; the dispatcher never retains them.

#include "engine/base/ref.h"

namespace engine {

class Node;

class Event : public Ref {
  public:
    enum class Type { TOUCH, KEYBOARD, CUSTOM };

    Type getType() const { return _type; }
    // No further listener gets this event.
    void stopPropagation() { _stopped = true; }
    bool isStopped() const { return _stopped; }
    // The node of the scene-graph listener being called; null for fixed priorities.
    Node* getCurrentTarget() const { return _currentTarget; }

  protected:
    explicit Event(Type type) : _type(type) {}

  private:
    friend class EventDispatcher;
    Type _type;
    bool _stopped = false;
    Node* _currentTarget = nullptr;
};

}  // namespace engine
