/*
 * Builds frame animations and plays them on sprites. An Animation holds the frames and their
 * timing; Animate turns the frames' units into start fractions of one loop when it is created, and
 * spans all loops with its duration. During a run, update maps the overall progress to a loop and
 * a place within it, then advances through the frames whose start has been reached.
 * startWithTarget must come before update, since it resets the frame and loop counters that update
 * moves forward.
 */
#include "engine/render/animation.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/render/sprite.h"

namespace engine {

AnimationFrame* AnimationFrame::create(SpriteFrame* frame, float delayUnits, const ValueMap& userInfo) {
    auto* f = new AnimationFrame();
    f->_frame = frame;
    f->_delayUnits = delayUnits;
    f->_userInfo = userInfo;
    f->autorelease();
    return f;
}

// The copy shares the sprite frame but has its own units and user info.
AnimationFrame* AnimationFrame::clone() const {
    return create(_frame.get(), _delayUnits, _userInfo);
}

Animation* Animation::create() {
    auto* animation = new Animation();
    animation->autorelease();
    return animation;
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops) {
    Animation* animation = create();
    for (SpriteFrame* frame : frames)
        animation->addSpriteFrame(frame);
    animation->_delayPerUnit = delayPerUnit;
    animation->_loops = loops;
    return animation;
}

// The given frame objects are put in as they are, not cloned, so the caller and the animation
// share them.
Animation* Animation::create(const std::vector<AnimationFrame*>& frames, float delayPerUnit, unsigned loops) {
    Animation* animation = create();
    for (AnimationFrame* frame : frames)
        animation->_frames.pushBack(frame);
    animation->_delayPerUnit = delayPerUnit;
    animation->_loops = loops;
    return animation;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    _frames.pushBack(AnimationFrame::create(frame, 1));
}

float Animation::getTotalDelayUnits() const {
    float total = 0;
    for (AnimationFrame* frame : _frames)
        total += frame->getDelayUnits();
    return total;
}

Animation* Animation::clone() const {
    Animation* copy = create();
    // Frames are cloned so that the two animations share no AnimationFrame, only the sprite frames
    // behind them.
    for (AnimationFrame* frame : _frames)
        copy->_frames.pushBack(frame->clone());
    copy->_delayPerUnit = _delayPerUnit;
    copy->_loops = _loops;
    copy->_restoreOriginalFrame = _restoreOriginalFrame;
    return copy;
}

Animate* Animate::create(Animation* animation) {
    auto* action = new Animate();
    return detail::finishCreate(action, action->initWithAnimation(animation));
}

bool Animate::initWithAnimation(Animation* animation) {
    if (!animation) {
        log(LogPriority::Error, "render", "animate: no animation");
        return false;
    }
    _animation = animation;
    float total = animation->getTotalDelayUnits();
    float start = 0;
    // One start per frame: units 1, 2, 1 give 0, 0.25 and 0.75. With a total of zero every start
    // is 0, which avoids the division. update uses the same index for this list and the
    // animation's frames, so the frame list must keep its length from here on.
    _splitTimes.clear();
    for (AnimationFrame* frame : animation->getFrames()) {
        _splitTimes.push_back(total > 0 ? start / total : 0);
        start += frame->getDelayUnits();
    }
    // Four units at 0.1 s with 3 loops last 1.2 s.
    return initWithDuration(animation->getDuration() * static_cast<float>(animation->getLoops()));
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    auto* sprite = dynamic_cast<Sprite*>(target);
    // Stays null when no restore is wanted or the target is not a sprite, and stop then leaves the
    // picture alone.
    _originalFrame = _animation->getRestoreOriginalFrame() && sprite ? sprite->getSpriteFrame() : nullptr;
    _nextFrame = 0;
    _executedLoops = 0;
    bool restart = target && target == _completedOn;
    _completedOn = nullptr;
    // Runs after the counters are reset, because update continues from them.
    if (restart) update(0);
}

void Animate::stop() {
    // Read before the base class ends the run. A run cut short leaves null here, so the next start
    // does not draw at once. The pointer is only compared, never followed.
    _completedOn = isDone() ? getTarget() : nullptr;
    if (_originalFrame)
        if (auto* sprite = dynamic_cast<Sprite*>(getTarget())) sprite->setSpriteFrame(_originalFrame.get());
    _originalFrame.reset();
    ActionInterval::stop();
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(getTarget());
    const auto& frames = _animation->getFrames();
    if (!sprite || frames.empty()) return;
    // Zero loops count as one here, so the scaling below still moves through the frames.
    unsigned loops = _animation->getLoops() > 0 ? _animation->getLoops() : 1;
    // With 3 loops, t = 0.5 scales to 1.5: loop 1, halfway through. For starts 0, 0.25 and 0.75
    // that shows the second frame. At t = 1 the remainder would be 0, the first frame again, hence
    // the special case below.
    float scaled = t * static_cast<float>(loops);
    auto loop = static_cast<unsigned>(std::floor(scaled));
    if (loop > _executedLoops) {
        _nextFrame = 0;
        _executedLoops = loop;
    }
    // Within the loop; the very end shows the last frame.
    float within = t >= 1 ? 1.0f : std::fmod(scaled, 1.0f);
    // A long step may pass several starts; each frame is set in turn and the last one reached
    // stays. Beginning at _nextFrame avoids setting a frame again on every update.
    for (int i = _nextFrame; i < static_cast<int>(frames.size()); ++i) {
        if (_splitTimes[static_cast<std::size_t>(i)] > within) break;
        sprite->setSpriteFrame(frames[static_cast<std::size_t>(i)]->getSpriteFrame());
        _nextFrame = i + 1;
    }
}

Animate* Animate::clone() const {
    // The animation is cloned too, so changing the copy's timing does not affect this action.
    return create(_animation->clone());
}

Animate* Animate::reverse() const {
    std::vector<AnimationFrame*> frames;
    const auto& own = _animation->getFrames();
    // The index is tested before it is lowered, so the unsigned count stops cleanly at 0 and an
    // empty list makes no pass. Each frame keeps its own units: 1, 2, 3 becomes 3, 2, 1.
    for (std::size_t i = own.size(); i-- > 0;)
        frames.push_back(own[i]->clone());
    Animation* reversed = Animation::create(frames, _animation->getDelayPerUnit(), _animation->getLoops());
    // Animation::create does not take this flag, so it is carried over separately.
    reversed->setRestoreOriginalFrame(_animation->getRestoreOriginalFrame());
    return create(reversed);
}

}  // namespace engine
