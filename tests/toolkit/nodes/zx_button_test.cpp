// ZXButton: click and idle animations, the click sound, the squash of a pressed button and
// the title label.
#include "toolkit/nodes/zx_button.h"

#include "engine/audio/audio_engine.h"
#include "engine/text/label.h"
#include "nodes_test_support.h"
#include "toolkit/bridge/zx_utils.h"

namespace {

using engine::Size;
using engine::Vec2;
using nodes_test::NodesTest;

const char* const kPicture = "fixtures/nodes/button.png";  // 100 x 50
const Vec2 kCentre(200, 200);
const char* const kFont = "fonts/system.ttf";

// Buttons move, scale and sound here; no test reads pixels, so frames draw nothing.
class ButtonTest : public NodesTest {
  protected:
    ButtonTest() : NodesTest(withoutRendering()) {}
    // Static because its result is an argument to the base constructor, which runs before the
    // ButtonTest itself exists.
    static engine::testing::Harness::Options withoutRendering() {
        engine::testing::Harness::Options options;
        options.rendering = false;
        return options;
    }

    // Click kind 1 bounces after a tap, kind 2 squashes while pressed, and 0 does neither. Idle
    // kind 1 bounces at intervals, 2 shrinks and grows the whole button, 3 changes its width only.
    // Both are set before addChild, so the idle timing counts from the moment the button enters
    // the scene.
    ZXButton* buttonAt(const Vec2& position, int clickKind, int idleKind = 0) {
        ZXButton* button = ZXButton::create(kPicture);
        button->setPosition(position);
        button->setClickAniType(clickKind);
        button->setNormalAniType(idleKind);
        button->setOnClick([this](engine::Node*, ZXTouchEvent*) { ++clicks; });
        scene->addChild(button);
        return button;
    }
    // Counts the sounds playing now. The tests compare it with an earlier reading instead of
    // expecting a fixed number.
    int voices() const { return engine::AudioEngine::getInstance().getVoiceCount(); }

    int clicks = 0;
};

// A missing picture gives a null pointer, not an empty button, so callers have to check. Since the
// content size is kept, loading another texture later leaves the 80 by 40 set here in place.
TEST_F(ButtonTest, CreationNeedsThePictureAndKeepsTheContentSize) {
    EXPECT_EQ(ZXButton::create("fixtures/nodes/missing.png"), nullptr);
    ZXButton* button = ZXButton::create(kPicture);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getContentSize(), Size(100, 50));
    EXPECT_TRUE(button->isKeepContentSize());
    button->setContentSize(Size(80, 40));
    button->loadSpriteTexture("fixtures/nodes/red.png", false, true);
    EXPECT_EQ(button->getContentSize(), Size(80, 40));
}

TEST_F(ButtonTest, ABouncingButtonDropsASecondTapDuringItsBounce) {
    // Three seconds long, so it still plays when the second tap comes.
    ZXUtils::addEffect("long", "sound/longSFX.mp3");
    ZXButton* button = buttonAt(kCentre, 1);
    button->setClickSoundName("long");
    int before = voices();

    harness.tap(kCentre);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(voices(), before + 1);
    // At 60 frames a second this is 0.1 s into the bounce, its peak of 1.2.
    harness.stepFrames(6);
    EXPECT_NEAR(button->getScale(), 1.2f, 0.001f);
    harness.stepFrames(12);
    harness.tap(kCentre);  // 0.3 s after the first
    EXPECT_EQ(clicks, 1) << "no callback";
    EXPECT_EQ(voices(), before + 1) << "and no sound";

    // 6 + 12 + 19 makes 37 frames, about 0.62 s since the first tap. The bounce is over by then,
    // the scale is back at exactly 1, and the next tap counts again.
    harness.stepFrames(19);
    EXPECT_EQ(button->getScale(), 1);
    harness.tap(kCentre);
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonTest, ASquashingButtonSquashesWhilePressedAndBouncesWhenTheFingerLeaves) {
    ZXButton* button = buttonAt(kCentre, 2);
    // No move callback is set here; the squashing kind alone makes the button move-able. It needs
    // the move events to notice the finger leaving, though it never follows the finger.
    ASSERT_TRUE(button->isMoveAble());
    harness.touchDown(0, kCentre);
    EXPECT_TRUE(button->isPressed());
    harness.stepFrames(6);
    EXPECT_NEAR(button->getScaleX(), 1.1f, 0.001f);
    EXPECT_NEAR(button->getScaleY(), 0.8f, 0.001f);

    harness.touchMove(0, kCentre + Vec2(300, 0));
    EXPECT_FALSE(button->isPressed());
    EXPECT_NE(button->getActionByTag(ZXButton::kReleaseTag), nullptr);
    // Gives the release bounce time to finish. A release action found after touchUp could then
    // only be one started by touchUp itself.
    harness.stepFrames(40);
    harness.touchUp(0, kCentre + Vec2(300, 0));
    EXPECT_EQ(button->getActionByTag(ZXButton::kReleaseTag), nullptr) << "no bounce at the end";
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(button->getPosition(), kCentre) << "the button never moves";
}

