#pragma once
// ZXHScrollLayer: the horizontal scroll list; the content moves left to show later items.

#include "toolkit/nodes/zx_scroll_layer.h"

class ZXHScrollLayer : public ZXScrollLayer {
  public:
    static ZXHScrollLayer* create();

    bool isHScrollbox() const override { return true; }
    // The position that brings the item's slot to the view's left edge, held to the
    // range; the current x for an index outside the items.
    float getItemScrollPosition(int index) override;

  protected:
    ZXHScrollLayer() = default;
};
