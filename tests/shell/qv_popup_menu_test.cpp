/*
 * Drives a pop-up menu whose buttons slide out of a main button in a horizontal and a vertical
 * list. The fixture builds one menu per call; the tests open and close it by method calls, taps or
 * the back key, then read button places, visibility and the journal. The menu's callback writes to
 * that journal, and a null event there marks a report that no touch caused. The opened state flips
 * as soon as a call or tap is handled, while the buttons need stepped time to arrive or vanish, so
 * finishMoves() comes before a check of where a slide ended.
 */
#include "shell/qv_popup_menu.h"

#include <gtest/gtest.h>

#include "dialogs_test_support.h"
#include "toolkit/nodes/zx_button.h"

namespace {

const char* const kMain = "fixtures/dialogs/menu.png";  // 100 x 90
const char* const kButton = "fixtures/dialogs/button.png";

class QVPopupMenuTest : public dialogs_test::DialogsTest {
  protected:
    // A menu with its main button at `mainAt`, horizontal buttons 11, 12 (missing), 13
    // and vertical buttons 21 (fixed), 22, on the scene.
    QVPopupMenu* menuAt(const engine::Vec2& mainAt) {
        QVPopupMenu* menu = QVPopupMenu::create([this](engine::Node* node, ZXTouchEvent* event) {
            note("menu:" + std::to_string(node->getTag()) + (event ? "" : " (no event)"));
        });
        // The last argument, 5, is the main button's z order; the list buttons are stacked
        // downwards from it.
        menu->setMainButton(kMain, mainAt.x, mainAt.y, QVPopupMenu::kMainButtonTag, 1, "", "", 5);
        menu->addHorizontalButton(kButton, 11);
        menu->addHorizontalButton(kButton, 13);
        // Tag 12 is listed although no button carries it, so the tests also cover a gap in the
        // list.
        menu->setHorizontalButtonTags({11, 12, 13});
        menu->addFixedVerticalButton(kButton, 21);
        menu->addVerticalButton(kButton, 22);
        // Entering the scene puts the menu into its closed state, so the buttons and lists are set
        // up before this.
        scene->addChild(menu);
        return menu;
    }
    ZXButton* button(QVPopupMenu* menu, int tag) { return menu->getButtonByTag(tag); }
    // 0.3 seconds is enough for a slide in either direction to end.
    void finishMoves() { stepSeconds(0.3f); }
};

TEST_F(QVPopupMenuTest, TheListsFanOutTowardsTheMiddleOfTheWindow) {
    struct Case {
        engine::Vec2 main;
        engine::Vec2 horizontalStep;
        engine::Vec2 verticalStep;
    };
    // Steps: the main button's size plus the 10-point space.
    const Case cases[] = {
        {{700, 1500}, {-110, 0}, {0, -100}}, {{100, 1500}, {110, 0}, {0, -100}},
        {{700, 100}, {-110, 0}, {0, 100}},   {{100, 100}, {110, 0}, {0, 100}},
        {{384, 831.5f}, {110, 0}, {0, 100}},  // the exact middle counts as the lower left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.main.x << "," << c.main.y);
        QVPopupMenu* menu = menuAt(c.main);
        EXPECT_EQ(menu->getHorizontalStep(), c.horizontalStep);
        EXPECT_EQ(menu->getVerticalStep(), c.verticalStep);

        menu->openMenu();
        finishMoves();
        EXPECT_TRUE(menu->isOpened());
        // The missing 12 takes no place: 13 is the second button out.
        EXPECT_EQ(button(menu, 11)->getPosition(), c.main + c.horizontalStep);
        // With the main button at (700, 1500), 11 lands on (590, 1500) and 13 on (480, 1500), not
        // on (370, 1500), where a gap kept for 12 would push it.
        EXPECT_EQ(button(menu, 13)->getPosition(), c.main + c.horizontalStep * 2);
        EXPECT_EQ(button(menu, 21)->getPosition(), c.main + c.verticalStep);
        EXPECT_EQ(button(menu, 22)->getPosition(), c.main + c.verticalStep * 2);
        for (int tag : {11, 13, 21, 22})
            EXPECT_TRUE(button(menu, tag)->isVisible()) << tag;
        // One menu at a time stays on the scene, so a case cannot be affected by the one before
        // it.
        menu->removeFromParent();
    }
}

TEST_F(QVPopupMenuTest, ClosedOnlyTheMainAndTheFixedButtonsShow) {
    QVPopupMenu* menu = menuAt(engine::Vec2(700, 1500));
    // Closed at once on entering.
    EXPECT_FALSE(menu->isOpened());
    EXPECT_FALSE(button(menu, 11)->isVisible());
    EXPECT_EQ(button(menu, 11)->getPosition(), engine::Vec2(700, 1500));
    EXPECT_FALSE(button(menu, 22)->isVisible());
    // A fixed button keeps its opened place while the menu is closed: one step of 100 below 1500.
    // The ordinary button 22 is hidden instead.
    EXPECT_TRUE(button(menu, 21)->isVisible());
    EXPECT_EQ(button(menu, 21)->getPosition(), engine::Vec2(700, 1400));
    // Behind the main button, in list order.
    EXPECT_EQ(button(menu, 11)->getLocalZOrder(), 4);
    // Unlike the position, the z order does count the missing 12: the main button has 5, 11 gets
    // 4, 12 would have 3, so 13 gets 2.
    EXPECT_EQ(button(menu, 13)->getLocalZOrder(), 2);
    EXPECT_EQ(button(menu, 21)->getLocalZOrder(), 4);
    EXPECT_EQ(button(menu, 22)->getLocalZOrder(), 3);

    // An animated close ends the same way.
    menu->openMenu();
    finishMoves();
    menu->closeMenu();
    // No time has been stepped since closeMenu(), so the button must still be in view; hiding
    // belongs to the end of the slide.
    EXPECT_TRUE(button(menu, 11)->isVisible()) << "still moving back";
    finishMoves();
    EXPECT_FALSE(button(menu, 11)->isVisible());
    EXPECT_EQ(button(menu, 11)->getPosition(), engine::Vec2(700, 1500));
    EXPECT_FALSE(button(menu, 22)->isVisible());
    EXPECT_TRUE(button(menu, 21)->isVisible());
    EXPECT_EQ(button(menu, 21)->getPosition(), engine::Vec2(700, 1400));
}

TEST_F(QVPopupMenuTest, TappingTheMainButtonTogglesTheMenuAndItsPicture) {
    QVPopupMenu* menu = menuAt(engine::Vec2(100, 100));
    ZXButton* main = button(menu, QVPopupMenu::kMainButtonTag);
    EXPECT_EQ(main->getSpriteFileName(), kMain);

    harness.tap(engine::Vec2(100, 100));
    EXPECT_TRUE(menu->isOpened());
    EXPECT_EQ(main->getSpriteFileName(), "fixtures/dialogs/menu_opened.png");
    // A real tap passes its event on, hence no suffix. The tag is that of the main button.
    EXPECT_EQ(journal, std::vector<std::string>{"menu:3101"});

    finishMoves();
    harness.tap(engine::Vec2(100, 100));
    EXPECT_FALSE(menu->isOpened());
    EXPECT_EQ(main->getSpriteFileName(), kMain);
    EXPECT_EQ(journal.size(), 2u);
}

TEST_F(QVPopupMenuTest, ReportingRunsTheToolbarHandlingWithoutTogglingTheMenuAgain) {
    QVPopupMenu* menu = menuAt(engine::Vec2(100, 100));

    // Closed and not forced: nothing at all.
    menu->closeMenu(true, false);
    EXPECT_TRUE(journal.empty());

    menu->openMenu(true);
    EXPECT_TRUE(menu->isOpened());
    EXPECT_EQ(journal, std::vector<std::string>{"menu:3101 (no event)"});

    journal.clear();
    menu->closeMenu(true, false);
    // The report carries the main button's tag, the same one that toggles the menu on a tap. If it
    // went through the tap's toggling too, the close would undo itself here.
    EXPECT_FALSE(menu->isOpened()) << "the report re-opened the menu";
    EXPECT_EQ(journal, std::vector<std::string>{"menu:3101 (no event)"});

    journal.clear();
    menu->toggleMenu(true);
    // The state is read without stepping time: each toggle takes effect at once, even while the
    // buttons of the previous one are still on their way.
    EXPECT_TRUE(menu->isOpened());
    menu->toggleMenu(true);
    EXPECT_FALSE(menu->isOpened());
    EXPECT_EQ(journal.size(), 2u);

    // Forced: closed at once even when closed already.
    journal.clear();
    menu->closeMenu(true, true);
    // Nothing was stepped since the last toggles, so the button can be hidden here only because
    // the forced close skips the slide.
    EXPECT_FALSE(button(menu, 11)->isVisible());
    EXPECT_EQ(journal, std::vector<std::string>{"menu:3101 (no event)"});
}

TEST_F(QVPopupMenuTest, ATapOutsideAnAutoClosingMenuClosesItReportsItAndStillActsBelow) {
    // Added before the menu, so it lies behind it and shows whether a touch gets through.
    ZXLayer* below = layerAt(engine::Rect(0, 0, 768, 1663));
    below->setOnClick([this](engine::Node*, ZXTouchEvent*) { note("below"); });
    QVPopupMenu* menu = menuAt(engine::Vec2(100, 100));
    menu->setAutoCloseMenu(true);
    menu->openMenu();
    finishMoves();

    harness.tap(engine::Vec2(500, 900));
    EXPECT_FALSE(menu->isOpened());
    // The order matters: the menu hears the tap first, closes and reports, and does not swallow
    // the touch, which then reaches the layer behind. The earlier openMenu() asked for no report
    // and left no entry.
    EXPECT_EQ(journal, (std::vector<std::string>{"menu:3101 (no event)", "below"}));
    finishMoves();
    EXPECT_FALSE(menu->isOpened());
    EXPECT_FALSE(button(menu, 11)->isVisible());

    // Closed, a tap outside does nothing to the menu.
    journal.clear();
    harness.advanceClock(1000);
    harness.tap(engine::Vec2(500, 900));
    EXPECT_EQ(journal, std::vector<std::string>{"below"});

    // Without auto-close the menu stays open.
    journal.clear();
    menu->setAutoCloseMenu(false);
    menu->openMenu();
    harness.advanceClock(1000);
    harness.tap(engine::Vec2(500, 900));
    EXPECT_TRUE(menu->isOpened());
    EXPECT_EQ(journal, std::vector<std::string>{"below"});
}

TEST_F(QVPopupMenuTest, RemovingAnItemFromAnOpenMenuClosesItFirst) {
    QVPopupMenu* menu = menuAt(engine::Vec2(100, 100));
    menu->openMenu();
    finishMoves();

    menu->removeItem(13);
    EXPECT_FALSE(menu->isOpened());
    EXPECT_EQ(journal, std::vector<std::string>{"menu:3101 (no event)"});
    // The tag leaves the list at once, although the button itself lives on until the close has
    // run. The unused 12 is kept.
    EXPECT_EQ(menu->getHorizontalButtonTags(), (std::vector<int>{11, 12}));
    stepSeconds(0.4f);
    EXPECT_NE(button(menu, 13), nullptr) << "removed before the close ended";
    // The button goes somewhere between 0.4 and 0.6 seconds after the call, later than the 0.3
    // seconds allowed for the slide.
    stepSeconds(0.2f);
    EXPECT_EQ(button(menu, 13), nullptr);

    // Closed: at once, fixed lists included.
    menu->removeItem(21);
    EXPECT_EQ(button(menu, 21), nullptr);
    EXPECT_EQ(menu->getVerticalButtonTags(), std::vector<int>{22});
    EXPECT_EQ(menu->getVerticalButtonCount(), 1);
    menu->openMenu();
    finishMoves();
    // With 21 gone, 22 moves up to the first vertical place: 100 + 100 = 200 instead of 300.
    EXPECT_EQ(button(menu, 22)->getPosition(), engine::Vec2(100, 200));
}

TEST_F(QVPopupMenuTest, TheBackKeyActsOnTheCloseButtonHiddenInTheClosedMenu) {
    QVPopupMenu* menu = menuAt(engine::Vec2(100, 100));
    menu->addHorizontalButton(kButton, 3103);
    // This replaces the whole list, so 3103 takes part in the menu's layout and is hidden with it
    // while closed.
    menu->setHorizontalButtonTags({11, 3103});
    ASSERT_FALSE(button(menu, 3103)->isVisible());

    harness.pressBack();
    // The hidden button is still a target for the back key here, while a plain toolbar skips a
    // hidden one unless setInvisibleBackKey(true) was called. The menu's own main button is not
    // chosen.
    EXPECT_EQ(journal, std::vector<std::string>{"menu:3103 (no event)"});
}

}  // namespace
