#pragma once
// Tinting the target's colour from its current value, channel by channel.

#include <cstdint>

#include "engine/actions/action_interval.h"
#include "engine/math/color.h"

namespace engine {

class TintTo : public ActionInterval {
  public:
    static TintTo* create(float duration, const Color3B& color);
    static TintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintTo* clone() const override;

  protected:
    TintTo() = default;
    Color3B _end;
    Color3B _start;
};

}  // namespace engine
