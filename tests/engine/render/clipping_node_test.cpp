/*
 * Draws a white layer through a stencil node and samples which pixels are let through. The
 * fixture's stencil texture has two texels of different alpha, stencilAt scales it to a square,
 * and clipping() adds a white child as large as the 32 x 32 frame, so white means kept and black
 * means cut. Scene tests add the node, call frame() and sample the screen, while the
 * render-texture test visits the node itself between beginWithClear and end.
 */
#include "engine/render/clipping_node.h"

#include <gtest/gtest.h>

#include "engine/actions/scale.h"
#include "engine/render/render_system.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/scene/color_layer.h"
#include "engine/scene/scene.h"
#include "render_test_util.h"

namespace engine {
namespace {

using test::worldPixel;
using testing::pixelAt;

const Color4B kWhite(255, 255, 255, 255), kBlack(0, 0, 0, 255);

class ClippingTest : public test::PixelSceneTest {
  protected:
    ClippingTest() : PixelSceneTest(32, 32) {}
    void SetUp() override {
        PixelSceneTest::SetUp();
        // Left half alpha 0.4, right half alpha 0.8 (premultiplied white).
        _stencilTexture = Texture2D::createWithImage(
            testing::imageOf(2, 1, {{102, 102, 102, 102}, {204, 204, 204, 204}}, true).get());
        // Without smoothing between the two texels the alpha jumps at the middle of the square, so
        // the cut has a sharp edge.
        _stencilTexture->setAliasTexParameters();
    }

    // A stencil sprite over the square (x, y) .. (x + size, y + size).
    Sprite* stencilAt(float x, float y, float size) {
        Sprite* stencil = Sprite::createWithTexture(_stencilTexture.get());
        stencil->setAnchorPoint(Vec2(0, 0));
        stencil->setPosition(x, y);
        // The texture is 2 x 1 texels, so the width needs half the factor: size 16 gives scales 8
        // and 16, and 2 * 8 by 1 * 16 is a 16 x 16 square.
        stencil->setScale(size / 2, size);
        return stencil;
    }

    // A clipping node with an opaque white layer over the whole frame as its child.
    ClippingNode* clipping(Node* stencil, float threshold, bool inverted) {
        ClippingNode* clip = ClippingNode::create(stencil);
        clip->setAlphaThreshold(threshold);
        clip->setInverted(inverted);
        clip->addChild(ColorLayer::create(kWhite, 32, 32));
        return clip;
    }

