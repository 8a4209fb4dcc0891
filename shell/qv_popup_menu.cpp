/*
 * Keeps its buttons as ordered lists of tags around one main button, and slides them out from it
 * and back. Tags are looked up afresh on every pass, so a tag without a button is simply skipped.
 * Public calls, clicks, touches and entering the stage all end in open() or close(), which set
 * _opened first, then move both lists and last refresh the main picture from that flag. Adding a
 * button only records its tag; its place comes with the next open or close.
 */
#include "shell/qv_popup_menu.h"

#include <algorithm>

#include "engine/actions/actions.h"
#include "engine/scene/director.h"
#include "toolkit/nodes/zx_button.h"

namespace {

// Removes every occurrence and keeps the order of the rest: {5, 7, 5} without 5 becomes {7}. A tag
// that is not there changes nothing.
void erase(std::vector<int>& tags, int tag) {
    tags.erase(std::remove(tags.begin(), tags.end(), tag), tags.end());
}

// Stops the previous fan-out move before starting the next, or a quick open and close would leave
// two moves pulling at one button. The tag sits on the whole sequence, so stopping it also cancels
// a Show or Hide still to come.
void runMove(engine::Node* button, engine::FiniteTimeAction* move) {
    button->stopActionByTag(QVPopupMenu::kMoveActionTag);
    move->setTag(QVPopupMenu::kMoveActionTag);
    button->runAction(move);
}

}  // namespace

