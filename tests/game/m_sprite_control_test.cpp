/*
 * Drives the sticker control with simulated touches and checks what its buttons do to the attached
 * sprite: zoom, turn, flip and delete. The fixture puts a control with a saved home and a move-out
 * position above a parent for stickers; a test attaches a sprite with setControlSptire, presses a
 * button at its world position and steps frames so that schedules and actions can run. The later
 * tests measure the control itself, built from a layout or from pairs of buttons made in code.
 */
#include "game/m_sprite_control.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_engine.h"
#include "engine/audio/headless_audio_sink.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_sprite.h"
#include "widgets_test_support.h"

namespace {

const char* const kLayout = "fixtures/game/sprite_control_2x.json";
const char* const kSticker = "fixtures/game/sticker.png";  // 80 x 40
const char* const kButton = "fixtures/game/control_button.png";

// Counts the Play events recorded for exactly this file, or gives 0 when there is no headless
// sink. The log may already hold earlier plays, so callers compare with a count taken beforehand.
int playsOf(const std::string& file) {
    int count = 0;
    if (engine::HeadlessAudioSink* sink = engine::AudioEngine::getInstance().getHeadlessSink())
        for (const auto& event : sink->getEvents())
            count += event.kind == engine::AudioEventKind::Play && event.file == file;
    return count;
}

class MSpriteControlTest : public widgets_test::WidgetsTest {
  protected:
    MSpriteControlTest() {
        stickers = engine::Node::create();
        scene->addChild(stickers);
        control = MSpriteControl::create();
        control->setLayerJson(kLayout);
        control->setPosition(400, 800);
        // Home is (400, 800), read back later through getSavedPosition; the move-out position
        // below is where a dismissed control must end.
        control->saveCurrentPosition();
        control->setMoveOutPosition(engine::Vec2(400, -300));
        scene->addChild(control, 10);
        harness.step();
    }
    // The new sprite becomes the last child of its parent at that moment. The delete test depends
    // on this, because the control looks at the last child left.
    ZXSprite* sticker(engine::Node* parent = nullptr) {
        ZXSprite* sprite = ZXSprite::create(kSticker);
        sprite->setPosition(200, 300);
        (parent ? parent : stickers)->addChild(sprite);
        return sprite;
    }
    // Presses without moving the finger, for the given time. The extra step after the release runs
    // one more frame before the caller checks the results.
    void hold(int tag, float seconds) {
        engine::Vec2 at = worldOf(control->getButton(tag));
        harness.touchDown(0, at);
        stepSeconds(seconds);
        harness.touchUp(0, at);
        harness.step();
    }

    engine::Node* stickers = nullptr;
    MSpriteControl* control = nullptr;
};

TEST_F(MSpriteControlTest, HoldingAButtonScalesOrTurnsEveryTwentiethOfASecondWithinTheLimits) {
    struct Case {
        const char* name;
        int tag;
        float scaleX, scaleY;
        float seconds;
        float wantScaleX, wantScaleY, wantRotation;
    };
    // One second holds 20 ticks of 0.05 s, so going from scale 1 to 2 means 0.05 a tick; half a
    // second holds 10 ticks, so 50 degrees means 5 a tick. The limits cut the rest: 4.5 + 1 stops
    // at 5, and 1 - 1 stops at 0.5. For a flipped sprite the size grows while the sign of the x
    // scale stays.
    const Case cases[] = {
        {"zoom in for 1 s", MSpriteControl::kZoomInTag, 1, 1, 1, 2, 2, 0},
        {"zoom in up to the cap", MSpriteControl::kZoomInTag, 4.5f, 4.5f, 1, 5, 5, 0},
        {"zoom out down to the floor", MSpriteControl::kZoomOutTag, 1, 1, 1, 0.5f, 0.5f, 0},
        {"a flipped sprite stays flipped", MSpriteControl::kZoomInTag, -1, 1, 1, -2, 2, 0},
        {"turn left", MSpriteControl::kTurnLeftTag, 1, 1, 0.5f, 1, 1, -50},
        {"turn right", MSpriteControl::kTurnRightTag, 1, 1, 0.5f, 1, 1, 50},
    };
    for (const Case& c : cases) {
        ZXSprite* sprite = sticker();
        sprite->setScaleX(c.scaleX);
        sprite->setScaleY(c.scaleY);
        control->setControlSptire(sprite);
        hold(c.tag, c.seconds);
        // The tolerances, 0.06 here and 5.01 degrees for the turn, leave room for one tick more or
        // less, since the frames need not line up with the ticks.
        EXPECT_NEAR(sprite->getScaleX(), c.wantScaleX, 0.06f) << c.name;
        EXPECT_NEAR(sprite->getScaleY(), c.wantScaleY, 0.06f) << c.name;
        EXPECT_NEAR(sprite->getRotation(), c.wantRotation, 5.01f) << c.name;
        // The release must end the repeating schedule, or the sprite would go on changing with no
        // finger down.
        EXPECT_FALSE(control->isScheduled(MSpriteControl::kScheduleKey)) << c.name;
        stepSeconds(0.2f);
        EXPECT_FLOAT_EQ(control->getButton(c.tag)->getScale(), 1) << c.name << ": the button springs back";
    }
}

TEST_F(MSpriteControlTest, APressWithoutASpriteOrOnADisabledControlIsRefused) {
    const int before = playsOf("sound/button.mp3");
    // This point is used for all three presses, so the last one, which is accepted, also proves
    // that the refused ones were aimed at the button.
    engine::Vec2 at = worldOf(control->getButton(MSpriteControl::kZoomInTag));
    harness.touchDown(0, at);
    harness.step();
    EXPECT_FALSE(control->isScheduled(MSpriteControl::kScheduleKey)) << "no sprite";
    harness.touchUp(0, at);

    ZXSprite* sprite = sticker();
    control->setControlSptire(sprite);
    control->setEnabled(false, false);
    harness.touchDown(0, at);
    // Half a second would be enough for ten zoom ticks, so a scale still at 1 means that none ran.
    stepSeconds(0.5f);
    harness.touchUp(0, at);
    EXPECT_FLOAT_EQ(sprite->getScale(), 1) << "disabled";
    // Neither refused press may play the click sound; the accepted press below plays it once.
    EXPECT_EQ(playsOf("sound/button.mp3"), before);

    control->setEnabled(true, false);
    harness.touchDown(0, at);
    harness.step();
    EXPECT_TRUE(control->isScheduled(MSpriteControl::kScheduleKey));
    EXPECT_EQ(playsOf("sound/button.mp3"), before + 1);
    harness.touchUp(0, at);
}

TEST_F(MSpriteControlTest, OverturnFlipsOnAClickButNotAfterTheFingerWasDraggedOff) {
    ZXSprite* sprite = sticker();
    control->setControlSptire(sprite);
    engine::Vec2 at = worldOf(control->getButton(MSpriteControl::kOverturnTag));

    harness.touchDown(0, at);
    // Five moves of 20 points end 100 to the right, well beyond a button 40 points wide, and the
    // finger is lifted there.
    for (int step = 1; step <= 5; ++step) {
        harness.touchMove(0, at + engine::Vec2(20.0f * step, 0));
        harness.step();
    }
    harness.touchUp(0, at + engine::Vec2(100, 0));
    stepSeconds(0.1f);
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 1) << "dragged off";
    EXPECT_EQ(worldOf(control->getButton(MSpriteControl::kOverturnTag)), at) << "the button never moves";

