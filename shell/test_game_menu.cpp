/*
 * Builds a two-column list of scene numbers and wires it to the scene switch. The opener's item
 * calls show, which wraps a new menu in a modal dialog on the running scene; onBack later finds
 * that dialog again as the menu's parent. Item callbacks hold the menu weakly and go through
 * onItem, which asks the registry before switching.
 */
#include "shell/test_game_menu.h"

#include "engine/base/log.h"
#include "engine/menu/menu.h"
#include "engine/menu/menu_item.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/text/label.h"
#include "shell/common.h"
#include "shell/loading.h"
#include "shell/p_loader.h"
#include "shell/qv_modal_dialog.h"

namespace {

const char* const kLogTag = "ZXUtils";
// The columns are 350 apart around the window's middle, the rows 60 apart from the top one.
constexpr float kColumnsWidth = 700;
constexpr float kColumnGap = 350;
// Ten rows of 60, enough for numbers 1 to 20. It is used to centre the list vertically and does
// not follow a change of the number range.
constexpr float kRowsHeight = 600;
constexpr float kRowGap = 60;
constexpr float kTitleAbove = 100;
constexpr float kBackBelow = 100;

std::string itemName(int number) {
    return "item" + std::to_string(number);
}

}  // namespace

TestGameMenu* TestGameMenu::create() {
    return engine::createInitialised(new TestGameMenu(), [](TestGameMenu* menu) { return menu->init(); });
}

TestGameMenu* TestGameMenu::show() {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    // Checked first, so that no menu or dialog is built without a scene to hold it.
    if (!running) {
        engine::log(engine::LogPriority::Debug, kLogTag, "%s: %s", "TestGameMenu::show", "no running scene");
        return nullptr;
    }
    TestGameMenu* menu = create();
    QVModalDialog* dialog = menu ? QVModalDialog::create(menu, true) : nullptr;
    if (!dialog) return nullptr;
    running->addChild(dialog);
    dialog->show(QVModalDialogAnimationTypeFade);
    return menu;
}

bool TestGameMenu::init() {
    if (!ZXLayer::init()) return false;
    engine::Size window = engine::Director::getInstance()->getWinSize();
    // This is the middle of the left column. In a window 720 wide it is 10 + 175 = 185, and the
    // right column is at 535, both 175 from the centre at 360.
    float left = (window.width - kColumnsWidth) / 2 + kColumnsWidth / 4;
    // In a window 1280 high the top row is at 940, the title at 1040, the last row at 400 and
    // "Back" at 300.
    float top = (window.height + kRowsHeight) / 2;

    if (engine::Label* title = engine::Label::createWithSystemFont(
            kTitle, engine::MenuItemFont::getFontName(), kTitleFontSize)) {
        title->setPosition(window.width / 2, top + kTitleAbove);
        addChild(title);
    }

    _menu = engine::Menu::create();
    if (!_menu) return false;
    // With the menu at the origin, item positions can be given in this layer's coordinates.
    _menu->setPosition(0, 0);
    addChild(_menu);

    engine::WeakRef<TestGameMenu> self(this);
    // Keeps the height of the latest row, from which "Back" is placed after the loop.
    float lastY = top;
    for (int number = kFirstNumber; number <= kLastNumber; ++number) {
        auto* item = engine::MenuItemFont::create(Common::getGameName(number), [self, number](engine::Ref*) {
            if (TestGameMenu* menu = self.get()) menu->onItem(number);
        });
        if (!item) return false;
        float x = number % 2 == 1 ? left : left + kColumnGap;
        // Integer division puts two numbers on a row: 1 and 2 give row 0, 3 and 4 row 1, 19 and 20
        // row 9.
        lastY = top - kRowGap * ((number - 1) / 2);
        item->setPosition(x, lastY);
        item->setName(itemName(number));
        _menu->addChild(item);
    }

    auto* back = engine::MenuItemFont::create(kBackText, [self](engine::Ref*) {
        if (TestGameMenu* menu = self.get()) menu->onBack();
    });
    if (!back) return false;
    back->setPosition(window.width / 2, lastY - kBackBelow);
    _menu->addChild(back);
    _back = back;
    return true;
}

engine::MenuItem* TestGameMenu::getItem(int number) const {
    // Items are found by the name given in init, so both must use itemName. _menu is null until
    // init has made it.
    return dynamic_cast<engine::MenuItem*>(_menu->getChildByName(itemName(number)));
}

void TestGameMenu::onItem(int number) {
    // Numbers without a scene are listed all the same; they lead nowhere.
    if (!PLoader::getLoader(number)) return;
    Loading::gotoScene(static_cast<GameNumber>(number), nullptr);
}

void TestGameMenu::onBack() {
    // Works when the dialog is the direct parent, as show arranges; a menu placed under another
    // kind of node ignores "Back".
    if (auto* dialog = dynamic_cast<QVModalDialog*>(getParent())) dialog->close(-1);
}

engine::Menu* TestGameMenu::createOpener() {
    auto* item = engine::MenuItemFont::create(kOpenerText, [](engine::Ref*) { TestGameMenu::show(); });
    engine::Menu* opener = engine::Menu::create();
    if (!item || !opener) return nullptr;
    // Must come before the position is worked out, because that uses the item's width, which
    // depends on the font size.
    item->setFontSizeObj(kOpenerFontSize);
    if (engine::Label* label = item->getLabel()) {
        label->setTextColor(engine::Color4B::WHITE);
        label->enableOutline(engine::Color4B::BLACK, 1);
    }
    engine::Director* director = engine::Director::getInstance();
    engine::Vec2 origin = director->getVisibleOrigin();
    engine::Size visible = director->getVisibleSize();
    // Half the width is added so that an item anchored at its middle starts at the visible edge: a
    // width of 90 gives origin.x + 45.
    item->setPosition(origin.x + item->getContentSize().width / 2, origin.y + visible.height / 2);
    opener->setPosition(0, 0);
    opener->addChild(item);
    return opener;
}
