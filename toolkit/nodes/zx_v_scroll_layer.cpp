/*
 * Restricts the inherited scroll list to vertical movement and turns an item index into a scroll
 * position by adding up item heights.
 */
#include "toolkit/nodes/zx_v_scroll_layer.h"

#include <algorithm>

#include "engine/base/log.h"

ZXVScrollLayer* ZXVScrollLayer::create() {
    auto* list = new ZXVScrollLayer();
    if (!list->init()) {
        list->release();
        return nullptr;
    }
    list->autorelease();
    return list;
}

bool ZXVScrollLayer::init() {
    if (!ZXScrollLayer::init()) return false;
    setHorizontalMove(false);
    setVerticalMove(true);
    return true;
}

float ZXVScrollLayer::getItemScrollPosition(int index) {
    if (index < 0 || index >= getItemCount()) {
        engine::log(engine::LogPriority::Warn, "ZXUtils", "getItemScrollPosition: no item %d of %d", index,
                    getItemCount());
        return getPositionY();
    }
    float through = 0;
    for (int j = 0; j <= index; ++j)
        through += _items[j]->getHeight() + _itemSpacing;
    // Heights are unscaled, so the sum is scaled before the clamp: heights 100 and 50 with spacing
    // 10 give 170 for index 1 at scale 1.
    return std::min(getMaxPosition(), through * getScaleY());
}