TEST_F(ButtonTest, ASquashingButtonTappedInPlaceClicksAndBouncesBack) {
    ZXButton* button = buttonAt(kCentre, 2);
    harness.touchDown(0, kCentre);
    // (5, 3) is within the click limit of 15 on each axis, so this is still a click. The button is
    // move-able, so the test also checks that the small move does not shift it.
    harness.touchMove(0, kCentre + Vec2(5, 3));
    harness.touchUp(0, kCentre + Vec2(5, 3));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button->getPosition(), kCentre);
    EXPECT_NE(button->getActionByTag(ZXButton::kReleaseTag), nullptr);
    harness.stepFrames(60);
    EXPECT_EQ(button->getScaleX(), 1);
    EXPECT_EQ(button->getScaleY(), 1);
}

TEST_F(ButtonTest, ARefusedTouchLeavesASquashingButtonAsItWas) {
    // Idle kind 2 runs from the start. A press would swap it for the squash, so finding it still
    // there shows that the refused touch never reached the press animation.
    ZXButton* button = buttonAt(kCentre, 2, 2);
    button->setOnTouchAble([](engine::Node*, ZXTouchEvent*) { return false; });
    harness.touchDown(0, kCentre);
    EXPECT_FALSE(button->isPressed());
    EXPECT_EQ(button->getActionByTag(ZXButton::kPressTag), nullptr);
    EXPECT_NE(button->getActionByTag(ZXButton::kIdleTag), nullptr) << "the idle animation goes on";
}

TEST_F(ButtonTest, ATouchItsFilterEndsFromCodeLeavesASquashingButtonAsItWas) {
    ZXButton* button = buttonAt(kCentre, 2, 2);
    button->setOnTouchAble([button](engine::Node*, ZXTouchEvent* event) {
        // The filter ends the touch and still returns true, so its result alone does not tell
        // whether the press was taken. If the squash started here, no end of touch would follow to
        // undo it. The two frames below give a scheduled end the chance to run.
        button->endThisTouch(event->touch);
        return true;
    });
    harness.touchDown(0, kCentre);
    EXPECT_FALSE(button->isPressed());
    EXPECT_EQ(button->getActionByTag(ZXButton::kPressTag), nullptr);
    harness.stepFrames(2);
    harness.touchUp(0, kCentre);
    EXPECT_FALSE(button->isPressed());
    EXPECT_NE(button->getActionByTag(ZXButton::kIdleTag), nullptr) << "the idle animation goes on";
}

// At 60 frames a second, frame 299 is just short of 5 s and frame 306 is 5.1 s, the first peak.
// Frame 636 is 10.6 s, where the next bounce begins at scale 1, and frame 642 is its peak. The
// starts at 5 s and 10.6 s are 5.6 s apart.
TEST_F(ButtonTest, AnIdleBounceComesFiveSecondsAfterEnteringAndEvery5Point6SecondsAfter) {
    ZXButton* button = buttonAt(kCentre, 0, 1);
    harness.stepFrames(299);
    EXPECT_EQ(button->getScale(), 1);
    harness.stepFrames(7);
    EXPECT_NEAR(button->getScale(), 1.2f, 0.001f);
    harness.stepFrames(330);  // 10.6 s
    EXPECT_NEAR(button->getScale(), 1, 0.001f);
    harness.stepFrames(6);
    EXPECT_NEAR(button->getScale(), 1.2f, 0.001f);
}

TEST_F(ButtonTest, IdleAnimationsScaleAroundTheSavedScale) {
    ZXButton* button = ZXButton::create(kPicture);
    button->setScale(0.5f);
    // The factors apply to the scale the button had, 0.5, not to 1. Kind 2 goes down to 0.5 x 0.8
    // = 0.4 in one second and back in the next. Kind 3 narrows x to 0.5 x 0.95 = 0.475 and leaves
    // y alone. Kind 0 removes the running action.
    button->setNormalAniType(2);
    scene->addChild(button);
    harness.stepFrames(60);
    EXPECT_NEAR(button->getScale(), 0.4f, 0.001f);
    harness.stepFrames(60);
    EXPECT_NEAR(button->getScale(), 0.5f, 0.001f);

    button->setNormalAniType(3);
    harness.stepFrames(60);
    EXPECT_NEAR(button->getScaleX(), 0.475f, 0.001f);
    EXPECT_NEAR(button->getScaleY(), 0.5f, 0.001f);
    button->setNormalAniType(0);
    EXPECT_EQ(button->getActionByTag(ZXButton::kIdleTag), nullptr);
}

