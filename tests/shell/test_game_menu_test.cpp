/*
 * Opens the menu of scene numbers inside a fading modal dialog and checks its layout, what a tap
 * on an item does, and the button that opens it. open() shows the menu and waits, and tapItem()
 * then drives it by touch. The fixture registers loaders for two of the listed numbers, so the
 * tests can tell an item that starts a scene switch from one that must leave the menu standing.
 * Outcomes are read from Loading's static state and from the children of the fixture's scene.
 */
#include "shell/test_game_menu.h"

#include <gtest/gtest.h>

#include "dialogs_test_support.h"
#include "engine/menu/menu.h"
#include "engine/menu/menu_item.h"
#include "engine/scene/director.h"
#include "shell/common.h"
#include "shell/loading.h"
#include "shell/p_loader.h"
#include "shell/qv_modal_dialog.h"

namespace {

// Numbers the menu lists that no scene of the game uses.
const GameNumber kRegistered = static_cast<GameNumber>(16);
const GameNumber kAlsoRegistered = static_cast<GameNumber>(19);

// Both loaders build this layer, and its name is how a test finds it in the scene after a switch.
engine::Node* createNamedScene(void*) {
    ZXLayer* layer = ZXLayer::create();
    layer->setName("picked");
    return layer;
}

class TestGameMenuTest : public dialogs_test::DialogsTest {
  protected:
    // Shown and past its show animation.
    TestGameMenu* open() {
        TestGameMenu* menu = TestGameMenu::show();
        stepSeconds(0.6f);
        return menu;
    }
    void tapItem(engine::MenuItem* item) {
        ASSERT_NE(item, nullptr);
        // An item's position is in its parent's space, while the tap takes world coordinates.
        harness.tap(item->getParent()->convertToWorldSpace(item->getPosition()));
    }
    static std::string textOf(engine::MenuItem* item) {
        // An item that is no label reads as an empty text, so a comparison fails instead of
        // crashing.
        auto* label = dynamic_cast<engine::MenuItemLabel*>(item);
        return label ? label->getString() : "";
    }

    PLoader registered{kRegistered, createNamedScene, nullptr};
    PLoader alsoRegistered{kAlsoRegistered, createNamedScene, nullptr};
};

TEST_F(TestGameMenuTest, ItListsTheNamesOfTheNumbersOneToTwentyInTwoColumns) {
    TestGameMenu* menu = open();
    ASSERT_NE(menu, nullptr);
    auto* dialog = dynamic_cast<QVModalDialog*>(menu->getParent());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getParent(), scene);
    EXPECT_EQ(dialog->getAnimationType(), QVModalDialogAnimationTypeFade);

    // The window is 768 x 1663: columns at 209 and 559, the top row at 1131.5.
    struct Row {
        int number;
        const char* name;
        float x, y;
    };
    // Odd numbers stand left and even ones right, with rows 60 apart: number 12 is in the sixth
    // row, at 1131.5 - 5 * 60 = 831.5.
    const Row rows[] = {
        {1, "P001Welcome", 209, 1131.5f}, {2, "P002Studio", 559, 1131.5f},
        {3, "P003Hair", 209, 1071.5f},    {12, "P012MysteryHouse", 559, 831.5f},
        {13, "P013", 209, 771.5f},        {15, "P015Map", 209, 711.5f},
        {16, "P016", 559, 711.5f},        {20, "P020", 559, 591.5f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.number);
        engine::MenuItem* item = menu->getItem(row.number);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(textOf(item), row.name);
        EXPECT_EQ(textOf(item), Common::getGameName(row.number));
        EXPECT_FLOAT_EQ(item->getPositionX(), row.x);
        EXPECT_FLOAT_EQ(item->getPositionY(), row.y);
    }
    EXPECT_EQ(menu->getItem(21), nullptr);
    EXPECT_EQ(textOf(menu->getBackItem()), "Back");
    // Centred at 768 / 2, and 100 below the last row: 591.5 - 100.
    EXPECT_FLOAT_EQ(menu->getBackItem()->getPositionX(), 384);
    EXPECT_FLOAT_EQ(menu->getBackItem()->getPositionY(), 491.5f);
}

