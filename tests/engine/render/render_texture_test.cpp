/*
 * Draws nodes into offscreen textures and reads the pixels back, to check placement, nesting, view
 * ports, image replacement and saving. In the default queued mode begin, visit and end add
 * commands to the shared renderer, so a test flushes, steps a frame or saves before it looks at
 * pixels. In immediate mode begin and end switch the GL target at once, and a sprite's drawing
 * lands in the texture if it is flushed between them. Pictures are read either top row first or as
 * stored, bottom row first.
 */
#include "engine/render/render_texture.h"

#include <gtest/gtest.h>

#include "engine/platform/file_utils.h"
#include "engine/platform/gl_view.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "render_test_util.h"

namespace engine {
namespace {

using test::worldPixel;
using testing::pixelAt;

const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255), kClear(0, 0, 0, 0);

class RenderTextureTest : public test::PixelSceneTest {
  protected:
    RenderTextureTest() : PixelSceneTest(32, 32) {}

    Renderer* renderer() { return RenderSystem::getRenderer(); }

    // A solid sprite of w x h at (x, y), anchored at its bottom-left, in no scene.
    Sprite* solid(Color4B color, float x, float y, float w, float h) {
        // The fixture holds the texture because visit only queues the drawing, and the flush that
        // uses it comes later. The texture gets the sprite's size in whole pixels, so a fractional
        // w or h would be cut off.
        _textures.push_back(testing::solidTexture(static_cast<int>(w), static_cast<int>(h), color));
        Sprite* sprite = Sprite::createWithTexture(_textures.back().get());
        sprite->setAnchorPoint(Vec2(0, 0));
        sprite->setPosition(x, y);
        return sprite;
    }

    // Asks GL itself, so a target that the engine takes for bound but is not would show up.
    static GLuint boundFramebuffer() {
        GLint name = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &name);
        return static_cast<GLuint>(name);
    }
    static Viewport viewport() {
        GLint v[4];
        glGetIntegerv(GL_VIEWPORT, v);
        return {v[0], v[1], v[2], v[3]};
    }

    std::vector<RefPtr<Texture2D>> _textures;
};

TEST_F(RenderTextureTest, VisitedNodesDrawWithTheirOwnTransformFromTheBottomLeft) {
    RefPtr<RenderTexture> target(RenderTexture::create(16, 16));
    ASSERT_TRUE(target);
    target->beginWithClear(0, 0, 1, 1);
    solid(kRed, 2, 2, 4, 4)->visit();
    target->end();
    // Up to here the clear and the sprite are only queued; the reads below need them executed.
    renderer()->flush();

    RefPtr<Image> upright = target->newImage(true);
    EXPECT_EQ(pixelAt(*upright, 2, 13), kRed);  // world (2, 2) is row 13 counted from the top
    // With 16 rows the upright row is 15 - y, so (5, 10) is world (5, 5), the last red pixel of
    // 2..6, and x 6 is already outside.
    EXPECT_EQ(pixelAt(*upright, 5, 10), kRed);
    EXPECT_EQ(pixelAt(*upright, 6, 10), kBlue);
    EXPECT_EQ(pixelAt(*upright, 2, 1), kBlue);
    RefPtr<Image> stored = target->newImage(false);
    EXPECT_EQ(pixelAt(*stored, 2, 2), kRed);  // rows bottom-up
    EXPECT_TRUE(stored->hasPremultipliedAlpha());

    // The screen is the target again, with its view port.
    EXPECT_EQ(boundFramebuffer(), RenderSystem::getContext()->getScreenFramebuffer());
    EXPECT_EQ(viewport(), (Viewport{0, 0, 32, 32}));
}

TEST_F(RenderTextureTest, NestedTexturesRestoreTheOuterTarget) {
    RefPtr<RenderTexture> outer(RenderTexture::create(16, 16));
    RefPtr<RenderTexture> inner(RenderTexture::create(4, 4));
    outer->beginWithClear(0, 1, 0, 1);
    inner->beginWithClear(1, 0, 0, 1);
    inner->end();
    // Drawn after the inner one ended: it must land in the outer texture.
    solid(kBlue, 12, 12, 4, 4)->visit();
    inner->setAnchorPoint(Vec2(0, 0));
    inner->setPosition(0, 0);
    // Inner's own commands are queued ahead of this one, so the visit puts its finished red
    // picture on 0..4 of outer.
    inner->visit();
    outer->end();
    renderer()->flush();

    RefPtr<Image> picture = outer->newImage(false);
    EXPECT_EQ(pixelAt(*picture, 1, 1), kRed);
    EXPECT_EQ(pixelAt(*picture, 13, 13), kBlue);
    EXPECT_EQ(pixelAt(*picture, 8, 8), kGreen);
    EXPECT_EQ(pixelAt(*inner->newImage(false), 3, 3), kRed);
    // A begin left without its end would keep the depth above 0.
    EXPECT_EQ(RenderTargets::depth(), 0);
}

TEST_F(RenderTextureTest, ShownOnScreenTheRightWayUpAroundItsAnchor) {
    RefPtr<RenderTexture> target(RenderTexture::create(8, 8));
    target->beginWithClear(0, 0, 1, 1);
    solid(kRed, 0, 4, 8, 4)->visit();  // the upper half
    target->end();
    target->setPosition(16, 16);  // anchor (0.5, 0.5): covers 12..20
    _scene->addChild(target.get());
    _harness.step();
    RefPtr<Image> screen = _harness.readScreen();
    // (13, 18) is (1, 6) of the texture and (13, 13) is (1, 1); a picture shown upside down would
    // swap the two colours.
    EXPECT_EQ(worldPixel(*screen, 13, 18), kRed);
    EXPECT_EQ(worldPixel(*screen, 13, 13), kBlue);
    EXPECT_EQ(worldPixel(*screen, 11, 13), Color4B(0, 0, 0, 255));
}

