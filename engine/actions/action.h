#pragma once
// The base of every action: something that changes a node over frames.
//
// The action manager drives an action: startWithTarget() when it is run, then
// step(dt) once per frame, starting with the frame after it was run, until
// isDone(); then stop(). Concrete actions, compositions and eases derive from
// these two classes; every hook is virtual so a game-side action can take over
// any of them. A stopped action can be run again: startWithTarget() must reset
// whatever state the previous run left.

#include "engine/base/ref.h"

namespace engine {

class Node;

class Action : public Ref {
  public:
    static constexpr int INVALID_TAG = -1;

    // A fresh, unstarted copy of the same action, autoreleased. Compositions copy
    // their children too, so the copy shares no state with the original.
    virtual Action* clone() const = 0;
    // The action that undoes this one, autoreleased; null (with a log line) for
    // actions that have no reverse.
    virtual Action* reverse() const;

    // Takes the start values from the target. The target becomes both the
    // target and the original target.
    virtual void startWithTarget(Node* target);
    // Called once when the action ends or is stopped by its owner; clears the target.
    virtual void stop();
    // Advances by one frame's time, in seconds.
    virtual void step(float dt);
    // Applies progress t, 0 at the start and 1 at the end (eases may overshoot).
    virtual void update(float t);
    // True once the action has finished; the base action is done at once.
    virtual bool isDone() const;

    // The node the action changes now; null while not running.
    Node* getTarget() const { return _target; }
    // Compositions point their children at the node they animate.
    void setTarget(Node* target) { _target = target; }
    // The node the action was run on.
    Node* getOriginalTarget() const { return _originalTarget; }
    void setOriginalTarget(Node* target) { _originalTarget = target; }

    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

  protected:
    Action() = default;

    // Neither pointer retains: while the action runs, the action manager keeps
    // its target alive.
    Node* _originalTarget = nullptr;
    Node* _target = nullptr;
    int _tag = INVALID_TAG;
};

// An action with a known length in seconds (0 for instant actions).
class FiniteTimeAction : public Action {
  public:
    float getDuration() const { return _duration; }
    virtual void setDuration(float seconds) { _duration = seconds; }

    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override;

  protected:
    FiniteTimeAction() = default;

    float _duration = 0;
};

}  // namespace engine
