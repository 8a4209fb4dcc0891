// The scene's calls into the scene base's services (stars, tips, lock marks, the voice
// line) and the game's list append, each in one place.
#include "game/m_utils.h"
#include "scenes/styling/p006_dressup/p006.h"
#include "toolkit/nodes/zx_scroll_item.h"
#include "toolkit/nodes/zx_scroll_layer.h"
#include "toolkit/nodes/zx_sprite.h"

engine::Vec2 P006::appendThumb(ZXScrollLayer* list, engine::Node* content, float side, bool keepY) {
    auto* base = dynamic_cast<ZXSprite*>(content);
    ZXScrollItem* item = base ? ZXScrollItem::create(base, side, side) : nullptr;
    if (!item) return engine::Vec2();
    // Below the items so far, from the top of the view.
    float top = list->isSubNodesMode() ? list->getContentSize().height : list->getScrollRect().getMaxY();
    float used = 0;
    for (ZXScrollItem* earlier : list->getItems())
        used += earlier->getHeight() + list->getItemSpacing();
    engine::Vec2 position =
        keepY ? content->getPosition()
              : engine::Vec2(content->getPositionX(), top - used - side / 2 - list->getItemSpacing());
    if (content->getContentSize().height > side) content->setScale(side / content->getContentSize().height);
    list->appendItem(item, position);
    return position;
}

void P006::markLockable(engine::Node* node, const std::string& key) {}

bool P006::takesStoreTouch(engine::Node* node) {
    return false;
}

void P006::startLockMarks() {}

void P006::collectStar() {}

void P006::playVoice() {}

void P006::showMaskTip(const std::string& textKey) {
    showTips002(textKey, "no", "yes", GameNumberMask);
}
