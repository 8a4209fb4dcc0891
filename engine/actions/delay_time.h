#pragma once
// Waiting. A delay of 0 is allowed: it ends on its first step.

#include "engine/actions/action_interval.h"

namespace engine {

class DelayTime : public ActionInterval {
  public:
    static DelayTime* create(float duration);
    void update(float t) override {}
    DelayTime* clone() const override;
    DelayTime* reverse() const override;  // the same wait

  protected:
    DelayTime() = default;
};

}  // namespace engine
