/*
 * Checks how NineSliceSprite cuts a picture into a stretched grid, both through its vertices and
 * through pixels of a rendered frame. The fixture supplies a texture whose red border and white
 * centre make each cut visible as a colour change. add() places a sprite at the scene origin, so
 * the probed coordinates equal positions inside the sprite. The setters must run before frame(),
 * which draws the scene as it stands and returns the picture.
 */
#include "engine/render/nine_slice_sprite.h"

#include <gtest/gtest.h>

#include "engine/scene/scene.h"
#include "render_test_util.h"

namespace engine {
namespace {

using test::worldPixel;

const Color4B kRed(255, 0, 0, 255), kWhite(255, 255, 255, 255), kBlack(0, 0, 0, 255);

class NineSlice : public test::PixelSceneTest {
  protected:
    NineSlice() : PixelSceneTest(48, 32) {}
    void SetUp() override {
        PixelSceneTest::SetUp();
        // 12 x 12: a red border 4 texels wide around a white centre.
        std::vector<Color4B> pixels;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                pixels.push_back(x < 4 || x >= 8 || y < 4 || y >= 8 ? kRed : kWhite);
        _texture = Texture2D::createWithImage(testing::imageOf(12, 12, pixels, true).get());
        // The probes compare exact colours right beside the cuts, where filtering would mix red
        // with white.
        _texture->setAliasTexParameters();
    }

    // Insets of 4 match the border's width, so the cuts fall where red meets white. The scene
    // holds the sprite; callers get a plain pointer.
    NineSliceSprite* add(const Size& size, const Rect& insets = Rect(4, 4, 4, 4)) {
        NineSliceSprite* sprite = NineSliceSprite::create();
        sprite->initWithTexture(_texture.get(), Rect(0, 0, 12, 12), false, insets);
        sprite->setAnchorPoint(Vec2(0, 0));
        sprite->setContentSize(size);
        _scene->addChild(sprite);
        return sprite;
    }

    RefPtr<Texture2D> _texture;
};

TEST_F(NineSlice, CornersKeepTheirSizeWhileTheCentreStretches) {
    NineSliceSprite* sprite = add(Size(40, 20));
    EXPECT_EQ(sprite->getOriginalSize(), Size(12, 12));
    RefPtr<Image> screen = frame();
    struct Probe {
        int x, y;
        Color4B expected;
    };
    // At 40 x 20 the centre spans x from 4 to 36 and y from 4 to 16. So 35 is still white and 36
    // red, 15 white and 16 red, and x = 41 lies outside the sprite.
    const Probe probes[] = {
        {1, 1, kRed},     {3, 10, kRed},  {4, 10, kWhite}, {35, 10, kWhite}, {36, 10, kRed},
        {20, 15, kWhite}, {20, 16, kRed}, {20, 3, kRed},   {41, 10, kBlack},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(worldPixel(*screen, p.x, p.y), p.expected) << p.x << ", " << p.y;
}

TEST_F(NineSlice, SwitchedOffItIsOneStretchedQuad) {
    // The whole picture is scaled by 36 / 12 = 3 across and 24 / 12 = 2 up, so its border becomes
    // 12 wide and 8 high.
    NineSliceSprite* sprite = add(Size(36, 24));
    sprite->setScale9Enabled(false);
    EXPECT_EQ(sprite->getVertices().size(), 4u);
    RefPtr<Image> screen = frame();
    EXPECT_EQ(worldPixel(*screen, 10, 12), kRed);  // the border is a third of the width now
    EXPECT_EQ(worldPixel(*screen, 13, 12), kWhite);
}

TEST_F(NineSlice, BordersShrinkInProportionWhenTheContentIsSmaller) {
    struct Case {
        Size content;
        float secondCutX, thirdCutX;
    };
    // Two borders of 4 need 8 units. A width of 6 scales each to 4 x 6 / 8 = 3, so both cuts meet
    // at 3; a width of 8 leaves a centre of zero width; a width of 20 puts the right cut at 20 - 4
    // = 16.
    const Case cases[] = {
        {Size(6, 12), 3, 3},
        {Size(8, 12), 4, 4},
        {Size(20, 12), 4, 16},
    };
    for (const Case& c : cases) {
        NineSliceSprite* sprite = add(c.content);
        const auto& v = sprite->getVertices();
        // Four cuts on each axis make 4 x 4 vertices, and the first four run left to right along
        // one row.
        ASSERT_EQ(v.size(), 16u);
        EXPECT_FLOAT_EQ(v[1].position.x, c.secondCutX) << c.content.width;
        EXPECT_FLOAT_EQ(v[2].position.x, c.thirdCutX) << c.content.width;
        EXPECT_FLOAT_EQ(v[3].position.x, c.content.width);
        // v refers into the sprite, so nothing may read it once the scene has let go.
        sprite->removeFromParent();
    }
}

TEST_F(NineSlice, GrayStateAndOpacity) {
    NineSliceSprite* sprite = add(Size(24, 24));
    sprite->setState(NineSliceSprite::State::GRAY);
    RefPtr<Image> screen = frame();
    // Gray uses the luminance weights: 0.299 x 255 is 76 for pure red, while white keeps its full
    // value.
    EXPECT_TRUE(test::near(worldPixel(*screen, 1, 1), Color4B(76, 76, 76, 255)));
    EXPECT_EQ(worldPixel(*screen, 12, 12), kWhite);

    sprite->setState(NineSliceSprite::State::NORMAL);
    sprite->setOpacity(128);
    screen = frame();
    // Half opacity over black halves the colour, yet the screen's alpha stays full: 128 plus the
    // 127 left of the background.
    EXPECT_TRUE(test::near(worldPixel(*screen, 1, 1), Color4B(128, 0, 0, 255)));
    EXPECT_TRUE(test::near(worldPixel(*screen, 12, 12), Color4B(128, 128, 128, 255)));
}

TEST_F(NineSlice, RotatedFramesAreSampledUpright) {
    // An 8 x 4 picture stored turned clockwise in a 4 x 8 texture.
    RefPtr<Texture2D> rotated = testing::solidTexture(4, 8, kRed);
    NineSliceSprite* sprite = NineSliceSprite::create();
    // The rectangle gives the upright size, 8 x 4, although the stored pixels take up 4 x 8.
    sprite->initWithTexture(rotated.get(), Rect(0, 0, 8, 4), true, Rect());
    sprite->setScale9Enabled(false);
    const auto& v = sprite->getVertices();  // bottom-left, bottom-right, top-left, top-right
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[2].texCoord.u, 1.0f);  // the picture's top-left is the stored top-right
    EXPECT_EQ(v[2].texCoord.v, 0.0f);
    EXPECT_EQ(v[0].texCoord.u, 0.0f);  // its bottom-left the stored top-left
    EXPECT_EQ(v[0].texCoord.v, 0.0f);
    EXPECT_EQ(v[3].texCoord.v, 1.0f);  // its top-right the stored bottom-right
}

// A missing file or frame name yields null rather than an empty sprite, so callers must check
// before use.
TEST_F(NineSlice, MissingPicturesGiveNull) {
    EXPECT_EQ(NineSliceSprite::create("nothing.png"), nullptr);
    EXPECT_EQ(NineSliceSprite::createWithSpriteFrameName("nothing"), nullptr);
    EXPECT_TRUE(_harness.logContains("no sprite frame named nothing"));
}

}  // namespace
}  // namespace engine
