#pragma once
// Running an action again and again.
//
// Repeat runs its child n times back to back; its duration is n times the
// child's. Between runs the child is stopped and started again, so a relative
// child (MoveBy) carries on from where the previous run ended. A child of length
// 0 runs all n times on the first update.
//
// RepeatForever is never done. When its child finishes mid-frame, the time the
// frame had left over goes into the next run, so the runs keep their rhythm
// instead of drifting by part of a frame each time.

#include "engine/actions/action_interval.h"
#include "engine/base/ref.h"

namespace engine {

class Repeat : public ActionInterval {
  public:
    // Null (with a log line) for a null action. 0 times is an action of length 0
    // that does nothing.
    static Repeat* create(FiniteTimeAction* action, unsigned times);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Repeat* clone() const override;
    Repeat* reverse() const override;  // the reversed child, as many times

    FiniteTimeAction* getInnerAction() const { return _inner.get(); }
    unsigned getTimes() const { return _times; }

  protected:
    Repeat() = default;

  private:
    // False when the repeat was stopped or restarted meanwhile.
    bool restartInner(unsigned run);

    RefPtr<FiniteTimeAction> _inner;
    // The child's duration when the repeat was made: each run gets this long, even
    // from a child that picks a new duration as it starts.
    float _innerLength = 0;
    unsigned _times = 0;
    unsigned _runsDone = 0;
    bool _innerStarted = false;
    unsigned _run = 0;  // counts startWithTarget and stop, so an update can tell it was cut short
};

class RepeatForever : public Action {
  public:
    // Null (with a log line) for a null action.
    static RepeatForever* create(FiniteTimeAction* action);

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;  // the reversed child, forever

    FiniteTimeAction* getInnerAction() const { return _inner.get(); }

  protected:
    RepeatForever() = default;

  private:
    RefPtr<FiniteTimeAction> _inner;
    unsigned _run = 0;
};

}  // namespace engine
