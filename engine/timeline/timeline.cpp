/*
 * Keeps one track's keyframes sorted and decides which of them to enter and tween. A jump enters
 * only the active frame, while a step enters each keyframe crossed; both end with the tween at the
 * target frame. The hooks they call may change the track, so references are held and ownership is
 * tested again after or between calls.
 */
#include "engine/timeline/timeline.h"

#include <vector>

#include "engine/base/log.h"
#include "engine/timeline/frame.h"

namespace engine {

Timeline* Timeline::create() {
    auto* timeline = new Timeline();
    timeline->autorelease();
    return timeline;
}

// Frames may outlive the track through other references, so their plain back pointer must be
// cleared.
Timeline::~Timeline() {
    for (Frame* frame : _frames)
        frame->_timeline = nullptr;
}

Timeline* Timeline::clone() const {
    Timeline* copy = create();
    copy->_actionTag = _actionTag;
    copy->_frames.reserve(_frames.size());
    for (Frame* frame : _frames)
        copy->addFrame(frame->clone());
    return copy;
}

void Timeline::addFrame(Frame* frame) {
    if (!frame) {
        log(LogPriority::Warn, "timeline", "addFrame: no frame");
        return;
    }
    // Leaving the old track may drop the last reference, so this one keeps the frame alive until
    // it is inserted.
    RefPtr<Frame> keep(frame);
    if (frame->_timeline) frame->_timeline->removeFrame(frame);
    // Walks back past larger indexes only: adding a second 10 to 0, 10, 20 puts it after the first
    // 10.
    std::size_t at = _frames.size();
    while (at > 0 && _frames[at - 1]->getFrameIndex() > frame->getFrameIndex())
        --at;
    _frames.insert(at, frame);
    frame->_timeline = this;
}

void Timeline::reserveFrames(std::size_t count) {
    _frames.reserve(count);
}

void Timeline::removeFrame(Frame* frame) {
    if (!frame || frame->_timeline != this) return;
    RefPtr<Frame> keep(frame);
    frame->_timeline = nullptr;
    _frames.eraseObject(frame);
}

void Timeline::removeAllFrames() {
    for (Frame* frame : _frames)
        frame->_timeline = nullptr;
    _frames.clear();
}

Frame* Timeline::getActiveFrame(int frame) const {
    // Frames are few per track; a reverse walk finds the last one at or below.
    for (std::size_t i = _frames.size(); i > 0; --i)
        if (_frames[i - 1]->getFrameIndex() <= frame) return _frames[i - 1];
    return nullptr;
}

Frame* Timeline::nextFrameOf(const Frame* frame) const {
    long at = _frames.indexOf(frame);
    return at < 0 ? nullptr : _frames.at(static_cast<std::size_t>(at) + 1);
}

void Timeline::applyTween(int frame) const {
    Frame* active = getActiveFrame(frame);
    if (!active || !active->isTween()) return;
    Frame* next = nextFrameOf(active);
    if (!next) return;
    double span = static_cast<double>(next->getFrameIndex()) - active->getFrameIndex();
    // Indexes changed after adding can break the order; this keeps the division below from using a
    // zero or negative span.
    if (span <= 0) return;
    // Between keyframes at 10 and 20, frame 15 gives 0.5.
    active->apply(static_cast<float>((static_cast<double>(frame) - active->getFrameIndex()) / span));
}

void Timeline::gotoFrame(int frame) {
    RefPtr<Frame> active = getActiveFrame(frame);
    if (!active) return;
    RefPtr<Timeline> keep(this);
    active->onEnter(nextFrameOf(active), frame);
    // An enter hook may have taken the frame out of this track.
    if (active->getTimeline() == this) applyTween(frame);
}

// The start is left out because it was already entered: from 5 to 12 with keyframes at 5, 8, 12
// and 20, frames 8 and 12 are entered.
void Timeline::stepToFrame(int from, int to) {
    if (to <= from) return;
    RefPtr<Timeline> keep(this);
    // Hooks may change the track (or the whole action), so the crossed frames are taken first.
    std::vector<RefPtr<Frame>> crossed;
    for (Frame* frame : _frames) {
        int index = frame->getFrameIndex();
        if (index > to) break;
        if (index > from) crossed.emplace_back(frame);
    }
    // A frame that an earlier hook removed is skipped, and the next keyframe is looked up afresh.
    for (const RefPtr<Frame>& frame : crossed)
        if (frame->getTimeline() == this) frame->onEnter(nextFrameOf(frame), frame->getFrameIndex());
    applyTween(to);
}

}  // namespace engine
