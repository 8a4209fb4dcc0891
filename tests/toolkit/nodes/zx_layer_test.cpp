// ZXLayer: scissor clipping read back from GL, the protected node, content rectangles and
// the picture calls passed on to the children.
#include "toolkit/nodes/zx_layer.h"

#include <cmath>

#include "engine/render/sprite.h"
#include "nodes_test_support.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/nodes/zx_sprite.h"

namespace {

using engine::Color4B;
using engine::Rect;
using engine::Size;
using engine::Vec2;
using nodes_test::NodesTest;
using nodes_test::PixelTest;

const Color4B kRed(255, 0, 0, 255);
const Color4B kBlue(0, 0, 255, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kBlack(0, 0, 0, 255);

// A sprite of a solid picture (40 x 40) stretched over the rectangle.
engine::Sprite* solid(const char* file, const Rect& rect) {
    engine::Sprite* sprite = engine::Sprite::create(file);
    // With the anchor at the bottom left corner, the position is the rectangle's origin.
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->setPosition(rect.origin);
    // The divisor is the picture's own side: a rectangle 200 wide gives a scale of 5, one 10 wide
    // a scale of 0.25.
    sprite->setScale(rect.size.width / 40, rect.size.height / 40);
    return sprite;
}
const char* const kRedFile = "fixtures/nodes/red.png";
// The blue picture's name is the red one's with _s before the extension, so the suffix tests
// further down switch between the same two files.
const char* const kBlueFile = "fixtures/nodes/red_s.png";
const char* const kGreenFile = "fixtures/nodes/red_d.png";

// A layer over the whole small screen whose only drawing is red.
ZXLayer* redLayer(engine::Node* parent) {
    ZXLayer* layer = ZXLayer::create();
    layer->setContentSize(Size(200, 200));
    layer->addChild(solid(kRedFile, Rect(0, 0, 200, 200)));
    parent->addChild(layer);
    return layer;
}

class LayerPixelTest : public PixelTest {};

TEST_F(LayerPixelTest, AClippedLayerDrawsOnlyInsideItsRectangle) {
    ZXLayer* layer = redLayer(scene);
    layer->setClipArea(Rect(50, 50, 50, 50));
    draw();
    // The box spans 50 to 100 on both axes. The last point, (75, 120), is inside on x and outside
    // on y, so a box that is right on one axis alone does not pass.
    EXPECT_TRUE(near(75, 75, kRed));
    EXPECT_TRUE(near(25, 25, kBlack));
    EXPECT_TRUE(near(120, 120, kBlack));
    EXPECT_TRUE(near(75, 120, kBlack));

    layer->setClipEnabled(false);
    draw();
    EXPECT_TRUE(near(25, 25, kRed));
}

// A box beyond what GL takes once became a negative size, which GL refuses by keeping the box
// of the layer clipped before it.
TEST_F(LayerPixelTest, AClipBoxTooLargeForGLCoversTheScreenAndOneNotANumberDrawsNothing) {
    // The small layer is drawn first, so its 20 x 20 box is the one GL would still hold after
    // refusing the next. The point (150, 150) lies outside it and turns red only if the huge box
    // took effect.
    ZXLayer* small = redLayer(scene);
    small->setClipArea(Rect(0, 0, 20, 20));
    ZXLayer* huge = redLayer(scene);
    // The far edge is -1e38 + 3e38 = 2e38, still a finite float but far beyond GL's integer box.
    huge->setClipArea(Rect(-1e38f, -1e38f, 3e38f, 3e38f));
    draw();
    EXPECT_TRUE(near(150, 150, kRed));

    small->setClipEnabled(false);
    small->setVisible(false);
    huge->setClipArea(Rect(0, 0, NAN, NAN));
    draw();
    EXPECT_TRUE(near(150, 150, kBlack));
    EXPECT_TRUE(near(10, 10, kBlack));
}

TEST_F(LayerPixelTest, ANestedClipDrawsInTheIntersectionAndLetsLaterDrawingThrough) {
    ZXLayer* outer = ZXLayer::create();
    outer->setContentSize(Size(200, 200));
    // Neither layer is moved, so both boxes share coordinates: outer 40 to 100, inner 70 to 130,
    // common part 70 to 100.
    outer->setClipArea(Rect(40, 40, 60, 60));
    scene->addChild(outer);
    ZXLayer* inner = redLayer(outer);
    inner->setClipArea(Rect(70, 70, 60, 60));
    // Drawn after both clips are done: nothing may clip it.
    scene->addChild(solid(kBlueFile, Rect(0, 0, 30, 30)));

    draw();
    EXPECT_TRUE(near(85, 85, kRed));
    EXPECT_TRUE(near(110, 110, kBlack)) << "inside the inner box only";
    EXPECT_TRUE(near(50, 50, kBlack)) << "inside the outer box only";
    EXPECT_TRUE(near(10, 10, kBlue));

    // The inner box now starts at 150, past the outer end at 100. Their common width works out at
    // 100 - 150 = -50, which must count as empty.
    inner->setClipArea(Rect(150, 150, 20, 20));
    draw();
    EXPECT_TRUE(near(85, 85, kBlack));
    EXPECT_TRUE(near(160, 160, kBlack)) << "disjoint boxes draw nothing";
    EXPECT_TRUE(near(10, 10, kBlue));
}

TEST_F(LayerPixelTest, AClipInParentSpaceStaysWhenTheLayerMoves) {
    for (bool inParent : {true, false}) {
        SCOPED_TRACE(inParent ? "parent space" : "own space");
        ZXLayer* layer = redLayer(scene);
        layer->setClipArea(Rect(0, 0, 100, 100), inParent);
        // In parent space the visible part is x 50 to 100, since the layer now starts at 50. In
        // its own space the clip moves along to 50 to 150, so 120 is red in that round alone.
        layer->setPosition(50, 0);
        draw();
        EXPECT_TRUE(near(60, 50, kRed));
        EXPECT_TRUE(near(120, 50, inParent ? kBlack : kRed));
        layer->removeFromParent();
    }
}

class CroppedLayerPixelTest : public PixelTest {
  protected:
    // The design is twice the frame's height: the view port starts 50 pixels below the frame.
    CroppedLayerPixelTest() : PixelTest(Size(200, 100), Size(200, 200)) {}
};

TEST_F(CroppedLayerPixelTest, TheScissorBoxFollowsTheViewPortOfACroppedScreen) {
    ZXLayer* layer = redLayer(scene);
    // Without the shift of 50 pixels the box would cover frame y 75 to 100, leaving 50 black and
    // 90 red.
    layer->setClipArea(Rect(50, 75, 50, 50));
    draw();
    // Design y 75..125 is frame y 25..75.
    EXPECT_TRUE(near(75, 50, kRed));
    EXPECT_TRUE(near(75, 10, kBlack));
    EXPECT_TRUE(near(75, 90, kBlack));
}

TEST_F(LayerPixelTest, TheProtectedNodeLiesAboveNegativeChildrenAndBelowTheOthers) {
    ZXLayer* layer = ZXLayer::create();
    layer->setContentSize(Size(200, 200));
    scene->addChild(layer);
    // The three pictures share the origin with sides 200, 100 and 50, so each point below shows
    // which of them was drawn last there.
    layer->addChild(solid(kRedFile, Rect(0, 0, 200, 200)), -1);
    auto* protectedChild = solid(kBlueFile, Rect(0, 0, 100, 100));
    protectedChild->setName("inside");
    layer->getProtectedNode()->addChild(protectedChild);
    layer->addChild(solid(kGreenFile, Rect(0, 0, 50, 50)), 0);

    draw();
    EXPECT_TRUE(near(150, 150, kRed));
    EXPECT_TRUE(near(75, 75, kBlue));
    EXPECT_TRUE(near(25, 25, kGreen));
    EXPECT_EQ(layer->getChildByName("inside"), nullptr);
    EXPECT_EQ(layer->getChildrenCount(), 2u);
}

TEST_F(LayerPixelTest, FadingACascadingLayerFadesItsProtectedNodeToo) {
    ZXLayer* layer = ZXLayer::create();
    layer->setContentSize(Size(200, 200));
    scene->addChild(layer);
    layer->getProtectedNode()->addChild(solid(kRedFile, Rect(0, 0, 200, 200)));
    draw();
    EXPECT_TRUE(near(100, 100, kRed));
    layer->runActionFadeOut(0.1f);
    harness.stepFrames(6);
    draw();
    EXPECT_TRUE(near(100, 100, kBlack));
    EXPECT_FALSE(layer->isVisible());
}

// ---- captures

class LayerCaptureTest : public PixelTest {
  protected:
    // The kept screenshot's pixel at (x, y) counted from its bottom left.
    Color4B captured(int x, int y) const {
        // Image rows run from the top, so in a picture 100 high y = 10 is row 89.
        engine::Image* image = ZXUtils::getLastScreenShotImage();
        return engine::testing::pixelAt(*image, x, image->getHeight() - 1 - y);
    }
};

TEST_F(LayerCaptureTest, ACaptureOfAnAreaClipsWhereTheLayerClipsOnScreen) {
    ZXLayer* layer = redLayer(scene);
    layer->setClipArea(Rect(50, 50, 50, 50));
    // Drawn after the clipped layer: it must land in place, not in the screen's view port.
    scene->addChild(solid(kBlueFile, Rect(110, 110, 10, 10)));
    draw();

    // The area starts at (25, 25), so a picture point is the screen point less 25: (50, 50) is
    // screen (75, 75) inside the clip, (80, 50) is (105, 75) right of it, and (90, 90) is (115,
    // 115) in the blue square.
    ASSERT_NE(ZXUtils::captureScreen(scene, Rect(25, 25, 100, 100), false), nullptr);
    ASSERT_NE(ZXUtils::getLastScreenShotImage(), nullptr);
    EXPECT_EQ(ZXUtils::getLastScreenShotImage()->getWidth(), 100);
    EXPECT_EQ(captured(50, 50), kRed);
    EXPECT_EQ(captured(10, 10).a, 0) << "outside the clip nothing is drawn";
    EXPECT_EQ(captured(80, 50).a, 0);
    EXPECT_EQ(captured(90, 90), kBlue);
}

TEST_F(LayerCaptureTest, AClippedLayerNeverDrawnOnScreenCapturesNothing) {
    ZXLayer* layer = redLayer(scene);
    layer->setClipArea(Rect(50, 50, 50, 50));
    // No draw() comes first, unlike in the test above, so the point inside the clip area stays
    // transparent instead of red.
    ASSERT_NE(ZXUtils::captureScreen(scene, false), nullptr);
    EXPECT_EQ(captured(75, 75).a, 0);
}

// ---- rectangles and pictures

class LayerTest : public NodesTest {};

TEST_F(LayerTest, TheContentRectangleIsTheOwnRectangleWithoutTouchAwareChildren) {
    ZXLayer* layer = layerAt(Rect(10, 20, 30, 40));
    layer->addChild(engine::Node::create());
    EXPECT_EQ(layer->getContentRectInWorld(), Rect(10, 20, 30, 40));
    EXPECT_EQ(layer->getContentRectInNode(), Rect(0, 0, 30, 40));

    layer->setScale(2);
    EXPECT_EQ(layer->getSelfRectInWorld().size, Size(60, 80));
}

TEST_F(LayerTest, TheContentRectangleIsTheUnionOfTheTouchAwareChildrenHoweverSmallTheLayer) {
    // In the world the children span x 50 to 70 and 300 to 310, y 110 to 130 and 70 to 80. The
    // union is therefore 50 to 310 by 70 to 130, and less the layer's (100, 100) it starts at
    // (-50, -30).
    ZXLayer* layer = layerAt(Rect(100, 100, 1, 1));
    layerAt(Rect(-50, 10, 20, 20), layer);
    layerAt(Rect(200, -30, 10, 10), layer);
    EXPECT_EQ(layer->getContentRectInWorld(), Rect(50, 70, 260, 60));
    EXPECT_EQ(layer->getContentRectInNode(), Rect(-50, -30, 260, 60));
    EXPECT_EQ(layer->getContentScaleSize(), Size(260, 60));
}

TEST_F(LayerTest, PictureCallsReachTheDirectTouchAwareChildren) {
    ZXLayer* layer = layerAt(Rect(0, 0, 100, 100));
    ZXSprite* sprite = ZXSprite::spriteWithoutLoad("fixtures/nodes/red.png");
    layer->addChild(sprite);

    layer->loadSpriteTexture(false);
    EXPECT_TRUE(layer->isVisible());
    EXPECT_TRUE(sprite->isSpriteLoaded());
    layer->loadSpriteTextureAddSuffix("_s", "", false);
    EXPECT_EQ(sprite->getSpriteFileName(), "fixtures/nodes/red_s.png");
    layer->loadSpriteTextureRemoveSuffix("_s", false);
    EXPECT_EQ(sprite->getSpriteFileName(), "fixtures/nodes/red.png");
    layer->unloadSpriteTexture();
    EXPECT_FALSE(layer->isVisible());
    EXPECT_FALSE(sprite->isSpriteLoaded());
}

TEST_F(LayerTest, APressedLayerShowsItsChildrensPressedLooks) {
    ZXLayer* layer = layerAt(Rect(0, 0, 100, 100));
    layer->setOnClick([](engine::Node*, ZXTouchEvent*) {});
    // The suffix is given to the layer and not to the sprite, so the sprite's change of picture
    // has to come from the press on its parent.
    layer->setSelectedSpriteSuffix("_s");
    ZXSprite* sprite = ZXSprite::create("fixtures/nodes/red.png");
    sprite->setPosition(50, 50);
    layer->addChild(sprite);
    harness.touchDown(0, Vec2(50, 50));
    EXPECT_EQ(sprite->getSpriteFileName(), "fixtures/nodes/red_s.png");
    harness.touchUp(0, Vec2(50, 50));
    EXPECT_EQ(sprite->getSpriteFileName(), "fixtures/nodes/red.png");
}

}  // namespace
