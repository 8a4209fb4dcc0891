// An area's list of props: the balances, ten items with their prices, and the
// first-showing slide from the last page to the first.
#include <algorithm>

#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/text/label.h"
#include "game/m_scroll_layer.h"
#include "game/m_utils.h"
#include "scenes/contest/p012_mystery_house/p012.h"
#include "shell/common.h"
#include "shell/qv_modal_dialog.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_action.h"
#include "toolkit/nodes/zx_scroll_item.h"
#include "toolkit/nodes/zx_scroll_layer.h"
#include "toolkit/nodes/zx_sprite.h"

namespace {

const char* const kTag = "P012";
const char* const kBalanceNames[3] = {"num01", "num02", "num03"};

// The part of a key after its ":" ("prop:014" -> "014").
std::string idOf(const std::string& key) {
    // Only the first colon splits, so "a:b:c" gives "b:c"; a key without a colon comes back whole.
    std::size_t colon = key.find(':');
    return colon == std::string::npos ? key : key.substr(colon + 1);
}

// A layout's root keeps the window's size; an item's size is that of what it draws, from its
// origin to the far edges of its children.
engine::Size drawnSize(engine::Node* layout) {
    // Starting from zero makes an empty layout measure 0 by 0, and parts of a child left of or
    // below the origin add nothing. Children whose right edges lie at 120 and 300 give a width of
    // 300.
    float width = 0;
    float height = 0;
    for (engine::Node* child : layout->getChildren()) {
        engine::Rect box = child->getBoundingBox();
        width = std::max(width, box.getMaxX());
        height = std::max(height, box.getMaxY());
    }
    return engine::Size(width, height);
}

void setNumber(engine::Label* label, int value) {
    if (label) label->setString(std::to_string(value));
}

}  // namespace

// The kind counts from 1 while the array counts from 0, so kind 3 reads _balance[2]; 0 or 4 gives
// null.
engine::Label* P012::getBalanceLabel(int kind) const {
    return kind >= 1 && kind <= 3 ? _balance[kind - 1].get() : nullptr;
}

// Safe to call without an open list: a label that is gone or was never bound reads as null, and
// setNumber skips it.
void P012::refreshBalances() {
    setNumber(_balance[0].get(), MUtils::s_unlockItem01);
    setNumber(_balance[1].get(), MUtils::s_unlockItem02);
    setNumber(_balance[2].get(), MUtils::s_unlockItem03);
}

QVModalDialog* P012::showMysteryStore(const std::string& area, MPositionType position) {
    ZXLayerJson* store = ZXLayerJson::create(kStoreLayout);
    if (!store) {
        engine::log(engine::LogPriority::Warn, kTag, "no store layout %s", kStoreLayout);
        return nullptr;
    }
    engine::Size window = engine::Director::getInstance()->getWinSize();
    // The size has to be the drawn one before the middle anchor is used, since the anchor is a
    // fraction of the content size. With the root's window size, the visible panel would not be
    // centred on the window's middle.
    store->setContentSize(drawnSize(store));
    store->setIgnoreAnchorPointForPosition(false);
    store->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    store->setPosition(window.width / 2, window.height / 2);

    if (engine::Label* text = store->getSubLabel("text"))
        text->setString(MUtils::getMessageByKey("msg:total"));
    // Each opening binds the three references to the labels of the new layout, so a later purchase
    // refreshes this list and not an earlier one. A label the layout lacks becomes null and is
    // skipped.
    for (int kind = 0; kind < 3; ++kind)
        _balance[kind] = store->getSubLabel(kBalanceNames[kind]);
    refreshBalances();

    ZXScrollLayer* list = store->getSubScrollLayer("scroll");
    if (list) {
        list->setUserString(area);
        list->setItemSpacing(g_scrollSpace);
        for (int i = 1; i <= kItemsPerArea; ++i) {
            ZXLayerJson* item = ZXLayerJson::create(kItemLayout);
            // The item layout is the same for all ten props, so a failure ends the loop instead of
            // being retried; the list then opens with the items added so far.
            if (!item) break;
            engine::Size size = drawnSize(item);
            item->setContentSize(size);
            // The same numbered string names the item and, with the area's position type, selects
            // the prop's key below, so an item's name tells its place in the area.
            item->setName(ZXUtils::stringAddInt("", i, 3));
            item->setIgnoreAnchorPointForPosition(false);
            item->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            item->setPosition(list->getContentSize().width / 2, size.height / 2);
            fillItem(item, MUtils::getOtherItemKey(position, ZXUtils::stringAddInt("", i, 3)));
            MVScrollLayer::my_addItem(list, ZXScrollItem::create(item, size.width, size.height));
        }
        // The range is the distance the list can travel: positions from -400 to 0 give 400 and
        // count as long, while a range of exactly 10 still counts as short and gets the scroll
        // limit instead.
        if (list->getMaxPosition() - list->getMinPosition() > kLongListRange) {
            list->setScrollFirstLastSpace(0, 10);
        } else {
            list->setLimitScroll(true, 0, 0);
        }
    }

    QVModalDialog* dialog = QVModalDialog::create(store, true);
    if (!dialog) return nullptr;
    // Only a weak reference is kept; addChild below makes the scene the owner, so getStoreDialog
    // turns null once the dialog is destroyed.
    _storeDialog = dialog;
    if (ZXSprite* close = store->getSubSprite("close")) {
        close->setTag(3103);
        // The close button sits inside the dialog, so a strong reference in its handler would form
        // a cycle that keeps both alive.
        engine::WeakRef<QVModalDialog> weak(dialog);
        close->setOnClick([weak](engine::Node*, ZXTouchEvent*) {
            Common::sound.play("Common:close");
            if (QVModalDialog* open = weak.get()) open->close();
        });
    }
    addChild(dialog, kStoreZ);
    Common::sound.play("Common:popup");
    dialog->show(1);
    if (list) placeListAtStart(list, area);
    return dialog;
}