TEST_F(ButtonTest, JumpingHopsAndRests) {
    ZXButton* button = buttonAt(kCentre, 0);
    button->playJumpAni();
    harness.stepFrames(18);
    EXPECT_NEAR(button->getPositionY(), kCentre.y + 5, 0.01f);
    // Brings the total to 12 x 18 = 216 frames. The first hop peaked at frame 18, so if hops of
    // that length still went on, the check 18 frames later would find another peak 5 units up.
    // Finding the button on the ground there shows the rest.
    harness.stepFrames(18 * 11);
    EXPECT_NEAR(button->getPositionY(), kCentre.y, 0.01f);
    harness.stepFrames(18);
    EXPECT_NEAR(button->getPositionY(), kCentre.y, 0.01f) << "resting for 3 s";
}

TEST_F(ButtonTest, DefaultsApplyToButtonsMadeAfterwards) {
    // The defaults are static and are read when a button is created, so they have to be set before
    // create.
    ZXButton::setDefaultClickAniType(1);
    ZXButton::setDefaultClickSoundName("button");
    ZXButton* button = ZXButton::create(kPicture);
    EXPECT_EQ(button->getClickAniType(), 1);
    EXPECT_EQ(button->getClickSoundName(), "button");
}

// ---- titles

TEST_F(ButtonTest, ThePlainTitleIsCentredAndHiddenWhileEmpty) {
    ZXButton* button = ZXButton::create(kPicture);
    EXPECT_EQ(button->getTitleControl(), nullptr);
    // The label is made by the first title, so getTitleControl returns null until then. It sits at
    // (50, 25), half of the 100 by 50 picture, under the protected node and not among the ordinary
    // children. An empty title hides the label but keeps it.
    button->setTitle("Play");
    engine::Label* label = button->getTitleControl();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "Play");
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->getPosition(), Vec2(50, 25));
    EXPECT_EQ(label->getParent(), button->getProtectedNode());
    EXPECT_EQ(label->getLocalZOrder(), 1);
    button->setTitle("");
    EXPECT_FALSE(label->isVisible());
}

TEST_F(ButtonTest, AFontTitleAfterAPlainOneChangesNothing) {
    ZXButton* button = ZXButton::create(kPicture);
    button->setTitle("Play");
    engine::Label* label = button->getTitleControl();
    // The font version of setTitle works only while there is no label. Here it leaves the text as
    // well as the font and colour unchanged; the plain version is the one that changes an existing
    // title.
    button->setTitle("Other", kFont, 20, engine::Color3B::RED);
    EXPECT_EQ(button->getTitleControl(), label);
    EXPECT_EQ(label->getString(), "Play");
}

TEST_F(ButtonTest, AFontTitleTakesItsColourAndCutsFractionalSizes) {
    ZXButton* button = ZXButton::create(kPicture);
    button->setTitle("Play", kFont, 20, engine::Color3B::RED);
    engine::Label* label = button->getTitleControl();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getFontKind(), engine::Label::FontKind::TTF);
    EXPECT_EQ(label->getTextColor(), engine::Color4B(255, 0, 0, 255));
    // A font file label takes whole sizes, and 17.9 is cut to 17, not rounded to 18. The system
    // font label further down keeps the fraction.
    button->setTitleFontSize(17.9f);
    EXPECT_EQ(label->getTTFConfig().fontSize, 17);
    // Sets the label's node colour, which is separate from the text colour given at creation and
    // read by getTextColor above.
    button->setTitleColor(engine::Color3B::BLUE);
    EXPECT_EQ(label->getColor(), engine::Color3B::BLUE);

    ZXButton* plain = ZXButton::create(kPicture);
    // Setting a size is enough to create the label, with no title given before. It starts in a
    // system font, and setTitleFont then switches it to the font file.
    plain->setTitleFontSize(17.9f);
    EXPECT_FLOAT_EQ(plain->getTitleControl()->getSystemFontSize(), 17.9f);
    plain->setTitleFont(kFont);
    EXPECT_EQ(plain->getTitleControl()->getFontKind(), engine::Label::FontKind::TTF);
}

// The older layouts name system fonts ("Arial") where a font file is asked for.
TEST_F(ButtonTest, AFontTitleWhoseFontCannotBeLoadedKeepsItsTextInASystemFont) {
    for (const char* font : {"fonts/missing.ttf", "Arial"}) {
        SCOPED_TRACE(font);
        ZXButton* button = ZXButton::create(kPicture);
        button->setTitle("Play", font, 20, engine::Color3B::RED);
        engine::Label* label = button->getTitleControl();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), "Play");
        EXPECT_TRUE(label->isVisible());
        EXPECT_EQ(label->getFontKind(), engine::Label::FontKind::System);
        // The name that failed to load as a file is passed on as the system font name, so a layout
        // asking for Arial can still get it. Size, colour and position carry over, and the log
        // names the font.
        EXPECT_EQ(label->getSystemFontName(), font);
        EXPECT_FLOAT_EQ(label->getSystemFontSize(), 20);
        EXPECT_EQ(label->getTextColor(), engine::Color4B(255, 0, 0, 255));
        EXPECT_EQ(label->getPosition(), Vec2(50, 25));
        EXPECT_TRUE(harness.logContains(font));
    }
}

}  // namespace
