#include <gtest/gtest.h>

#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "game/m_utils.h"
#include "game_scene_test_support.h"

namespace {

using gametest::GameSceneTest;

class PixelTest : public GameSceneTest {
  protected:
    // A sprite of the picture with its bottom-left corner on the world origin.
    engine::Sprite* spriteOf(const std::string& path) {
        engine::Sprite* sprite = engine::Sprite::create(path);
        EXPECT_NE(sprite, nullptr) << path;
        sprite->setAnchorPoint(engine::Vec2(0, 0));
        sprite->setPosition(0, 0);
        scene->addChild(sprite);
        return sprite;
    }
};

// Node y runs up from the picture's bottom row: the points on the bottom and top edges
// read the first and last rows, never one past them.
TEST_F(PixelTest, ATouchHitsOnlyOpaquePixelsAndTheEdgeRowsAreTheRightOnes) {
    engine::Sprite* sprite = spriteOf(writePicture("edges.png", {
                                                                    "#....#",
                                                                    "......",
                                                                    "..+-..",
                                                                    "#.....",
                                                                }));
    struct Case {
        float x, y;
        bool hit;
    };
    const Case cases[] = {
        {0, 0, true},                              // bottom-left pixel, on the bottom edge
        {0.5f, 0.99f, true},                       // still the bottom row
        {5.5f, 0.5f, false},                       // bottom-right is clear
        {5.5f, 3.99f, true},                       // top-right, just under the top edge
        {0.5f, 3.5f, true},   {2.5f, 1.5f, true},  // alpha 51 is opaque
        {3.5f, 1.5f, false},                       // alpha 50 is not
        {-0.5f, 0.5f, false},                      // outside the sprite
        {6, 0.5f, false},     {0.5f, 4, false},   {0.5f, -0.01f, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MUtils::isTouchInPixel(sprite, engine::Vec2(c.x, c.y)), c.hit) << c.x << ", " << c.y;
    EXPECT_FALSE(MUtils::isTouchInPixel(nullptr, engine::Vec2(0, 0)));
}

TEST_F(PixelTest, ThePictureIsDecodedOnceForARunOnOneSpriteShowingOnePicture) {
    std::string first = writePicture("a.png", {"##", "##"});
    std::string second = writePicture("b.png", {"..", ".."});
    engine::Sprite* a = spriteOf(first);
    engine::Sprite* b = spriteOf(first);

    MUtils::isTouchInPixel(a, engine::Vec2(1, 1));
    MUtils::isTouchInPixel(a, engine::Vec2(0.5f, 0.5f));
    EXPECT_EQ(MUtils::s_pixelDecodeCount, 1);

    MUtils::isTouchInPixel(b, engine::Vec2(1, 1));
    MUtils::isTouchInPixel(a, engine::Vec2(1, 1));
    EXPECT_EQ(MUtils::s_pixelDecodeCount, 3) << "alternating sprites decode each time";

    // The same sprite showing another picture reads that picture.
    ASSERT_TRUE(a->setTexture(second));
    EXPECT_FALSE(MUtils::isTouchInPixel(a, engine::Vec2(1, 1)));
    EXPECT_EQ(MUtils::s_pixelDecodeCount, 4);

    // A sprite gone and a new one in its place miss the cache.
    a->removeFromParent();
    engine::Sprite* c = spriteOf(second);
    EXPECT_FALSE(MUtils::isTouchInPixel(c, engine::Vec2(1, 1)));
    EXPECT_EQ(MUtils::s_pixelDecodeCount, 5);
}

TEST_F(PixelTest, APointInsideASpriteNeedsAnOpaqueNeighbourAtTheGivenDistance) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        engine::Vec2 point;
        int dx, dy;
        bool inside;
    };
    const Case cases[] = {
        {"all opaque", {"#####", "#####", "#####", "#####", "#####"}, {2, 2}, 1, 1, true},
        {"a lone pixel", {".....", ".....", "..#..", ".....", "....."}, {2, 2}, 1, 1, false},
        {"a neighbour on the left", {".....", ".....", ".##..", ".....", "....."}, {2, 2}, 1, 1, true},
        {"a neighbour below", {".....", ".....", "..#..", "..#..", "....."}, {2, 2}, 1, 1, true},
        {"clear under the point", {"#####", "#####", "##.##", "#####", "#####"}, {2, 2}, 1, 1, false},
        {"too near the edge", {"#####", "#####", "#####", "#####", "#####"}, {1, 2}, 1, 1, false},
        {"the bottom row with dy 0", {".....", ".....", ".....", ".....", ".###."}, {2, 0.5f}, 1, 0, false},
        {"the row above the bottom with dy 0",
         {".....", ".....", ".....", ".###.", "....."},
         {2, 1.5f},
         1,
         0,
         true},
        {"outside", {"#####", "#####", "#####", "#####", "#####"}, {7, 2}, 1, 1, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Sprite* sprite = spriteOf(writePicture("in" + std::to_string(n++) + ".png", c.rows));
        EXPECT_EQ(MUtils::isSpriteInSpriteByPixel(c.point, sprite, c.dx, c.dy), c.inside);
    }
}

TEST_F(PixelTest, OutlinePointsAreSampledEveryTwoPixelsAndThinnedToTenApart) {
    engine::Sprite* strip = spriteOf(writePicture("strip.png", {std::string(24, '#')}));
    std::vector<engine::Vec2> expected{{0, 1}, {10, 1}, {20, 1}};
    EXPECT_EQ(MUtils::getSpritePixelPoints(strip), expected);
    EXPECT_TRUE(harness.logContains("[1] outlinePoints.size() = [12]"));
    EXPECT_TRUE(harness.logContains("[2] outlinePoints.size() = [3]"));

    // Only even rows and columns are looked at; y counts up from the bottom.
    engine::Sprite* odd = spriteOf(writePicture("odd.png", {".#.", "...", "#.."}));
    expected = {{0, 1}};
    EXPECT_EQ(MUtils::getSpritePixelPoints(odd), expected);

    engine::Sprite* clear = spriteOf(writePicture("clear.png", {"...", "..."}));
    EXPECT_TRUE(MUtils::getSpritePixelPoints(clear).empty());
}

}  // namespace
