/*
 * Opens a snapshot dialog built from a JSON layout around a picture and checks its geometry, its
 * timing and its reports. open() shows the dialog on the scene and keeps it in dialog_, which
 * sub() and the click handler then use to turn node names into nodes and back. Opening runs a
 * flash, then a show with the mask fading in; closing runs a shorter mask fade inside a longer
 * timeline, after which the dialog is gone. The tests step time through these phases, and the
 * failing cases must yield null and leave no dialog behind.
 */
#include "shell/qv_snapshot_layer_json.h"

#include <gtest/gtest.h>

#include <cmath>

#include "dialogs_test_support.h"
#include "engine/render/texture2d.h"
#include "engine/render/texture_cache.h"
#include "engine/text/label.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_sprite.h"

namespace {

const char* const kLayout = "fixtures/dialogs/snapshot_2x.json";         // pic 400 x 300, bg 500 x 700
const char* const kBigLayout = "fixtures/dialogs/snapshot_big_2x.json";  // pic 300 x 400, bg 1000 x 1800
const char* const kWidePhoto = "fixtures/dialogs/photo_wide.png";        // 200 x 100
const char* const kTallPhoto = "fixtures/dialogs/photo_tall.png";        // 100 x 200

class QVSnapshotLayerJsonTest : public dialogs_test::DialogsTest {
  protected:
    engine::Texture2D* photo(const char* file) { return engine::TextureCache::getInstance().addImage(file); }
    QVSnapshotLayerJson* open(const char* layout = kLayout, const char* file = kWidePhoto) {
        QVSnapshotLayerJson* dialog = QVSnapshotLayerJson::snapShow(layout, photo(file), scene, 10);
        // The layout or the picture may be refused, and then there is nothing to attach a handler
        // to. dialog_ becomes null in that case, so sub() must not be called after a failed
        // open().
        if (dialog) {
            dialog->setOnButtonClick([this](engine::Node* node, ZXTouchEvent* event) {
                // Clicks are journalled by the node's name in the layout. The handler reads
                // dialog_ when it runs, so it works although dialog_ is assigned after this.
                note(dialog_->getLayerJson()->getSubKeyByNode(node) + (event ? "" : " (no event)"));
            });
        }
        dialog_ = dialog;
        return dialog;
    }
    engine::Node* sub(const std::string& name) { return dialog_->getLayerJson()->getSubNode(name); }
    // Measured in world space, so that the stretch of every parent counts and not just the
    // picture's own scale.
    static float worldRatio(engine::Node* node) {
        engine::Rect box = ZXUtils::calculateAABBInWorld(node);
        return box.size.width / box.size.height;
    }

