// ZXSprite: lazy, immediate and background loading, the placeholder, suffix swaps, the
// protected node, grey mode, press looks and clones; pictures read back from GL.
#include "toolkit/nodes/zx_sprite.h"

#include <filesystem>

#include "engine/platform/file_utils.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture_cache.h"
#include "nodes_test_support.h"

namespace {

using engine::Color4B;
using engine::Size;
using engine::Vec2;
using nodes_test::NodesTest;
using nodes_test::PixelTest;

// A suffix goes in front of the extension, so "_s" turns red.png into red_s.png. The suffix tests
// depend on the variants being named this way.
const char* const kRed = "fixtures/nodes/red.png";
const char* const kBlue = "fixtures/nodes/red_s.png";   // the pressed variant of kRed
const char* const kGreen = "fixtures/nodes/red_d.png";  // the disabled variant of kRed
const char* const kYellow = "fixtures/nodes/yellow.png";
const Size kRedSize(40, 40);
// It differs from kRedSize, so the content size alone tells whether a sprite shows its placeholder
// or the red picture.
const Size kPlaceholderSize(8, 8);

const Color4B kOpaqueRed(255, 0, 0, 255);
const Color4B kOpaqueBlue(0, 0, 255, 255);
const Color4B kOpaqueGreen(0, 255, 0, 255);
const Color4B kOpaqueYellow(255, 255, 0, 255);

// These tests judge a sprite by its content size, file name, loaded flag and texture, without
// drawing. The texture and frame caches are singletons, so a test that reuses a path or a frame
// name has to mind what is already cached.
class SpriteTest : public NodesTest {
  protected:
    // Runs the engine's image-loading thread dry and lets the GL thread finish every request.
    void finishBackgroundLoads() {
        engine::TextureCache& cache = engine::TextureCache::getInstance();
        // Each pass waits for the loading thread and then steps a frame, in which the finished
        // pictures reach their sprites. The limit of 10 keeps a request that never ends from
        // hanging the run.
        for (int frame = 0; frame < 10 && cache.getPendingRequestCount() > 0; ++frame) {
            cache.waitForLoadingThread();
            harness.step();
        }
        // A failed ASSERT leaves only this helper, so the calling test still goes on to its own
        // checks.
        ASSERT_EQ(cache.getPendingRequestCount(), 0u);
    }
};

// ---- creation and loading

TEST_F(SpriteTest, CreatorsGiveNullForWhatTheEngineCannotFind) {
    EXPECT_EQ(ZXSprite::create("fixtures/nodes/missing.png"), nullptr);
    EXPECT_EQ(ZXSprite::createWithSpriteFrameName("no-such-frame"), nullptr);
    // An explicit null frame is refused, whereas the call without an argument, used further down,
    // makes an empty sprite that can load a frame later.
    EXPECT_EQ(ZXSprite::createWithSpriteFrame(nullptr), nullptr);
    ZXSprite* sprite = ZXSprite::create(kRed);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), kRedSize);
    EXPECT_EQ(sprite->getSpriteFileName(), kRed);
    EXPECT_TRUE(sprite->isSpriteLoaded());
}

TEST_F(SpriteTest, ALazySpriteShowsThePlaceholderUntilItIsLoaded) {
    // Only the name is stored here, and no request is made until loadSpriteTexture is called.
    ZXSprite* sprite = ZXSprite::spriteWithoutLoad(kRed);
    ASSERT_NE(sprite, nullptr);
    EXPECT_FALSE(sprite->isSpriteLoaded());
    EXPECT_EQ(sprite->getContentSize(), kPlaceholderSize);
    sprite->loadSpriteTexture(false);
    EXPECT_TRUE(sprite->isSpriteLoaded());
    EXPECT_EQ(sprite->getContentSize(), kRedSize);
}

TEST_F(SpriteTest, TwoBackgroundLoadsInARowIssueOneRequest) {
    ZXSprite* sprite = ZXSprite::spriteWithoutLoad(kRed);
    scene->addChild(sprite);
    sprite->loadSpriteTexture(true);
    EXPECT_TRUE(sprite->isSpriteLoaded()) << "marked as soon as the request is made";
    // The second call must see the flag set by the first and do nothing, or two requests would be
    // pending.
    sprite->loadSpriteTexture(true);
    EXPECT_EQ(engine::TextureCache::getInstance().getPendingRequestCount(), 1u);
    // The flag is already true while the placeholder still shows, so isSpriteLoaded() must not be
    // read as proof that the picture has arrived.
    EXPECT_EQ(sprite->getContentSize(), kPlaceholderSize);
    finishBackgroundLoads();
    EXPECT_EQ(sprite->getContentSize(), kRedSize);
}

