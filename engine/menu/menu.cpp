/*
 * Turns one finger's touch into the selection and activation of a child item. Entering the scene
 * registers a touch listener whose handlers share _tracking and _selected: a touch that begins on
 * an item sets both, a move re-aims the selection, and an end or a cancel clears both. Leaving the
 * scene undoes a running press before it drops the listener. The align methods only place children
 * and leave this state alone.
 */
#include "engine/menu/menu.h"

#include "engine/events/event_dispatcher.h"
#include "engine/events/event_listener_touch.h"
#include "engine/events/touch.h"
#include "engine/scene/director.h"

namespace engine {

Menu* Menu::create() {
    return createWithArray({});
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* menu = new Menu();
    if (!menu->init()) {
        delete menu;
        return nullptr;
    }
    // A null entry is skipped without using up a z. The rising z keeps later items above earlier
    // ones.
    int z = 0;
    for (MenuItem* item : items)
        if (item) menu->addChild(item, z++);
    menu->autorelease();
    return menu;
}

bool Menu::init() {
    if (!Layer::init()) return false;
    Size win = Director::getInstance()->getWinSize();
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(win);
    setPosition(win.width / 2, win.height / 2);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void Menu::onEnter() {
    Layer::onEnter();
    // Entering again while a listener is registered must not add a second one.
    if (_listener) return;
    _listener = EventListenerTouchOneByOne::create();
    _listener->setSwallowTouches(true);
    // The handlers capture a bare this, so the listener must not outlast the menu; onExit removes
    // it.
    _listener->onTouchBegan = [this](Touch* touch, Event*) { return onTouchBegan(touch); };
    _listener->onTouchMoved = [this](Touch* touch, Event*) { onTouchMoved(touch); };
    _listener->onTouchEnded = [this](Touch* touch, Event*) { onTouchEnded(touch); };
    _listener->onTouchCancelled = [this](Touch* touch, Event*) { onTouchCancelled(touch); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(_listener, this);
}

MenuItem* Menu::getSelectedItem() const {
    MenuItem* item = _selected.get();
    // The weak reference covers an item that has died, the parent check one that lives on outside
    // this menu.
    return item && item->getParent() == this ? item : nullptr;
}

void Menu::onExit() {
    if (MenuItem* item = getSelectedItem(); _tracking && item) item->unselected();
    _tracking = false;
    _selected = nullptr;
    if (_listener) {
        getEventDispatcher()->removeEventListener(_listener);
        _listener = nullptr;
    }
    Layer::onExit();
}

MenuItem* Menu::itemForTouch(const Touch* touch) const {
    Vec2 local = convertToNodeSpace(touch->getLocation());
    const RefVector<Node>& children = getChildren();
    // Counts down without wrapping the unsigned index: three children give 2, 1, 0, and none skips
    // the body. A hidden or disabled item does not block the one beneath it.
    for (std::size_t i = children.size(); i-- > 0;) {
        auto* item = dynamic_cast<MenuItem*>(children[i]);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        if (item->rect().containsPoint(local)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    // A second finger is refused while the first is tracked.
    if (_tracking || !_enabled || !isVisible()) return false;
    for (Node* n = getParent(); n; n = n->getParent())
        if (!n->isVisible()) return false;
    MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    _selected = item;
    _tracking = true;
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (!_tracking) return;
    MenuItem* under = itemForTouch(touch);
    MenuItem* selected = getSelectedItem();
    // Both may be null. Sliding off an item clears the selection but keeps tracking, so sliding
    // back selects again.
    if (under == selected) return;
    if (selected) selected->unselected();
    _selected = under;
    if (under) under->selected();
}

void Menu::onTouchEnded(Touch* touch) {
    if (!_tracking) return;
    // Cleared before the callback runs, so an onExit it causes finds no press to undo.
    _tracking = false;
    MenuItem* item = getSelectedItem();
    _selected = nullptr;
    if (!item) return;
    RefPtr<MenuItem> keep(item);  // the callback may remove the item or the menu
    RefPtr<Menu> self(this);
    item->unselected();
    item->activate();
}

void Menu::onTouchCancelled(Touch*) {
    if (!_tracking) return;
    _tracking = false;
    if (MenuItem* item = getSelectedItem()) item->unselected();
    _selected = nullptr;
}

void Menu::alignItemsVertically(float padding) {
    // Starting at -padding cancels the one gap too many. Heights 20 and 30 with padding 5 total
    // 55, so the centres land at 17.5 and -12.5.
    float height = -padding;
    for (Node* child : getChildren())
        height += child->getContentSize().height * child->getScaleY() + padding;
    float y = height / 2;
    for (Node* child : getChildren()) {
        float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(0, y - h / 2);
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally(float padding) {
    float width = -padding;
    for (Node* child : getChildren())
        width += child->getContentSize().width * child->getScaleX() + padding;
    // Widths 40 and 60 with padding 5 total 105: x starts at -52.5 and the centres land at -32.5
    // and 22.5.
    float x = -width / 2;
    for (Node* child : getChildren()) {
        float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(x + w / 2, 0);
        x += w + padding;
    }
}

}  // namespace engine
