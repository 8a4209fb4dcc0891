#pragma once
// An action that does its work at one moment: update(1) on its first step, or
// when a sequence's time passes it. Its duration is 0.
//
// A game-side instant action derives from this and overrides update() only.

#include "engine/actions/action.h"

namespace engine {

class ActionInstant : public FiniteTimeAction {
  public:
    void startWithTarget(Node* target) override;
    // The first step does the work; the action is done after it.
    void step(float dt) override;
    bool isDone() const override { return _done; }

    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override;

  protected:
    ActionInstant() = default;

  private:
    bool _done = false;
};

}  // namespace engine