TEST_F(SpriteTest, AMissingPictureKeepsThePlaceholderLogsAndIsRetriedLater) {
    std::string path = harness.writableFolder() + "late.png";
    // Both modes run over the same path, so the end of each pass has to restore the starting
    // state: no file on disk and no texture in the cache.
    for (bool async : {false, true}) {
        SCOPED_TRACE(async ? "background" : "immediate");
        // Without this, the message of the first pass would satisfy the log check of the second.
        engine::testing::clearCapturedLog();
        ZXSprite* sprite = ZXSprite::spriteWithoutLoad(path);
        scene->addChild(sprite);
        sprite->loadSpriteTexture(async);
        EXPECT_EQ(engine::TextureCache::getInstance().getPendingRequestCount(), 0u)
            << "a missing file fails during the call";
        EXPECT_EQ(sprite->getContentSize(), kPlaceholderSize);
        // The flag falls back to false after the failure, in the background mode too, so that the
        // next load is a real attempt and is not skipped as already done.
        EXPECT_FALSE(sprite->isSpriteLoaded());
        EXPECT_TRUE(harness.logContains("late.png"));

        // The red picture appears under the missing name, so a successful retry shows as a size of
        // 40 x 40.
        std::filesystem::copy_file(engine::FileUtils::getInstance().fullPathForFilename(kRed), path,
                                   std::filesystem::copy_options::overwrite_existing);
        sprite->loadSpriteTexture(async);
        // After an immediate load nothing is pending, and the helper returns without a single
        // step.
        finishBackgroundLoads();
        EXPECT_TRUE(sprite->isSpriteLoaded());
        EXPECT_EQ(sprite->getContentSize(), kRedSize);
        std::filesystem::remove(path);
        // A texture still cached under this path could answer the next pass although the file is
        // gone.
        engine::TextureCache::getInstance().removeAllTextures();
    }
}

// A layout's sprite gets its picture through an init on an empty sprite.
TEST_F(SpriteTest, AnInitWhosePictureIsMissingShowsThePlaceholderAndIsRetriedLater) {
    std::string path = harness.writableFolder() + "late.png";
    ZXSprite* sprite = ZXSprite::create();
    scene->addChild(sprite);
    // A false result does not make the sprite useless: it keeps the path and shows the
    // placeholder, so a later load without a name can try again.
    EXPECT_FALSE(sprite->initWithFile(path, true));
    EXPECT_EQ(sprite->getContentSize(), kPlaceholderSize);
    EXPECT_FALSE(sprite->isSpriteLoaded());
    EXPECT_EQ(sprite->getSpriteFileName(), path);
    EXPECT_TRUE(harness.logContains("late.png"));

    std::filesystem::copy_file(engine::FileUtils::getInstance().fullPathForFilename(kRed), path,
                               std::filesystem::copy_options::overwrite_existing);
    sprite->loadSpriteTexture(false);
    EXPECT_TRUE(sprite->isSpriteLoaded());
    EXPECT_EQ(sprite->getContentSize(), kRedSize);
    std::filesystem::remove(path);

    ZXSprite* framed = ZXSprite::create();
    scene->addChild(framed);
    // The sprite remembers that its name means a frame and not a file, so the later load looks in
    // the frame cache.
    EXPECT_FALSE(framed->initWithSpriteFrameName("late.frame"));
    EXPECT_EQ(framed->getContentSize(), kPlaceholderSize);
    EXPECT_FALSE(framed->isSpriteLoaded());
    EXPECT_TRUE(framed->isFromSpriteFrame());
    // The frame is registered only after the init has failed. Its 20 x 10 rectangle becomes the
    // content size once the retry finds it.
    engine::SpriteFrameCache::getInstance().addSpriteFrame(
        engine::SpriteFrame::create("fixtures/nodes/quads.png", engine::Rect(0, 0, 20, 10)), "late.frame");
    framed->loadSpriteTexture(false);
    EXPECT_TRUE(framed->isSpriteLoaded());
    EXPECT_EQ(framed->getContentSize(), Size(20, 10));
}

