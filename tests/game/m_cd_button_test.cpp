/*
 * Puts a picture button through its cool-down in a headless scene and watches it from outside. The
 * fixture notes each click in the journal, so a refused tap shows as a journal that did not grow.
 * The stencil's scale, the gray picture's visibility and the scheduled callback tell the resting
 * state from the cooling one.
 */
#include "game/m_cd_button.h"

#include <gtest/gtest.h>

#include "engine/render/sprite.h"
#include "toolkit/nodes/zx_sprite.h"
#include "widgets_test_support.h"

namespace {

const char* const kIcon = "fixtures/game/cd_icon.png";  // 64 x 64; the stencil is 32 x 32
const engine::Vec2 kAt(300, 300);

class MCDButtonTest : public widgets_test::WidgetsTest {
  protected:
    MCDButtonTest() {
        button = MCDButton::create(kIcon);
        EXPECT_NE(button, nullptr);
        button->setPosition(kAt);
        button->setOnClick([this](engine::Node*, ZXTouchEvent*) { note("click"); });
        scene->addChild(button);
        harness.step();
    }
    float stencilScale() const { return button->getStencil()->getScale(); }

    MCDButton* button = nullptr;
};

TEST_F(MCDButtonTest, AtRestTheWholePictureShowsAndClicksPass) {
    EXPECT_FLOAT_EQ(button->getStencilFullScale(), 2);
    EXPECT_FLOAT_EQ(stencilScale(), 2.5f);
    EXPECT_FALSE(button->getGrayImage()->isVisible());
    EXPECT_TRUE(button->getGrayImage()->isGrayEnabled());
    EXPECT_EQ(button->getContentSize(), engine::Size(64, 64));
    // The tap lands at (330, 270), 30 points off centre on both axes and 2 points inside the
    // corner of the 64-point picture.
    harness.tap(kAt + engine::Vec2(30, -30));
    EXPECT_EQ(journal.size(), 1u) << "the whole picture takes the tap";
}

TEST_F(MCDButtonTest, ACoolDownRefusesClicksWhileTheStencilRegrowsLinearly) {
    button->startCD(2);
    EXPECT_FLOAT_EQ(stencilScale(), 0);
    EXPECT_TRUE(button->getGrayImage()->isVisible());
    harness.tap(kAt);
    EXPECT_TRUE(journal.empty());

    stepSeconds(1);
    // The stencil regrows towards the full scale 2, so 1 s of 2 s gives 1; the resting 2.5 is back
    // once the cool-down has ended.
    EXPECT_NEAR(stencilScale(), 1, 0.11f) << "half the time, half the saved scale";
    harness.tap(kAt);
    EXPECT_TRUE(journal.empty());

    stepSeconds(1.1f);
    EXPECT_FALSE(button->isCooling());
    EXPECT_FLOAT_EQ(stencilScale(), 2.5f);
    EXPECT_FALSE(button->getGrayImage()->isVisible());
    harness.tap(kAt);
    EXPECT_EQ(journal.size(), 1u);
}

TEST_F(MCDButtonTest, EndCDRestoresAtOnceAndANonPositiveCoolDownNeverStarts) {
    // Only the 2 s row calls endCD; for 0 and -1 startCD alone must leave the resting state.
    for (float seconds : {2.0f, 0.0f, -1.0f}) {
        button->startCD(seconds);
        stepSeconds(0.5f);
        if (seconds > 0) button->endCD();
        EXPECT_FALSE(button->isCooling()) << seconds;
        EXPECT_FLOAT_EQ(stencilScale(), 2.5f) << seconds;
        EXPECT_FALSE(button->getGrayImage()->isVisible()) << seconds;
        EXPECT_FALSE(button->isScheduled(MCDButton::kScheduleKey)) << seconds;
    }
}

TEST_F(MCDButtonTest, AMissingPictureMakesNoButton) {
    EXPECT_EQ(MCDButton::create("fixtures/game/missing.png"), nullptr);
}

}  // namespace
