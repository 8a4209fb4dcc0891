#pragma once
// Frame animation: a list of sprite frames, each shown for some units of time, and
// the action that plays it on a sprite.
//
// Frame i starts at the sum of the units before it, times the delay per unit; the
// whole animation lasts the total units times the delay, times the loops. The
// Animate action sets the frame whose start time has been reached, and at the end
// puts back the frame the sprite had before, when the animation asks for it.

#include <vector>

#include "engine/actions/action_interval.h"
#include "engine/base/ref_vector.h"
#include "engine/base/value.h"
#include "engine/render/sprite_frame.h"

namespace engine {

class AnimationFrame : public Ref {
  public:
    static AnimationFrame* create(SpriteFrame* frame, float delayUnits,
                                  const ValueMap& userInfo = ValueMap());
    SpriteFrame* getSpriteFrame() const { return _frame.get(); }
    float getDelayUnits() const { return _delayUnits; }
    const ValueMap& getUserInfo() const { return _userInfo; }
    AnimationFrame* clone() const;

  protected:
    AnimationFrame() = default;
    RefPtr<SpriteFrame> _frame;
    float _delayUnits = 1;
    ValueMap _userInfo;
};

class Animation : public Ref {
  public:
    static Animation* create();
    // Each frame one unit long.
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit = 0,
                                             unsigned loops = 1);
    static Animation* create(const std::vector<AnimationFrame*>& frames, float delayPerUnit,
                             unsigned loops = 1);

    void addSpriteFrame(SpriteFrame* frame);
    const RefVector<AnimationFrame>& getFrames() const { return _frames; }
    float getDelayPerUnit() const { return _delayPerUnit; }
    void setDelayPerUnit(float seconds) { _delayPerUnit = seconds; }
    float getTotalDelayUnits() const;
    // The length of one loop, in seconds.
    float getDuration() const { return getTotalDelayUnits() * _delayPerUnit; }
    unsigned getLoops() const { return _loops; }
    void setLoops(unsigned loops) { _loops = loops; }
    bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }
    void setRestoreOriginalFrame(bool restore) { _restoreOriginalFrame = restore; }
    Animation* clone() const;

  protected:
    Animation() = default;
    RefVector<AnimationFrame> _frames;
    float _delayPerUnit = 0;
    unsigned _loops = 1;
    bool _restoreOriginalFrame = false;
};

class Animate : public ActionInterval {
  public:
    // Null for a null animation.
    static Animate* create(Animation* animation);
    Animation* getAnimation() const { return _animation.get(); }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animate* clone() const override;
    // The frames in the opposite order.
    Animate* reverse() const override;

  protected:
    Animate() = default;
    bool initWithAnimation(Animation* animation);

    RefPtr<Animation> _animation;
    std::vector<float> _splitTimes;  // each frame's start, in 0..1 of one loop
    int _nextFrame = 0;
    unsigned _executedLoops = 0;
    RefPtr<SpriteFrame> _originalFrame;
    // The target of the last run that ran to its end. Repeats stop and restart their
    // child in one frame; a run restarting there shows its first frame at once, so the
    // restored picture does not flash between runs.
    Node* _completedOn = nullptr;
};

}  // namespace engine