TEST_F(SpriteTest, AFailedInitKeepsAPictureThatIsAlreadyThere) {
    ZXSprite* sprite = ZXSprite::create(kRed);
    EXPECT_FALSE(sprite->initWithFile("fixtures/nodes/missing.png", true));
    EXPECT_EQ(sprite->getContentSize(), kRedSize);
    // The flag speaks for the missing file, not for what is on screen. A sprite can therefore
    // report not loaded and still show an earlier picture.
    EXPECT_FALSE(sprite->isSpriteLoaded());
}

TEST_F(SpriteTest, ASpriteRemovedWhileItsPictureLoadsLivesUntilTheAnswer) {
    ZXSprite* sprite = ZXSprite::spriteWithoutLoad(kRed);
    // A weak reference does not keep the sprite alive, so it can tell when the last owner lets go.
    engine::WeakRef<ZXSprite> weak(sprite);
    scene->addChild(sprite);
    harness.step();
    sprite->loadSpriteTexture(true);
    sprite->removeFromParent();
    // Removal ends the scene's hold and the drain ends that of the release pool, which leaves the
    // pending load as the only owner.
    engine::ReleasePool::instance().drain();
    ASSERT_TRUE(weak) << "held for the pending load";
    engine::TextureCache::getInstance().waitForLoadingThread();
    // The answer is delivered in this step. The load then lets go of the sprite, and the sprite
    // dies.
    harness.step();
    EXPECT_FALSE(weak);
}

TEST_F(SpriteTest, ASpriteOfAFrameNameLoadsThroughTheFrameCache) {
    engine::SpriteFrameCache::getInstance().addSpriteFrame(
        engine::SpriteFrame::create("fixtures/nodes/quads.png", engine::Rect(0, 0, 20, 10)), "quad.frame");
    ZXSprite* named = ZXSprite::createWithSpriteFrameName("quad.frame");
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->getSpriteFileName(), "quad.frame");
    EXPECT_TRUE(named->isFromSpriteFrame());
    EXPECT_EQ(named->getContentSize(), Size(20, 10));

    ZXSprite* later = ZXSprite::createWithSpriteFrame();
    later->setAnchorPoint(Vec2(1, 1));
    // The first of the two loads fails, which also checks that a failed load neither blocks the
    // next one nor moves the anchor.
    later->loadSpriteTexture("no.such.frame", false, true);
    EXPECT_FALSE(later->isSpriteLoaded()) << "an unknown frame is no load";
    // The background is asked for here, but no step or wait follows before the size is checked.
    later->loadSpriteTexture("quad.frame", true, true);
    EXPECT_TRUE(later->isSpriteLoaded());
    EXPECT_EQ(later->getContentSize(), Size(20, 10)) << "frames load at once";
    EXPECT_EQ(later->getAnchorPoint(), Vec2(1, 1));
}

TEST_F(SpriteTest, ReloadingKeepsTheLookWhileUnloadingKeepsOnlyTheAnchor) {
    ZXSprite* sprite = ZXSprite::spriteWithoutLoad(kRed);
    // The look is set while the placeholder shows, because the load changes the picture underneath
    // and must leave these four settings as they were.
    sprite->setAnchorPoint(Vec2(0, 1));
    sprite->setColor(engine::Color3B::GREEN);
    sprite->setOpacity(100);
    sprite->setFlippedX(true);
    sprite->loadSpriteTexture(false);
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0, 1));
    EXPECT_EQ(sprite->getColor(), engine::Color3B::GREEN);
    EXPECT_EQ(sprite->getOpacity(), 100);
    EXPECT_TRUE(sprite->isFlippedX());

    sprite->unloadSpriteTexture();
    EXPECT_FALSE(sprite->isSpriteLoaded());
    EXPECT_EQ(sprite->getContentSize(), kPlaceholderSize);
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0, 1));
    // The flip set above is lost with the picture, so a caller who unloads has to set it again
    // after the next load.
    EXPECT_FALSE(sprite->isFlippedX());
    EXPECT_EQ(sprite->getSpriteFileName(), kRed) << "a later load brings the picture back";
}

// ---- suffix swaps

