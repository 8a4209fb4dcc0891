/*
 * Drives QVModalDialog through showing, closing and touch handling on a scene with simulated
 * frames, taps and back key presses. Each test builds a content layer, wraps it in a dialog, opens
 * it and steps time past the animation, then compares the journal with the expected events. The
 * dialog's close callback, the buttons and the layers below all write to that one journal, so its
 * order and its gaps both count. Timing checks stop just before and just after a state change,
 * which ties them to the lengths of the animations.
 */
#include "shell/qv_modal_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "dialogs_test_support.h"
#include "engine/scene/color_layer.h"
#include "shell/qv_toolbar.h"
#include "toolkit/nodes/zx_button.h"
#include "toolkit/nodes/zx_sprite.h"

namespace {

const char* const kButton = "fixtures/dialogs/button.png";  // 80 x 60
// The content's world rectangle; the dialog sits at the origin.
const engine::Rect kContentRect(234, 731, 300, 200);
// The content spans x 234 to 534 and y 731 to 931, so this point lies on it and the next one lies
// well off it. Keep both in step with the rectangle.
const engine::Vec2 kInside(300, 760);
const engine::Vec2 kOutside(100, 300);

class QVModalDialogTest : public dialogs_test::DialogsTest {
  public:
    // A content layer hit over its whole rectangle, and its dialog on the scene at z 1000.
    // `build` fills the content before the dialog takes it, as a layout is.
    QVModalDialog* dialog(bool removeOnClose = false, float contentScale = 1,
                          const std::function<void(ZXLayer&)>& build = {}) {
        // The member is replaced on each call, so it refers to the content of the newest dialog
        // only.
        content = ZXLayer::create();
        if (build) build(*content);
        content->setContentSize(kContentRect.size);
        content->setPosition(kContentRect.origin);
        content->setScale(contentScale);
        content->setCustomizeTouchRect(engine::Rect(engine::Vec2(), kContentRect.size), true);
        QVModalDialog* made = QVModalDialog::create(content, removeOnClose);
        made->setOnDialogClose([this](QVModalDialog*) { note("closing"); });
        scene->addChild(made, 1000);
        return made;
    }
    // A button of the content at its centre.
    ZXButton* buttonIn(engine::Node* parent, int tag, bool withCallback = true) {
        ZXButton* button = ZXButton::create(kButton);
        button->setPosition(150, 100);
        button->setTag(tag);
        if (withCallback) {
            // A tap passes its event to the callback, while the dialog triggers the button without
            // one. The suffix in the journal therefore tells which of the two ran the click.
            button->setOnClick([this, tag](engine::Node* node, ZXTouchEvent* event) {
                note("click " + std::to_string(tag) + (event ? "" : " (no event)"));
            });
        }
        parent->addChild(button);
        return button;
    }
    // Opens the dialog and lets the show animation end.
    void open(QVModalDialog* made, int type = 1) {
        // The type picks the show animation, and a later close() without a type uses it again.
        made->show(type);
        stepSeconds(1);
    }

