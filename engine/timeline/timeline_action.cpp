/*
 * Plays a set of tracks on one shared clock. Binding finds each track's node by tag, the play
 * calls set the range and jump the tracks to a frame, and step() turns elapsed time into frames
 * and moves the tracks forward. Hooks and callbacks may start, pause or resume a play from within;
 * each such call raises the generation counter, and the running loops check it after every call
 * out and give up. The time, current frame and range must therefore be consistent before anything
 * is called.
 */
#include "engine/timeline/timeline_action.h"

#include <climits>
#include <cmath>

#include "engine/base/log.h"
#include "engine/scene/node.h"

namespace engine {

TimelineAction* TimelineAction::create() {
    auto* action = new TimelineAction();
    action->autorelease();
    return action;
}

TimelineAction::~TimelineAction() {
    for (Timeline* timeline : _timelines)
        timeline->_action = nullptr;
}

// The tracks are cloned and therefore unbound; the copy gets its nodes when it is started on a
// target. Play state and callbacks are not copied here.
void TimelineAction::copyInto(TimelineAction& copy) const {
    copy.setDuration(_duration);
    copy._timeSpeed = _timeSpeed;
    copy._animationInfos = _animationInfos;
    copy._timelines.reserve(_timelines.size());
    for (Timeline* timeline : _timelines)
        copy.addTimeline(timeline->clone());
}

TimelineAction* TimelineAction::clone() const {
    TimelineAction* copy = create();
    copyInto(*copy);
    return copy;
}

void TimelineAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    bindTimelinesByActionTag(target);
}

int TimelineAction::actionTagOf(Node* node) const {
    return static_cast<int>(node->getUserDataAsInt());
}

// Visits the descendants but not the root itself. Tag 0 means untagged, several tracks may share
// one tag, and if several nodes carry the same tag the last one visited gets the tracks. A track
// with no match keeps the node it had.
void TimelineAction::bindTimelinesByActionTag(Node* root) {
    if (!root) return;
    std::function<void(Node*)> visit = [&](Node* parent) {
        for (Node* child : parent->getChildren()) {
            int tag = actionTagOf(child);
            if (tag != 0)
                for (Timeline* timeline : _timelines)
                    if (timeline->getActionTag() == tag) timeline->setNode(child);
            visit(child);
        }
    };
    visit(root);
}

// ---- length and speed

void TimelineAction::setDuration(int frames) {
    if (frames < 0) {
        log(LogPriority::Warn, "timeline", "duration %d frames is not a length; using 0", frames);
        frames = 0;
    }
    _duration = frames;
    // A running play keeps the range it was given; otherwise the end follows the new length.
    if (!_playing) _endFrame = frames;
}

void TimelineAction::setTimeSpeed(float speed) {
    // Written as a negation so that NaN is refused too; the speed is also a divisor in
    // framesToSeconds().
    if (!(speed > 0) || !std::isfinite(speed)) {
        log(LogPriority::Warn, "timeline", "time speed %g refused; keeping %g", speed, _timeSpeed);
        return;
    }
    _timeSpeed = speed;
}

float TimelineAction::framesToSeconds(long long frames) const {
    return static_cast<float>(static_cast<double>(frames) * kFrameInterval / _timeSpeed);
}

// ---- tracks

void TimelineAction::addTimeline(Timeline* timeline) {
    if (!timeline) {
        log(LogPriority::Warn, "timeline", "addTimeline: no track");
        return;
    }
    // Adding a track twice leaves it once, at its old place in the list.
    if (timeline->_action == this) return;
    RefPtr<Timeline> keep(timeline);
    if (timeline->_action) timeline->_action->removeTimeline(timeline);
    _timelines.pushBack(timeline);
    timeline->_action = this;
}

void TimelineAction::removeTimeline(Timeline* timeline) {
    if (!timeline || timeline->_action != this) return;
    RefPtr<Timeline> keep(timeline);
    timeline->_action = nullptr;
    _timelines.eraseObject(timeline);
}

// ---- named ranges

void TimelineAction::addAnimationInfo(const AnimationInfo& info) {
    // Replacing by name keeps names unique, so a lookup has one answer.
    for (AnimationInfo& existing : _animationInfos)
        if (existing.name == info.name) {
            existing = info;
            return;
        }
    _animationInfos.push_back(info);
}

void TimelineAction::removeAnimationInfo(const std::string& name) {
    for (auto it = _animationInfos.begin(); it != _animationInfos.end(); ++it)
        if (it->name == name) {
            _animationInfos.erase(it);
            return;
        }
}

bool TimelineAction::hasAnimationInfo(const std::string& name) const {
    return getAnimationInfo(name) != nullptr;
}

// The pointer leads into the list itself, so do not hold it across adding or removing a range.
const AnimationInfo* TimelineAction::getAnimationInfo(const std::string& name) const {
    for (const AnimationInfo& info : _animationInfos)
        if (info.name == name) return &info;
    return nullptr;
}

// ---- playing

int TimelineAction::frameAt(double time) const {
    // Float frame times sum a hair short of whole frames; the margin keeps 60 steps of 1/60 s on frame 60.
    double frame = std::floor(time / kFrameInterval + 1e-4);
    // Casting a double beyond the int range is undefined, so very long times stop at INT_MAX.
    return frame >= INT_MAX ? INT_MAX : static_cast<int>(frame);
}

// Goes through a copy of the list, since a hook may add or remove tracks. Removed tracks are
// skipped, and a new play begun by a hook ends this pass so that old frames are not written over
// it.
void TimelineAction::jumpTracks(int frame) {
    unsigned generation = _generation;
    RefVector<Timeline> tracks = _timelines;
    for (Timeline* timeline : tracks) {
        if (timeline->_action != this) continue;
        timeline->gotoFrame(frame);
        if (interrupted(generation)) return;
    }
}

