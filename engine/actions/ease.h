#pragma once
// Eases: wrappers that run an interval action with its progress mapped through
// a curve of tween.h. The wrapper lasts as long as its action, starts and stops
// it with itself, and on each update hands it curve(t). The reverse of an ease
// is the mirrored ease (in <-> out, in-out stays) of the reversed action.

#include <vector>

#include "engine/actions/action_interval.h"
#include "engine/actions/tween.h"
#include "engine/base/ref.h"
#include "engine/math/vec2.h"

namespace engine {

class ActionEase : public ActionInterval {
  public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionEase* clone() const override = 0;
    ActionEase* reverse() const override = 0;

    // The curve: eased progress at progress t.
    virtual float ease(float t) const = 0;
    ActionInterval* getInnerAction() const { return _inner.get(); }

  protected:
    ActionEase() = default;
    // False (with a log line) for a null action.
    bool initWithAction(ActionInterval* action);
    // The reversed inner action wrapped in E, or null when it has no reverse.
    template <class E, class... Args>
    E* reversedAs(Args... args) const {
        ActionInterval* back = _inner->reverse();
        return back ? E::create(back, args...) : nullptr;
    }

    RefPtr<ActionInterval> _inner;
};

namespace detail {
// The eases whose curve takes no parameter.
template <class Self, float (*Curve)(float)>
class CurveEase : public ActionEase {
  public:
    // Null (with a log line) for a null action.
    static Self* create(ActionInterval* action) {
        auto* ease = new Self();
        return finishCreate(ease, ease->initWithAction(action));
    }
    float ease(float t) const override { return Curve(t); }
    ActionEase* clone() const override { return Self::create(_inner->clone()); }
};
}  // namespace detail

// clang-format off
class EaseSineIn final : public detail::CurveEase<EaseSineIn, tween::sineIn> { public: ActionEase* reverse() const override; };
class EaseSineOut final : public detail::CurveEase<EaseSineOut, tween::sineOut> { public: ActionEase* reverse() const override; };
class EaseSineInOut final : public detail::CurveEase<EaseSineInOut, tween::sineInOut> { public: ActionEase* reverse() const override; };
class EaseQuadraticIn final : public detail::CurveEase<EaseQuadraticIn, tween::quadIn> { public: ActionEase* reverse() const override; };
class EaseQuadraticOut final : public detail::CurveEase<EaseQuadraticOut, tween::quadOut> { public: ActionEase* reverse() const override; };
class EaseQuadraticInOut final : public detail::CurveEase<EaseQuadraticInOut, tween::quadInOut> { public: ActionEase* reverse() const override; };
class EaseCubicIn final : public detail::CurveEase<EaseCubicIn, tween::cubicIn> { public: ActionEase* reverse() const override; };
class EaseCubicOut final : public detail::CurveEase<EaseCubicOut, tween::cubicOut> { public: ActionEase* reverse() const override; };
class EaseCubicInOut final : public detail::CurveEase<EaseCubicInOut, tween::cubicInOut> { public: ActionEase* reverse() const override; };
class EaseQuarticIn final : public detail::CurveEase<EaseQuarticIn, tween::quartIn> { public: ActionEase* reverse() const override; };
class EaseQuarticOut final : public detail::CurveEase<EaseQuarticOut, tween::quartOut> { public: ActionEase* reverse() const override; };
class EaseQuarticInOut final : public detail::CurveEase<EaseQuarticInOut, tween::quartInOut> { public: ActionEase* reverse() const override; };
class EaseQuinticIn final : public detail::CurveEase<EaseQuinticIn, tween::quintIn> { public: ActionEase* reverse() const override; };
class EaseQuinticOut final : public detail::CurveEase<EaseQuinticOut, tween::quintOut> { public: ActionEase* reverse() const override; };
class EaseQuinticInOut final : public detail::CurveEase<EaseQuinticInOut, tween::quintInOut> { public: ActionEase* reverse() const override; };
class EaseExponentialIn final : public detail::CurveEase<EaseExponentialIn, tween::expoIn> { public: ActionEase* reverse() const override; };
class EaseExponentialOut final : public detail::CurveEase<EaseExponentialOut, tween::expoOut> { public: ActionEase* reverse() const override; };
class EaseExponentialInOut final : public detail::CurveEase<EaseExponentialInOut, tween::expoInOut> { public: ActionEase* reverse() const override; };
class EaseCircleIn final : public detail::CurveEase<EaseCircleIn, tween::circIn> { public: ActionEase* reverse() const override; };
class EaseCircleOut final : public detail::CurveEase<EaseCircleOut, tween::circOut> { public: ActionEase* reverse() const override; };
class EaseCircleInOut final : public detail::CurveEase<EaseCircleInOut, tween::circInOut> { public: ActionEase* reverse() const override; };
class EaseBackIn final : public detail::CurveEase<EaseBackIn, tween::backIn> { public: ActionEase* reverse() const override; };
class EaseBackOut final : public detail::CurveEase<EaseBackOut, tween::backOut> { public: ActionEase* reverse() const override; };
class EaseBackInOut final : public detail::CurveEase<EaseBackInOut, tween::backInOut> { public: ActionEase* reverse() const override; };
class EaseBounceIn final : public detail::CurveEase<EaseBounceIn, tween::bounceIn> { public: ActionEase* reverse() const override; };
class EaseBounceOut final : public detail::CurveEase<EaseBounceOut, tween::bounceOut> { public: ActionEase* reverse() const override; };
class EaseBounceInOut final : public detail::CurveEase<EaseBounceInOut, tween::bounceInOut> { public: ActionEase* reverse() const override; };
// clang-format on

// The elastic eases, with their period in units of the duration.
class EaseElastic : public ActionEase {
  public:
    float getPeriod() const { return _period; }

