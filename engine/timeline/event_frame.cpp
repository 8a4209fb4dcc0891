/*
 * Passes itself to the action that owns its timeline when play reaches its index; without an
 * action nothing is reported.
 */
#include "engine/timeline/event_frame.h"

#include "engine/timeline/timeline_action.h"

namespace engine {

EventFrame* EventFrame::create() {
    auto* frame = new EventFrame();
    frame->autorelease();
    return frame;
}

Frame* EventFrame::clone() const {
    EventFrame* copy = create();
    copy->copyFrameProperties(*this);
    copy->_event = _event;
    return copy;
}

void EventFrame::onEnter(Frame* next, int currentFrameIndex) {
    // A jump to 12 inside the span of a frame at 10 arrives here with 12 and is ignored.
    if (currentFrameIndex != getFrameIndex()) return;
    if (TimelineAction* action = getTimelineAction()) action->emitFrameEvent(this);
}

}  // namespace engine
