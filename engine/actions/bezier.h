#pragma once
// Moving the target along a cubic Bézier curve that starts at its position when
// the action starts: B(t) = (1-t)^3 P0 + 3(1-t)^2 t C1 + 3(1-t) t^2 C2 + t^3 E.
// BezierTo takes C1, C2 and E as positions; BezierBy as offsets from P0.

#include "engine/actions/action_interval.h"
#include "engine/math/vec2.h"

namespace engine {

struct BezierConfig {
    Vec2 controlPoint1;
    Vec2 controlPoint2;
    Vec2 endPosition;
};

class BezierBy : public ActionInterval {
  public:
    static BezierBy* create(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    BezierBy* clone() const override;
    // The same curve from its end back to its start.
    BezierBy* reverse() const override;

  protected:
    BezierBy() = default;
    // The curve's points relative to the start, at progress t.
    Vec2 offsetAt(float t) const;
    BezierConfig _config;
    Vec2 _start;
};

class BezierTo : public BezierBy {
  public:
    static BezierTo* create(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    BezierTo* clone() const override;
    BezierTo* reverse() const override;  // none: null with a log line

  protected:
    BezierTo() = default;
    BezierConfig _absolute;
};

}  // namespace engine
