#pragma once
// The base of every listener kind.
//
// A listener is registered with the event dispatcher either with scene-graph
// priority, bound to a node (it hears events only while that node runs and is
// not paused, in the drawing order of the tree, front-most first), or with a
// fixed priority (never 0; below 0 before the scene graph, above 0 after it).

#include <cstdint>
#include <string>

#include "engine/base/ref.h"

namespace engine {

class Node;

class EventListener : public Ref {
  public:
    enum class Type { TOUCH_ONE_BY_ONE, TOUCH_ALL_AT_ONCE, KEYBOARD, CUSTOM };
    // Listeners hearing the same events share an id: the event name for custom ones.
    using ListenerID = std::string;

    Type getType() const { return _type; }
    const ListenerID& getListenerID() const { return _listenerID; }
    // False when the listener has nothing to call; the dispatcher refuses it.
    virtual bool checkAvailable() const = 0;
    // An unregistered copy with the same callbacks, autoreleased.
    virtual EventListener* clone() const = 0;

    // A disabled listener stays registered and hears nothing.
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    bool isRegistered() const { return _registered; }
    // The bound node of a scene-graph listener; null for fixed priorities.
    Node* getAssociatedNode() const { return _node; }
    // 0 for scene-graph listeners.
    int getFixedPriority() const { return _fixedPriority; }

  protected:
    EventListener(Type type, ListenerID id) : _type(type), _listenerID(std::move(id)) {}

  private:
    friend class EventDispatcher;
    Type _type;
    ListenerID _listenerID;
    bool _enabled = true;
    bool _registered = false;
    Node* _node = nullptr;  // not retained; the node removes its listeners when it dies
    int _fixedPriority = 0;
    uint64_t _arrival = 0;  // order of addition, for equal priorities
};

}  // namespace engine
