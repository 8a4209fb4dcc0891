#pragma once
// Touch listeners: one finger at a time with claiming, or all fingers at once.

#include <functional>
#include <vector>

#include "engine/events/event_listener.h"

namespace engine {

class Event;
class Touch;

// Began asks each listener in order; true claims the touch. Moved, ended and
// cancelled go only to the claiming listeners. A claiming listener that swallows
// stops the touch from reaching the listeners after it, and from the
// all-at-once listeners.
class EventListenerTouchOneByOne : public EventListener {
  public:
    static constexpr const char* LISTENER_ID = "\x01touch_one_by_one";

    static EventListenerTouchOneByOne* create();

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    // May change while registered.
    void setSwallowTouches(bool swallow) { _swallowTouches = swallow; }
    bool isSwallowTouches() const { return _swallowTouches; }
    // True while this listener holds the touch of that id.
    bool hasClaimed(int touchId) const;

    bool checkAvailable() const override { return static_cast<bool>(onTouchBegan); }
    EventListenerTouchOneByOne* clone() const override;

  private:
    friend class EventDispatcher;
    EventListenerTouchOneByOne();
    void claim(int touchId);
    void dropClaim(int touchId);

    bool _swallowTouches = false;
    std::vector<int> _claimedTouches;  // ids
};

// Gets every touch that no swallowing one-by-one listener consumed.
class EventListenerTouchAllAtOnce : public EventListener {
  public:
    static constexpr const char* LISTENER_ID = "\x01touch_all_at_once";
    using Callback = std::function<void(const std::vector<Touch*>&, Event*)>;

    static EventListenerTouchAllAtOnce* create();

    Callback onTouchesBegan;
    Callback onTouchesMoved;
    Callback onTouchesEnded;
    Callback onTouchesCancelled;

    bool checkAvailable() const override {
        return onTouchesBegan || onTouchesMoved || onTouchesEnded || onTouchesCancelled;
    }
    EventListenerTouchAllAtOnce* clone() const override;

  private:
    EventListenerTouchAllAtOnce();
};

}  // namespace engine
