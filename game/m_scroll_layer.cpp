/*
 * Works out where the next item of a vertical or horizontal scroll list belongs and appends it
 * there. Both my_addItem methods first ask canAppend, then add up the sizes and spacings of the
 * items already in the list, and leave scaling and appending to place. The sum is made afresh from
 * the list on each call, so the items must have their final sizes before the next one is added.
 */
#include "game/m_scroll_layer.h"

#include "engine/base/log.h"
#include "toolkit/nodes/zx_scroll_item.h"
#include "toolkit/nodes/zx_scroll_layer.h"

namespace {

const char* const kLogTag = "ZXUtils";

// Refuses a missing list, item or content and an item already listed, and logs which of these it
// was, tested in that order.
bool canAppend(ZXScrollLayer* list, ZXScrollItem* item, const char* where) {
    if (list && item && item->getContentNode() && !list->getItems().contains(item)) return true;
    engine::log(engine::LogPriority::Debug, kLogTag, "%s: %s", where,
                !list                              ? "no list"
                : !item || !item->getContentNode() ? "no item"
                                                   : "the item is in the list already");
    return false;
}

// A content taller than its slot shrinks to the slot's height; then it joins the list.
engine::Vec2 place(ZXScrollLayer* list, ZXScrollItem* item, const engine::Vec2& position) {
    engine::Node* content = item->getContentNode();
    float height = content->getContentSize().height;
    // The height test also keeps the division from running on zero. A content 200 high in an item
    // of 150 is scaled to 0.75, in width as well as height.
    if (height > 0 && content->getScaleY() * height > item->getHeight())
        content->setScale(item->getHeight() / height);
    list->appendItem(item, position);
    return position;
}

}  // namespace

engine::Vec2 MVScrollLayer::my_addItem(ZXScrollLayer* list, ZXScrollItem* item, bool keepY) {
    if (!canAppend(list, item, "MVScrollLayer::my_addItem")) return engine::Vec2();
    engine::Node* content = item->getContentNode();
    engine::Vec2 position = content->getPosition();
    if (!keepY) {
        const engine::Rect& view = list->getScrollRect();
        float top = list->isSubNodesMode() ? list->getContentSize().height : view.getMaxY();
        float above = 0;
        for (ZXScrollItem* earlier : list->getItems())
            above += earlier->getHeight() + list->getItemSpacing();
        // The content's middle goes half an item below the next free edge. With a top of 400,
        // spacing 10, one earlier item of 100 and a new one of 60, y is 400 - 110 - 30 - 10 = 250.
        position.y = top - above - item->getHeight() / 2 - list->getItemSpacing();
    }
    return place(list, item, position);
}

engine::Vec2 MHScrollLayer::my_addItem(ZXScrollLayer* list, ZXScrollItem* item) {
    if (!canAppend(list, item, "MHScrollLayer::my_addItem")) return engine::Vec2();
    engine::Node* content = item->getContentNode();
    float left = list->isSubNodesMode() ? 0 : list->getScrollRect().getMinX();
    float before = 0;
    for (ZXScrollItem* earlier : list->getItems())
        before += earlier->getWidth() + list->getItemSpacing();
    // The same sum from the left edge: from 0, with spacing 10, an earlier width of 100 and a new
    // one of 60, x is 0 + 110 + 30 + 10 = 150.
    engine::Vec2 position(left + before + item->getWidth() / 2 + list->getItemSpacing(),
                          content->getPosition().y);
    return place(list, item, position);
}
