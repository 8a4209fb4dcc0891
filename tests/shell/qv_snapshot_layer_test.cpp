/*
 * Shows a picture as a full-window preview with a close button and others under it, and checks
 * layout, flash, touches and refusals. The fixture adds a hidden layer with three buttons; show()
 * then sizes the background and picture to the window, places the buttons and makes the layer
 * visible. The rules differ for tall and wide windows, so a second fixture repeats the set-up with
 * the sides swapped. With the flash on, the buttons stay disabled until it has faded, and closing
 * by button or back key hides the layer and reports the same tag.
 */
#include "shell/qv_snapshot_layer.h"

#include <gtest/gtest.h>

#include "dialogs_test_support.h"
#include "engine/render/texture2d.h"
#include "engine/render/texture_cache.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/nodes/zx_button.h"
#include "toolkit/nodes/zx_sprite.h"

namespace {

const char* const kButton = "fixtures/dialogs/button.png";         // 80 x 60
const char* const kWidePhoto = "fixtures/dialogs/photo_wide.png";  // 200 x 100
const char* const kTallPhoto = "fixtures/dialogs/photo_tall.png";  // 100 x 200

// Frame and design size are equal, so expected positions can be written directly in window points.
engine::testing::Harness::Options windowOf(float width, float height) {
    engine::testing::Harness::Options options = dialogs_test::quietOptions();
    options.frameSize = engine::Size(width, height);
    options.designSize = engine::Size(width, height);
    return options;
}

class QVSnapshotLayerTest : public dialogs_test::DialogsTest {
  protected:
    // The window must be chosen before the base fixture is built, so the size travels up through
    // the constructor. The default is the tall window.
    explicit QVSnapshotLayerTest(const engine::testing::Harness::Options& options = windowOf(768, 1663))
        : DialogsTest(options) {}

