#pragma once
// Plays a 3D animation on a model node: over its duration the pose goes from the
// start time to the start time plus the duration of the animation's own clock.
// Works with Repeat and RepeatForever like any interval action.

#include "engine/actions/action_interval.h"
#include "engine/model3d/animation3d.h"

namespace engine {

class Animate3D : public ActionInterval {
  public:
    // The whole animation. Null (with a log line) for a null animation.
    static Animate3D* create(Animation3D* animation);
    // From `from` seconds, for `duration` seconds, clamped to the animation's length.
    static Animate3D* create(Animation3D* animation, float from, float duration);

    Animation3D* getAnimation() const { return _animation.get(); }
    float getStartTime() const { return _from; }

    // The target must be a model node; another node is left as it is.
    void update(float t) override;
    Animate3D* clone() const override;
    // The same stretch played backwards.
    Animate3D* reverse() const override;

  protected:
    Animate3D() = default;

  private:
    RefPtr<Animation3D> _animation;
    float _from = 0;
    bool _backwards = false;
};

}  // namespace engine
