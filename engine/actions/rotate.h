#pragma once
// Turning the target, in degrees, positive clockwise. A single angle turns both
// rotation-skews; two angles turn them apart.
//
// RotateTo goes literally from the current angle to the target angle, the long
// way round if that is what the numbers say: from 0, "to 720" spins twice and
// "to -90" turns back a quarter. There is no shortest-path wrap.

#include "engine/actions/action_interval.h"

namespace engine {

class RotateTo : public ActionInterval {
  public:
    static RotateTo* create(float duration, float angle);
    static RotateTo* create(float duration, float angleX, float angleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* clone() const override;

  protected:
    RotateTo() = default;
    float _endX = 0, _endY = 0;
    float _startX = 0, _startY = 0;
};

class RotateBy : public ActionInterval {
  public:
    static RotateBy* create(float duration, float delta);
    static RotateBy* create(float duration, float deltaX, float deltaY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* clone() const override;
    RotateBy* reverse() const override;  // the opposite turn

  protected:
    RotateBy() = default;
    float _deltaX = 0, _deltaY = 0;
    float _startX = 0, _startY = 0;
};

}  // namespace engine
