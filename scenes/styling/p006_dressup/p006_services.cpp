// The scene's calls into the scene base's services (stars, tips, lock marks, the voice
// line) and the game's list append, each in one place.
#include "game/m_scroll_layer.h"
#include "game/m_utils.h"
#include "scenes/styling/p006_dressup/p006.h"
#include "shell/loading.h"
#include "toolkit/nodes/zx_scroll_item.h"
#include "toolkit/nodes/zx_scroll_layer.h"
#include "toolkit/nodes/zx_sprite.h"

engine::Vec2 P006::appendThumb(ZXScrollLayer* list, engine::Node* content, float side, bool keepY) {
    auto* base = dynamic_cast<ZXSprite*>(content);
    ZXScrollItem* item = base ? ZXScrollItem::create(base, side, side) : nullptr;
    if (!item) return engine::Vec2();
    return MVScrollLayer::my_addItem(list, item, keepY);
}

void P006::markLockable(engine::Node* node, const std::string& key) {
    setLockInfo(node, key, true);
}

bool P006::takesStoreTouch(engine::Node* node) {
    return isStoreEvent(node);
}

void P006::startLockMarks() {
    startRefreshLock();
}

// Every second put-on earns a star.
void P006::collectStar() {
    collectStarsAndGifts(1, true);
}

void P006::playVoice() {
    playRandomSound();
}

void P006::showMaskTip(const std::string& textKey) {
    showTips002(
        textKey, "no", "yes", [] { Loading::gotoScene(GameNumberMask, nullptr); }, true, false);
}