    ZXLayer* content = nullptr;
};

// Runs each content layout through both ways of dismissing a dialog, which must behave alike. A
// button tagged 3103, or else 3104, takes the request over through its click callback, and the
// dialog then stays open unless that callback closes it. Without a usable callback the dialog
// closes itself.
TEST_F(QVModalDialogTest, TheBackKeyAndTheClickOutsideFollowTheCloseButtonRule) {
    struct Case {
        const char* name;
        std::function<void(QVModalDialogTest&, ZXLayer&)> build;
        bool closes;
        std::vector<std::string> ran;
    };
    // A disabled or hidden 3103 is not the same as a missing one: it blocks the request, so
    // nothing runs and the dialog stays. A node that is no button, or a button without a callback,
    // counts as missing.
    const Case cases[] = {
        {"no button", [](QVModalDialogTest&, ZXLayer&) {}, true, {"closing"}},
        {"3103 without a click callback",
         [](QVModalDialogTest& t, ZXLayer& c) { t.buttonIn(&c, 3103, false); },
         true,
         {"closing"}},
        {"a plain node tagged 3103",
         [](QVModalDialogTest&, ZXLayer& c) { c.addChild(engine::Node::create(), 0, 3103); },
         true,
         {"closing"}},
        {"3103 disabled",
         [](QVModalDialogTest& t, ZXLayer& c) { t.buttonIn(&c, 3103)->setEnabled(false); },
         false,
         {}},
        {"3103 hidden",
         [](QVModalDialogTest& t, ZXLayer& c) { t.buttonIn(&c, 3103)->setVisible(false); },
         false,
         {}},
        {"3103 under a hidden parent",
         [](QVModalDialogTest& t, ZXLayer& c) {
             engine::Node* group = engine::Node::create();
             group->setVisible(false);
             c.addChild(group);
             t.buttonIn(group, 3103);
         },
         false,
         {}},
        {"3103 with a callback",
         [](QVModalDialogTest& t, ZXLayer& c) { t.buttonIn(&c, 3103); },
         false,
         {"click 3103 (no event)"}},
        {"3104 alone",
         [](QVModalDialogTest& t, ZXLayer& c) { t.buttonIn(&c, 3104); },
         false,
         {"click 3104 (no event)"}},
        {"3103 wins over 3104",
         [](QVModalDialogTest& t, ZXLayer& c) {
             t.buttonIn(&c, 3104);
             t.buttonIn(&c, 3103);
         },
         false,
         {"click 3103 (no event)"}},
        {"3103 deep inside the content",
         [](QVModalDialogTest& t, ZXLayer& c) {
             // The search goes below the direct children: 3103 inside the group wins although 3104
             // sits higher up and was added first.
             engine::Node* group = engine::Node::create();
             c.addChild(group);
             t.buttonIn(&c, 3104);
             t.buttonIn(group, 3103);
         },
         false,
         {"click 3103 (no event)"}},
    };
    for (bool byBackKey : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (byBackKey ? "back key: " : "click outside: ") << c.name);
            // The journal is shared by all rounds, so entries left from the last case would spoil
            // the comparison.
            journal.clear();
            QVModalDialog* made = dialog(false, 1, [&](ZXLayer& layer) { c.build(*this, layer); });
            made->setClickOutsideClose(true);
            open(made);

            if (byBackKey) {
                harness.pressBack();
            } else {
                harness.tap(kOutside);
            }
            EXPECT_EQ(journal, c.ran);
            // A second is longer than the close animation, so isShowing() now tells a dialog that
            // closed from one that stayed.
            stepSeconds(1);
            EXPECT_EQ(made->isShowing(), !c.closes);
            // These dialogs do not remove themselves, and one left on the scene could take the
            // next round's input.
            made->removeFromParent();
            harness.advanceClock(1000);
        }
    }
}

TEST_F(QVModalDialogTest, WhileOpenNothingBelowHearsATouch) {
    ZXLayer* below = layerAt(engine::Rect(0, 0, 768, 1663));
    below->setOnClick([this](engine::Node*, ZXTouchEvent*) { note("below"); });
    QVModalDialog* made = dialog();
    open(made);

    harness.tap(kOutside);
    harness.advanceClock(1000);
    harness.tap(kInside);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(made->isShown()) << "a tap on the dim area closed a dialog without click-outside";

    // Any function may take the clicks outside.
    made->setOnClickOutside([this](engine::Node*, ZXTouchEvent*) { note("outside"); });
    harness.advanceClock(1000);
    harness.tap(kOutside);
    EXPECT_EQ(journal, std::vector<std::string>{"outside"});

    // Turned off again, the dialog still swallows them.
    journal.clear();
    // Turning the option off also drops the function set with setOnClickOutside, so "outside" is
    // not noted again.
    made->setClickOutsideClose(false);
    harness.advanceClock(1000);
    harness.tap(kOutside);
    EXPECT_TRUE(journal.empty());
}

TEST_F(QVModalDialogTest, DuringTheCloseATapInsideTheContentReachesTheNodesBelow) {
    ZXLayer* below = layerAt(engine::Rect(0, 0, 768, 1663));
    below->setOnClick([this](engine::Node*, ZXTouchEvent*) { note("below"); });
    QVModalDialog* made = dialog();
    open(made);
    made->close();
    // close() notes "closing" at once, so the journal is emptied before the taps are judged.
    journal.clear();

    harness.tap(kOutside);
    EXPECT_TRUE(journal.empty()) << "outside the content the closing dialog still takes the touch";
    harness.advanceClock(1000);
    harness.tap(kInside);
    EXPECT_EQ(journal, std::vector<std::string>{"below"});
}

