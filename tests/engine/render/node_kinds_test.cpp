// Colour and gradient layers, the sprite batch node, frame animation and 3D lines.
#include <gtest/gtest.h>

#include "engine/base/ref_vector.h"
#include "engine/model3d/aabb.h"
#include "engine/render/animation.h"
#include "engine/render/draw_node_3d.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_batch_node.h"
#include "engine/scene/color_layer.h"
#include "engine/scene/gradient_layer.h"
#include "engine/scene/scene.h"
#include "render_test_util.h"

namespace engine {
namespace {

using test::near;
using test::worldPixel;

const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255), kBlack(0, 0, 0, 255);

class NodeKinds : public test::PixelSceneTest {
  protected:
    NodeKinds() : PixelSceneTest(32, 32) {}
};

TEST_F(NodeKinds, ColourLayersBlendWithStraightAlpha) {
    _scene->addChild(ColorLayer::create(Color4B(255, 0, 0, 128), 16, 16));
    RefPtr<Image> screen = frame();
    // The colour is 255 x 128 / 255 = 128. Alpha is weighted by itself too: 128 x 128 / 255 = 64,
    // plus the background's remaining 127, makes 191.
    EXPECT_TRUE(near(worldPixel(*screen, 8, 8), Color4B(128, 0, 0, 191)));
    EXPECT_EQ(worldPixel(*screen, 20, 20), kBlack);
}

TEST_F(NodeKinds, GradientRunsFromTheStartColourAtTheTopToTheEndAtTheBottom) {
    _scene->addChild(GradientLayer::create(kRed, kBlue));
    RefPtr<Image> screen = frame();
    // The topmost pixel's centre is half a pixel inside the edge, so red is about 255 x 31.5 / 32
    // = 251; the tolerance of 12 covers that.
    EXPECT_TRUE(near(worldPixel(*screen, 16, 31), kRed, 12));
    EXPECT_TRUE(near(worldPixel(*screen, 16, 0), kBlue, 12));
    EXPECT_TRUE(near(worldPixel(*screen, 16, 16), Color4B(124, 0, 131, 255), 12));
}

TEST_F(NodeKinds, BatchNodeTakesSpritesOfItsTextureAndDrawsThemInOneCall) {
    RefPtr<Texture2D> texture = testing::solidTexture(4, 4, kGreen);
    RefPtr<Texture2D> other = testing::solidTexture(4, 4, kRed);
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(texture.get());
    // Without an explicit capacity the batch node starts at 29.
    EXPECT_EQ(batch->getCapacity(), 29);
    for (int i = 0; i < 5; ++i) {
        Sprite* sprite = Sprite::createWithTexture(texture.get());
        // The sprites sit at x = 4, 9, 14, 19 and 24, so the probe at 24 below looks at the last
        // one.
        sprite->setPosition(4.0f + i * 5, 4);
        batch->addChild(sprite);
    }
    // A sprite with another texture is refused with a log line, and the child count stays at five.
    batch->addChild(Sprite::createWithTexture(other.get()));
    EXPECT_TRUE(_harness.logContains("a child must be a sprite of the batch texture"));
    EXPECT_EQ(batch->getChildrenCount(), 5u);
    _scene->addChild(batch);
    RefPtr<Image> screen = frame();
    EXPECT_EQ(RenderSystem::getRenderer()->getDrawnBatches(), 1u);
    EXPECT_EQ(worldPixel(*screen, 24, 4), kGreen);
    EXPECT_EQ(SpriteBatchNode::create("no/such.png"), nullptr);
}

TEST_F(NodeKinds, AnimateShowsEachFrameFromItsStartTimeAndCanRestore) {
    RefPtr<Texture2D> texture(
        Texture2D::createWithImage(testing::imageOf(3, 1, {kRed, kGreen, kBlue}, true).get()));
    std::vector<SpriteFrame*> frames;
    // frames holds plain pointers, so this vector keeps the sprite frames referenced until the
    // reversed run has used them too.
    RefVector<SpriteFrame> keep;
    for (int i = 0; i < 3; ++i) {
        frames.push_back(SpriteFrame::createWithTexture(texture.get(), Rect(i, 0, 1, 1)));
        keep.pushBack(frames.back());
    }
    // The sprite starts out showing all three texels, a rectangle no animation frame has, so a
    // restored original is easy to tell from the last frame.
    Sprite* sprite = Sprite::createWithTexture(texture.get(), Rect(0, 0, 3, 1));
    _scene->addChild(sprite);
    Animation* animation = Animation::createWithSpriteFrames(frames, 0.1f);
    animation->setRestoreOriginalFrame(true);
    Animate* animate = Animate::create(animation);
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.3f);
    sprite->runAction(animate);

