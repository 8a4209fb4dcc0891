#pragma once
// Actions on a progress timer's percentage. ProgressTo starts from the percentage
// the timer has when the action starts; ProgressFromTo from a given one. A target
// that is not a progress timer is left alone.

#include "engine/actions/action_interval.h"

namespace engine {

class ProgressTo : public ActionInterval {
  public:
    static ProgressTo* create(float duration, float percentage);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ProgressTo* clone() const override;

  protected:
    ProgressTo() = default;
    float _to = 0;
    float _from = 0;
};

class ProgressFromTo : public ActionInterval {
  public:
    static ProgressFromTo* create(float duration, float fromPercentage, float toPercentage);
    void update(float t) override;
    ProgressFromTo* clone() const override;
    // From the end back to the start.
    ProgressFromTo* reverse() const override;

  protected:
    ProgressFromTo() = default;
    float _from = 0;
    float _to = 0;
};

}  // namespace engine
