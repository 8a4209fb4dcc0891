#pragma once
// ZXInnerActionFrame: the inner-action frame of 2.x timelines. Entered at its own index
// on a nested ZXLayerJson, it plays a clone of that layer's own timeline as the frame
// says (see engine::InnerActionFrame::playInnerTimeline), after stopping the clone an
// earlier pass started there.

#include "engine/timeline/inner_action_frame.h"

class ZXInnerActionFrame : public engine::InnerActionFrame {
  public:
    static ZXInnerActionFrame* create();
    engine::Frame* clone() const override;
    void onEnter(engine::Frame* next, int currentFrameIndex) override;

  protected:
    ZXInnerActionFrame() = default;
};
