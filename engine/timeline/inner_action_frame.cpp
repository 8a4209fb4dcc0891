/*
 * Turns the frame's settings into one play or pause call on a nested timeline action. The
 * single-frame type needs only its index; the others first settle a range, then shorten it to what
 * the outer action has left.
 */
#include "engine/timeline/inner_action_frame.h"

#include <algorithm>
#include <climits>

#include "engine/timeline/timeline_action.h"

namespace engine {

InnerActionFrame* InnerActionFrame::create() {
    auto* frame = new InnerActionFrame();
    frame->autorelease();
    return frame;
}

Frame* InnerActionFrame::clone() const {
    InnerActionFrame* copy = create();
    copyInnerActionProperties(*copy);
    return copy;
}

// With the name flag on, the start and end indexes are not copied, so the copy keeps 0 and 0 to
// fall back on when the name is unknown.
void InnerActionFrame::copyInnerActionProperties(InnerActionFrame& into) const {
    into._innerActionType = _innerActionType;
    into._singleFrameIndex = _singleFrameIndex;
    if (_enterWithName) {
        into.setAnimationName(_animationName);
    } else {
        into._startFrameIndex = _startFrameIndex;
        into._endFrameIndex = _endFrameIndex;
    }
    into.copyFrameProperties(*this);
}

void InnerActionFrame::setAnimationName(const std::string& name) {
    _animationName = name;
    _enterWithName = true;
}

void InnerActionFrame::playInnerTimeline(TimelineAction* inner) const {
    if (!inner) return;
    if (_innerActionType == InnerActionType::SingleFrame) {
        inner->gotoFrameAndPause(_singleFrameIndex);
        return;
    }
    int start = _startFrameIndex, end = _endFrameIndex;
    if (_enterWithName) {
        if (_animationName == kAnimationAll) {
            start = 0;
            end = inner->getDuration();
        } else if (const AnimationInfo* range = inner->getAnimationInfo(_animationName)) {
            start = range->startIndex;
            end = range->endIndex;
        }
    }
    // With an outer duration of 100 and this frame at 80, 20 frames are left; a range of 10 to 50
    // lasts 40, so the excess is -20 and the end becomes 30. A frame outside any action keeps its
    // full range.
    if (TimelineAction* outer = getTimelineAction()) {
        // In 64 bits: frame indexes come from files and may be anything.
        long long excess = (static_cast<long long>(outer->getDuration()) - getFrameIndex()) -
                           (static_cast<long long>(end) - start);
        if (excess < 0) end = static_cast<int>(std::max<long long>(end + excess, INT_MIN));
    }
    inner->gotoFrameAndPlay(start, end, _innerActionType == InnerActionType::LoopAction);
}

}  // namespace engine