void TimelineAction::stepTracks(int from, int to) {
    unsigned generation = _generation;
    RefVector<Timeline> tracks = _timelines;
    for (Timeline* timeline : tracks) {
        if (timeline->_action != this) continue;
        timeline->stepToFrame(from, to);
        if (interrupted(generation)) return;
    }
}

// All state is set before the tracks jump, because an entered frame may itself call back into the
// action. Raising the generation first makes any loop already running stop. The clock is set to
// the exact start of the frame.
void TimelineAction::startPlay(int start, int end, bool loop, bool playing, int frame) {
    ++_generation;
    _startFrame = start;
    _endFrame = end;
    _loop = loop;
    _playing = playing;
    _currentFrame = frame;
    _time = frame * kFrameInterval;
    _endReached = false;
    RefPtr<TimelineAction> keep(this);
    jumpTracks(frame);
}

// Bad ranges are mended, not refused: -5 to 20 plays 0 to 20, and 30 to 10 plays frame 30 alone.
void TimelineAction::gotoFrameAndPlay(int startIndex, int endIndex, bool loop) {
    if (startIndex < 0) {
        log(LogPriority::Warn, "timeline", "play from frame %d: starting at 0", startIndex);
        startIndex = 0;
    }
    if (endIndex < startIndex) {
        log(LogPriority::Warn, "timeline", "play to frame %d before its start %d: playing one frame",
            endIndex, startIndex);
        endIndex = startIndex;
    }
    startPlay(startIndex, endIndex, loop, true, startIndex);
}

void TimelineAction::gotoFrameAndPlay(int startIndex, bool loop) {
    gotoFrameAndPlay(startIndex, _duration, loop);
}

// The earlier range and loop flag are kept, so resume() goes on with them from this frame. The
// frame is not limited to that range.
void TimelineAction::gotoFrameAndPause(int frame) {
    startPlay(_startFrame, _endFrame, _loop, false, frame);
}

bool TimelineAction::play(const std::string& name, bool loop) {
    const AnimationInfo* info = getAnimationInfo(name);
    if (!info) {
        log(LogPriority::Warn, "timeline", "play: no animation named \"%s\"", name.c_str());
        return false;
    }
    gotoFrameAndPlay(info->startIndex, info->endIndex, loop);
    return true;
}

// Raising the generation lets a pause made inside a hook or callback stop the step in progress at
// once.
void TimelineAction::pause() {
    ++_generation;
    _playing = false;
}

void TimelineAction::resume() {
    ++_generation;
    _playing = true;
}

// Adds the scaled time, then plays up to the end of the range at most. If time is left over in a
// looping play, it wraps to the start and goes round once more for the rest; the wrapped frame
// never lies past the end, so a second wrap is not needed.
void TimelineAction::step(float dt) {
    if (!_playing || !(dt > 0)) return;
    RefPtr<TimelineAction> keep(this);
    const unsigned generation = _generation;
    _time += static_cast<double>(dt) * _timeSpeed;
    int frame = frameAt(_time);
    for (;;) {
        int reach = std::min(frame, _endFrame);
        if (reach > _currentFrame) {
            int from = _currentFrame;
            // Updated before the hooks run, so they see the frame being played and not the one
            // before.
            _currentFrame = reach;
            stepTracks(from, reach);
            if (interrupted(generation)) return;
        }
        // The flag limits the callback to once per pass, since several short steps may fall on the
        // end frame.
        if (_currentFrame >= _endFrame && !_endReached) {
            _endReached = true;
            if (_lastFrameCallback) {
                // The callback may replace or clear itself while it runs, so a copy is called.
                auto callback = _lastFrameCallback;
                callback();
                if (interrupted(generation)) return;
            }
        }
        if (frame < _endFrame) return;
        if (!_loop) {
            _playing = false;
            _currentFrame = _endFrame;
            // Drops the time beyond the end, so the clock agrees with the frame on which the play
            // stopped.
            _time = _endFrame * kFrameInterval;
            return;
        }
        // A loop shows its end frame for a full frame time; the wrap waits until the clock passes
        // it.
        if (frame == _endFrame) return;
        int length = _endFrame - _startFrame;
        if (length <= 0) {
            // Nothing to go round: the one frame holds.
            _time = _startFrame * kFrameInterval;
            return;
        }
        // Past the end: on from the start by whole passes, skipping those the step jumped over.
        long long passes = (static_cast<long long>(frame) - _endFrame - 1) / length + 1;
        // Looping 0 to 10, frame 25 takes (25 - 10 - 1) / 10 + 1 = 2 passes and lands on 5. Frame
        // 20 takes one and lands on 10, so the end is played and not wrapped away.
        frame = static_cast<int>(frame - passes * length);
        // Taking off whole passes keeps the fraction of a frame, so looping does not drift.
        _time -= static_cast<double>(passes * length) * kFrameInterval;
        _currentFrame = _startFrame;
        _endReached = false;
        // Steps leave out the frame they start from, so the first frame is entered by a jump
        // before the loop plays the rest.
        jumpTracks(_startFrame);
        if (interrupted(generation)) return;
    }
}

void TimelineAction::emitFrameEvent(EventFrame* frame) {
    if (!_frameEventCallback) return;
    // Calling a copy lets the handler set another callback without destroying the one in use.
    auto callback = _frameEventCallback;
    callback(frame);
}

}  // namespace engine