TEST_F(TestGameMenuTest, AnItemWithARegisteredSceneSwitchesToIt) {
    for (GameNumber number : {kRegistered, kAlsoRegistered}) {
        SCOPED_TRACE(number);
        // Both rounds build a layer of the same name, so the one left by the first must go, or it
        // would pass for the second's.
        scene->removeChildByName("picked");
        TestGameMenu* menu = open();
        ASSERT_NE(menu, nullptr);

        tapItem(menu->getItem(number));
        ASSERT_TRUE(Loading::s_isLoading);
        ASSERT_NE(Loading::getRunningOverlay(), nullptr);
        EXPECT_EQ(Loading::getRunningOverlay()->getNextSceneNumber(), number);
        EXPECT_EQ(Loading::getRunningOverlay()->getParameter(), nullptr);

        // The switch takes the menu away with the old layer and shows the scene.
        ASSERT_TRUE(harness.stepUntil([&] { return !Loading::s_isLoading; }, 60 * 5));
        EXPECT_NE(scene->getChildByName("picked"), nullptr);
        for (engine::Node* child : scene->getChildren())
            EXPECT_EQ(dynamic_cast<QVModalDialog*>(child), nullptr) << "the menu stayed";
    }
}

TEST_F(TestGameMenuTest, AnItemWithoutASceneDoesNothing) {
    TestGameMenu* menu = open();
    ASSERT_NE(menu, nullptr);
    auto* dialog = dynamic_cast<QVModalDialog*>(menu->getParent());
    for (int number : {13, 14, 17, 20}) {
        SCOPED_TRACE(number);
        // The case holds only while no loader is registered for the number.
        ASSERT_EQ(PLoader::getLoader(number), nullptr);
        tapItem(menu->getItem(number));
        stepSeconds(0.2f);
        EXPECT_FALSE(Loading::s_isLoading);
        EXPECT_EQ(Loading::getRunningOverlay(), nullptr);
        EXPECT_TRUE(dialog->isShown());
    }
}

TEST_F(TestGameMenuTest, BackClosesTheMenu) {
    TestGameMenu* menu = open();
    ASSERT_NE(menu, nullptr);
    // Closing frees the dialog: a weak reference turns null then, where a plain pointer would
    // dangle.
    engine::WeakRef<QVModalDialog> dialog(dynamic_cast<QVModalDialog*>(menu->getParent()));

    tapItem(menu->getBackItem());
    stepSeconds(0.8f);
    EXPECT_EQ(dialog.get(), nullptr);
    EXPECT_FALSE(Loading::s_isLoading);
}

TEST_F(TestGameMenuTest, TheOpenerSitsAtTheVisibleLeftEdgeAndOpensTheMenu) {
    engine::Menu* opener = TestGameMenu::createOpener();
    ASSERT_NE(opener, nullptr);
    scene->addChild(opener, TestGameMenu::kOpenerZ);
    ASSERT_EQ(opener->getChildren().size(), 1u);
    auto* item = dynamic_cast<engine::MenuItemFont*>(opener->getChildren().at(0));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getString(), TestGameMenu::kOpenerText);
    EXPECT_EQ(item->getFontSizeObj(), TestGameMenu::kOpenerFontSize);
    engine::Director* director = engine::Director::getInstance();
    // The position is the item's middle, so half its width brings its left side to the visible
    // edge: an item 80 wide stands 40 in.
    EXPECT_FLOAT_EQ(item->getPositionX(), director->getVisibleOrigin().x + item->getContentSize().width / 2);
    EXPECT_FLOAT_EQ(item->getPositionY(),
                    director->getVisibleOrigin().y + director->getVisibleSize().height / 2);

    tapItem(item);
    bool menuShown = false;
    // The menu is the dialog's content node, so it is looked for through the dialogs among the
    // scene's children.
    for (engine::Node* child : scene->getChildren())
        if (auto* dialog = dynamic_cast<QVModalDialog*>(child))
            menuShown = dynamic_cast<TestGameMenu*>(dialog->getContentNode()) != nullptr;
    EXPECT_TRUE(menuShown);
}

}  // namespace
