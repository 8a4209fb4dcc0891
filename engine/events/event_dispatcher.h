#pragma once
// Delivers touches, keys and custom events to listeners, in this order:
//   1. fixed priorities below 0, ascending;
//   2. scene-graph listeners, front-most first: descending global z, then the
//      reverse of the drawing order, so a child drawn after its parent is asked
//      before the parent's own listener;
//   3. fixed priorities above 0, ascending.
// Equal priorities keep the order of addition. The scene-graph order is
// recomputed before a dispatch whenever the tree or a z value changed.
//
// A scene-graph listener hears nothing while its node is not running or is
// paused; hidden nodes still hear.
//
// Changes during a dispatch are safe: a listener removed meanwhile is not called
// again and is freed after the dispatch; one added meanwhile takes part from the
// next dispatch; dispatches may nest (a custom event raised in a touch handler).
// GL thread only.

#include <functional>
#include <memory>
#include <string>

#include "engine/base/ref.h"
#include "engine/events/event_listener.h"

namespace engine {

class Event;
class EventCustom;
class EventListenerCustom;
class Node;

class EventDispatcher : public Ref {
  public:
    static EventDispatcher* create();
    ~EventDispatcher() override;

    // Retains the listener. A listener may be registered once; one without
    // callbacks, or a null node, is refused with a log line.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // The priority must not be 0.
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    // A custom listener with fixed priority 1, returned for later removal.
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                std::function<void(EventCustom*)> callback);

    void removeEventListener(EventListener* listener);
    // Every scene-graph listener of the node (and its subtree when recursive).
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeEventListenersForType(EventListener::Type type);
    void removeCustomEventListeners(const std::string& eventName);
    void removeAllEventListeners();

    // Changes a fixed-priority listener's priority (not 0); a scene-graph one is left alone.
    void setPriority(EventListener* listener, int fixedPriority);
    bool hasEventListener(const EventListener::ListenerID& id) const;

    // A disabled dispatcher delivers nothing.
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);

    // The tree whose drawing order ranks scene-graph listeners: the running scene.
    // Not retained; the director keeps it.
    void setSceneGraphRoot(Node* root);
    // Nodes call this when children or z values change.
    void markSceneGraphDirty() { ++_sceneGraphVersion; }

  private:
    EventDispatcher();
    void addListener(EventListener* listener);
    void dispatchTouchEvent(class EventTouch* event);

    struct State;
    std::unique_ptr<State> _state;
    bool _enabled = true;
    uint64_t _sceneGraphVersion = 1;
};

}  // namespace engine