    RefPtr<Texture2D> _stencilTexture;
};

TEST_F(ClippingTest, AlphaThresholdCutsWhereAlphaCrossesItInvertedOrNot) {
    struct Case {
        float threshold;
        bool inverted;
        Color4B leftHalf, rightHalf, outside;
    };
    // At 0.5 the 0.8 half passes and the 0.4 half is cut, and at 0.9 both are cut. A threshold of
    // 1 does not compare alpha at all, so the whole square counts as stencil. Inverting swaps kept
    // and cut, including the area outside the square.
    const Case cases[] = {
        {0.5f, false, kBlack, kWhite, kBlack}, {0.5f, true, kWhite, kBlack, kWhite},
        {1.0f, false, kWhite, kWhite, kBlack}, {1.0f, true, kBlack, kBlack, kWhite},
        {0.9f, false, kBlack, kBlack, kBlack},
    };
    for (const Case& c : cases) {
        ClippingNode* clip = clipping(stencilAt(0, 0, 16), c.threshold, c.inverted);
        _scene->addChild(clip);
        RefPtr<Image> screen = frame();
        // The square spans 0..16, so x = 4 and x = 12 fall in its left and right halves, and (24,
        // 24) falls outside.
        EXPECT_EQ(worldPixel(*screen, 4, 8), c.leftHalf) << c.threshold << " inverted " << c.inverted;
        EXPECT_EQ(worldPixel(*screen, 12, 8), c.rightHalf) << c.threshold << " inverted " << c.inverted;
        EXPECT_EQ(worldPixel(*screen, 24, 24), c.outside) << c.threshold << " inverted " << c.inverted;
        // Taken out so that its white layer does not show in the next case's frame.
        clip->removeFromParent();
    }
    // Clipping has to leave no layer counted and the stencil test off, or later drawing would be
    // clipped too.
    EXPECT_EQ(ClippingNode::getStencilLayerInUse(), 0);
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
}

TEST_F(ClippingTest, NestedClipsIntersect) {
    // The squares 0..16 and 8..24 share only 8..16. The outer node draws nothing of its own but
    // still has to limit the inner one.
    ClippingNode* outer = ClippingNode::create(stencilAt(0, 0, 16));
    ClippingNode* inner = clipping(stencilAt(8, 8, 16), 1, false);
    outer->addChild(inner);
    _scene->addChild(outer);
    RefPtr<Image> screen = frame();
    EXPECT_EQ(worldPixel(*screen, 12, 12), kWhite);  // in both
    EXPECT_EQ(worldPixel(*screen, 4, 4), kBlack);    // outer only
    EXPECT_EQ(worldPixel(*screen, 20, 20), kBlack);  // inner only
}

TEST_F(ClippingTest, ClipsInsideARenderTextureWithAStencilBuffer) {
    RefPtr<RenderTexture> target(RenderTexture::create(32, 32, true));
    // No parent holds this node, so the RefPtr keeps it alive through the visit.
    RefPtr<ClippingNode> clip(clipping(stencilAt(0, 0, 16), 0.5f, false));
    // Clears to opaque black, with depth 1 and stencil 0.
    target->beginWithClear(0, 0, 0, 1, 1, 0);
    clip->visit();
    target->end();
    RenderSystem::getRenderer()->flush();
    // The picture is left unflipped, with the bottom row first, so y = 8 below is world row 8.
    // Counted from the top it would be world row 23, above the 16 high stencil.
    RefPtr<Image> picture = target->newImage(false);
    EXPECT_EQ(pixelAt(*picture, 12, 8), kWhite);
    EXPECT_EQ(pixelAt(*picture, 4, 8), kBlack);
    EXPECT_EQ(pixelAt(*picture, 24, 24), kBlack);
}

TEST_F(ClippingTest, TheStencilEntersWithTheNodeSoItsActionsRun) {
    // Held here because the last check still asks the stencil after its clipping node has left the
    // scene.
    RefPtr<Sprite> stencil(stencilAt(0, 0, 16));
    ClippingNode* clip = clipping(stencil.get(), 1, false);
    _scene->addChild(clip);
    EXPECT_TRUE(stencil->isRunning());
    stencil->runAction(ScaleTo::create(0.5f, 16.0f, 32.0f));  // from 16 x 16 to 32 x 32
    _harness.stepFrames(31);
    EXPECT_FLOAT_EQ(stencil->getScaleX(), 16.0f);
    RefPtr<Image> screen = frame();
    // This point was outside the 16 x 16 square the stencil began with.
    EXPECT_EQ(worldPixel(*screen, 24, 24), kWhite);  // the stencil covers the frame now

    clip->removeFromParent();
    EXPECT_FALSE(stencil->isRunning());
}

TEST_F(ClippingTest, WithoutAStencilOnlyAnInvertedNodeDrawsItsChildren) {
    // With no stencil nothing is inside it: a normal node cuts everything and an inverted one
    // keeps everything.
    for (bool inverted : {false, true}) {
        ClippingNode* clip = clipping(nullptr, 1, inverted);
        _scene->addChild(clip);
        RefPtr<Image> screen = frame();
        EXPECT_EQ(worldPixel(*screen, 16, 16), inverted ? kWhite : kBlack) << inverted;
        clip->removeFromParent();
    }
}

TEST_F(ClippingTest, ChildrenReplacedEveryFrameStayClipped) {
    ClippingNode* clip = ClippingNode::create(stencilAt(0, 0, 16));
    _scene->addChild(clip);
    for (int frameNumber = 0; frameNumber < 3; ++frameNumber) {
        // The child drawn in the last frame goes away before each new one, so clipping must not
        // depend on children that stay.
        clip->removeAllChildren();
        clip->addChild(ColorLayer::create(kWhite, 32, 32));
        RefPtr<Image> screen = frame();
        EXPECT_EQ(worldPixel(*screen, 8, 8), kWhite);
        EXPECT_EQ(worldPixel(*screen, 24, 8), kBlack);
    }
}

}  // namespace
}  // namespace engine