void P012::fillItem(engine::Node* node, const std::string& key) {
    // The cast is unchecked, so the node must be a ZXLayerJson; showMysteryStore passes one it has
    // just created from the item layout.
    auto* item = static_cast<ZXLayerJson*>(node);
    OtherLockItem* prop = MUtils::getOtherLockItem(key);
    // The item keeps the layout's own texts and picture and gets no buy handler, but the caller
    // still adds it to the list.
    if (!prop) {
        engine::log(engine::LogPriority::Warn, kTag, "no prop for item %s", item->getName().c_str());
        return;
    }
    std::string propId = idOf(key);
    if (ZXSprite* icon = item->getSubSprite("item_icon")) {
        // The icon's current file name serves as the pattern for the prop's picture. The stored
        // name changes only if the texture was set, so name and picture stay in step.
        std::string picture = MUtils::newImageFilePath(icon->getSpriteFileName(), propId);
        if (icon->setTexture(picture)) icon->setSpriteFileName(picture);
    }
    if (engine::Label* text1 = item->getSubLabel("text1"))
        text1->setString(MUtils::getMessageByKey("P012MysteryHouse:text1"));
    if (engine::Label* text2 = item->getSubLabel("text2"))
        text2->setString(MUtils::getMessageByKey("P012MysteryHouse:text2"));
    setNumber(item->getSubLabel("num01"), prop->price1);
    setNumber(item->getSubLabel("num02"), prop->price2);
    setNumber(item->getSubLabel("num03"), prop->price3);

    // "done" and "exchange" are shown as opposites; checkUnlockItem flips the same pair after a
    // purchase, so the list need not be rebuilt.
    bool owned = MUtils::isOtherItemUnlocked(key);
    if (engine::Node* done = item->getSubNode("done")) done->setVisible(owned);
    if (ZXSprite* exchange = item->getSubSprite("exchange")) {
        exchange->setVisible(!owned);
        // Touches are passed on so that a drag beginning on the button can still reach the list
        // and scroll it.
        exchange->setTouchSwallowsTouches(false);
        engine::WeakRef<ZXLayerJson> weakItem(item);
        exchange->setOnTouchAble([weakItem](engine::Node*, ZXTouchEvent* event) {
            // The parent is looked up at touch time because fillItem runs before the item is added
            // to the list, when there is no parent to remember.
            ZXLayerJson* owner = weakItem.get();
            auto* list = owner ? dynamic_cast<ZXScrollLayer*>(owner->getParent()) : nullptr;
            return MUtils::isScrollTouchEnabel(list, event);
        });
        // The key is captured by copy: the caller passes a temporary string that is gone long
        // before the button is clicked.
        exchange->setOnClick(
            [this, key](engine::Node* button, ZXTouchEvent*) { checkUnlockItem(button, key); });
    }
}

void P012::placeListAtStart(ZXScrollLayer* list, const std::string& area) {
    // The area is part of the key, so each area has its own first showing even though all lists
    // come from one layout.
    std::string firstKey = getGameName() + area + list->getName();
    engine::Vec2 first = list->getFirstPagePosition();
    engine::Vec2 last = list->getLastPagePosition();
    list->stopAllActions();
    // The flag is cleared only inside this branch, so a list too short to slide does not use up
    // its first showing.
    if (MUtils::isScrollThumbFirstRun(firstKey) && first.distance(last) > kLongListRange) {
        // Once per run: show the end of the list and slide back, so the player sees it scrolls.
        list->setPosition(last);
        // The list ignores input for the whole slide, 0.5 seconds of waiting plus 1 second of
        // moving. The last step must enable it again, or the list would stay dead.
        list->runAction(engine::Sequence::create(
            {ZXActionSetEnabled::create(false, false), engine::DelayTime::create(0.5f),
             engine::MoveTo::create(1.0f, first), ZXActionSetEnabled::create(true, false)}));
        MUtils::setScrollThumbFirstRun(firstKey, false);
    } else {
        list->setPosition(first);
        list->setEnabled(true, false);
    }
}
