/*
 * An outer timeline entering this frame on a nested layout layer makes the layer run a clone of
 * its own timeline. The clone is tagged before it runs, so the next pass can find and stop it.
 */
#include "toolkit/layout/zx_inner_action_frame.h"

#include "toolkit/layout/zx_action_timeline.h"
#include "toolkit/layout/zx_layer_json.h"

ZXInnerActionFrame* ZXInnerActionFrame::create() {
    auto* frame = new ZXInnerActionFrame();
    frame->autorelease();
    return frame;
}

engine::Frame* ZXInnerActionFrame::clone() const {
    ZXInnerActionFrame* copy = create();
    copyInnerActionProperties(*copy);
    return copy;
}

void ZXInnerActionFrame::onEnter(engine::Frame* next, int currentFrameIndex) {
    auto* layer = dynamic_cast<ZXLayerJson*>(getNode());
    // On a node that is no layout layer, or at another index, nothing starts.
    if (!layer || currentFrameIndex != getFrameIndex()) return;
    ZXActionTimeline* own = layer->getActionTimeline();
    if (!own) return;
    // A looping outer timeline enters the frame on every pass; one nested play at a time.
    layer->stopAllActionsByTag(ZXLayerJson::kTimelineTag);
    ZXActionTimeline* clone = own->clone();
    clone->setTag(ZXLayerJson::kTimelineTag);
    layer->runAction(clone);
    playInnerTimeline(clone);
}
