#pragma once
// Runs the actions of every node, stepped first in every frame.
//
// Timing: an action added during a frame's step first steps on the next frame;
// one added between frames steps on the next frame too, so an action always
// starts stepping on the frame after it was run. An action that reports done
// after a step is stopped and removed. Removing an action (by hand, by tag, or
// with its target's clean-up) does not call its stop().
//
// Ownership: the manager retains every action it runs and, while a node has at
// least one action, that node too. So a node that runs an action (RemoveSelf
// after a fade, for example) stays alive until the action ends, even after its
// parent let it go. GL thread only.

#include <cstddef>
#include <memory>

#include "engine/base/ref.h"

namespace engine {

class Action;
class Node;

class ActionManager : public Ref {
  public:
    static ActionManager* create();
    ~ActionManager() override;

    // Starts the action on the target (startWithTarget at once). `paused` applies
    // when the target has no actions yet; otherwise the target keeps its pause state.
    // Running an action that is already running logs and does nothing.
    void addAction(Action* action, Node* target, bool paused);

    void removeAction(Action* action);
    // The first action with the tag on the target.
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();

    // The first running action with the tag on the target, or null.
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    std::size_t getNumberOfRunningActions() const;

    // A paused target's actions do not step; time does not add up meanwhile.
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    // One frame: steps every action of every target that is not paused.
    void update(float dt);

  private:
    ActionManager();
    struct State;
    std::unique_ptr<State> _state;
};

}  // namespace engine