    struct Step {
        int frames;
        Rect shown;
    };
    // The counts add up to 1, 7, 13 and 19 frames at 60 a second. Sprite frames start at 0, 0.1
    // and 0.2 s, and 19/60 = 0.317 s is past the end at 0.3 s.
    const Step steps[] = {
        {1, Rect(0, 0, 1, 1)},  // 1/60 s
        {6, Rect(1, 0, 1, 1)},  // 7/60 s
        {6, Rect(2, 0, 1, 1)},  // 13/60 s
        {6, Rect(0, 0, 3, 1)},  // ended: the original frame is back
    };
    for (const Step& s : steps) {
        _harness.stepFrames(s.frames);
        EXPECT_EQ(sprite->getTextureRect(), s.shown);
    }

    // This animation does not ask for the original frame back, so after 19 frames it rests on the
    // last one shown, which in reverse is the first of the list.
    sprite->runAction(Animate::create(Animation::createWithSpriteFrames(frames, 0.1f))->reverse());
    _harness.step();
    EXPECT_EQ(sprite->getTextureRect(), Rect(2, 0, 1, 1));
    _harness.stepFrames(18);
    EXPECT_EQ(sprite->getTextureRect(), Rect(0, 0, 1, 1));
}

TEST_F(NodeKinds, LinesIn3DAreDepthTested) {
    DrawNode3D* lines = DrawNode3D::create();
    // The near red line is drawn first; the green one behind it must not cover the crossing.
    lines->drawLine(Vec3(0, 16.5f, 10), Vec3(32, 16.5f, 10), Color4F(1, 0, 0, 1));
    // Coordinates ending in .5 run through pixel centres, so each line fills pixel column or row
    // 16 cleanly.
    lines->drawLine(Vec3(16.5f, 0, -10), Vec3(16.5f, 32, -10), Color4F(0, 1, 0, 1));
    _scene->addChild(lines);
    RefPtr<Image> screen = frame();
    EXPECT_EQ(worldPixel(*screen, 16, 16), kRed);
    EXPECT_EQ(worldPixel(*screen, 16, 25), kGreen);
    EXPECT_EQ(worldPixel(*screen, 4, 16), kRed);
    // Depth testing must be off again after the node has drawn, or it would carry over into
    // whatever is drawn next.
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(lines->getLineCount(), 2u);

    // The corners go round one face and then round the opposite one in the same order, so corner i
    // faces corner i + 4.
    Vec3 corners[8] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                       {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    // Without clearing, the count below would be 2 + 12 = 14 instead of the cube's 12 edges.
    lines->clear();
    lines->drawCube(corners, Color4F(1, 1, 1, 1));
    EXPECT_EQ(lines->getLineCount(), 12u);
}

TEST_F(NodeKinds, ACubeFromABoxsCornersDrawsItsEdgesAndNoDiagonals) {
    DrawNode3D* lines = DrawNode3D::create();
    Vec3 boxCorners[8];
    // Seen straight along z: the box's outline is a square from 4 to 24 on both axes.
    AABB(Vec3(4.5f, 4.5f, -5), Vec3(24.5f, 24.5f, 5)).getCorners(boxCorners);
    // drawCube expects corners in order around each face. Swapping 2 with 3 and 6 with 7 brings
    // the box's corners into that order; left as they come, some lines would cut across the faces.
    const int aroundEachFace[8] = {0, 1, 3, 2, 4, 5, 7, 6};
    Vec3 corners[8];
    for (int i = 0; i < 8; ++i)
        corners[i] = boxCorners[aroundEachFace[i]];
    lines->drawCube(corners, Color4F(0, 1, 0, 1));
    _scene->addChild(lines);
    RefPtr<Image> screen = frame();
    // One probe near the middle of each side of the outline, since the edges lie on rows and
    // columns 4 and 24.
    for (Vec2 edge : {Vec2(14, 4), Vec2(14, 24), Vec2(4, 14), Vec2(24, 14)})
        EXPECT_EQ(worldPixel(*screen, int(edge.x), int(edge.y)), kGreen) << edge.x << ", " << edge.y;
    // These points lie on the square's diagonals: 14, 14 where they cross, 9, 9 on one and 19, 9
    // on the other. A wrongly joined face would colour at least one of them.
    for (Vec2 inside : {Vec2(14, 14), Vec2(9, 9), Vec2(19, 9)})
        EXPECT_EQ(worldPixel(*screen, int(inside.x), int(inside.y)), kBlack) << inside.x << ", " << inside.y;
}

}  // namespace
}  // namespace engine
