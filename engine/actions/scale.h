#pragma once
// Scaling the target, uniformly or per axis. To scale one axis only, pass the
// other axis's current scale. The start scale is taken when the action starts.

#include "engine/actions/action_interval.h"

namespace engine {

class ScaleTo : public ActionInterval {
  public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override;

  protected:
    ScaleTo() = default;
    float _endX = 1, _endY = 1;
    float _startX = 1, _startY = 1;
};

// Multiplies the start scale by the factors.
class ScaleBy : public ActionInterval {
  public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleBy* clone() const override;
    // The inverse factors; null (with a log line) when a factor is 0.
    ScaleBy* reverse() const override;

  protected:
    ScaleBy() = default;
    float _factorX = 1, _factorY = 1;
    float _startX = 1, _startY = 1;
};

}  // namespace engine