TEST_F(RenderTextureTest, ImmediateModeSwitchesTargetsAtOnceAndTakesOnlyDirectDrawing) {
    RefPtr<RenderTexture> target(RenderTexture::create(8, 8));
    target->setQueueRenderMode(false);
    target->begin();
    EXPECT_EQ(boundFramebuffer(), target->getFramebuffer());
    EXPECT_EQ(viewport(), (Viewport{0, 0, 8, 8}));
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    solid(kRed, 0, 0, 8, 8)->visit();  // only queued: it does not land
    target->end();
    EXPECT_EQ(boundFramebuffer(), RenderSystem::getContext()->getScreenFramebuffer());
    EXPECT_EQ(pixelAt(*target->newImage(), 4, 4), kGreen);
    // The red quad is still queued; left there, the flush in the second half would draw it into
    // the texture too.
    renderer()->discardQueued();

    target->begin();
    solid(kBlue, 0, 0, 8, 8)->visit();
    renderer()->flush();  // drawing flushed between begin and end does land
    // The clear wipes the blue just drawn, and the read after end sees this with no further flush
    // in the test.
    target->clear(0, 0, 0, 0);
    target->end();
    EXPECT_EQ(pixelAt(*target->newImage(), 4, 4), kClear);
}

TEST_F(RenderTextureTest, ResettingTheStandardViewPortInsideATextureKeepsTheTexturesOwn) {
    GLView* view = _harness.view();
    RefPtr<RenderTexture> target(RenderTexture::create(8, 4));
    // The commands below write to these by reference when flush runs, so both have to live until
    // then.
    Viewport inside, outside;
    target->begin();
    renderer()->addCommand(CustomCommand{0, [&] {
                                             view->resetStandardViewport();
                                             inside = viewport();
                                         }});
    target->end();
    renderer()->addCommand(CustomCommand{0, [&] {
                                             view->resetStandardViewport();
                                             outside = viewport();
                                         }});
    renderer()->flush();
    EXPECT_EQ(inside, (Viewport{0, 0, 8, 4}));
    EXPECT_EQ(outside, (Viewport{0, 0, 32, 32}));
}

TEST_F(RenderTextureTest, ReadsIntoAnImageOfItsSizeOnly) {
    RefPtr<RenderTexture> target(RenderTexture::create(4, 2));
    target->clear(1, 0, 0, 1);
    renderer()->flush();
    RefPtr<Image> image = testing::solidImage(4, 2, kClear);
    ASSERT_TRUE(target->readImage(image.get()));
    EXPECT_EQ(pixelAt(*image, 3, 1), kRed);
    // 2 x 4 holds as many pixels as 4 x 2, so a check of the byte count alone would let it
    // through.
    RefPtr<Image> wrong = testing::solidImage(2, 4, kClear);
    EXPECT_FALSE(target->readImage(wrong.get()));
    EXPECT_TRUE(_harness.logContains("readImage needs an RGBA image of 4 x 2"));
}

TEST_F(RenderTextureTest, ReplacedPicturesStayDrawable) {
    RefPtr<RenderTexture> target(RenderTexture::create(4, 4));
    ASSERT_TRUE(target->replaceWithImage(testing::solidImage(4, 4, kBlue).get()));
    EXPECT_EQ(pixelAt(*target->newImage(), 0, 0), kBlue);
    // The new framebuffer holds the new texture: drawing still lands.
    target->begin();
    // begin without a clear keeps the picture, so the right half stays blue. The red strip has the
    // full height, which makes the row order irrelevant here.
    solid(kRed, 0, 0, 2, 4)->visit();
    target->end();
    renderer()->flush();
    RefPtr<Image> picture = target->newImage();
    EXPECT_EQ(pixelAt(*picture, 0, 0), kRed);
    EXPECT_EQ(pixelAt(*picture, 3, 0), kBlue);
    EXPECT_FALSE(target->replaceWithImage(testing::solidImage(2, 2, kBlue).get()));
}

TEST_F(RenderTextureTest, SavesUprightPngAndJpegFiles) {
    RefPtr<RenderTexture> target(RenderTexture::create(16, 16));
    target->beginWithClear(0, 0, 1, 1);
    solid(kRed, 0, 8, 16, 8)->visit();
    target->end();
    // No flush comes before saving, so saveToFile has to bring in the queued drawing itself. JPEG
    // is lossy, hence the tolerance of 6 below.
    for (const char* name : {"shot.png", "shot.jpg"}) {
        ASSERT_TRUE(target->saveToFile(name)) << name;
        RefPtr<Image> loaded = Image::make();
        ASSERT_TRUE(loaded->initWithImageFile(FileUtils::getInstance().getWritablePath() + name)) << name;
        EXPECT_TRUE(testing::pixelNear(*loaded, 8, 2, kRed, 6)) << name;  // the top half
        EXPECT_TRUE(testing::pixelNear(*loaded, 8, 13, kBlue, 6)) << name;
    }
}

TEST_F(RenderTextureTest, RefusesAnEmptySize) {
    EXPECT_EQ(RenderTexture::create(0, 4), nullptr);
    EXPECT_TRUE(_harness.logContains("render texture: bad size 0 x 4"));
}

}  // namespace
}  // namespace engine
