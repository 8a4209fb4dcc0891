// ZXSpriteTile: a rectangle wider than the picture repeats it, read back from GL.
#include "toolkit/nodes/zx_sprite_tile.h"

#include "engine/render/texture2d.h"
#include "nodes_test_support.h"

namespace {

using engine::Color4B;
using engine::Rect;
using nodes_test::PixelTest;

// 16 x 8: the left half red, the right half blue.
const char* const kTile = "fixtures/sprites/tile.png";
const Color4B kRed(255, 0, 0, 255);
const Color4B kBlue(0, 0, 255, 255);

class SpriteTilePixelTest : public PixelTest {};

// The rectangle is 32 wide over a 16-wide picture, so its texture coordinates run past the edge
// and GL_REPEAT wraps them round to a second copy.
TEST_F(SpriteTilePixelTest, ARectangleTwiceThePicturesWidthShowsItTwiceSideBySide) {
    ZXSpriteTile* sprite = ZXSpriteTile::create(kTile, Rect(0, 0, 32, 8));
    ASSERT_NE(sprite, nullptr);
    sprite->setAnchorPoint(engine::Vec2());
    sprite->setPosition(50, 50);
    sprite->setScale(4);  // 128 x 32 on screen
    scene->addChild(sprite);
    draw();
    // Each half picture is 8 x 4 = 32 pixels wide on screen. The points are the middles of the
    // four strips from x = 50: 50 + 16 = 66, then 32 further each time.
    const float x[] = {66, 98, 130, 162};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(near(x[i], 66, i % 2 == 0 ? kRed : kBlue)) << "quarter " << i;
    EXPECT_EQ(sprite->getContentSize(), engine::Size(32, 8));
    const engine::Texture2D::TexParams& params = sprite->getTexture()->getTexParameters();
    EXPECT_EQ(params.wrapS, static_cast<GLenum>(GL_REPEAT));
    EXPECT_EQ(params.wrapT, static_cast<GLenum>(GL_REPEAT));
    EXPECT_EQ(params.magFilter, static_cast<GLenum>(GL_LINEAR));
}

TEST_F(SpriteTilePixelTest, ACloneRepeatsTooAndAMissingPictureGivesNull) {
    ZXSpriteTile* sprite = ZXSpriteTile::create(kTile, Rect(0, 0, 48, 8));
    // The cast gives null unless the clone is itself a tile, so a plain sprite clone would fail
    // the test.
    auto* copy = dynamic_cast<ZXSpriteTile*>(sprite->clone(false, false));
    ASSERT_NE(copy, nullptr);
    // A width of 48 is three pictures side by side, and the clone must keep it rather than fall
    // back to 16.
    EXPECT_EQ(copy->getTextureRect(), Rect(0, 0, 48, 8));
    EXPECT_EQ(ZXSpriteTile::create("fixtures/sprites/missing.png", Rect(0, 0, 8, 8)), nullptr);
}

}  // namespace
