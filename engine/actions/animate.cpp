/*
 * Maps the progress of an interval action to a frame of an animation. create() derives the
 * duration and the split times from the animation, startWithTarget() rewinds the playback state,
 * and update() walks forward through the split times from _nextFrame. stop() gives the sprite its
 * former frame if one was kept, and notes the target of a finished run for the next start.
 */
#include "engine/actions/animate.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/render/sprite.h"

namespace engine {

Animate* Animate::create(Animation* animation) {
    if (!animation || animation->getFrames().empty()) {
        log(LogPriority::Error, "Animate", "cannot animate: %s",
            animation ? "the animation has no frames" : "no animation");
        return nullptr;
    }
    auto* action = new Animate();
    action->setAnimation(animation);
    unsigned loops = std::max(1u, animation->getLoops());
    return detail::finishCreate(
        action, action->initWithDuration(animation->getDuration() * static_cast<float>(loops)));
}

void Animate::setAnimation(Animation* animation) {
    _animation = animation;
    computeSplitTimes();
}

// Each entry is the sum of the units before that frame divided by the total: delay units 1, 2, 1
// give 0, 0.25, 0.75. A total of 0 puts every frame at 0, so the first update already reaches the
// last frame.
void Animate::computeSplitTimes() {
    _splitTimes.clear();
    if (!_animation) return;
    float total = _animation->getTotalDelayUnits();
    float accumulated = 0;
    for (AnimationFrame* frame : _animation->getFrames()) {
        _splitTimes.push_back(total > 0 ? accumulated / total : 0);
        accumulated += frame->getDelayUnits();
    }
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _nextFrame = 0;
    _executedLoops = 0;
    _currentFrame = -1;
    _originalFrame = nullptr;
    if (auto* sprite = dynamic_cast<Sprite*>(target)) {
        if (_animation->getRestoreOriginalFrame()) _originalFrame = sprite->getSpriteFrame();
    } else if (target) {
        log(LogPriority::Warn, "Animate", "the target is not a sprite; nothing is animated");
    }
    bool restart = target && target == _completedOn;
    _completedOn = nullptr;
    // Must come after _originalFrame is saved, because update(0) changes the sprite's picture.
    // _completedOn is only compared, never dereferenced.
    if (restart) update(0);
}

void Animate::stop() {
    _completedOn = isDone() ? getTarget() : nullptr;
    if (_originalFrame)
        if (auto* sprite = dynamic_cast<Sprite*>(getTarget())) sprite->setSpriteFrame(_originalFrame.get());
    _originalFrame = nullptr;
    ActionInterval::stop();
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(getTarget());
    if (!sprite) return;
    const RefVector<AnimationFrame>& frames = _animation->getFrames();
    const unsigned loops = std::max(1u, _animation->getLoops());
    if (t < 1) {
        // With 2 loops, t = 0.75 scales to 1.5, which is loop 1 at 0.5 of its length.
        float scaled = t * static_cast<float>(loops);
        unsigned loop = static_cast<unsigned>(scaled);
        if (loop > _executedLoops) {
            _nextFrame = 0;
            _executedLoops = loop;
        }
        t = scaled - static_cast<float>(loop);
    } else {
        // The end shows the last frame, whichever loop the last step fell in.
        if (_executedLoops + 1 < loops) _nextFrame = 0;
        _executedLoops = loops - 1;
        t = 1;
    }
    // Passes over every frame already due, so a long step sets only the latest one: with splits 0,
    // 0.25, 0.75 and _nextFrame 1, t = 0.8 ends on index 2.
    for (std::size_t i = _nextFrame; i < frames.size(); ++i) {
        if (_splitTimes[i] > t) break;
        _nextFrame = i + 1;
        _currentFrame = static_cast<int>(i);
    }
    if (_currentFrame >= 0) {
        SpriteFrame* frame = frames[static_cast<std::size_t>(_currentFrame)]->getSpriteFrame();
        if (!sprite->isFrameDisplayed(frame)) sprite->setSpriteFrame(frame);
    }
}

Animate* Animate::clone() const {
    return create(_animation->clone());
}

Animate* Animate::reverse() const {
    RefVector<AnimationFrame> reversed;
    const RefVector<AnimationFrame>& frames = _animation->getFrames();
    for (std::size_t i = frames.size(); i-- > 0;)
        reversed.pushBack(frames[i]->clone());
    Animation* animation = Animation::create(reversed, _animation->getDelayPerUnit(), _animation->getLoops());
    animation->setRestoreOriginalFrame(_animation->getRestoreOriginalFrame());
    return create(animation);
}

}  // namespace engine
