/*
 * Builds and copies the frame lists that an animation plays. The ways of adding a picture all end
 * in addSpriteFrame(), which wraps it in an entry lasting one delay unit. The total of those units
 * times the delay per unit gives the length of one loop.
 */
#include "engine/actions/animation.h"

#include "engine/base/log.h"
#include "engine/render/texture_cache.h"

namespace engine {

AnimationFrame* AnimationFrame::create(SpriteFrame* spriteFrame, float delayUnits) {
    if (!spriteFrame) return nullptr;
    auto* frame = new AnimationFrame();
    frame->_spriteFrame = spriteFrame;
    frame->_delayUnits = delayUnits;
    frame->autorelease();
    return frame;
}

// Clones the sprite frame too, so the copy does not share it with this entry.
AnimationFrame* AnimationFrame::clone() const {
    return create(_spriteFrame->clone(), _delayUnits);
}

Animation* Animation::create() {
    auto* animation = new Animation();
    animation->autorelease();
    return animation;
}

Animation* Animation::createWithSpriteFrames(const RefVector<SpriteFrame>& frames, float delayPerUnit,
                                             unsigned loops) {
    Animation* animation = create();
    for (SpriteFrame* frame : frames)
        animation->addSpriteFrame(frame);
    animation->_delayPerUnit = delayPerUnit;
    animation->_loops = loops;
    return animation;
}

Animation* Animation::create(const RefVector<AnimationFrame>& frames, float delayPerUnit, unsigned loops) {
    Animation* animation = create();
    animation->_frames = frames;
    animation->_delayPerUnit = delayPerUnit;
    animation->_loops = loops;
    return animation;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    // A null frame yields no entry and is skipped, so the list may end up shorter than the input.
    if (AnimationFrame* entry = AnimationFrame::create(frame, 1)) _frames.pushBack(entry);
}

bool Animation::addSpriteFrameWithFile(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance().addImage(file);
    if (!texture) {
        log(LogPriority::Error, "Animation", "cannot add frame %s: the picture cannot be loaded",
            file.c_str());
        return false;
    }
    addSpriteFrameWithTexture(texture, Rect(Vec2(), texture->getContentSize()));
    return true;
}

void Animation::addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect) {
    addSpriteFrame(SpriteFrame::createWithTexture(texture, rect));
}

// Summed afresh on each call: units 1, 2, 1 give 4, and at 0.1 s per unit one loop lasts 0.4 s.
float Animation::getTotalDelayUnits() const {
    float total = 0;
    for (AnimationFrame* frame : _frames)
        total += frame->getDelayUnits();
    return total;
}

Animation* Animation::clone() const {
    // Passes the frame list on without cloning its entries; the delay, loops and restore switch
    // can then be changed on either animation alone.
    Animation* copy = create(_frames, _delayPerUnit, _loops);
    copy->_restoreOriginalFrame = _restoreOriginalFrame;
    return copy;
}

}  // namespace engine
