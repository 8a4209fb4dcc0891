/*
 * Drives whole frames through a headless harness and checks what comes out: scaling from design to
 * frame size, clearing, draw counts, resizing, cache purging and running with screen drawing
 * switched off. A test builds its options, then the harness, then a scene; step() runs a frame and
 * readScreen() hands back the pixels. With screen drawing off that read draws the scene itself, so
 * the order of reads matters there.
 */
#include "engine/render/render_system.h"

#include <gtest/gtest.h>

#include "engine/platform/file_utils.h"
#include "engine/platform/gl_view.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "render_test_util.h"

namespace engine {
namespace {

const Color4B kRed(255, 0, 0, 255), kBlack(0, 0, 0, 255);

// The larger of 40 / 10 and 80 / 10 gives the scale 8. The design is then 80 pixels wide, and (40
// - 80) / 2 = -20 centres it, so design x lands on pixel 8x - 20: 2.5 on 0 and 7.5 on 40.
TEST(RenderSystem, FillAndCropPutsDesignPointsOnFramePixels) {
    // Design 10 x 10 on a 40 x 80 frame: scale 8, view port (-20, 0, 80, 80), visible x 2.5 .. 7.5.
    testing::Harness::Options options;
    options.frameSize = Size(40, 80);
    options.designSize = Size(10, 10);
    testing::Harness harness(options);
    Scene* scene = harness.runEmptyScene();
    RefPtr<Texture2D> red = testing::solidTexture(1, 1, kRed);
    // A 1 x 1 sprite is centred on its position: at x 5 it spans 4.5..5.5, which is pixels 16..24.
    for (Vec2 at : {Vec2(5, 5), Vec2(3, 1)}) {
        Sprite* sprite = Sprite::createWithTexture(red.get());
        sprite->setPosition(at);
        scene->addChild(sprite);
    }
    harness.step();
    RefPtr<Image> screen = harness.readScreen();
    ASSERT_EQ(screen->getWidth(), 40);
    ASSERT_EQ(screen->getHeight(), 80);
    // (5, 5) covers pixels 16..24 by 36..44 from the bottom.
    EXPECT_EQ(test::worldPixel(*screen, 17, 37), kRed);
    EXPECT_EQ(test::worldPixel(*screen, 23, 43), kRed);
    EXPECT_EQ(test::worldPixel(*screen, 25, 40), kBlack);
    // (3, 1) covers pixels 0..8 by 4..12: its left edge is the visible area's.
    EXPECT_EQ(test::worldPixel(*screen, 0, 5), kRed);
    EXPECT_EQ(test::worldPixel(*screen, 8, 5), kBlack);
}

TEST(RenderSystem, EachFrameStartsOpaqueBlackWithFreshDrawCounts) {
    testing::Harness harness(test::pixelFrame(16, 16));
    Scene* scene = harness.runEmptyScene();
    RefPtr<Texture2D> red = testing::solidTexture(4, 4, kRed);
    Sprite* sprite = Sprite::createWithTexture(red.get());
    sprite->setPosition(8, 8);
    scene->addChild(sprite);
    harness.step();
    EXPECT_EQ(RenderSystem::getRenderer()->getDrawnBatches(), 1u);
    EXPECT_EQ(test::worldPixel(*harness.readScreen(), 8, 8), kRed);

    // The checked pixel was red a frame ago, so black afterwards shows the frame was cleared, and
    // a count of 0 shows that batches do not add up over frames.
    sprite->removeFromParent();
    harness.step();
    EXPECT_EQ(RenderSystem::getRenderer()->getDrawnBatches(), 0u);
    EXPECT_EQ(test::worldPixel(*harness.readScreen(), 8, 8), kBlack);
}

TEST(RenderSystem, TheHeadlessScreenFollowsTheViewsFrameSize) {
    testing::Harness harness(test::pixelFrame(16, 16));
    harness.runEmptyScene();
    // 24 x 12 is not square and differs from 16 both ways, so a stale or swapped size would fail.
    harness.view()->setFrameSize(24, 12);
    harness.step();
    RefPtr<Image> screen = harness.readScreen();
    EXPECT_EQ(screen->getWidth(), 24);
    EXPECT_EQ(screen->getHeight(), 12);
}

TEST(RenderSystem, PurgingCachedDataDropsTexturesOnlyTheCacheHolds) {
    testing::Harness harness(test::pixelFrame(16, 16));
    harness.runEmptyScene();
    TextureCache& cache = TextureCache::getInstance();
    RefPtr<Texture2D> held(cache.addImage(testing::solidImage(2, 2, kRed).get(), "held"));
    cache.addImage(testing::solidImage(2, 2, kRed).get(), "loose");
    // References still waiting in the release pool would count as holders. Draining it leaves the
    // cache as the sole holder of "loose", while held keeps a second reference to the other
    // texture.
    ReleasePool::instance().drain();
    EXPECT_EQ(harness.director()->getTextureCache(), &cache);
    harness.director()->purgeCachedData();
    EXPECT_EQ(cache.getTextureForKey("loose"), nullptr);
    EXPECT_EQ(cache.getTextureForKey("held"), held.get());
}

TEST(RenderSystem, HarnessSavesItsFrameAsAPng) {
    testing::Harness harness(test::pixelFrame(8, 8));
    harness.runEmptyScene();
    std::string path = harness.writableFolder() + "frame.png";
    ASSERT_TRUE(harness.saveFrameAsPng(path));
    RefPtr<Image> saved = Image::make();
    ASSERT_TRUE(saved->initWithImageFile(path));
    // PNG is lossless, so the empty scene's black can be compared exactly.
    EXPECT_EQ(testing::pixelAt(*saved, 3, 3), kBlack);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(RenderSystem, AFrameAfterDrawingClearsAgainButEmptyFramesNeedNoClear) {
    testing::Harness harness(test::pixelFrame(16, 16));
    Scene* scene = harness.runEmptyScene();
    RefPtr<Texture2D> red = testing::solidTexture(4, 4, kRed);
    Sprite* sprite = Sprite::createWithTexture(red.get());
    sprite->setPosition(8, 8);
    scene->addChild(sprite);
    harness.step();
    sprite->setVisible(false);
    harness.step();  // drew nothing, but the last frame did: cleared
    EXPECT_EQ(test::worldPixel(*harness.readScreen(), 8, 8), kBlack);
    // Pixels cannot tell whether these empty frames cleared; the screen has to stay black either
    // way.
    harness.stepFrames(3);
    EXPECT_EQ(test::worldPixel(*harness.readScreen(), 8, 8), kBlack);
    sprite->setVisible(true);
    harness.step();
    EXPECT_EQ(test::worldPixel(*harness.readScreen(), 8, 8), kRed);
}

TEST(RenderSystem, WithoutScreenDrawingRenderTexturesStillFillAndAReadDrawsTheTreeFirst) {
    testing::Harness::Options options = test::pixelFrame(16, 16);
    options.screenDrawing = false;
    testing::Harness harness(options);
    Scene* scene = harness.runEmptyScene();
    RefPtr<Texture2D> red = testing::solidTexture(4, 4, kRed);
    Sprite* onScreen = Sprite::createWithTexture(red.get());
    onScreen->setPosition(8, 8);
    scene->addChild(onScreen);

    RefPtr<RenderTexture> target(RenderTexture::create(8, 8));
    ASSERT_TRUE(target);
    target->beginWithClear(0, 0, 1, 1);
    // The RefPtr keeps the sprite past the step that runs its queued drawing.
    RefPtr<Sprite> painted(Sprite::createWithTexture(red.get()));
    painted->setAnchorPoint(Vec2(0, 0));
    painted->visit();
    target->end();
    harness.step();

    RefPtr<Image> filled = target->newImage(true);
    // The red sprite covers 0..4 from the bottom left, which is rows 4..7 of the upright picture.
    EXPECT_EQ(testing::pixelAt(*filled, 1, 6), kRed) << "the queued texture drawing ran";
    EXPECT_EQ(testing::pixelAt(*filled, 6, 1), Color4B(0, 0, 255, 255));
    // This raw look at the screen has to come before harness.readScreen(), which draws the tree
    // and turns the pixel red.
    EXPECT_NE(test::worldPixel(*RenderSystem::getContext()->readScreen(), 8, 8), kRed)
        << "the frame did not fill the screen";
    EXPECT_EQ(test::worldPixel(*harness.readScreen(), 8, 8), kRed) << "a read draws the tree in full";
    EXPECT_FALSE(RenderSystem::isScreenDrawing());
}

}  // namespace
}  // namespace engine