    QVSnapshotLayerJson* dialog_ = nullptr;
};

TEST_F(QVSnapshotLayerJsonTest, ThePictureKeepsItsProportionsAndTheButtonsTheirLook) {
    struct Case {
        const char* layout;
        const char* photo;
        float mainScaleX;
        float mainScaleY;
        float pictureRatio;
    };
    // The stretch is the photo's ratio against the area's. The 400 x 300 area has 4/3, so a 2:1
    // photo needs 2 / (4/3) = 1.5 in x and a 1:2 photo 0.5 / (4/3) = 0.375. The 300 x 400 area has
    // 0.75, so the 2:1 photo needs 0.75 / 2 = 0.375 in y; the 1000-point frame then shrinks by 768
    // / 1000.
    const Case cases[] = {
        // A landscape area: the main layer stretches in x only.
        {kLayout, kWidePhoto, 1.5f, 1.0f, 2.0f},
        {kLayout, kTallPhoto, 0.375f, 1.0f, 0.5f},
        // A portrait area: in y only; the frame, wider than the screen, then shrinks by the
        // visible width over its width although it is also taller than the screen.
        {kBigLayout, kWidePhoto, 0.768f, 0.375f * 0.768f, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.layout << " with " << c.photo);
        QVSnapshotLayerJson* dialog = open(c.layout, c.photo);
        ASSERT_TRUE(dialog);
        engine::Node* mainLayer = sub("mainLayer");
        EXPECT_NEAR(mainLayer->getScaleX(), c.mainScaleX, 1e-4);
        EXPECT_NEAR(mainLayer->getScaleY(), c.mainScaleY, 1e-4);
        EXPECT_NEAR(worldRatio(dialog->getPictureSprite()), c.pictureRatio, 1e-3);
        for (const char* name : {"close", "buttonShare", "buttonSave"}) {
            // The buttons need equal world scales in x and y whatever stretch the main layer has,
            // so that stretch has to be cancelled for them. Left alone, a button would appear 1.5
            // times too wide in the first case.
            engine::Vec2 scale = ZXUtils::getNodeToWorldScale(sub(name));
            EXPECT_NEAR(scale.x, scale.y, 1e-4) << name << " is stretched";
        }
        // The picture fills the area, without blending.
        ZXSprite* picture = dialog->getPictureSprite();
        EXPECT_EQ(picture->getParent(), sub("pic"));
        // Within its area the picture is squeezed to the area's own size, 400 x 300 for a 2:1
        // photo. The main layer's 1.5 in x makes that 600 x 300 on screen, which restores the
        // proportions.
        EXPECT_EQ(picture->getBoundingBox().size, sub("pic")->getContentSize());
        EXPECT_EQ(picture->getBlendFunc().dst, engine::BlendFunc::DISABLE.dst);
        dialog->removeFromParent();
    }
}

TEST_F(QVSnapshotLayerJsonTest, OpeningPlaysTheFlashThenTheShowWithTheMaskFadingAlongside) {
    QVSnapshotLayerJson* dialog = open();
    int shown = 0;
    // Set after snapShow() and still in time, because the opening has not finished yet.
    dialog->setOnDialogShown([&](QVModalDialog*) { ++shown; });
    engine::ColorLayer* mask = dialog->getMaskLayer();
    EXPECT_TRUE(dialog->isShowing());
    EXPECT_EQ(dialog->getLayerJson()->getPosition(), engine::Vec2(384, 831.5f));

    stepSeconds(0.1f);
    EXPECT_EQ(mask->getOpacity(), 0) << "the mask moved during the flash";
    // 0.25 seconds in all: the flash is over and the mask has started on its 0.5-second fade, but
    // the dialog does not count as shown until the show has ended too.
    stepSeconds(0.15f);
    EXPECT_FLOAT_EQ(dialog->getMaskDuration(), 0.5f);
    EXPECT_GT(mask->getOpacity(), 0);
    EXPECT_FALSE(dialog->isShown());
    stepSeconds(0.5f);
    EXPECT_TRUE(dialog->isShown());
    EXPECT_EQ(shown, 1);
    // 150 is the mask's resting opacity, reached by 0.75 seconds.
    EXPECT_EQ(mask->getOpacity(), 150);
}

TEST_F(QVSnapshotLayerJsonTest, EveryWayOfClosingReportsCloseOnceAndTheDialogGoes) {
    for (bool byBackKey : {true, false}) {
        SCOPED_TRACE(byBackKey ? "back key" : "close button");
        journal.clear();
        // A weak reference, because the dialog is destroyed during the test and the checks below
        // ask whether it still exists.
        engine::WeakRef<QVSnapshotLayerJson> dialog = open();
        // Long enough to get past the opening, so that closing starts from a dialog that is fully
        // shown.
        stepSeconds(1);
        if (byBackKey) {
            harness.pressBack();
        } else {
            engine::Rect box = ZXUtils::calculateAABBInWorld(sub("close"));
            harness.tap(engine::Vec2(box.getMidX(), box.getMidY()));
        }
        // Even a tap on the close button is reported without an event, so both ways of closing
        // look the same to the handler.
        EXPECT_EQ(journal, std::vector<std::string>{"close (no event)"});
        EXPECT_FLOAT_EQ(dialog->getMaskDuration(), 0.3f);
        stepSeconds(0.3f);
        ASSERT_TRUE(dialog);
        // The mask has faded out after 0.3 seconds, yet the dialog must still be there: the close
        // timeline is the longer of the two and decides when it goes, at some point before 0.5
        // seconds.
        EXPECT_EQ(dialog->getMaskLayer()->getOpacity(), 0);
        stepSeconds(0.2f);
        EXPECT_FALSE(dialog) << "still there after the close timeline";
        // The end of the timeline must not report the close a second time.
        EXPECT_EQ(journal.size(), 1u);
        harness.advanceClock(1000);
    }
}

TEST_F(QVSnapshotLayerJsonTest, ButtonsReportTheirClicksAndAreHitOverTheirFirstChild) {
    QVSnapshotLayerJson* dialog = open();
    stepSeconds(1);
    ZXBase* share = ZXBase::convertToZXBase(sub("buttonShare"));
    EXPECT_EQ(share->getEffectOpacity(), 128);

    // The icon sticks out of the button's own picture.
    engine::Rect icon = ZXUtils::calculateAABBInWorld(sub("shareIcon"));
    engine::Rect own = ZXUtils::calculateAABBInWorld(sub("buttonShare"));
    // Two points inside the icon's right edge, and so beyond the button's own picture.
    engine::Vec2 iconOnly(icon.getMaxX() - 2, icon.getMidY());
    // Guards the fixture: if the point were inside the button as well, the tap would prove nothing
    // about the child's share of the hit area.
    ASSERT_FALSE(own.containsPoint(iconOnly));
    harness.tap(iconOnly);
    harness.advanceClock(1000);
    engine::Rect save = ZXUtils::calculateAABBInWorld(sub("buttonSave"));
    harness.tap(engine::Vec2(save.getMidX(), save.getMidY()));
    EXPECT_EQ(journal, (std::vector<std::string>{"buttonShare", "buttonSave"}));
    // Share and save leave the dialog open, unlike close, and pass their touch event on.
    EXPECT_TRUE(dialog->isShown());

    dialog->setButtonLabelString("saveLabel", "Saved");
    EXPECT_EQ(dialog->getLayerJson()->getSubLabel("saveLabel")->getString(), "Saved");
    // A name the layout does not have must be accepted without harm; reaching the end of the test
    // is the check.
    dialog->setButtonLabelString("noSuchLabel", "ignored");
}

TEST_F(QVSnapshotLayerJsonTest, APictureFileBecomesTheLastScreenshotAndShowsOnTheRunningScene) {
    // This overload takes a file and neither parent nor z order, so the dialog has to find the
    // running scene itself. dialog_ stays null, hence no sub() below.
    QVSnapshotLayerJson* dialog = QVSnapshotLayerJson::snapShow(kLayout, std::string(kTallPhoto));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->getParent(), scene);
    EXPECT_EQ(dialog->getLocalZOrder(), 0);
    EXPECT_EQ(dialog->getAnimationType(), QVModalDialogAnimationTypeFade);
    ASSERT_TRUE(ZXUtils::getLastScreenShotTexture());
    // The same texture object, not just an equal picture: the file was stored as the last
    // screenshot and the dialog shows that one.
    EXPECT_EQ(dialog->getPictureSprite()->getTexture(), ZXUtils::getLastScreenShotTexture());
}

TEST_F(QVSnapshotLayerJsonTest, AMissingLayoutPictureOrPictureAreaGivesNoDialog) {
    EXPECT_EQ(QVSnapshotLayerJson::snapShow("fixtures/dialogs/missing.json", photo(kWidePhoto), scene, 0),
              nullptr);
    EXPECT_EQ(QVSnapshotLayerJson::snapShow(kLayout, nullptr, scene, 0), nullptr);
    EXPECT_TRUE(harness.logContains("no picture for"));
    // This layout is named for a different test subject and loads with a valid photo, so the
    // refusal comes from the nodes it lacks.
    EXPECT_EQ(QVSnapshotLayerJson::snapShow("fixtures/layout/kinds_2x.json", photo(kWidePhoto), scene, 0),
              nullptr);
    EXPECT_TRUE(harness.logContains("no \"pic\" or \"mainLayer\""));
    EXPECT_EQ(QVSnapshotLayerJson::snapShow(kLayout, std::string("fixtures/dialogs/missing.png")), nullptr);
    // A refused dialog must not stay on the scene half built.
    for (engine::Node* child : scene->getChildren())
        EXPECT_EQ(dynamic_cast<QVModalDialog*>(child), nullptr);
}

}  // namespace