    // A preview with a close button and two more, on the scene.
    QVSnapshotLayer* preview() {
        QVSnapshotLayer* layer = QVSnapshotLayer::create([this](engine::Node* node, ZXTouchEvent* event) {
            note("click " + std::to_string(node->getTag()) + (event ? "" : " (no event)"));
        });
        // The three buttons are added with the same arguments except for the tag, so the different
        // places found later come from show().
        layer->addButton(kButton, 3104, 1, 0, 0);
        layer->addButton(kButton, 1, 1, 0, 0);
        layer->addButton(kButton, 2, 1, 0, 0);
        scene->addChild(layer);
        return layer;
    }
    static engine::Texture2D* photo(const char* file) {
        return engine::TextureCache::getInstance().addImage(file);
    }
    // World box of a node.
    static engine::Rect box(engine::Node* node) { return ZXUtils::calculateAABBInWorld(node); }
};

class QVSnapshotLayerWideTest : public QVSnapshotLayerTest {
  protected:
    // Same sides, swapped: wider than tall selects the other layout rule.
    QVSnapshotLayerWideTest() : QVSnapshotLayerTest(windowOf(1663, 768)) {}
};

TEST_F(QVSnapshotLayerTest, OnATallWindowThePictureTakesFourFifthsOfTheWidth) {
    QVSnapshotLayer* layer = preview();
    EXPECT_FALSE(layer->isVisible());
    ASSERT_TRUE(layer->show(photo(kWidePhoto), false));
    EXPECT_TRUE(layer->isVisible());

    // The background is stretched over the visible area; its scales are kept.
    engine::Rect background = box(layer->getBackground());
    EXPECT_NEAR(background.getMinX(), 0, 0.01f);
    EXPECT_NEAR(background.getMinY(), 0, 0.01f);
    EXPECT_NEAR(background.getMaxX(), 768, 0.01f);
    EXPECT_NEAR(background.getMaxY(), 1663, 0.01f);
    // The scales imply a background of 600 x 800 points: 768 / 600 = 1.28 across and 1663 / 800,
    // about 2.08, upwards. They differ, so the background is stretched without keeping its
    // proportions.
    EXPECT_FLOAT_EQ(layer->getScaleToWidth(), 768.0f / 600);
    EXPECT_FLOAT_EQ(layer->getScaleToHeight(), 1663.0f / 800);

    engine::Rect picture = box(layer->getPictureSprite());
    // 0.8 x 768 = 614.4 wide; the 2:1 photo is then half as high, 307.2, which is the 0.4 below.
    EXPECT_NEAR(picture.size.width, 0.8f * 768, 0.01f);
    EXPECT_NEAR(picture.size.height, 0.4f * 768, 0.01f);
    EXPECT_NEAR(picture.getMidX(), 384, 0.01f);

    // Close 5 points in from the top right; the others evenly under the picture.
    EXPECT_EQ(layer->getButtonByTag(3104)->getPositionWorld(), engine::Vec2(763, 1658));
    engine::Vec2 first = layer->getButtonByTag(1)->getPositionWorld();
    engine::Vec2 second = layer->getButtonByTag(2)->getPositionWorld();
    // Two buttons divide the width into three parts. The picture starts at 384 - 307.2 = 76.8, so
    // they stand at 76.8 + 204.8 = 281.6 and 76.8 + 409.6 = 486.4.
    EXPECT_NEAR(first.x, picture.getMinX() + picture.size.width / 3, 0.01f);
    EXPECT_NEAR(second.x, picture.getMinX() + picture.size.width * 2 / 3, 0.01f);
    EXPECT_FLOAT_EQ(first.y, second.y);
    EXPECT_LT(first.y, picture.getMinY());
    // Under the picture but still on the screen.
    EXPECT_GT(first.y, 0);
}

TEST_F(QVSnapshotLayerWideTest, OnAWideWindowThePictureTakesMostOfTheHeight) {
    QVSnapshotLayer* layer = preview();
    ASSERT_TRUE(layer->show(photo(kWidePhoto), false));
    engine::Rect picture = box(layer->getPictureSprite());
    // Here the height leads: 0.775 x 768 = 595.2, and the 2:1 photo makes the width 1190.4.
    EXPECT_NEAR(picture.size.height, 0.775f * 768, 0.01f);
    EXPECT_NEAR(picture.size.width, 2 * 0.775f * 768, 0.01f);
    // The close inset is counted in background points.
    engine::Vec2 close = layer->getButtonByTag(3104)->getPositionWorld();
    // The inset is stretched with the background, so each axis uses its own scale: 66 x 2.77 is
    // about 183, giving x near 1480, and 42 x 0.96 = 40.3, giving y near 727.7.
    EXPECT_NEAR(close.x, 1663 - 66 * (1663.0f / 600), 0.01f);
    EXPECT_NEAR(close.y, 768 - 42 * (768.0f / 800), 0.01f);
}

TEST_F(QVSnapshotLayerTest, APictureTooLargeForTheScreenScalesEverythingDown) {
    QVSnapshotLayer* layer = preview();
    // 100 x 200 at 0.8 of the width: 614 x 1229, which fits; the whole stays at scale 1.
    ASSERT_TRUE(layer->show(photo(kTallPhoto), false));
    EXPECT_FLOAT_EQ(layer->getScale(), 1);

    // A picture five times taller than wide no longer fits in 1663 points.
    ASSERT_TRUE(layer->show(photo("fixtures/dialogs/photo_strip.png"), false));
    engine::Rect picture = box(layer->getPictureSprite());
    EXPECT_LE(picture.size.height, 1663.01f);
    EXPECT_LT(layer->getScale(), 1);
    EXPECT_NEAR(picture.getMidY(), 831.5f, 0.01f);
}

TEST_F(QVSnapshotLayerTest, TheFlashFadesAndTheButtonsWakeAfterIt) {
    QVSnapshotLayer* layer = preview();
    ASSERT_TRUE(layer->show(photo(kWidePhoto), true));
    // The flash has no accessor, so it is found among the children by its z order.
    ZXSprite* light = nullptr;
    for (engine::Node* child : layer->getChildren())
        if (child->getLocalZOrder() == QVSnapshotLayer::kFlashZ) light = dynamic_cast<ZXSprite*>(child);
    ASSERT_NE(light, nullptr);
    // The huge scale lets the sprite cover the window, and full opacity makes it start as a solid
    // sheet.
    EXPECT_FLOAT_EQ(light->getScale(), 1000);
    EXPECT_EQ(light->getOpacity(), 255);
    // While the flash runs, the buttons must not take a touch.
    EXPECT_FALSE(layer->getButtonByTag(1)->isEnabled());

    stepSeconds(0.5f);
    EXPECT_FALSE(layer->getButtonByTag(1)->isEnabled());
    // The buttons wake between 0.5 and 0.6 seconds after show(), and by then the flash node has
    // been removed, not merely faded.
    stepSeconds(0.1f);
    EXPECT_TRUE(layer->getButtonByTag(1)->isEnabled());
    EXPECT_TRUE(layer->getButtonByTag(3104)->isEnabled());
    for (engine::Node* child : layer->getChildren())
        EXPECT_NE(child->getLocalZOrder(), QVSnapshotLayer::kFlashZ) << "the flash stayed";

    // Without the flash the buttons work at once.
    layer->hide();
    ASSERT_TRUE(layer->show(photo(kWidePhoto), false));
    EXPECT_TRUE(layer->getButtonByTag(2)->isEnabled());
}

TEST_F(QVSnapshotLayerTest, CloseAndBackKeyHideThePreviewAndReportTheCloseButton) {
    // Placed behind the preview to show whether a touch leaks through.
    ZXLayer* below = layerAt(engine::Rect(0, 0, 768, 1663));
    below->setOnClick([this](engine::Node*, ZXTouchEvent*) { note("below"); });
    QVSnapshotLayer* layer = preview();
    ASSERT_TRUE(layer->show(photo(kWidePhoto), false));

    harness.tap(layer->getButtonByTag(1)->getPositionWorld());
    harness.advanceClock(1000);
    harness.tap(engine::Vec2(20, 20));  // the preview takes every touch
    // The second tap hit no button, and neither the preview nor the layer behind noted anything:
    // it was swallowed.
    EXPECT_EQ(journal, std::vector<std::string>{"click 1"});
    EXPECT_TRUE(layer->isVisible());

    harness.advanceClock(1000);
    harness.tap(layer->getButtonByTag(3104)->getPositionWorld());
    // The layer hides itself; the callback in this fixture only writes the journal.
    EXPECT_FALSE(layer->isVisible());
    EXPECT_EQ(journal.back(), "click 3104");

    journal.clear();
    ASSERT_TRUE(layer->show(photo(kWidePhoto), false));
    harness.pressBack();
    EXPECT_FALSE(layer->isVisible());
    // The back key reports the close button's tag as a tap would, but without an event. The layer
    // was shown again first, as the tap had hidden it.
    EXPECT_EQ(journal, std::vector<std::string>{"click 3104 (no event)"});
}

TEST_F(QVSnapshotLayerTest, APictureThatCannotBeHadShowsNothing) {
    QVSnapshotLayer* layer = preview();
    // Both failures leave the layer hidden, and the same layer can still show a valid picture
    // afterwards.
    EXPECT_FALSE(layer->snapShow(std::string("fixtures/dialogs/missing.png"), false));
    EXPECT_FALSE(layer->show(nullptr, true));
    EXPECT_FALSE(layer->isVisible());
    EXPECT_TRUE(layer->snapShow(std::string(kTallPhoto), false));
    EXPECT_TRUE(layer->isVisible());
}

}  // namespace