  protected:
    EaseElastic() = default;
    bool initWithAction(ActionInterval* action, float period);
    float _period = tween::kElasticPeriod;
};

class EaseElasticIn final : public EaseElastic {
  public:
    static EaseElasticIn* create(ActionInterval* action, float period = tween::kElasticPeriod);
    float ease(float t) const override { return tween::elasticIn(t, _period); }
    EaseElasticIn* clone() const override;
    ActionEase* reverse() const override;
};

class EaseElasticOut final : public EaseElastic {
  public:
    static EaseElasticOut* create(ActionInterval* action, float period = tween::kElasticPeriod);
    float ease(float t) const override { return tween::elasticOut(t, _period); }
    EaseElasticOut* clone() const override;
    ActionEase* reverse() const override;
};

class EaseElasticInOut final : public EaseElastic {
  public:
    static EaseElasticInOut* create(ActionInterval* action, float period = tween::kElasticPeriod);
    float ease(float t) const override { return tween::elasticInOut(t, _period); }
    EaseElasticInOut* clone() const override;
    ActionEase* reverse() const override;
};

// Any curve by its timeline tween code, the custom cubic curve included (the
// points are those of tween::customCurve). Timelines and layout readers pick
// eases by number through this one.
class EaseTween final : public ActionEase {
  public:
    static EaseTween* create(ActionInterval* action, TweenType type, const std::vector<Vec2>& points = {});
    // The custom curve through the timeline editor's points.
    static EaseTween* createCustom(ActionInterval* action, const std::vector<Vec2>& points) {
        return create(action, TweenType::Custom, points);
    }
    float ease(float t) const override { return tweenTo(t, _type, _points); }
    EaseTween* clone() const override;
    // The mirrored code; a custom curve is turned half round about (0.5, 0.5).
    EaseTween* reverse() const override;

    TweenType getType() const { return _type; }
    const std::vector<Vec2>& getPoints() const { return _points; }

  private:
    EaseTween() = default;
    TweenType _type = TweenType::Linear;
    std::vector<Vec2> _points;
};

}  // namespace engine
