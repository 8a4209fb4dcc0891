/*
 * Draws a node, or part of the last frame, into an image and checks single pixels. Rectangles and
 * node positions count y upwards, while pixelAt counts the image's rows from the top, so the
 * expected positions are mirrored in y. A node can be captured with or without a scene, but a
 * screen capture needs a step first to draw the frame.
 */
#include "engine/render/capture.h"

#include <gtest/gtest.h>

#include "engine/render/clipping_node.h"
#include "engine/render/sprite.h"
#include "engine/scene/color_layer.h"
#include "engine/scene/scene.h"
#include "render_test_util.h"

namespace engine {
namespace {

using test::worldPixel;
using testing::pixelAt;

// A node capture starts out transparent and the screen opaque black, hence two background colours.
const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kClear(0, 0, 0, 0), kBlack(0, 0, 0, 255);

class Capture : public test::PixelSceneTest {
  protected:
    Capture() : PixelSceneTest(32, 32) {}
    void SetUp() override {
        PixelSceneTest::SetUp();
        _red = testing::solidTexture(4, 4, kRed);
    }
    // With the anchor in the corner, (x, y) is the lower left of a 4 x 4 square.
    Sprite* redAt(float x, float y) {
        Sprite* sprite = Sprite::createWithTexture(_red.get());
        sprite->setAnchorPoint(Vec2(0, 0));
        sprite->setPosition(x, y);
        return sprite;
    }
    RefPtr<Texture2D> _red;
};

TEST_F(Capture, NodeOffScreenIsDrawnIntoTheRectangleUpright) {
    Node* holder = Node::create();
    holder->addChild(redAt(100, 200));  // far outside the 32 x 32 frame
    RefPtr<Image> image = captureNode(holder, Rect(98, 198, 8, 8));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getWidth(), 8);
    EXPECT_EQ(image->getHeight(), 8);
    // The sprite covers 2..5 both ways, so this and the next pixel are opposite corners, and the
    // two after them lie just outside.
    EXPECT_EQ(pixelAt(*image, 2, 5), kRed);  // world (100, 200) is the rectangle's (2, 2)
    EXPECT_EQ(pixelAt(*image, 5, 2), kRed);
    EXPECT_EQ(pixelAt(*image, 1, 6), kClear);
    EXPECT_EQ(pixelAt(*image, 6, 1), kClear);
}

TEST_F(Capture, NodeOnScreenIsDrawnInItsPlaceAgainAfterACapture) {
    Node* layer = Node::create();
    layer->addChild(redAt(4, 4));
    _scene->addChild(layer);
    _harness.step();
    RefPtr<Image> image = captureNode(layer, Rect(4, 4, 4, 4));
    EXPECT_EQ(pixelAt(*image, 1, 1), kRed);
    _harness.step();
    RefPtr<Image> screen = _harness.readScreen();
    EXPECT_EQ(worldPixel(*screen, 5, 5), kRed);
    // If the capture's shift by (4, 4) stayed in force, the square would be drawn at 0..4 and
    // cover this pixel.
    EXPECT_EQ(worldPixel(*screen, 1, 1), kBlack);
}

TEST_F(Capture, ClippingWorksInsideTheCapture) {
    Sprite* stencil = redAt(0, 0);  // the square 0..4
    ClippingNode* clip = ClippingNode::create(stencil);
    // Larger than the captured rectangle, so only the stencil can keep green out of the far
    // corner.
    clip->addChild(ColorLayer::create(kGreen, 16, 16));
    RefPtr<Image> image = captureNode(clip, Rect(0, 0, 8, 8));
    ASSERT_TRUE(image);
    // Row 6 from the top of 8 is world row 1, inside the stencil.
    EXPECT_EQ(pixelAt(*image, 1, 6), kGreen);
    EXPECT_EQ(pixelAt(*image, 6, 1), kClear);
}

TEST_F(Capture, ScreenRectangleOfTheLastFrame) {
    _scene->addChild(redAt(8, 8));
    _harness.step();
    RefPtr<Image> image = captureScreenPixels(Rect(8, 8, 8, 8));
    ASSERT_TRUE(image);
    // Row 7 is the bottom one, so this is world (8, 8), the sprite's corner. The next pixel is
    // world (13, 15), beyond its edge at 12.
    EXPECT_EQ(pixelAt(*image, 0, 7), kRed);
    EXPECT_EQ(pixelAt(*image, 5, 0), Color4B(0, 0, 0, 255));
    // A null node or a rectangle without width gives null instead of an image.
    EXPECT_EQ(captureNode(nullptr, Rect(0, 0, 4, 4)), nullptr);
    EXPECT_EQ(captureNode(_scene, Rect(0, 0, 0, 4)), nullptr);
}

}  // namespace
}  // namespace engine
