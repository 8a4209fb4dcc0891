#pragma once
// Blinking: the duration is cut into `times` equal slices; in each the target is
// hidden for the first half and shown for the second. At the end, and when the
// action is stopped, the target gets back the visibility it had at the start.

#include "engine/actions/action_interval.h"

namespace engine {

class Blink : public ActionInterval {
  public:
    static Blink* create(float duration, unsigned times);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Blink* clone() const override;
    Blink* reverse() const override;  // the same blinks

  protected:
    Blink() = default;
    unsigned _times = 0;
    bool _originalVisible = true;
};

}  // namespace engine