// A failed init gives up the only reference. Otherwise the autorelease pool holds it, so the
// caller must retain the menu or add it to a parent soon.
QVPopupMenu* QVPopupMenu::create(ZXTouchCallback onClick) {
    auto* menu = new QVPopupMenu();
    if (!menu->init(std::move(onClick))) {
        menu->release();
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

bool QVPopupMenu::init(ZXTouchCallback onClick) {
    _mainTag = kMainButtonTag;
    _buttonSpace = 10;
    _autoCloseMenu = false;
    setInvisibleBackKey(true);
    if (!QVToolbar::init(std::move(onClick))) return false;

    // The menu hears every touch first-hand only to close itself; the touch goes on.
    noClickMoveEffect();
    setClickAble(true);
    setTouchSwallowsTouches(false);
    engine::Size window = engine::Director::getInstance()->getWinSize();
    setCustomizeTouchRect(engine::Rect(0, 0, window.width, window.height), false);
    setOnTouchAble([this](engine::Node*, ZXTouchEvent*) {
        if (_autoCloseMenu && _opened) closeMenu(true, false);
        return false;
    });
    return true;
}

// Fixed buttons get their places here because the step direction depends on the main button's
// world position, which counts once the menu hangs in its scene. A menu that left the stage open
// comes back closed.
void QVPopupMenu::onEnter() {
    QVToolbar::onEnter();
    close(false);
}

void QVPopupMenu::onMenuButtonClick(engine::Node* node, ZXTouchEvent* event) {
    // Toggles without a report, since the toolbar call below already forwards this click;
    // reporting here too would handle it twice. That call then sees isOpened() already changed.
    if (node && node->getTag() == _mainTag) toggleMenu(false);
    QVToolbar::onMenuButtonClick(node, event);
}

// ---- buttons

ZXButton* QVPopupMenu::setMainButton(const std::string& file, float x, float y, int tag, float scale,
                                     const std::string& suffix1, const std::string& suffix2, int z,
                                     int touchPriority) {
    ZXButton* button = addButton(file, x, y, tag, scale, suffix1, suffix2, z, touchPriority);
    if (!button) return nullptr;
    // Reached only when the button loaded, so a failed load leaves the former main button in
    // charge.
    _mainTag = tag;
    // The steps use this stored size, not the live one: 80 x 60 at scale 0.5 gives 40 x 30, hence
    // a horizontal step of 50 with a space of 10. Rescaling the button later needs
    // setMainButtonTag to measure it again.
    _mainSize = button->getContentSize() * scale;
    return button;
}

// A fixed button enters both lists: its index in the first sets its open place, its index in the
// second its closed place. Nothing is recorded when the picture fails to load.
ZXButton* QVPopupMenu::addListButton(std::vector<int>& tags, std::vector<int>* fixedTags,
                                     const std::string& file, int tag, float scale,
                                     const std::string& suffix1, const std::string& suffix2,
                                     int touchPriority) {
    ZXButton* button = addButton(file, 0, 0, tag, scale, suffix1, suffix2, 0, touchPriority);
    if (!button) return nullptr;
    tags.push_back(tag);
    if (fixedTags) fixedTags->push_back(tag);
    return button;
}

ZXButton* QVPopupMenu::addHorizontalButton(const std::string& file, int tag, float scale,
                                           const std::string& suffix1, const std::string& suffix2,
                                           int touchPriority) {
    return addListButton(_horizontalTags, nullptr, file, tag, scale, suffix1, suffix2, touchPriority);
}

ZXButton* QVPopupMenu::addVerticalButton(const std::string& file, int tag, float scale,
                                         const std::string& suffix1, const std::string& suffix2,
                                         int touchPriority) {
    return addListButton(_verticalTags, nullptr, file, tag, scale, suffix1, suffix2, touchPriority);
}

ZXButton* QVPopupMenu::addFixedHorizontalButton(const std::string& file, int tag, float scale,
                                                const std::string& suffix1, const std::string& suffix2,
                                                int touchPriority) {
    return addListButton(_horizontalTags, &_fixedHorizontalTags, file, tag, scale, suffix1, suffix2,
                         touchPriority);
}

ZXButton* QVPopupMenu::addFixedVerticalButton(const std::string& file, int tag, float scale,
                                              const std::string& suffix1, const std::string& suffix2,
                                              int touchPriority) {
    return addListButton(_verticalTags, &_fixedVerticalTags, file, tag, scale, suffix1, suffix2,
                         touchPriority);
}

void QVPopupMenu::removeItem(int tag) {
    ZXButton* button = getButtonByTag(tag);
    if (button) {
        if (_opened) {
            // Runs while the tag is still listed, so the button slides back along with the others;
            // the 0.5 s before removal outlasts the 0.2 s move.
            closeMenu(true, false);
            button->runActionDelayRemoveSelf(0.5f);
        } else {
            button->removeFromParentAndCleanup(true);
        }
    }
    erase(_horizontalTags, tag);
    erase(_verticalTags, tag);
    erase(_fixedHorizontalTags, tag);
    erase(_fixedVerticalTags, tag);
}

void QVPopupMenu::setMainButtonTag(int tag) {
    _mainTag = tag;
    // Without such a button the old size stays, and close() then moves nothing but still marks the
    // menu closed.
    if (ZXButton* main = getButtonByTag(tag)) _mainSize = main->getContentSize() * main->getScale();
    close(false);
}

// Does not touch the fixed list: a tag given here counts as fixed only if it was added by the
// fixed variant.
void QVPopupMenu::setHorizontalButtonTags(const std::vector<int>& tags) {
    _horizontalTags = tags;
    close(false);
}

void QVPopupMenu::setVerticalButtonTags(const std::vector<int>& tags) {
    _verticalTags = tags;
    close(false);
}

// ---- opening and closing

void QVPopupMenu::openMenu(bool report) {
    open();
    if (report) reportMainButton();
}

void QVPopupMenu::closeMenu(bool report, bool force) {
    if (!_opened && !force) return;
    // `force` works twice: it passes the check above even on a closed menu, and it turns the
    // animation off.
    close(!force);
    if (report) reportMainButton();
}

void QVPopupMenu::toggleMenu(bool report) {
    if (_opened) {
        close(true);
    } else {
        open();
    }
    if (report) reportMainButton();
}

void QVPopupMenu::reportMainButton() {
    // Names the base class so that the override, which would toggle the menu again, is bypassed.
    QVToolbar::onMenuButtonClick(getButtonByTag(_mainTag), nullptr);
}

void QVPopupMenu::open() {
    // openList uses the main button without a null check, so this test must stay ahead of it.
    if (_opened || !getButtonByTag(_mainTag)) return;
    _opened = true;
    openList(_horizontalTags, getHorizontalStep());
    openList(_verticalTags, getVerticalStep());
    refreshMainImage();
}

// Has no check for an already closed menu, because onEnter and the tag setters rely on it to lay a
// closed menu out again.
void QVPopupMenu::close(bool animated) {
    _opened = false;
    closeList(_horizontalTags, _fixedHorizontalTags, getHorizontalStep(), animated);
    closeList(_verticalTags, _fixedVerticalTags, getVerticalStep(), animated);
    refreshMainImage();
}

engine::Vec2 QVPopupMenu::getHorizontalStep() const {
    ZXButton* main = getButtonByTag(_mainTag);
    if (!main) return engine::Vec2();
    float world = convertToWorldSpace(main->getPosition()).x;
    float step = static_cast<float>(_buttonSpace) + _mainSize.width;
    // The fan runs towards the middle. In a window 1000 wide with a step of 90, a main button at
    // 900 gives -90; one at exactly 500 gives +90.
    return engine::Vec2(world > engine::Director::getInstance()->getWinSize().width / 2 ? -step : step, 0);
}

engine::Vec2 QVPopupMenu::getVerticalStep() const {
    ZXButton* main = getButtonByTag(_mainTag);
    if (!main) return engine::Vec2();
    float world = convertToWorldSpace(main->getPosition()).y;
    float step = static_cast<float>(_buttonSpace) + _mainSize.height;
    return engine::Vec2(0, world > engine::Director::getInstance()->getWinSize().height / 2 ? -step : step);
}

void QVPopupMenu::openList(const std::vector<int>& tags, const engine::Vec2& step) {
    ZXButton* main = getButtonByTag(_mainTag);
    engine::Vec2 place = main->getPosition();
    for (int tag : tags) {
        ZXButton* button = getButtonByTag(tag);
        // Skips before the place advances, so a missing button leaves no gap. From x 100 with step
        // 90 the existing buttons land at 190, 280 and so on.
        if (!button) continue;
        place = place + step;
        runMove(button, engine::Sequence::create(
                            engine::Show::create(),
                            engine::EaseBackOut::create(engine::MoveTo::create(kMoveDuration, place))));
    }
}

void QVPopupMenu::closeList(const std::vector<int>& tags, const std::vector<int>& fixedTags,
                            const engine::Vec2& step, bool animated) {
    ZXButton* main = getButtonByTag(_mainTag);
    if (!main) return;
    engine::Vec2 home = main->getPosition();
    for (std::size_t i = 0; i < tags.size(); ++i) {
        ZXButton* button = getButtonByTag(tags[i]);
        if (!button) continue;
        auto fixed = std::find(fixedTags.begin(), fixedTags.end(), tags[i]);
        if (fixed == fixedTags.end()) {
            if (animated) {
                // Hides after the move, so the button is seen sliding home; the opening sequence
                // shows it first for the same reason.
                runMove(button, engine::Sequence::create(engine::MoveTo::create(kMoveDuration, home),
                                                         engine::Hide::create()));
            } else {
                // A move still running would carry the button off again from the position set
                // here.
                button->stopActionByTag(kMoveActionTag);
                button->setVisible(false);
                button->setPosition(home);
            }
        } else {
            // Counts within the fixed list only. If the third button of the list is the sole fixed
            // one, it stands three steps out when open and one step out when closed.
            float rank = static_cast<float>(fixed - fixedTags.begin() + 1);
            engine::Vec2 place = home + step * rank;
            if (animated) {
                runMove(button, engine::Sequence::create(engine::Show::create(),
                                                         engine::MoveTo::create(kMoveDuration, place)));
            } else {
                button->stopActionByTag(kMoveActionTag);
                button->setVisible(true);
                button->setPosition(place);
            }
        }
        // Stacks the list beneath the main button, earlier entries on top: with the main button at
        // z 5 they get 4, 3, 2. An animated close leaves the order as it is.
        if (!animated) button->setLocalZOrder(main->getLocalZOrder() - 1 - static_cast<int>(i));
    }
}

void QVPopupMenu::refreshMainImage() {
    ZXButton* main = getButtonByTag(_mainTag);
    if (!main) return;
    if (_opened) {
        main->loadSpriteTextureAddSuffix(kOpenedSuffix, "", false);
    } else {
        main->loadSpriteTextureRemoveSuffix(kOpenedSuffix, false);
    }
}
