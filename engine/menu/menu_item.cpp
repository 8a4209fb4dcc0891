/*
 * Runs an item's callback on activation, and for label items shows selection as a change of scale
 * and the enabled state as a colour. A completed press calls selected, unselected and activate in
 * that order; the growing and shrinking actions share one tag, so each step can find and replace
 * the one still running. Changes made through a label item's setters refit its content size to the
 * label. Font items take their defaults from one shared record when they are created.
 */
#include "engine/menu/menu_item.h"

#include "engine/actions/scale.h"
#include "engine/base/state_reset.h"
#include "engine/text/label.h"

namespace engine {
namespace {

struct MenuFont {
    int size = MenuItemFont::kDefaultFontSize;
    std::string name = "sans-serif";
};

// The local static is built on first use, so other static initialisers may call this in any order.
MenuFont& menuFont() {
    static MenuFont font;
    return font;
}

// The comma expression is there for its side effect: it registers the reset during static
// initialisation and then yields true.
const bool kRegistered = (addStateReset("MenuItemFont", [] { menuFont() = MenuFont(); }), true);

}  // namespace

MenuItem* MenuItem::create(const Callback& callback) {
    auto* item = new MenuItem();
    if (!item->init()) {
        delete item;
        return nullptr;
    }
    item->setAnchorPoint(Vec2(0.5f, 0.5f));
    item->_callback = callback;
    item->autorelease();
    return item;
}

void MenuItem::activate() {
    // Calling an empty std::function would throw, so an item without a callback does nothing.
    if (_enabled && _callback) _callback(this);
}

Rect MenuItem::rect() const {
    return getBoundingBox();
}

MenuItemLabel* MenuItemLabel::create(Label* label, const Callback& callback) {
    if (!label) return nullptr;
    auto* item = new MenuItemLabel();
    if (!item->initWithLabel(label, callback)) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItemLabel::initWithLabel(Label* label, const Callback& callback) {
    if (!init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    _callback = callback;
    _label = label;
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(0, 0);
    addChild(label);
    fitToLabel();
    return true;
}

void MenuItemLabel::fitToLabel() {
    if (_label) setContentSize(_label->getContentSize());
}

void MenuItemLabel::setString(const std::string& text) {
    _label->setString(text);
    fitToLabel();
}

const std::string& MenuItemLabel::getString() const {
    return _label->getString();
}

void MenuItemLabel::activate() {
    if (!_enabled) return;
    // Ends the shrinking that unselected has just started and snaps to the resting scale before
    // the callback runs.
    stopActionByTag(kZoomActionTag);
    setScale(_originalScale);
    MenuItem::activate();
}

void MenuItemLabel::selected() {
    if (!_enabled) return;
    MenuItem::selected();
    // A running zoom means the present scale is only a passing value, so the stored one is kept.
    // Pressed again at 1.1 on the way back to 1, the item still aims for 1.2, not 1.32.
    if (Action* zoom = getActionByTag(kZoomActionTag))
        stopAction(zoom);
    else
        _originalScale = getScaleX();
    Action* zoom = ScaleTo::create(0.1f, _originalScale * 1.2f);
    zoom->setTag(kZoomActionTag);
    runAction(zoom);
}

void MenuItemLabel::unselected() {
    if (!_enabled) return;
    MenuItem::unselected();
    stopActionByTag(kZoomActionTag);
    Action* back = ScaleTo::create(0.1f, _originalScale);
    // Carries the same tag as the growing action, so a quick new press recognises it and keeps the
    // resting scale.
    back->setTag(kZoomActionTag);
    runAction(back);
}

void MenuItemLabel::setEnabled(bool enabled) {
    // Without this, disabling twice would save the disabled colour as the one to restore.
    if (_enabled == enabled) return;
    if (!enabled) {
        _colorBackup = getColor();
        setColor(_disabledColor);
    } else {
        setColor(_colorBackup);
    }
    MenuItem::setEnabled(enabled);
}

MenuItemFont* MenuItemFont::create(const std::string& text, const Callback& callback) {
    Label* label = Label::createWithSystemFont(text, menuFont().name, static_cast<float>(menuFont().size));
    if (!label) return nullptr;
    auto* item = new MenuItemFont();
    if (!item->initWithLabel(label, callback)) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

void MenuItemFont::setFontSize(int size) {
    menuFont().size = size;
}

int MenuItemFont::getFontSize() {
    return menuFont().size;
}

void MenuItemFont::setFontName(const std::string& name) {
    menuFont().name = name;
}

const std::string& MenuItemFont::getFontName() {
    return menuFont().name;
}

void MenuItemFont::setFontSizeObj(int size) {
    _label->setSystemFontSize(static_cast<float>(size));
    fitToLabel();
}

int MenuItemFont::getFontSizeObj() const {
    // Drops a fraction: 20.5 is reported as 20.
    return static_cast<int>(_label->getSystemFontSize());
}

void MenuItemFont::setFontNameObj(const std::string& name) {
    _label->setSystemFontName(name);
    fitToLabel();
}

const std::string& MenuItemFont::getFontNameObj() const {
    return _label->getSystemFontName();
}

}  // namespace engine
