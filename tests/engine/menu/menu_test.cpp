/*
 * Drives a menu of three label items with simulated touches and checks which callbacks run. The
 * fixture builds a fresh scene for each test, and every item's callback appends its name to a
 * shared log. Tests send taps or separate down, move and up events through the harness, then read
 * the log, the selected item or the item's look. Some cases step frames in between, because
 * scaling and the clean-up after a removal are checked only after frames have run.
 */
#include "engine/menu/menu.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/events/event_dispatcher.h"
#include "engine/events/event_listener_touch.h"
#include "engine/render/render_test_util.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/testing/harness.h"
#include "engine/text/label.h"

namespace engine {
namespace {

// The scene, menu and item pointers are plain and keep nothing alive. A test that removes a node
// must hold its own reference or stop using the pointer.
class MenuTest : public ::testing::Test {
  protected:
    MenuTest() : _harness(test::pixelFrame(400, 400)) {}
    void SetUp() override {
        _scene = _harness.runEmptyScene();
        // Set before the items are created, since they take their size from this shared setting;
        // the first test expects 28 back.
        MenuItemFont::setFontSize(28);
        _menu = Menu::create();
        // With the menu at the origin, item positions and touch points are the same numbers.
        _menu->setPosition(0, 0);
        _scene->addChild(_menu);
        for (const char* name : {"P001Welcome", "P002Studio", "Back"}) {
            // The lambda copies the name pointer, which refers to a string literal and so outlives
            // the loop.
            MenuItemFont* item =
                MenuItemFont::create(name, [this, name](Ref*) { _clicks += std::string(name) + ";"; });
            _items.push_back(item);
            _menu->addChild(item);
        }
        _items[0]->setPosition(100, 300);
        _items[1]->setPosition(300, 300);
        _items[2]->setPosition(200, 100);
        _harness.step();
    }

