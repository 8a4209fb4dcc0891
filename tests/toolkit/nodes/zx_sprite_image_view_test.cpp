// ZXSpriteImageView: the picture through a nine-slice sprite, kept content sizes, looks and
// clones; pictures read back from GL.
#include "toolkit/nodes/zx_sprite_image_view.h"

#include "nodes_test_support.h"

namespace {

using engine::Color4B;
using engine::Rect;
using engine::Size;
using engine::Vec2;
using nodes_test::PixelTest;

const char* const kRed = "fixtures/nodes/red.png";
const char* const kYellow = "fixtures/nodes/yellow.png";
const char* const kFrame = "fixtures/nodes/frame.png";  // 30 x 30, a 10-pixel red border around blue
const Color4B kOpaqueRed(255, 0, 0, 255);
const Color4B kOpaqueBlue(0, 0, 255, 255);
const Color4B kBlack(0, 0, 0, 255);

// Each view hangs on the inherited scene, and a check of colours needs a draw() after the last
// change, because near() compares pixels already rendered. Checks of sizes, names and flags need
// no draw.
class ImageViewTest : public PixelTest {
  protected:
    // A view with its bottom-left corner at (x, y).
    ZXSpriteImageView* viewAt(const char* file, float x, float y) {
        ZXSpriteImageView* view = ZXSpriteImageView::create(file);
        // A zero anchor makes the position the bottom-left corner, so a screen point is the
        // position plus an offset into the picture. A 40 x 40 view at (20, 20) covers 20 to 60 on
        // both axes.
        view->setAnchorPoint(Vec2(0, 0));
        view->setPosition(x, y);
        scene->addChild(view);
        return view;
    }
};

TEST_F(ImageViewTest, TheViewShowsItsPictureAtItsOwnSize) {
    ZXSpriteImageView* view = viewAt(kRed, 20, 20);
    EXPECT_EQ(view->getContentSize(), Size(40, 40));
    EXPECT_TRUE(view->isSpriteLoaded());
    EXPECT_EQ(view->getChildrenCount(), 0u) << "the nine-slice sprite lives in the protected node";
    draw();
    // The view covers 20 to 60, so (40, 40) is its middle and (65, 40) lies 5 pixels past its
    // right edge.
    EXPECT_TRUE(near(40, 40, kOpaqueRed));
    EXPECT_TRUE(near(65, 40, kBlack));
}

TEST_F(ImageViewTest, NineSlicingKeepsTheBordersWhileAPlainViewStretchesThem) {
    ZXSpriteImageView* sliced = viewAt(kFrame, 0, 0);
    sliced->setScale9Enabled(true);
    // The insets name the middle piece of the 30 x 30 picture and leave 10 pixels on each side. At
    // 90 x 60 only that middle grows, to 70 x 40.
    sliced->setCapInsets(Rect(10, 10, 10, 10));
    sliced->setContentSize(Size(90, 60));
    ZXSpriteImageView* stretched = viewAt(kFrame, 100, 0);
    stretched->setContentSize(Size(90, 60));
    draw();
    EXPECT_TRUE(near(5, 30, kOpaqueRed));
    // This is the point that tells the two modes apart: a plain stretch by 90 / 30 = 3 would make
    // the border 30 pixels wide, and x = 15 would be red.
    EXPECT_TRUE(near(15, 30, kOpaqueBlue)) << "the border stays 10 pixels wide";
    EXPECT_TRUE(near(45, 30, kOpaqueBlue));
    // The border now ends at 30, so 25 is still inside it. Upwards the factor is 60 / 30 = 2,
    // which puts the blue between 20 and 40 and keeps y = 30 clear of the top and bottom borders.
    EXPECT_TRUE(near(100 + 25, 30, kOpaqueRed)) << "three times wider, so is the border";
    EXPECT_TRUE(near(100 + 45, 30, kOpaqueBlue));
}

TEST_F(ImageViewTest, KeepContentSizeHoldsTheFirstSizeAcrossPicturesAndSizes) {
    ZXSpriteImageView* view = ZXSpriteImageView::create();
    view->keepContentSize(true);
    view->loadSpriteTexture(kRed, false, true);
    EXPECT_EQ(view->getContentSize(), Size(40, 40)) << "a picture's own size is not kept";
    // The first size set by hand is the one that is held. The (5, 5) that follows is ignored, and
    // so is the 20 x 30 of the yellow picture.
    view->setContentSize(Size(60, 10));
    EXPECT_EQ(view->getContentSize(), Size(60, 10));
    view->setContentSize(Size(5, 5));
    EXPECT_EQ(view->getContentSize(), Size(60, 10));
    view->loadSpriteTexture(kYellow, false, true);
    EXPECT_EQ(view->getContentSize(), Size(60, 10));

    // The counterpart without keepContentSize: a new picture replaces the size set by hand with
    // its own.
    ZXSpriteImageView* free = ZXSpriteImageView::create(kRed);
    free->setContentSize(Size(60, 10));
    free->loadSpriteTexture(kYellow, false, true);
    EXPECT_EQ(free->getContentSize(), Size(20, 30));
}

TEST_F(ImageViewTest, AFileTheViewCannotLoadStillGivesANodeThatIsNotLoaded) {
    ZXSpriteImageView* view = ZXSpriteImageView::create("fixtures/nodes/missing.png");
    // Unlike ZXSprite::create, which gives null for a missing file, the view's creator returns a
    // usable node.
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->isSpriteLoaded());
    EXPECT_EQ(view->getSpriteFileName(), "fixtures/nodes/missing.png");
    EXPECT_TRUE(harness.logContains("missing.png"));
    EXPECT_EQ(view->getContentSize(), Size(8, 8)) << "the placeholder shows";
}

