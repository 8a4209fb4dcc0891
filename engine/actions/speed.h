#pragma once
// Running an action faster or slower: every frame's dt is multiplied by the
// speed before the inner action sees it. The speed may change while it runs.

#include "engine/actions/action.h"
#include "engine/base/ref.h"

namespace engine {

class Speed : public Action {
  public:
    // Null (with a log line) for a null action.
    static Speed* create(Action* action, float speed);

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return _inner->isDone(); }
    Speed* clone() const override;
    Speed* reverse() const override;  // the reversed action at the same speed

    float getSpeed() const { return _speed; }
    void setSpeed(float speed) { _speed = speed; }
    Action* getInnerAction() const { return _inner.get(); }

  protected:
    Speed() = default;

  private:
    RefPtr<Action> _inner;
    float _speed = 1;
};

}  // namespace engine
