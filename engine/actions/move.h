#pragma once
// Moving the target in a straight line. Both take the start position from the
// target when they start, so a retained action moves from wherever the node is.

#include "engine/actions/action_interval.h"
#include "engine/math/vec2.h"

namespace engine {

class MoveBy : public ActionInterval {
  public:
    static MoveBy* create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* clone() const override;
    MoveBy* reverse() const override;  // the opposite delta

  protected:
    MoveBy() = default;
    Vec2 _delta;
    Vec2 _start;
};

class MoveTo : public ActionInterval {
  public:
    static MoveTo* create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveTo* clone() const override;

  protected:
    MoveTo() = default;
    Vec2 _end;
    Vec2 _start;
};

}  // namespace engine
