#pragma once
// A frame animation: sprite frames, each shown for a number of delay units, a delay
// per unit in seconds, a loop count, and whether the sprite gets its former picture
// back when the animation ends. The animate action plays it.

#include <string>

#include "engine/base/ref.h"
#include "engine/base/ref_vector.h"
#include "engine/math/vec2.h"
#include "engine/render/sprite_frame.h"
#include "engine/render/texture2d.h"

namespace engine {

class AnimationFrame : public Ref {
  public:
    // Null for a null frame.
    static AnimationFrame* create(SpriteFrame* spriteFrame, float delayUnits);

    SpriteFrame* getSpriteFrame() const { return _spriteFrame.get(); }
    float getDelayUnits() const { return _delayUnits; }
    AnimationFrame* clone() const;

  protected:
    AnimationFrame() = default;

  private:
    RefPtr<SpriteFrame> _spriteFrame;
    float _delayUnits = 1;
};

class Animation : public Ref {
  public:
    static Animation* create();
    // One delay unit per frame.
    static Animation* createWithSpriteFrames(const RefVector<SpriteFrame>& frames, float delayPerUnit = 0,
                                             unsigned loops = 1);
    static Animation* create(const RefVector<AnimationFrame>& frames, float delayPerUnit, unsigned loops = 1);

    void addSpriteFrame(SpriteFrame* frame);
    // The whole picture of a file as one more frame; false (with a log line) when it cannot be loaded.
    bool addSpriteFrameWithFile(const std::string& file);
    void addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect);

    const RefVector<AnimationFrame>& getFrames() const { return _frames; }
    float getDelayPerUnit() const { return _delayPerUnit; }
    void setDelayPerUnit(float seconds) { _delayPerUnit = seconds; }
    // 0 counts as 1.
    unsigned getLoops() const { return _loops; }
    void setLoops(unsigned loops) { _loops = loops; }
    bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }
    void setRestoreOriginalFrame(bool restore) { _restoreOriginalFrame = restore; }
    float getTotalDelayUnits() const;
    // One loop, in seconds.
    float getDuration() const { return getTotalDelayUnits() * _delayPerUnit; }

    Animation* clone() const;

  protected:
    Animation() = default;

  private:
    RefVector<AnimationFrame> _frames;
    float _delayPerUnit = 0;
    unsigned _loops = 1;
    bool _restoreOriginalFrame = false;
};

}  // namespace engine