    // The same point now gets a plain tap, which turns the x scale from 1 to -1.
    harness.tap(at);
    harness.step();
    EXPECT_FLOAT_EQ(sprite->getScaleX(), -1);
}

TEST_F(MSpriteControlTest, DeleteMovesTheControlToTheLastStickerLeftOrDismissesIt) {
    struct Case {
        const char* name;
        int others;          // stickers beside the deleted one
        bool plainNodeLast;  // another kind of node last in the parent
        bool attachedToLast;
    };
    // What counts is the last child left in the parent, not whether a sticker remains. In the
    // third case one sticker is still there, but a plain node stands after it, so the control is
    // dismissed.
    const Case cases[] = {
        {"one of several", 2, false, true},
        {"the only child", 0, false, false},
        {"a plain node left last", 1, true, false},
    };
    for (const Case& c : cases) {
        engine::Node* parent = engine::Node::create();
        scene->addChild(parent);
        ZXSprite* doomed = sticker(parent);
        ZXSprite* last = nullptr;
        for (int i = 0; i < c.others; ++i)
            last = sticker(parent);
        if (c.plainNodeLast) parent->addChild(engine::Node::create());
        // The cases share one control, and a dismissal leaves it hidden, disabled and away from
        // home. Its actions are stopped first so that an unfinished move cannot pull it away from
        // the position set here.
        control->stopAllActions();
        control->setVisible(true);
        control->setPosition(control->getSavedPosition());
        control->setEnabled(true, true);
        control->setControlSptire(doomed);

        // The deleted sprite may be destroyed along with its last reference, so it is watched
        // through a weak reference; being gone and having no parent both count as deleted.
        engine::WeakRef<ZXSprite> deleted(doomed);
        harness.tap(worldOf(control->getButton(MSpriteControl::kDeleteTag)));
        harness.step();
        EXPECT_TRUE(!deleted || !deleted->getParent()) << c.name;
        if (c.attachedToLast) {
            EXPECT_EQ(control->getControlSprite(), last) << c.name;
            EXPECT_TRUE(control->isEnabled()) << c.name;
        } else {
            EXPECT_EQ(control->getControlSprite(), nullptr) << c.name;
            EXPECT_FALSE(control->isEnabled()) << c.name;
            // Leaves time for the move out to finish before the final position and visibility are
            // checked.
            stepSeconds(2);
            EXPECT_FALSE(control->isVisible()) << c.name;
            EXPECT_EQ(control->getPosition(), control->getMoveOutPosition()) << c.name;
        }
    }
}

