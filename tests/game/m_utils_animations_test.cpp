/*
 * Checks the shared action helpers and the two dialog helpers of MUtils. The animation tests start
 * an action on a sprite in the scene, step a chosen time and compare with a value worked out for
 * that moment; several save the sprite's rotation, scale or position first, because the helpers
 * start from the saved value. The dialog tests call the click handlers directly and count or
 * collect what the callback receives.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_engine.h"
#include "engine/audio/headless_audio_sink.h"
#include "engine/text/label.h"
#include "game/m_utils.h"
#include "game_scene_test_support.h"
#include "shell/common.h"
#include "shell/qv_modal_dialog.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_button.h"
#include "toolkit/nodes/zx_sprite.h"

namespace {

using gametest::GameSceneTest;

class AnimationsTest : public GameSceneTest {
  protected:
    // The sprite joins the scene so that stepping frames also advances its actions.
    ZXSprite* node() {
        ZXSprite* made = ZXSprite::create("fixtures/nodes/red.png");
        scene->addChild(made);
        return made;
    }
};

TEST_F(AnimationsTest, TheTipWiggleTurnsAroundTheSavedRotationAndStopsThere) {
    ZXSprite* tip = node();
    tip->setRotation(10);
    tip->saveCurrentRotation();
    MUtils::runActionRotateTip(tip);
    ASSERT_NE(tip->getActionByTag(MUtils::kRotateTipTag), nullptr);
    stepSeconds(0.1f);
    // The swing is 15 degrees either side of the saved 10: down to -5 after 0.1 s, then up to 25
    // another 0.2 s later.
    EXPECT_NEAR(tip->getRotation(), -5, 1e-3f);
    stepSeconds(0.2f);
    EXPECT_NEAR(tip->getRotation(), 25, 1e-3f);
    MUtils::stopActionRotateTip(tip);
    EXPECT_EQ(tip->getActionByTag(MUtils::kRotateTipTag), nullptr);
    // Stopped at 25, the tip must return to exactly the saved 10, not stay where the swing left
    // it.
    EXPECT_EQ(tip->getRotation(), 10);
}

TEST_F(AnimationsTest, BreathingScalesFromTheSavedScaleAndStopsOnIt) {
    ZXSprite* breath = node();
    breath->setScale(2);
    breath->saveCurrentScale();
    MUtils::runActionBreathing(breath, 0.5f, 1.5f);
    stepSeconds(0.5f);
    // The factor applies to the saved scale: 2 * 1.5 = 3 after the half second.
    EXPECT_NEAR(breath->getScale(), 3, 1e-3f);
    // Goes on past the peak, so the stop has to restore the saved scale from a point partway
    // through.
    stepSeconds(0.25f);
    MUtils::stopActionBreathing(breath);
    EXPECT_EQ(breath->getScale(), 2);
    EXPECT_EQ(breath->getActionByTag(MUtils::kBreathingTag), nullptr);
}

TEST_F(AnimationsTest, AJumpHidesTheShadowDuringEachHopAndEndsWhereItStarted) {
    ZXSprite* jumper = node();
    jumper->setPosition(50, 60);
    jumper->saveCurrentPosition();
    engine::Node* shadow = engine::Node::create();
    // The jump finds this child by its name, so the name must match.
    jumper->addChild(shadow, 0, "shadow");
    MUtils::runActionJump(jumper, 2, 0.1f);
    // At 0.2 s the sprite is 20 points above its saved y of 60, and the shadow is hidden while it
    // is in the air.
    stepSeconds(0.2f);
    EXPECT_NEAR(jumper->getPositionY(), 80, 1e-3f);
    EXPECT_FALSE(shadow->isVisible());
    stepSeconds(0.25f);
    EXPECT_TRUE(shadow->isVisible()) << "between the hops";
    // By 1.45 s in all, both hops are over, so position and shadow must be back as they were.
    stepSeconds(1);
    EXPECT_EQ(jumper->getPosition(), engine::Vec2(50, 60));
    EXPECT_TRUE(shadow->isVisible());
}

TEST_F(AnimationsTest, VisibilityChangesAtOnceOrAfterTheDelay) {
    ZXSprite* later = node();
    MUtils::runActionVisible(later, false, 0.5f);
    EXPECT_TRUE(later->isVisible());
    stepSeconds(0.55f);
    EXPECT_FALSE(later->isVisible());
    // With a delay of zero the change is there before another frame is stepped.
    MUtils::runActionVisible(later, true, 0);
    EXPECT_TRUE(later->isVisible());
}

TEST_F(AnimationsTest, ACircleRunsAroundTheOffsetCentre) {
    ZXSprite* mover = node();
    mover->setPosition(100, 100);
    // At 5 pi radians a second, 0.1 s gives pi / 2. With radius 10 around (100, 100), that leads
    // to the top of the circle, (100, 110).
    MUtils::runActionCircle(mover, 0.1f, 10, 3.14159265f * 5, engine::Vec2(0, 0));
    stepSeconds(0.1f);  // a quarter turn
    EXPECT_NEAR(mover->getPositionX(), 100, 1e-2f);
    EXPECT_NEAR(mover->getPositionY(), 110, 1e-2f);
    MUtils::stopActionCircle(mover);
    EXPECT_EQ(mover->getActionByTag(MUtils::kCircleTag), nullptr);
    // Angle 0 lies to the right of the centre: 1 + 3 = 4. With the last argument true the turn
    // goes the other way, so a quarter turn ends below, at 2 - 3 = -1.
    EXPECT_EQ(MUtils::circleTo(engine::Vec2(1, 2), 3, 0, false), engine::Vec2(4, 2));
    EXPECT_NEAR(MUtils::circleTo(engine::Vec2(1, 2), 3, 3.14159265f / 2, true).y, -1, 1e-5f);
}

class DialogUtilsTest : public GameSceneTest {
  protected:
    // Finds the file through the sound table, then counts the times it was played, so one dialog
    // shown must give 1.
    int popups() {
        int count = 0;
        std::string file = Common::sound.getSoundFilePath("Common:popup", nullptr);
        for (const auto& event : engine::AudioEngine::getInstance().getHeadlessSink()->getEvents())
            if (event.kind == engine::AudioEventKind::Play && event.file == file) ++count;
        return count;
    }
};

TEST_F(DialogUtilsTest, TheOneButtonDialogRunsItsCallbackFromTheButtonAndTheCloseNode) {
    int calls = 0;
    QVModalDialog* dialog = MUtils::showDialogOneButton(
        scene, "fixtures/game/dialog_2x.json", "ok", [&] { ++calls; }, "ok");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getParent(), scene);
    EXPECT_EQ(dialog->getLocalZOrder(), 1001);
    EXPECT_EQ(popups(), 1);
    auto* layout = dynamic_cast<ZXLayerJson*>(dialog->getContentNode());
    ASSERT_NE(layout, nullptr);
    ZXButton* ok = layout->getSubButton("ok");
    ASSERT_NE(ok, nullptr) << "the sprite became a button";
    ASSERT_NE(ok->getTitleControl(), nullptr);
    EXPECT_EQ(ok->getTitleControl()->getString(), MUtils::getMessageByKey("Button:ok"));
    // Calls the click handler directly, with no touch and no frame stepped, so the callback must
    // have run by the next line.
    ok->doEventClick(ok, nullptr);
    EXPECT_EQ(calls, 1);
    ZXBase* close = layout->getSubBase("close");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(dynamic_cast<engine::Node*>(close)->getTag(), MUtils::kDialogCloseTag);
    // The close node leads to the same callback as the button, which brings the count to 2.
    close->getOnClick()(nullptr, nullptr);
    EXPECT_EQ(calls, 2);

    EXPECT_EQ(MUtils::showDialogOneButton(scene, "fixtures/game/missing.json", "ok", [] {}), nullptr);
}

TEST_F(DialogUtilsTest, TheTwoButtonDialogTellsWhichButtonWasClicked) {
    std::vector<engine::Node*> clicked;
    QVModalDialog* dialog = MUtils::showDialogTwoButton(
        scene, "fixtures/game/dialog_2x.json", "ok", "no",
        [&](engine::Node* node) { clicked.push_back(node); }, "yes", "no");
    ASSERT_NE(dialog, nullptr);
    // One below the 1001 of the one-button dialog, so under the same parent that one is drawn on
    // top.
    EXPECT_EQ(dialog->getLocalZOrder(), 1000);
    auto* layout = dynamic_cast<ZXLayerJson*>(dialog->getContentNode());
    ZXButton* first = layout->getSubButton("ok");
    ZXButton* second = layout->getSubButton("no");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->getTag(), MUtils::kDialogCloseTag) << "the back key clicks the first button";
    // The second button is clicked first, so the order in the list shows that each click passes
    // its own button to the callback.
    second->doEventClick(second, nullptr);
    first->doEventClick(first, nullptr);
    EXPECT_EQ(clicked, (std::vector<engine::Node*>{second, first}));
}

}  // namespace
