/*
 * Builds a frame animation from numbered pictures and plays it, or an action handed in, on a
 * sprite. initAni fills the shared animation object, and both playAni forms give their action one
 * tag by which stopAni finds it. Each start first goes through stopAni, so a new run replaces the
 * old one. Restoring reloads the sprite's own file, whose name stays apart from the frames.
 */
#include "toolkit/nodes/zx_sprite_ani.h"

#include <vector>

#include "engine/actions/repeat.h"
#include "engine/base/log.h"
#include "engine/render/animation.h"
#include "engine/render/sprite_frame.h"
#include "engine/render/texture_cache.h"
#include "toolkit/bridge/zx_utils.h"

ZXSpriteAni::~ZXSpriteAni() = default;

ZXSpriteAni* ZXSpriteAni::create(const std::string& file) {
    auto* sprite = new ZXSpriteAni();
    if (!sprite->initWithFile(file, true)) {
        sprite->release();
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

bool ZXSpriteAni::initAni(const std::string& base, int count, float delayPerFrame, unsigned loops,
                          bool restoreFrame, int first, int digits) {
    // Stops all actions, not just the tagged one, and drops the old animation first; after a
    // failure playAni finds none and only stops.
    stopAllActions();
    _animation.reset();
    std::vector<std::string> files = ZXUtils::createFileList(base, count, first, digits);
    std::vector<engine::SpriteFrame*> frames;
    for (const std::string& file : files) {
        // The texture cache logs a frame it cannot load.
        engine::Texture2D* texture = engine::TextureCache::getInstance().addImage(file);
        // A missing picture shortens the animation instead of failing it: with 5 files and one
        // missing, 4 frames play.
        if (!texture) continue;
        engine::Size pixels(static_cast<float>(texture->getPixelsWide()),
                            static_cast<float>(texture->getPixelsHigh()));
        frames.push_back(
            engine::SpriteFrame::createWithTexture(texture, engine::Rect(engine::Vec2(), pixels)));
    }
    ZXUtils::deleteFileList(files);
    if (frames.empty()) {
        engine::log(engine::LogPriority::Warn, "ZXUtils", "ZXSpriteAni: no frames of %s (%d from %d)",
                    base.c_str(), count, first);
        return false;
    }
    engine::Animation* animation = engine::Animation::createWithSpriteFrames(frames, delayPerFrame, loops);
    animation->setRestoreOriginalFrame(restoreFrame);
    _animation = animation;
    return true;
}

void ZXSpriteAni::playAni(bool forever, bool restore, bool reverse) {
    // Runs before the null test, so the old run ends, and the picture is restored if asked, even
    // when there is nothing to play.
    stopAni(restore);
    if (!_animation) return;
    engine::ActionInterval* animate = engine::Animate::create(_animation.get());
    if (reverse) animate = animate->reverse();
    // Without forever the animation runs for the loops given to initAni.
    engine::Action* action =
        forever ? static_cast<engine::Action*>(engine::RepeatForever::create(animate)) : animate;
    action->setTag(kAnimationActionTag);
    runAction(action);
}

void ZXSpriteAni::playAni(engine::Action* action, bool restore) {
    stopAni(restore);
    if (!action) return;
    // The shared tag lets stopAni end a foreign action just like the sprite's own animation.
    action->setTag(kAnimationActionTag);
    runAction(action);
}

void ZXSpriteAni::stopAni(bool restore) {
    stopActionByTag(kAnimationActionTag);
    if (restore) restoreToOriginalFrame();
}

void ZXSpriteAni::restoreToOriginalFrame() {
    if (_spriteFileName.empty()) return;
    // This overload marks the sprite lazy before loading; the one without a file name would do
    // nothing on a loaded sprite. The load is synchronous, so the picture is back on return.
    loadSpriteTexture(_spriteFileName, false, true);
}

ZXBase* ZXSpriteAni::clone(bool copyTouch, bool cloneOtherChildren) {
    ZXSpriteAni* copy = create(_spriteFileName);
    if (!copy) return nullptr;
    // Both sprites share one animation object. A later initAni on either replaces only its own
    // reference. No action is started here on the copy.
    copy->_animation = _animation;
    copySpriteInto(copy, copyTouch, cloneOtherChildren);
    return copy;
}