TEST_F(SpriteTest, SuffixSwapsLoadTheVariantAndAMissingVariantKeepsThePicture) {
    ZXSprite* sprite = ZXSprite::create(kRed);
    sprite->loadSpriteTextureAddSuffix("_s", "", false);
    EXPECT_EQ(sprite->getSpriteFileName(), kBlue);
    engine::Texture2D* blue = sprite->getTexture();
    // A changed name alone would not prove a swap, so the texture is compared with the one the
    // cache holds for the variant.
    EXPECT_EQ(blue, engine::TextureCache::getInstance().getTextureForKey(kBlue));

    // Adding the suffix twice must not lead to red_s_s.png.
    sprite->loadSpriteTextureAddSuffix("_s", "", false);
    EXPECT_EQ(sprite->getSpriteFileName(), kBlue) << "the suffix is already in the name";
    sprite->loadSpriteTextureRemoveSuffix("_s", false);
    EXPECT_EQ(sprite->getSpriteFileName(), kRed);

    // The texture is noted after the swap back to red, so an equal pointer below means that the
    // failed swap did not touch the picture.
    engine::Texture2D* red = sprite->getTexture();
    sprite->loadSpriteTextureAddSuffix("_x", "", false);
    EXPECT_EQ(sprite->getTexture(), red) << "no red_x.png: the picture stays";
    EXPECT_TRUE(harness.logContains("red_x.png"));
    // Taking the suffix off has to work after a failed swap as well, since a press on a sprite
    // without a pressed variant ends the same way.
    sprite->loadSpriteTextureRemoveSuffix("_x", false);
    EXPECT_EQ(sprite->getSpriteFileName(), kRed);
    EXPECT_TRUE(sprite->isSpriteLoaded());
}

TEST_F(SpriteTest, ASuffixSwapOnASpriteWithoutAFileNameDoesNothing) {
    ZXSprite* sprite = ZXSprite::create();
    // With no name there is nothing to add a suffix to, and the name must stay empty rather than
    // become the bare suffix.
    sprite->loadSpriteTextureAddSuffix("_s", "", false);
    EXPECT_EQ(sprite->getSpriteFileName(), "");
    // An empty sprite counts as loaded, because it has no picture to wait for.
    EXPECT_TRUE(sprite->isSpriteLoaded());
}

TEST_F(SpriteTest, TheDisabledLookSwapsPicturesWithTheEnabledState) {
    ZXSprite* sprite = ZXSprite::create(kRed);
    // A suffix can be undone by taking it off the name: red.png becomes red_d.png when disabled
    // and red.png again when enabled.
    sprite->setDisabledSpriteSuffix("_d");
    sprite->setEnabled(false);
    EXPECT_EQ(sprite->getSpriteFileName(), kGreen);
    sprite->setEnabled(true);
    EXPECT_EQ(sprite->getSpriteFileName(), kRed);

    ZXSprite* whole = ZXSprite::create(kRed);
    // A whole file name, unlike a suffix, holds no trace of the normal picture, so the way back
    // has to be given separately with setNormalFileName.
    whole->setDisabledFileName(kYellow);
    whole->setEnabled(false);
    EXPECT_EQ(whole->getContentSize(), Size(20, 30));
    whole->setEnabled(true);
    EXPECT_EQ(whole->getContentSize(), Size(20, 30)) << "no normal file name: the disabled picture stays";
    whole->setNormalFileName(kRed);
    // The sprite is already enabled at this point. The call must apply the look again all the
    // same, since setting the name does not reload anything that is checked here.
    whole->setEnabled(true);
    EXPECT_EQ(whole->getContentSize(), kRedSize);
}

TEST_F(SpriteTest, DisablingALayerReachesTheLookOfEverySpriteBelow) {
    ZXLayer* layer = layerAt(engine::Rect(0, 0, 100, 100));
    ZXSprite* sprite = ZXSprite::create(kRed);
    sprite->setDisabledSpriteSuffix("_d");
    layer->addChild(sprite);
    // The second argument passes the state down the tree. The sprite's own setEnabled is not
    // called by the test, yet its picture must change.
    layer->setEnabled(false, true);
    EXPECT_EQ(sprite->getSpriteFileName(), kGreen);
}

// ---- pixels

class SpritePixelTest : public PixelTest {};