TEST_F(QVModalDialogTest, ShowAnimationsEndAtTheSavedLookAndReportOnce) {
    struct Case {
        int type;
        float peakLow;
        float peakHigh;
    };
    // Saved scale 0.8: the pop peaks at 1.2 times it, the ease-back scale overshoots a little.
    const Case cases[] = {{1, 0.955f, 0.965f}, {2, 0.81f, 0.90f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        QVModalDialog* made = dialog(false, 0.8f);
        int shown = 0;
        // The callback refers to locals of this round, so the dialog has to leave the scene before
        // the round ends.
        made->setOnDialogShown([&](QVModalDialog* d) {
            EXPECT_EQ(d, made);
            ++shown;
        });
        EXPECT_FALSE(made->isShowing());
        EXPECT_FALSE(content->isEnabled());

        made->show(c.type);
        EXPECT_TRUE(made->isShowing());
        EXPECT_FALSE(made->isShown());
        EXPECT_TRUE(content->isEnabled());
        // The animation starts at half the saved scale, here 0.4, and not at a fixed value.
        EXPECT_FLOAT_EQ(content->getScale(), 0.4f);
        float peak = 0;
        // The scale is sampled after each frame, because the overshoot is gone by the time the
        // animation has ended.
        for (int frame = 0; frame < 60; ++frame) {
            harness.step();
            peak = std::max(peak, content->getScale());
        }
        EXPECT_GT(peak, c.peakLow);
        EXPECT_LT(peak, c.peakHigh);
        EXPECT_FLOAT_EQ(content->getScale(), 0.8f);
        EXPECT_EQ(content->getOpacity(), 255);
        EXPECT_TRUE(content->isVisible());
        EXPECT_TRUE(made->isShown());
        EXPECT_EQ(shown, 1);
        // No opacity was set here, so 150 is the mask's default.
        EXPECT_EQ(made->getMaskLayer()->getOpacity(), 150);
        made->removeFromParent();
    }
}

TEST_F(QVModalDialogTest, TheMaskCoversTheWindowWhereverTheDialogSits) {
    QVModalDialog* made = dialog();
    made->setPosition(100, -50);
    made->setMaskOpacity(72);
    made->setMaskDuration(0.25f);
    made->show(1);
    engine::ColorLayer* mask = made->getMaskLayer();
    // The mask is placed relative to the dialog, so it takes the negated position: a dialog at
    // (100, -50) needs (-100, 50) to start at the window's corner.
    EXPECT_EQ(mask->getPosition(), engine::Vec2(-100, 50));
    EXPECT_EQ(mask->getContentSize(), engine::Size(768, 1663));
    EXPECT_EQ(mask->getOpacity(), 0);
    // The step runs a little past the 0.25 second fade, so the mask has reached its full value.
    stepSeconds(0.3f);
    EXPECT_EQ(mask->getOpacity(), 72);
}

TEST_F(QVModalDialogTest, CloseAnimationsUseTheGivenTypeOrTheLastShowTypeAndEndHidden) {
    struct Case {
        int showType;
        int closeType;
        float endScale;
    };
    // Saved scale 0.8: the pop shrinks to 0.1 of it, the fade to the absolute scale 0.5.
    const Case cases[] = {{1, -1, 0.08f}, {2, -1, 0.5f}, {1, 2, 0.5f}, {2, 1, 0.08f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.showType << " then " << c.closeType);
        journal.clear();
        QVModalDialog* made = dialog(false, 0.8f);
        open(made, c.showType);

        made->close(c.closeType);
        EXPECT_EQ(journal, std::vector<std::string>{"closing"});
        EXPECT_FALSE(content->isEnabled());
        // At 0.55 seconds the picture has reached its end, yet the dialog still counts as showing.
        // It is hidden by 0.65 seconds, so code that waits for the end must ask isShowing() and
        // not look at the content.
        stepSeconds(0.55f);
        EXPECT_TRUE(made->isShowing());
        EXPECT_FLOAT_EQ(content->getScale(), c.endScale);
        EXPECT_FALSE(content->isVisible());
        EXPECT_EQ(content->getOpacity(), 0);
        EXPECT_EQ(made->getMaskLayer()->getOpacity(), 0);
        stepSeconds(0.1f);
        EXPECT_FALSE(made->isShowing());
        made->removeFromParent();
    }
}

TEST_F(QVModalDialogTest, ASelfRemovingDialogGoesAfterItsClose) {
    // The dialog is destroyed during the test, and a weak reference can be tested afterwards where
    // a plain pointer would dangle.
    engine::WeakRef<QVModalDialog> made = dialog(true);
    open(made.get());
    made->close();
    // Hiding and removal are two steps: at 0.65 seconds the dialog is hidden but still a child of
    // the scene, and 0.1 seconds later it is gone.
    stepSeconds(0.65f);
    ASSERT_TRUE(made);
    EXPECT_FALSE(made->isShowing());
    EXPECT_EQ(made->getParent(), scene);
    stepSeconds(0.1f);
    EXPECT_FALSE(made) << "still alive 0.75 s after the close";
}

TEST_F(QVModalDialogTest, ASecondCloseAndACloseBeforeShowDoNothing) {
    QVModalDialog* made = dialog();
    made->close();
    EXPECT_TRUE(journal.empty());

    open(made);
    made->close();
    made->close();
    stepSeconds(0.3f);
    // Naming another type in the middle of a close must not start it over or report it again.
    made->close(2);
    EXPECT_EQ(journal, std::vector<std::string>{"closing"});
}

TEST_F(QVModalDialogTest, ADialogThatStaysCanBeShownAgainButNotWhileVisible) {
    QVModalDialog* made = dialog(false, 0.8f);
    open(made, 2);
    made->show(1);
    EXPECT_EQ(made->getAnimationType(), 2) << "a show while visible was taken";

    made->close();
    stepSeconds(1);
    // The earlier close left the content hidden, at opacity 0 and scale 0.5. Showing must return
    // to the saved 0.8, not take those leftovers as the new look.
    open(made, 1);
    EXPECT_TRUE(made->isShown());
    EXPECT_TRUE(content->isEnabled());
    EXPECT_TRUE(content->isVisible());
    EXPECT_FLOAT_EQ(content->getScale(), 0.8f);
    EXPECT_EQ(content->getOpacity(), 255);
}

TEST_F(QVModalDialogTest, TheDialogsBackKeyWinsOverTheScenesUntilTheDialogHides) {
    QVToolbar* sceneKey = QVToolbar::createBackKey([this] { note("scene back"); });
    scene->addChild(sceneKey);
    QVModalDialog* made = dialog();
    open(made);

    // Both back keys are on the scene, and one press may reach only one of them. The scene's key
    // gets its turn once the dialog is hidden.
    harness.pressBack();
    EXPECT_EQ(journal, std::vector<std::string>{"closing"});
    stepSeconds(1);
    harness.pressBack();
    EXPECT_EQ(journal, (std::vector<std::string>{"closing", "scene back"}));
}

TEST_F(QVModalDialogTest, TheBackKeyChildIsAddedOnceAndCanBeTakenAway) {
    QVModalDialog* made = dialog();
    // The key exists without any setter call, so closing by the back key is on by default.
    QVToolbar* first = made->getBackKey();
    ASSERT_NE(first, nullptr);
    made->setKeyEscapeClose(true);
    EXPECT_EQ(made->getBackKey(), first);
    int toolbars = 0;
    for (engine::Node* child : made->getChildren())
        if (dynamic_cast<QVToolbar*>(child)) ++toolbars;
    EXPECT_EQ(toolbars, 1);
    EXPECT_EQ(first->getLocalZOrder(), -1);

    made->setKeyEscapeClose(false);
    EXPECT_EQ(made->getBackKey(), nullptr);
    open(made);
    harness.pressBack();
    // The wait gives a close time to finish, so isShown() would be false if the press had started
    // one.
    stepSeconds(1);
    EXPECT_TRUE(made->isShown());
}

}  // namespace