    testing::Harness _harness;
    Scene* _scene = nullptr;
    Menu* _menu = nullptr;
    std::vector<MenuItemFont*> _items;
    // Names in order of activation, each ended by a semicolon, so a wrong order or a repeated
    // click shows up too.
    std::string _clicks;
};

TEST_F(MenuTest, ATapOnAnItemActivatesItAndNoOther) {
    EXPECT_EQ(_items[0]->getFontSizeObj(), 28);
    EXPECT_GT(_items[0]->getContentSize().width, 50);
    _harness.tap(Vec2(100, 300));
    _harness.tap(Vec2(200, 100));
    _harness.tap(Vec2(200, 200));  // between the items
    EXPECT_EQ(_clicks, "P001Welcome;Back;");
}

TEST_F(MenuTest, ATouchThatMissesEveryItemIsLeftForOthers) {
    bool reached = false;
    auto* below = EventListenerTouchOneByOne::create();
    // Notes that the touch arrived and declines it by returning false.
    below->onTouchBegan = [&](Touch*, Event*) {
        reached = true;
        return false;
    };
    _harness.director()->getEventDispatcher()->addEventListenerWithFixedPriority(below, 1);
    _harness.tap(Vec2(100, 300));
    EXPECT_FALSE(reached) << "an item's touch is swallowed";
    _harness.tap(Vec2(20, 20));
    EXPECT_TRUE(reached);
    // The callback holds a reference to the local flag, so the listener must go before the test
    // returns.
    _harness.director()->getEventDispatcher()->removeEventListener(below);
}

// Selection follows the finger: it clears over empty ground and moves to whichever item is
// beneath. What counts is the item under the finger when it lifts, not the one first pressed.
TEST_F(MenuTest, LiftingTheFingerElsewhereActivatesTheItemUnderIt) {
    _harness.touchDown(0, Vec2(100, 300));
    EXPECT_EQ(_menu->getSelectedItem(), _items[0]);
    _harness.touchMove(0, Vec2(200, 200));
    EXPECT_EQ(_menu->getSelectedItem(), nullptr);
    _harness.touchMove(0, Vec2(300, 300));
    EXPECT_EQ(_menu->getSelectedItem(), _items[1]);
    _harness.touchUp(0, Vec2(300, 300));
    EXPECT_EQ(_clicks, "P002Studio;");

    // Two gestures that must add nothing to the log: one lifts over empty ground, the other is
    // cancelled while still over the item.
    _harness.touchDown(0, Vec2(100, 300));
    _harness.touchMove(0, Vec2(150, 200));
    _harness.touchUp(0, Vec2(150, 200));
    _harness.touchDown(1, Vec2(100, 300));
    _harness.touchCancel(1, Vec2(100, 300));
    EXPECT_EQ(_clicks, "P002Studio;");
}

TEST_F(MenuTest, DisabledItemsAndDisabledMenusDoNothing) {
    _items[0]->setEnabled(false);
    EXPECT_EQ(_items[0]->getColor(), _items[0]->getDisabledColor());
    _harness.tap(Vec2(100, 300));
    _items[0]->setEnabled(true);
    EXPECT_EQ(_items[0]->getColor(), Color3B::WHITE);
    _menu->setEnabled(false);
    _harness.tap(Vec2(100, 300));
    // The menu is enabled again first, so only the hidden item can be the reason the last tap does
    // nothing.
    _menu->setEnabled(true);
    _items[2]->setVisible(false);
    _harness.tap(Vec2(200, 100));
    EXPECT_EQ(_clicks, "");
}

TEST_F(MenuTest, ASelectedLabelItemGrowsAndShrinksBack) {
    _harness.touchDown(0, Vec2(100, 300));
    // The finger stays down while six frames run, enough for the growth to 1.2 to finish; the way
    // back gets the same time.
    _harness.stepFrames(6);
    EXPECT_FLOAT_EQ(_items[0]->getScale(), 1.2f);
    _harness.touchMove(0, Vec2(200, 200));
    _harness.stepFrames(6);
    EXPECT_FLOAT_EQ(_items[0]->getScale(), 1.0f);
    _harness.touchUp(0, Vec2(200, 200));
}

TEST_F(MenuTest, ACallbackMayRemoveTheMenu) {
    // The menu is removed from inside its own touch handling, so it has to survive until the
    // callback has returned.
    _items[2]->setCallback([this](Ref*) { _menu->removeFromParent(); });
    WeakRef<Menu> menu(_menu);
    _harness.tap(Vec2(200, 100));
    _harness.step();
    EXPECT_FALSE(menu);
    // The menu is gone by now; a touch listener left behind would reach a destroyed object here.
    _harness.tap(Vec2(200, 100));
}

TEST_F(MenuTest, AnItemRemovedWhileHeldIsNotActivatedWhetherItLivesOnOrNot) {
    // The kept pass must come first, because it puts the item back for the second. After the
    // destroyed pass _items[0] dangles, so the closing gesture uses only _items[1].
    for (bool keptElsewhere : {true, false}) {
        SCOPED_TRACE(keptElsewhere ? "kept elsewhere" : "destroyed");
        // This extra reference keeps the item alive through removeFromParent; resetting it
        // afterwards is what lets the item be destroyed.
        RefPtr<MenuItemFont> kept(_items[0]);
        _harness.touchDown(0, Vec2(100, 300));
        ASSERT_EQ(_menu->getSelectedItem(), _items[0]);
        _items[0]->removeFromParent();
        if (!keptElsewhere) kept.reset();
        _harness.step();
        EXPECT_EQ(_menu->getSelectedItem(), nullptr);
        _harness.touchUp(0, Vec2(100, 300));
        EXPECT_EQ(_clicks, "");
        if (keptElsewhere) _menu->addChild(_items[0]);
    }
    // Leaving and re-entering another item shows that the menu still tracks touches after losing
    // its selected one.
    _harness.touchDown(0, Vec2(300, 300));
    _harness.touchMove(0, Vec2(200, 200));
    _harness.touchMove(0, Vec2(300, 300));
    _harness.touchUp(0, Vec2(300, 300));
    EXPECT_EQ(_clicks, "P002Studio;");
}

TEST_F(MenuTest, ItemsLineUpAroundTheMenuOrigin) {
    _menu->alignItemsVertically(10);
    float h = _items[0]->getContentSize().height;
    // Items stack downwards from the first, centred on the menu. With a height of 30 and a gap of
    // 10, the first sits at y 40 and the second at 0.
    EXPECT_FLOAT_EQ(_items[0]->getPositionY() - _items[1]->getPositionY(), h + 10);
    EXPECT_FLOAT_EQ(_items[1]->getPositionY(), 0);
    EXPECT_FLOAT_EQ(_items[0]->getPositionX(), 0);
}

}  // namespace
}  // namespace engine
