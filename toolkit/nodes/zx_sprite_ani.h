#pragma once
// ZXSpriteAni: a sprite that plays a frame animation built from numbered picture files
// (base + first, first + 1, ... zero-padded, ".png"), each frame the whole picture. The
// animation runs as the action tagged kAnimationActionTag; stopping it can put the
// sprite's own picture back.

#include <string>

#include "engine/base/ref.h"
#include "toolkit/nodes/zx_sprite.h"

namespace engine {
class Action;
class Animation;
}  // namespace engine

class ZXSpriteAni : public ZXSprite {
  public:
    static constexpr int kAnimationActionTag = 1331;

    // A sprite of the file, premultiplied; null when it cannot be loaded.
    static ZXSpriteAni* create(const std::string& file);
    ~ZXSpriteAni() override;

    // Stops every action and replaces the animation. Frames that cannot be loaded are
    // left out; false (no animation) when none loads or count is below 1.
    bool initAni(const std::string& base, int count, float delayPerFrame, unsigned loops, bool restoreFrame,
                 int first, int digits);
    // Null until initAni succeeds.
    engine::Animation* getAnimation() const { return _animation.get(); }
    // Nothing without an animation.
    void playAni(bool forever, bool restore, bool reverse = false);
    // Runs the action as the animation; a null action only stops the running one.
    void playAni(engine::Action* action, bool restore);
    void stopAni(bool restore);
    // The sprite's own file again.
    void restoreToOriginalFrame();

    ZXBase* clone(bool copyTouch, bool cloneOtherChildren) override;

  protected:
    ZXSpriteAni() = default;

  private:
    engine::RefPtr<engine::Animation> _animation;
};
