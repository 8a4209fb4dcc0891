#pragma once
// Fading the target's opacity (a byte) from its current value. Intermediate
// values round to the nearest step.

#include <cstdint>

#include "engine/actions/action_interval.h"

namespace engine {

class FadeTo : public ActionInterval {
  public:
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override;

  protected:
    FadeTo() = default;
    uint8_t _end = 255;
    uint8_t _start = 255;
};

// To 255.
class FadeIn : public FadeTo {
  public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
    FadeTo* reverse() const override;  // FadeOut
};

// To 0.
class FadeOut : public FadeTo {
  public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
    FadeTo* reverse() const override;  // FadeIn
};

}  // namespace engine
