/*
 * Creates the sideways list and turns an item index into a scroll position from the widths and
 * gaps before it.
 */
#include "toolkit/nodes/zx_h_scroll_layer.h"

#include <algorithm>

#include "engine/base/log.h"

ZXHScrollLayer* ZXHScrollLayer::create() {
    auto* list = new ZXHScrollLayer();
    if (!list->init()) {
        list->release();
        return nullptr;
    }
    list->autorelease();
    return list;
}

float ZXHScrollLayer::getItemScrollPosition(int index) {
    if (index < 0 || index >= getItemCount()) {
        engine::log(engine::LogPriority::Warn, "ZXUtils", "getItemScrollPosition: no item %d of %d", index,
                    getItemCount());
        return getPositionX();
    }
    float before = 0;
    for (int j = 0; j < index; ++j)
        before += _items[j]->getWidth() + _itemSpacing;
    // With a first page x of 0 and scale 1, two items of 100 spaced by 10 give -220, unless the
    // minimum is higher.
    return std::max(getMinPosition(), _firstPagePosition.x - before * getScaleX());
}
