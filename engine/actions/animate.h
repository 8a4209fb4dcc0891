#pragma once
// Plays a frame animation on a sprite: each frame from the moment its share of the
// loop begins, the loops one after the other, the last frame at the end. With the
// animation's restore switch, the sprite gets back the frame it showed before, when
// the action ends (stop() at its end). Removal by tag, as for any action, leaves the
// frame shown; the caller restores the picture when it wants it back.
//
// Inside Repeat and RepeatForever each run starts from the first frame. A run that
// starts on the target the previous run just completed on shows its first frame at
// once, as the next loop of a looped animation would: the repeat stops and restarts
// its child in one frame, and the restored picture must not flash in between.

#include <vector>

#include "engine/actions/action_interval.h"
#include "engine/actions/animation.h"

namespace engine {

class Sprite;

class Animate : public ActionInterval {
  public:
    // Lasts the animation's duration times its loops. Null (with a log line) for a null
    // animation or one without frames.
    static Animate* create(Animation* animation);

    Animation* getAnimation() const { return _animation.get(); }
    void setAnimation(Animation* animation);
    // The frame shown last, -1 before the first.
    int getCurrentFrameIndex() const { return _currentFrame; }

    // The target must be a sprite; another node is left as it is.
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animate* clone() const override;
    // The frames in the opposite order, with the same delays, loops and restore switch.
    Animate* reverse() const override;

  protected:
    Animate() = default;

  private:
    void computeSplitTimes();

    RefPtr<Animation> _animation;
    // Where each frame starts within one loop, 0 to 1.
    std::vector<float> _splitTimes;
    std::size_t _nextFrame = 0;
    unsigned _executedLoops = 0;
    int _currentFrame = -1;
    RefPtr<SpriteFrame> _originalFrame;
    // The target of the last run that ran to its end; the next run on it shows at once.
    Node* _completedOn = nullptr;
};

}  // namespace engine