TEST_F(SpritePixelTest, TheProtectedNodeLiesBetweenThePictureAndTheChildrenAbove) {
    ZXSprite* sprite = ZXSprite::create(kYellow);  // 20 x 30 over (90..110, 85..115)
    sprite->setPosition(100, 100);
    scene->addChild(sprite);
    auto* below = engine::Sprite::create(kRed);  // 40 x 40 under everything
    // Child positions count from the sprite's bottom-left corner, so (10, 15) is the middle of the
    // 20 x 30 picture. All the nested sprites share the screen point (100, 100).
    below->setPosition(10, 15);
    sprite->addChild(below, -1);
    auto* inProtected = engine::Sprite::create(kBlue);  // 10 x 10
    inProtected->setScale(0.25f);
    inProtected->setPosition(10, 15);
    // The protected node uses the same coordinates as the sprite's children. It draws after the
    // picture but before the child at order 0.
    sprite->getProtectedNode()->addChild(inProtected);
    auto* above = engine::Sprite::create(kGreen);  // 4 x 4
    above->setScale(0.1f);
    above->setPosition(10, 15);
    sprite->addChild(above, 0);
    EXPECT_EQ(sprite->getChildrenCount(), 2u) << "the protected node is not a child";

    draw();
    // Each point lies in one more layer than the last. The widths 40, 20, 10 and 4 start at x =
    // 80, 90, 95 and 98, so 85 meets only red, 92 adds yellow, 96 blue and 100 green.
    EXPECT_TRUE(near(85, 100, kOpaqueRed));
    EXPECT_TRUE(near(92, 100, kOpaqueYellow));
    EXPECT_TRUE(near(96, 100, kOpaqueBlue));
    EXPECT_TRUE(near(100, 100, kOpaqueGreen));
}

TEST_F(SpritePixelTest, GreyModeDrawsTheSpriteAndItsPlainSpritesInGrey) {
    ZXSprite* sprite = ZXSprite::create(kRed);
    sprite->setPosition(60, 100);
    scene->addChild(sprite);
    auto* child = engine::Sprite::create(kBlue);
    // The parent's corner is at (40, 80), which puts the child's middle at (140, 100), clear of
    // the parent's 40 to 80.
    child->setPosition(100, 20);
    sprite->addChild(child);

    // The second argument carries the grey down to plain engine sprites, which have no grey mode
    // of the toolkit's own.
    sprite->setGrayEnabled(true, true);
    draw();
    EXPECT_TRUE(near(60, 100, Color4B(76, 76, 76, 255)));
    // Blue weighs 0.114 in the grey formula, and 0.114 x 255 is about 29, against 76 for the red
    // parent.
    EXPECT_TRUE(near(140, 100, Color4B(29, 29, 29, 255)));

    sprite->setGrayEnabled(false, true);
    draw();
    EXPECT_TRUE(near(60, 100, kOpaqueRed));
    EXPECT_TRUE(near(140, 100, kOpaqueBlue));
}

TEST_F(SpritePixelTest, PressLooksShowWhileTheFingerIsDown) {
    ZXSprite* tinted = ZXSprite::create(kRed);
    tinted->setPosition(50, 100);
    tinted->setOnClick([](engine::Node*, ZXTouchEvent*) {});
    scene->addChild(tinted);
    ZXSprite* swapped = ZXSprite::create(kRed);
    swapped->setPosition(150, 100);
    swapped->setOnClick([](engine::Node*, ZXTouchEvent*) {});
    swapped->noClickMoveEffect();
    swapped->setSelectedSpriteSuffix("_s");
    scene->addChild(swapped);

    harness.touchDown(0, Vec2(50, 100));
    draw();
    // Grey (166) times red at opacity 200, over black.
    EXPECT_TRUE(near(50, 100, Color4B(130, 0, 0, 255)));
    // The first finger is lifted before the second goes down, so a single draw shows one sprite
    // restored and the other pressed.
    harness.touchUp(0, Vec2(50, 100));
    harness.touchDown(1, Vec2(150, 100));
    draw();
    EXPECT_TRUE(near(50, 100, kOpaqueRed));
    EXPECT_TRUE(near(150, 100, kOpaqueBlue));
    harness.touchUp(1, Vec2(150, 100));
    draw();
    EXPECT_TRUE(near(150, 100, kOpaqueRed));
}