TEST_F(ImageViewTest, UnloadingShowsThePlaceholderAndLoadingBringsThePictureBack) {
    ZXSpriteImageView* view = viewAt(kRed, 20, 20);
    view->unloadSpriteTexture();
    EXPECT_FALSE(view->isSpriteLoaded());
    EXPECT_EQ(view->getContentSize(), Size(8, 8));
    draw();
    // The placeholder covers only 20 to 28, and this point inside it was red before the unload, so
    // black shows that the picture is really gone.
    EXPECT_TRUE(near(22, 22, kBlack));
    // No file name is passed, so the view must have kept it through the unload. Nothing steps or
    // waits before the next checks, which therefore hold only if the load ends within the call.
    view->loadSpriteTexture(true);
    EXPECT_TRUE(view->isSpriteLoaded()) << "a view loads at once, even when asked for the background";
    draw();
    EXPECT_TRUE(near(40, 40, kOpaqueRed));
}

TEST_F(ImageViewTest, GreyModeAndPressLooksReachTheNineSliceSprite) {
    ZXSpriteImageView* grey = viewAt(kRed, 0, 0);
    grey->setGrayEnabled(true);
    ZXSpriteImageView* pressed = viewAt(kRed, 100, 0);
    pressed->setOnClick([](engine::Node*, ZXTouchEvent*) {});
    pressed->noClickMoveEffect();
    pressed->setSelectedSpriteSuffix("_s");
    // The finger stays down across the draw, because the pressed variant shows only until touchUp.
    harness.touchDown(0, Vec2(120, 20));
    draw();
    // Red weighs 0.299 in the usual grey formula, and 0.299 x 255 is about 76.
    EXPECT_TRUE(near(20, 20, Color4B(76, 76, 76, 255)));
    EXPECT_TRUE(near(120, 20, kOpaqueBlue));
    harness.touchUp(0, Vec2(120, 20));
    grey->setGrayEnabled(false);
    draw();
    EXPECT_TRUE(near(20, 20, kOpaqueRed));
    EXPECT_TRUE(near(120, 20, kOpaqueRed));
}

TEST_F(ImageViewTest, AGreyViewStaysGreyWhenItsPictureChanges) {
    ZXSpriteImageView* view = viewAt(kRed, 0, 0);
    view->setGrayEnabled(true);
    // The grey look must carry over to the newly loaded picture. Yellow gives (0.299 + 0.587) x
    // 255, about 226, while a red picture left in place would read 76.
    view->loadSpriteTexture(kYellow, false, true);
    draw();
    EXPECT_TRUE(view->isGrayEnabled());
    EXPECT_TRUE(near(10, 10, Color4B(226, 226, 226, 255)));
}

TEST_F(ImageViewTest, AMissingPressedVariantKeepsThePictureShowing) {
    ZXSpriteImageView* view = viewAt(kRed, 0, 0);
    view->setOnClick([](engine::Node*, ZXTouchEvent*) {});
    view->noClickMoveEffect();
    view->setSelectedSpriteSuffix("_x");  // there is no red_x.png
    harness.touchDown(0, Vec2(20, 20));
    draw();
    EXPECT_TRUE(near(20, 20, kOpaqueRed));
    EXPECT_EQ(view->getContentSize(), Size(40, 40));
    EXPECT_TRUE(harness.logContains("red_x.png"));
    // Lifting the finger takes the suffix off again. After the failed swap both the name and the
    // loaded flag must be back to those of the normal picture.
    harness.touchUp(0, Vec2(20, 20));
    draw();
    EXPECT_TRUE(near(20, 20, kOpaqueRed));
    EXPECT_TRUE(view->isSpriteLoaded());
    EXPECT_EQ(view->getSpriteFileName(), kRed);
}

TEST_F(ImageViewTest, ClonesOfLoadedAndLazyViews) {
    ZXSpriteImageView* loaded = ZXSpriteImageView::create(kRed);
    loaded->setContentSize(Size(50, 20));
    loaded->setScale9Enabled(true);
    // clone() returns the toolkit's ZXBase, so the way to the view leads through its engine node.
    auto* copy = static_cast<ZXSpriteImageView*>(loaded->clone(false, false)->nodeInstance());
    EXPECT_TRUE(copy->isSpriteLoaded());
    EXPECT_EQ(copy->getSpriteFileName(), kRed);
    EXPECT_EQ(copy->getContentSize(), Size(50, 20));
    EXPECT_TRUE(copy->isScale9Enabled());

    ZXSpriteImageView* lazy = ZXSpriteImageView::create(kRed);
    // Unloading a loaded view is how the test gets a lazy one that still knows its file.
    lazy->unloadSpriteTexture();
    auto* lazyCopy = static_cast<ZXSpriteImageView*>(lazy->clone(false, false)->nodeInstance());
    // The clone copies the unloaded state instead of loading by itself, yet it carries the file
    // name, as the load below shows.
    EXPECT_FALSE(lazyCopy->isSpriteLoaded());
    lazyCopy->loadSpriteTexture(false);
    EXPECT_TRUE(lazyCopy->isSpriteLoaded());
    EXPECT_EQ(lazyCopy->getContentSize(), Size(40, 40));
}

}  // namespace