TEST_F(MSpriteControlTest, AZeroSizedIconFitsPreviewsIntoFiftyPoints) {
    EXPECT_EQ(control->getIconSize(), engine::Size(50, 50));
    ZXSprite* icon = control->getLayout()->getSubSprite("icon");
    EXPECT_FALSE(icon->isVisible());

    control->setControlSptire(sticker());
    EXPECT_TRUE(icon->isVisible());
    // The sticker is 80 x 40, so its longer side decides: 50 / 80 = 0.625, which makes the preview
    // 50 x 25.
    EXPECT_FLOAT_EQ(icon->getScale(), 50.0f / 80);
    control->setControlSptire(nullptr);
    EXPECT_FALSE(icon->isVisible());
}

// A layout root comes as large as the window: the control must measure what its layout
// draws, or a home position worked out from its size leaves it half off the screen.
TEST_F(MSpriteControlTest, TheControlIsAsLargeAsWhatItsLayoutDrawsAndCentredOnItsPosition) {
    struct Case {
        const char* layout;
        const char* part;  // a sprite of the layout and where it sits from the control's position
        engine::Vec2 offset;
        engine::Size size;
    };
    // In the second case the buttons reach from 0 to 200 + 40 and from 0 to 100 + 40, so the size
    // is 240 x 140. Centring that on the control moves the button at the layout's origin to (-120,
    // -70).
    const Case cases[] = {
        // The game's own: a 200 x 300 frame under the buttons.
        {"game/json/spriteControl.json", "frame", engine::Vec2(0, 0), engine::Size(200, 300)},
        // Buttons of 40 x 40 from (0..200, 0..100), anchored at their corner; an empty icon
        // further right adds nothing.
        {kLayout, "zoom_out", engine::Vec2(-120, -70), engine::Size(240, 140)},
    };
    for (const Case& c : cases) {
        MSpriteControl* made = MSpriteControl::create();
        made->setLayerJson(c.layout);
        ASSERT_TRUE(made->getLayout()) << c.layout;
        scene->addChild(made);
        EXPECT_EQ(made->getControlSize(), c.size) << c.layout;
        made->setPosition(300, 500);
        EXPECT_EQ(worldOf(made->getLayout()->getSubSprite(c.part)), engine::Vec2(300, 500) + c.offset)
            << c.layout;
    }

    // Home as the mask scene puts it: 10 points from the left edge, 100 below the middle.
    MSpriteControl* sticker = MSpriteControl::create();
    sticker->setLayerJson("game/json/spriteControl.json");
    scene->addChild(sticker);
    engine::Size size = sticker->getControlSize();
    // With a size of 200 x 300 this gives (110, 731.5), so the frame covers 10 to 210 across and
    // 581.5 to 881.5 upwards.
    sticker->setPosition(size.width / 2 + 10, 1663 / 2.0f - 100);
    ZXSprite* frame = sticker->getLayout()->getSubSprite("frame");
    engine::Rect drawn = frame->getContentRectInWorld();
    // The frame is upright, so two opposite corners inside the window put all of it inside.
    EXPECT_TRUE(engine::Rect(0, 0, 768, 1663).containsPoint(drawn.origin)) << "the frame's lower left corner";
    EXPECT_TRUE(engine::Rect(0, 0, 768, 1663).containsPoint(engine::Vec2(drawn.getMaxX(), drawn.getMaxY())));
}

TEST_F(MSpriteControlTest, PairsMadeInCodeStandAroundTheControlAndSwitchTogether) {
    MSpriteControl* plain = MSpriteControl::create();
    scene->addChild(plain);
    // No layout is loaded here; these two calls create the four buttons, which are then found by
    // the same tags as those of a layout.
    plain->setZoomSprite(kButton, kButton);
    plain->setTurnSprite(kButton, kButton);
    struct Case {
        int tag;
        const char* name;
        engine::Vec2 at;
    };
    const Case cases[] = {
        {MSpriteControl::kZoomInTag, "zoom_in", engine::Vec2(0, 45)},
        {MSpriteControl::kZoomOutTag, "zoom_out", engine::Vec2(0, -45)},
        {MSpriteControl::kTurnLeftTag, "turn_left", engine::Vec2(-25, 0)},
        {MSpriteControl::kTurnRightTag, "turn_right", engine::Vec2(25, 0)},
    };
    for (const Case& c : cases) {
        ZXSprite* button = plain->getButton(c.tag);
        ASSERT_NE(button, nullptr) << c.name;
        EXPECT_EQ(button->getName(), c.name);
        EXPECT_EQ(button->getPosition(), c.at) << c.name;
    }
    // The size spans the outer edges of the buttons: 2 * 25 + 40 = 90 across and 2 * 45 + 40 = 130
    // upwards, for buttons 40 points on a side.
    EXPECT_EQ(plain->getControlSize(), engine::Size(90, 130));

    // One call hides and disables the zoom pair, and the turn pair must not be touched by it.
    plain->setZoomEnable(false);
    EXPECT_FALSE(plain->getButton(MSpriteControl::kZoomInTag)->isVisible());
    EXPECT_FALSE(plain->getButton(MSpriteControl::kZoomOutTag)->isEnabled());
    EXPECT_TRUE(plain->getButton(MSpriteControl::kTurnLeftTag)->isVisible());
}

}  // namespace
