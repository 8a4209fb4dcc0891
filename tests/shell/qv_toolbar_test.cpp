/*
 * Checks how toolbars share the back and menu keys, and how their buttons look and click. A back
 * press is offered to the toolbars from front to back in scene order; the first with something to
 * do takes it, clicks its target button and runs its own function. An accepted press leaves a time
 * stamp shared by the toolbars, and further presses within 800 ms are ignored, so the tests move
 * the clock between presses. The menu key has a separate stamp and goes to the host. Clicks land
 * in the journal, with a suffix when a key rather than a touch caused them.
 */
#include "shell/qv_toolbar.h"

#include <gtest/gtest.h>

#include "dialogs_test_support.h"
#include "toolkit/bridge/host_actions.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/nodes/zx_button.h"

namespace {

const char* const kButton = "fixtures/dialogs/button.png";

class QVToolbarTest : public dialogs_test::DialogsTest {
  protected:
    // A toolbar on the scene whose clicks go to the journal as "name:tag".
    QVToolbar* toolbar(const std::string& name, engine::Node* parent = nullptr, int z = 0) {
        // The name is captured by value because the callback outlives this call. It tells the
        // toolbars apart when several of them could answer one press.
        QVToolbar* bar = QVToolbar::create([this, name](engine::Node* node, ZXTouchEvent* event) {
            note(name + ":" + std::to_string(node->getTag()) + (event ? "" : " (key)"));
        });
        (parent ? parent : scene)->addChild(bar, z);
        return bar;
    }
    // Past the shared 800 ms of the last accepted press.
    void waitKeyInterval() { harness.advanceClock(QVToolbar::kKeyIntervalMs + 1); }
};

TEST_F(QVToolbarTest, TheBackKeyActsOnTheCloseThenHomeThenBackButton) {
    struct Case {
        std::vector<int> tags;
        const char* expected;
    };
    // 3103 wins over 3105 and 3105 over 3104, although the third case adds them in the opposite
    // order: the tag decides, not the place in the toolbar. 3101 is no key target.
    const Case cases[] = {
        {{3104}, "bar:3104 (key)"},
        {{3104, 3105}, "bar:3105 (key)"},
        {{3104, 3105, 3103}, "bar:3103 (key)"},
        {{3103, 3101}, "bar:3103 (key)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        journal.clear();
        QVToolbar* bar = toolbar("bar");
        float x = 100;
        for (int tag : c.tags) {
            ASSERT_TRUE(bar->addButton(kButton, x, 200, tag));
            x += 100;
        }
        harness.pressBack();
        EXPECT_EQ(journal, std::vector<std::string>{c.expected});
        // The old toolbar must go, or it could answer the next case's press. The wait is needed
        // too: the stamp is shared, so even a new toolbar would ignore a press that comes too
        // soon.
        bar->removeFromParent();
        waitKeyInterval();
    }
}

TEST_F(QVToolbarTest, BackPressesWithin800msOfTheLastAcceptedOneAreIgnored) {
    int backKeys = 0;
    // A toolbar without buttons, whose sole reaction to the back key is this function.
    QVToolbar* bar = QVToolbar::createBackKey([&] { ++backKeys; });
    scene->addChild(bar);

    harness.pressBack();
    EXPECT_EQ(backKeys, 1);
    // The limit is inclusive: exactly 800 ms is still too soon, 801 ms is not.
    harness.advanceClock(800);
    harness.pressBack();
    EXPECT_EQ(backKeys, 1) << "800 ms after the last press";
    harness.advanceClock(1);
    harness.pressBack();
    EXPECT_EQ(backKeys, 2) << "801 ms after the last accepted press";
    // A refused press does not move the window: 801 ms after the second accepted one.
    harness.advanceClock(400);
    harness.pressBack();
    harness.advanceClock(401);
    harness.pressBack();
    // 400 + 401 = 801 ms since the second accepted press. If the refused one at 400 had restarted
    // the time, this press would come just 401 ms after it and the count would stay at 2.
    EXPECT_EQ(backKeys, 3);
}

TEST_F(QVToolbarTest, OnePressActsOnTheFrontMostToolbarOnly) {
    // Both toolbars in the scene graph: the later sibling is drawn in front and hears first.
    QVToolbar* back = toolbar("back");
    back->addButton(kButton, 100, 200, 3104);
    QVToolbar* front = toolbar("front");
    front->addButton(kButton, 300, 200, 3103);

    harness.pressBack();
    // A single entry: the toolbar behind must not act on the same press, although it has a target
    // of its own.
    EXPECT_EQ(journal, std::vector<std::string>{"front:3103 (key)"});

    // Hidden, the front toolbar leaves the key to the one behind it.
    journal.clear();
    waitKeyInterval();
    front->setVisible(false);
    harness.pressBack();
    EXPECT_EQ(journal, std::vector<std::string>{"back:3104 (key)"});

    // A toolbar with nothing to do lets the press through as well.
    journal.clear();
    waitKeyInterval();
    front->setVisible(true);
    // Without its button this toolbar has neither a target nor a function. It must not take the
    // stamp either, or the toolbar behind would find the press too soon.
    front->removeChildByTag(3103);
    harness.pressBack();
    EXPECT_EQ(journal, std::vector<std::string>{"back:3104 (key)"});
}

TEST_F(QVToolbarTest, ABackKeyWithoutAFunctionSwallowsThePressForTheToolbarsBehindIt) {
    // The public bar behind an open dialog that must not be left by the back key.
    QVToolbar* publicBar = toolbar("public");
    publicBar->addButton(kButton, 100, 200, 3104);
    // A null function still counts as something to do, unlike a toolbar that is merely empty: the
    // press is consumed and nothing happens.
    QVToolbar* dialogKey = QVToolbar::createBackKey(nullptr);
    scene->addChild(dialogKey);

    harness.pressBack();
    EXPECT_TRUE(journal.empty());
    // It took the shared stamp: the bar behind finds the press within its 800 ms.
    harness.advanceClock(QVToolbar::kKeyIntervalMs);
    dialogKey->removeFromParent();
    // Exactly 800 ms later, with the blocking toolbar already removed: the stamp outlives the
    // toolbar that set it, so one quick second press cannot fall through to the bar behind.
    harness.pressBack();
    EXPECT_TRUE(journal.empty());

    // Once the dialog is gone, the bar acts again.
    harness.advanceClock(1);
    // Now 801 ms after the swallowed press. The refused one in between did not extend the wait.
    harness.pressBack();
    EXPECT_EQ(journal, std::vector<std::string>{"public:3104 (key)"});
}

TEST_F(QVToolbarTest, TheOrderFollowsTheSceneGraphNotTheOrderOfCreation) {
    ZXLayer* below = layerAt(engine::Rect(0, 0, 100, 100), nullptr, 0);
    ZXLayer* above = layerAt(engine::Rect(0, 0, 100, 100), nullptr, 10);
    // The toolbar in the upper layer is created and filled first, so neither the newest nor the
    // last added rule would pick it; its parent's z order of 10 does.
    QVToolbar* first = toolbar("inAbove", above);
    first->addButton(kButton, 100, 200, 3104);
    QVToolbar* second = toolbar("inBelow", below);
    second->addButton(kButton, 300, 200, 3104);

    harness.pressBack();
    EXPECT_EQ(journal, std::vector<std::string>{"inAbove:3104 (key)"});
}

TEST_F(QVToolbarTest, ADisabledOrHiddenTargetIsSkippedButTheBackKeyFunctionStillRuns) {
    struct Case {
        const char* name;
        bool enabled;
        bool visible;
        bool invisibleBackKey;
        bool clicked;
    };
    // The invisible back key lifts just the demand for visibility. A disabled button is never
    // clicked, as the last row shows, where it is hidden as well.
    const Case cases[] = {
        {"enabled and visible", true, true, false, true},
        {"disabled", false, true, false, false},
        {"hidden", true, false, false, false},
        {"hidden, invisible back key on", true, false, true, true},
        {"disabled, invisible back key on", false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        QVToolbar* bar = toolbar("bar");
        bar->setOnBackKey([this] { note("backKey"); });
        bar->setInvisibleBackKey(c.invisibleBackKey);
        ZXButton* button = bar->addButton(kButton, 100, 200, 3103);
        button->setEnabled(c.enabled);
        button->setVisible(c.visible);

        harness.pressBack();
        std::vector<std::string> expected;
        if (c.clicked) expected.push_back("bar:3103 (key)");
        // The function runs in each row, and after the click when there is one, so it is appended
        // last.
        expected.push_back("backKey");
        EXPECT_EQ(journal, expected);
        bar->removeFromParent();
        waitKeyInterval();
    }
}

TEST_F(QVToolbarTest, WhileBackKeysAreOffTheBackKeyDoesNothingAndTheMenuKeyStillReachesTheHost) {
    QVToolbar* bar = toolbar("bar");
    bar->addButton(kButton, 100, 200, 3103);
    bar->setOnBackKey([this] { note("backKey"); });

    // A static switch, so it concerns every toolbar and has to be turned on again before the test
    // ends.
    QVToolbar::setBackKeyEnabled(false);
    harness.pressBack();
    harness.pressMenu();
    EXPECT_TRUE(journal.empty());
    // The menu key is not covered by the switch and still sends one Quit action.
    EXPECT_EQ(host->callsOf(HostAction::Quit).size(), 1u);

    // The refused press kept no time: the key works at once when switched on again.
    QVToolbar::setBackKeyEnabled(true);
    // No clock step comes before this press. Had the earlier one been stamped, it would be refused
    // now.
    harness.pressBack();
    EXPECT_EQ(journal, (std::vector<std::string>{"bar:3103 (key)", "backKey"}));
}

TEST_F(QVToolbarTest, TheMenuKeyGoesToTheHostOncePer800msWhateverTheNumberOfToolbars) {
    // Two toolbars hear the same key; without a shared stamp the host would be called twice.
    toolbar("one");
    toolbar("two");
    harness.pressMenu();
    harness.advanceClock(800);
    // Exactly 800 ms after the first press, so it is dropped.
    harness.pressMenu();
    auto calls = host->callsOf(HostAction::Quit);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, "");

    // The back key keeps its own time.
    QVToolbar* bar = toolbar("three");
    bar->setOnBackKey([this] { note("backKey"); });
    // The first menu press is 800 ms old, which would still block this key if both used one stamp.
    harness.pressBack();
    EXPECT_EQ(journal, std::vector<std::string>{"backKey"});

    harness.advanceClock(1);
    harness.pressMenu();
    // 801 ms after the accepted menu press. The back press just before did not hold it up.
    EXPECT_EQ(host->callsOf(HostAction::Quit).size(), 2u);
}

TEST_F(QVToolbarTest, AToolbarOutsideTheRunningSceneOrUnderAHiddenParentHearsNoKey) {
    ZXLayer* parent = layerAt(engine::Rect(0, 0, 10, 10));
    QVToolbar* hidden = toolbar("hidden", parent);
    hidden->setOnBackKey([this] { note("hidden"); });
    // The toolbar itself stays visible; a hidden ancestor is enough to silence it.
    parent->setVisible(false);
    QVToolbar* detached = QVToolbar::createBackKey([this] { note("detached"); });
    // Holds a reference to the toolbar that was never added to a parent, so that its silence comes
    // from being outside the scene and not from having been released.
    engine::RefPtr<QVToolbar> keep(detached);

    harness.pressBack();
    EXPECT_TRUE(journal.empty());
}

TEST_F(QVToolbarTest, TheMusicToggleFlipsBothMutesShowsTheNewPictureAndReportsTheClick) {
    // The mutes are global settings, so the test starts from a known state with sound on.
    ZXUtils::setIsBGMusicMute(false);
    ZXUtils::setIsEffectMute(false);
    QVToolbar* bar = QVToolbar::create(
        [this](engine::Node* node, ZXTouchEvent*) { note("bar:" + std::to_string(node->getTag())); });
    ZXButton* music = bar->addButton(kButton, 200, 300, QVToolbar::kMusicButtonTag);
    EXPECT_EQ(music->getSpriteFileName(), kButton);
    scene->addChild(bar);
    // The picture given to addButton() lasts until the toolbar enters the scene; then it is
    // replaced by the one that fits the current mute state.
    EXPECT_EQ(music->getSpriteFileName(), QVToolbar::kDefaultMusicOnFile) << "refreshed on entering";

    harness.tap(engine::Vec2(200, 300));
    EXPECT_TRUE(ZXUtils::getIsBGMusicMute());
    EXPECT_TRUE(ZXUtils::getIsEffectMute());
    EXPECT_EQ(music->getSpriteFileName(), QVToolbar::kDefaultMusicOffFile);
    EXPECT_EQ(journal, std::vector<std::string>{"bar:3102"});

    // Custom pictures, and the second tap back to sound on.
    bar->setMusicButtonFile("fixtures/dialogs/button_s.png", "fixtures/dialogs/button.png");
    harness.advanceClock(1000);
    harness.tap(engine::Vec2(200, 300));
    EXPECT_FALSE(ZXUtils::getIsBGMusicMute());
    EXPECT_FALSE(ZXUtils::getIsEffectMute());
    EXPECT_EQ(music->getSpriteFileName(), "fixtures/dialogs/button_s.png");
}

TEST_F(QVToolbarTest, AddedButtonsSwallowTheirTouchesAndTakeThePressedLook) {
    ZXLayer* below = layerAt(engine::Rect(0, 0, 768, 1663));
    below->setOnClick([this](engine::Node*, ZXTouchEvent*) { note("below"); });
    QVToolbar* bar = toolbar("bar");
    // After the tag come the scale, the suffix of the pressed picture and, last, the z order.
    ZXButton* button = bar->addButton(kButton, 300, 400, 7, 1.5f, "_s", "", 3);
    ASSERT_TRUE(button);
    EXPECT_FLOAT_EQ(button->getScale(), 1.5f);
    EXPECT_EQ(button->getLocalZOrder(), 3);
    EXPECT_EQ(bar->getButtonByTag(7), button);

    harness.touchDown(0, engine::Vec2(300, 400));
    // The suffix goes before the extension: button.png becomes button_s.png while the finger is
    // down.
    EXPECT_EQ(button->getSpriteFileName(), "fixtures/dialogs/button_s.png");
    harness.touchUp(0, engine::Vec2(300, 400));
    // The layer behind covers the window and would have noted the touch if the button had let it
    // pass.
    EXPECT_EQ(journal, std::vector<std::string>{"bar:7"});
}

TEST_F(QVToolbarTest, AButtonWithoutAPictureIsRefusedWithALogLine) {
    QVToolbar* bar = toolbar("bar");
    // The tag is one the back key looks for, so a button added without a picture would show up in
    // the press below.
    EXPECT_EQ(bar->addButton("fixtures/dialogs/missing.png", 0, 0, 3103), nullptr);
    EXPECT_TRUE(harness.logContains("QVToolbar::addButton"));
    // A child that is no button is not a target either.
    ZXLayer* plain = ZXLayer::create();
    // The right tag alone does not make a target: the lookup also checks the child's type, so this
    // layer gives null and the back key finds nothing to click.
    bar->addChild(plain, 0, 3103);
    EXPECT_EQ(bar->getButtonByTag(3103), nullptr);
    harness.pressBack();
    EXPECT_TRUE(journal.empty());
}

}  // namespace