TEST_F(SpritePixelTest, PixelsKeptStraightDrawLikePremultipliedOnes) {
    // The second argument decides whether the colours are multiplied by alpha while loading, and
    // the sprite has to choose a blend that fits.
    ZXSprite* straight = ZXSprite::create("fixtures/nodes/half.png", false);
    ASSERT_NE(straight, nullptr);
    EXPECT_FALSE(straight->getTexture()->hasPremultipliedAlpha());
    straight->setPosition(50, 100);
    scene->addChild(straight);
    // The cache would otherwise hand the straight texture to the second sprite as well. The first
    // sprite holds its own reference and can still be drawn.
    engine::TextureCache::getInstance().removeAllTextures();
    ZXSprite* premultiplied = ZXSprite::create("fixtures/nodes/half.png", true);
    EXPECT_TRUE(premultiplied->getTexture()->hasPremultipliedAlpha());
    premultiplied->setPosition(150, 100);
    scene->addChild(premultiplied);
    draw();
    // Straight pixels drawn with the premultiplied blend would come out white. The screen's
    // own alpha differs with the blend and is not what shows.
    for (float x : {50.0f, 150.0f}) {
        SCOPED_TRACE(x);
        // The alpha read back is used as the expected alpha too, so that only the colours are
        // compared.
        Color4B drawn = at(x, 100);
        EXPECT_TRUE(near(x, 100, Color4B(128, 128, 128, drawn.a)));
    }
}

TEST_F(SpritePixelTest, ACloneOfAPartOfASheetShowsThatPart) {
    ZXSprite* source = ZXSprite::create("fixtures/nodes/quads.png");
    // Only this 20 x 20 part of the sheet shows. A clone rebuilt from the file name alone would
    // show the whole sheet, so the rectangle must be copied as well.
    source->setTextureRect(engine::Rect(20, 0, 20, 20));
    source->setPosition(50, 100);
    source->setUserTag(4);
    scene->addChild(source);
    ZXBase* copy = source->clone(false, false);
    ASSERT_NE(copy, nullptr);
    auto* node = static_cast<ZXSprite*>(copy->nodeInstance());
    EXPECT_EQ(node->getContentSize(), Size(20, 20));
    EXPECT_EQ(node->getSpriteFileName(), "fixtures/nodes/quads.png");
    EXPECT_EQ(copy->getUserTag(), 4);
    node->setPosition(150, 100);
    scene->addChild(node);
    draw();
    Color4B original = at(50, 100);
    // The test does not fix which colour the part has, only that it is one of the four pure ones,
    // and then holds the clone to the same.
    EXPECT_TRUE(original == kOpaqueRed || original == kOpaqueGreen || original == kOpaqueBlue ||
                original == kOpaqueYellow);
    EXPECT_EQ(at(150, 100), original);
    // The clone covers 140 to 160, so 141 is just inside its left edge, where a whole sheet
    // squeezed into that space could show another colour.
    EXPECT_EQ(at(141, 100), original) << "the whole clone shows the one quadrant";
}

TEST_F(SpritePixelTest, AClonedTreeCopiesPlainSpritesWhenAsked) {
    ZXSprite* source = ZXSprite::create(kRed);
    source->setPosition(50, 100);
    scene->addChild(source);
    auto* plain = engine::Sprite::create(kBlue);
    plain->setScale(0.25f);
    plain->setPosition(20, 20);
    source->addChild(plain);

    // With a false second argument the clone has no children, even though the source has one.
    ZXBase* bare = source->clone(false, false);
    EXPECT_EQ(bare->nodeInstance()->getChildrenCount(), 0u);
    ZXBase* full = source->clone(false, true);
    ASSERT_EQ(full->nodeInstance()->getChildrenCount(), 1u);
    full->nodeInstance()->setPosition(150, 100);
    scene->addChild(full->nodeInstance());
    draw();
    // The copied child is 40 x 0.25 = 10 pixels wide and covers 145 to 155. The point at 135 lies
    // outside it but inside the clone's 130 to 170, so the red picture shows there.
    EXPECT_TRUE(near(150, 100, kOpaqueBlue));
    EXPECT_TRUE(near(135, 100, kOpaqueRed));
}

TEST_F(SpritePixelTest, ASpriteIsHitOverItsPictureWhateverItsAnchor) {
    ZXSprite* sprite = ZXSprite::create(kRed);
    sprite->setPosition(100, 100);
    int clicks = 0;
    sprite->setOnClick([&](engine::Node*, ZXTouchEvent*) { ++clicks; });
    scene->addChild(sprite);
    // The sprite is centred on its position and covers 80 to 120. This tap lands one pixel inside
    // the top-left corner, the next one a pixel beyond the right edge.
    harness.tap(Vec2(81, 119));
    // Time moves on between the taps, so the second is judged by its place and not by how soon it
    // follows the first.
    harness.advanceClock(1000);
    harness.tap(Vec2(121, 100));
    EXPECT_EQ(clicks, 1);
}

}  // namespace
