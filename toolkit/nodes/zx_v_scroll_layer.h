#pragma once
// ZXVScrollLayer: the vertical scroll list; items run downwards from the view's top and
// the content moves up to show later ones.

#include "toolkit/nodes/zx_scroll_layer.h"

class ZXVScrollLayer : public ZXScrollLayer {
  public:
    static ZXVScrollLayer* create();
    bool init() override;

    bool isHScrollbox() const override { return false; }
    // The smaller of the maximum position and the extents with spacing of items 0 to
    // index; the current y for an index outside the items.
    float getItemScrollPosition(int index) override;

  protected:
    ZXVScrollLayer() = default;
};
