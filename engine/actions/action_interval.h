#pragma once
// An action that runs for a duration, in seconds.
//
// Timing: every step adds the frame's dt to the elapsed time, and the action
// applies progress elapsed / duration. It ends on the first step where the
// elapsed time reaches the duration less kTimeEpsilon, and that step applies
// progress exactly 1; a zero-length action ends on its first step. The margin
// absorbs float frame times: 60 steps of 1/60 s end a 1 s action on the 60th.
//
// Compositions (Sequence, Spawn, Repeat, the eases) drive their children through
// update() alone, so a child's own elapsed time stays 0 inside them. Every hook is
// virtual: a game-side delay may re-set its duration in startWithTarget(), and
// step() reads the duration afresh each frame.

#include "engine/actions/action.h"

namespace engine {

class ActionInterval : public FiniteTimeAction {
  public:
    // Float frame times may fall short of a duration by this much and still end it.
    static constexpr double kTimeEpsilon = 1e-6;

    // Resets the elapsed time; the next step is the first of a new run.
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return _done; }

    // Seconds stepped in this run. After the last step it may pass the duration by
    // part of a frame; RepeatForever carries that part into the next run.
    double getElapsed() const { return _elapsed; }

    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override;

  protected:
    ActionInterval() = default;
    // A negative or non-finite duration becomes 0, with a log line; never fails.
    bool initWithDuration(float duration);

  private:
    double _elapsed = 0;
    bool _done = false;
};

namespace detail {
// The end of every create(): autoreleases an action whose init succeeded,
// releases (and so frees) one whose init failed.
template <class T>
T* finishCreate(T* action, bool initialised) {
    if (!initialised) {
        action->release();
        return nullptr;
    }
    action->autorelease();
    return action;
}
}  // namespace detail

}  // namespace engine
