/*
 * Renders sprites into a small off-screen frame and checks the pixels that come back, along with
 * the quads, blend modes, draw batches and log lines behind them. A fixture builds one four-colour
 * texture and an empty running scene; a test changes sprites, steps one frame and reads the screen
 * with y counted upwards. A derived fixture writes property-list sheets and pictures into a
 * temporary folder, from which the shared sprite frame cache loads them. Files must be written
 * before the load that names them, and sprite changes made before the frame is stepped.
 */
#include "engine/render/sprite.h"

#include <gtest/gtest.h>

#include "engine/platform/file_utils.h"
#include "engine/render/gl_program_cache.h"
#include "engine/render/gl_program_state.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/testing/log_capture.h"
#include "engine/testing/temp_folder.h"
#include "render_test_util.h"

namespace engine {
namespace {

using test::near;
using test::worldPixel;

const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255), kWhite(255, 255, 255, 255);
const Color4B kBlack(0, 0, 0, 255);

// 8 x 8, top-left red, top-right green, bottom-left blue, bottom-right white.
RefPtr<Image> quadrants() {
    // Rows are pushed from the top down, so index 0 is the top-left pixel. Four different opaque
    // colours make every flip, turn or shift of the picture visible in a single corner probe.
    std::vector<Color4B> pixels;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            pixels.push_back(y < 4 ? (x < 4 ? kRed : kGreen) : (x < 4 ? kBlue : kWhite));
    return testing::imageOf(8, 8, pixels, true);
}

class SpriteTest : public ::testing::Test {
  protected:
    // A 64 x 64 frame bounds the coordinates the tests may probe.
    SpriteTest() : _harness(test::pixelFrame(64, 64)) {}
    void SetUp() override {
        // Sprites and sheets are named relative to this content folder, while files are written
        // relative to its parent. That is why written names begin with "content/" and loaded names
        // do not.
        FileUtils::getInstance().setResourceRoot(_temp / "content");
        _scene = _harness.runEmptyScene();
        _texture = Texture2D::createWithImage(quadrants().get());
        // Nearest filtering keeps texels unblended at quadrant borders, which the exact colour
        // comparisons rely on.
        _texture->setAliasTexParameters();
    }

    // A sprite of the quadrant texture centred at (x, y), in the scene.
    Sprite* addSprite(float x, float y) {
        Sprite* sprite = Sprite::createWithTexture(_texture.get());
        sprite->setPosition(x, y);
        _scene->addChild(sprite);
        return sprite;
    }

    // Steps one frame and then reads the screen, so the image holds everything set on the scene up
    // to this call. A later change needs another call to show.
    RefPtr<Image> frame() {
        _harness.step();
        return _harness.readScreen();
    }

    // Returns what the folder's write gives back, which the file loading test compares with the
    // path recorded in the texture.
    std::string writeFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        return _temp.write(name, std::string(bytes.begin(), bytes.end()));
    }

    // Members are destroyed in reverse order: the texture reference is dropped first, then the
    // harness, and the folder last. Keep the texture declared after the harness so that it is
    // released while the harness still exists.
    testing::TempFolder _temp;
    testing::Harness _harness;
    // A plain pointer filled in by SetUp; the fixture never deletes it.
    Scene* _scene = nullptr;
    RefPtr<Texture2D> _texture;
};

TEST_F(SpriteTest, LandsCentredOnItsPositionTheRightWayUp) {
    addSprite(20, 30);  // covers x 16..24, y 26..34
    RefPtr<Image> screen = frame();
    // World y grows upwards, so 33 is the top row of the sprite and 26 the bottom one. The ranges
    // are half open: 8 pixels centred on 20 fill 16 to 23, and the probes at 15 and 24 fall just
    // outside.
    EXPECT_EQ(worldPixel(*screen, 16, 33), kRed);
    EXPECT_EQ(worldPixel(*screen, 23, 33), kGreen);
    EXPECT_EQ(worldPixel(*screen, 16, 26), kBlue);
    EXPECT_EQ(worldPixel(*screen, 23, 26), kWhite);
    EXPECT_EQ(worldPixel(*screen, 15, 30), kBlack);
    EXPECT_EQ(worldPixel(*screen, 24, 30), kBlack);
    EXPECT_EQ(worldPixel(*screen, 20, 34), kBlack);
    EXPECT_EQ(worldPixel(*screen, 20, 25), kBlack);
}

TEST_F(SpriteTest, ColourAndOpacityTintTheVerticesOverPremultipliedBlending) {
    struct Case {
        Color3B color;
        uint8_t opacity;
        Color4B onWhite;  // the white quadrant over the black screen
    };
    // Opacity scales the tint before blending. For colour (0, 255, 128) at opacity 64, green is
    // 255 x 64 / 255 = 64 and blue is 128 x 64 / 255, about 32. Alpha stays 255 because the opaque
    // screen supplies the remainder.
    const Case cases[] = {
        {Color3B::WHITE, 255, kWhite},
        {Color3B(255, 0, 0), 255, kRed},
        {Color3B::WHITE, 128, Color4B(128, 128, 128, 255)},
        {Color3B(0, 255, 128), 64, Color4B(0, 64, 32, 255)},
        {Color3B::WHITE, 0, kBlack},
    };
    // One sprite goes through all the cases, so a tint that accumulated instead of replacing the
    // last one would show up from the third case on.
    Sprite* sprite = addSprite(20, 30);
    for (const Case& c : cases) {
        sprite->setColor(c.color);
        sprite->setOpacity(c.opacity);
        RefPtr<Image> screen = frame();
        // The pixel lies in the bottom-right quadrant, x 20 to 23 and y 26 to 29, where the texel
        // is white and the result equals the tint itself. The tolerant comparison absorbs rounding
        // in the 8-bit products.
        EXPECT_TRUE(near(worldPixel(*screen, 22, 27), c.onWhite))
            << int(c.opacity) << ": " << ::testing::PrintToString(worldPixel(*screen, 22, 27));
    }
    EXPECT_EQ(sprite->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
    EXPECT_TRUE(sprite->isOpacityModifyRGB());
}

TEST_F(SpriteTest, StraightTexturesBlendWithStraightAlpha) {
    // The last argument marks the pixels as not premultiplied, and the sprite picks its blend
    // function and its opacity handling from that property of the texture.
    RefPtr<Texture2D> straight(
        Texture2D::createWithImage(testing::solidImage(4, 4, Color4B(255, 0, 0, 128), false).get()));
    Sprite* sprite = Sprite::createWithTexture(straight.get());
    sprite->setPosition(10, 10);
    _scene->addChild(sprite);
    EXPECT_EQ(sprite->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
    EXPECT_FALSE(sprite->isOpacityModifyRGB());
    RefPtr<Image> screen = frame();
    // Straight blending applies to alpha too: 0.5 x 0.5 + 1 x 0.5 over the opaque screen.
    EXPECT_TRUE(near(worldPixel(*screen, 10, 10), Color4B(128, 0, 0, 191)));
}

TEST_F(SpriteTest, FlipsMirrorThePicture) {
    struct Case {
        bool x, y;
        Color4B topLeft, bottomRight;
    };
    // Top-left and bottom-right together tell the four cases apart: a horizontal flip brings green
    // to the top left, a vertical one blue, and both bring white.
    const Case cases[] = {
        {false, false, kRed, kWhite},
        {true, false, kGreen, kBlue},
        {false, true, kBlue, kGreen},
        {true, true, kWhite, kRed},
    };
    Sprite* sprite = addSprite(20, 30);
    for (const Case& c : cases) {
        // Both flags are set on every pass, so nothing is left over from the case before.
        sprite->setFlippedX(c.x);
        sprite->setFlippedY(c.y);
        RefPtr<Image> screen = frame();
        EXPECT_EQ(worldPixel(*screen, 16, 33), c.topLeft) << c.x << c.y;
        EXPECT_EQ(worldPixel(*screen, 23, 26), c.bottomRight) << c.x << c.y;
    }
}

TEST_F(SpriteTest, QuadIsFourVerticesInStripOrderInNodeSpace) {
    Sprite* sprite = addSprite(20, 30);
    // The rectangle is in texels measured from the top left. It also resizes the sprite to 4 x 4,
    // which the content size check below confirms.
    sprite->setTextureRect(Rect(4, 0, 4, 4));  // the green quadrant
    const Quad& q = sprite->getQuad();
    // Positions start at the sprite's own corner (0, 0) and ignore the position (20, 30), which is
    // applied later when drawing.
    EXPECT_EQ(q.tl.position, Vec3(0, 4, 0));
    EXPECT_EQ(q.bl.position, Vec3(0, 0, 0));
    EXPECT_EQ(q.tr.position, Vec3(4, 4, 0));
    EXPECT_EQ(q.br.position, Vec3(4, 0, 0));
    // Texture coordinates are fractions of the 8-texel side: the left edge is 4 / 8 and the bottom
    // edge is 4 / 8, with v growing downwards.
    EXPECT_EQ(q.tl.texCoord.u, 0.5f);
    EXPECT_EQ(q.br.texCoord.v, 0.5f);
    EXPECT_EQ(sprite->getContentSize(), Size(4, 4));
    // Pins the memory layout: the bottom-left vertex begins 24 bytes after the top-left one.
    // Adding a field to the vertex or reordering the corners breaks this.
    EXPECT_EQ(reinterpret_cast<const char*>(&q.bl) - reinterpret_cast<const char*>(&q.tl), 24);
    RefPtr<Image> screen = frame();
    // The smaller sprite is still centred on (20, 30) and now covers x 18 to 21 and y 28 to 31.
    EXPECT_EQ(worldPixel(*screen, 19, 29), kGreen);
}

TEST_F(SpriteTest, RectBeyondTheTextureRepeatsWithRepeatWrapping) {
    // This call sets filters and wrapping together, so nearest filtering has to be given again.
    // The 8 x 8 size is a power of two, which OpenGL ES 2 requires for repeat wrapping.
    _texture->setTexParameters({GL_NEAREST, GL_NEAREST, GL_REPEAT, GL_REPEAT});
    Sprite* sprite = Sprite::createWithTexture(_texture.get(), Rect(0, 0, 16, 8));
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->setPosition(0, 0);
    _scene->addChild(sprite);
    // A 16-texel width over an 8-texel texture gives 16 / 8 = 2, so the picture appears twice.
    // With clamping, pixel 8 would show the green edge instead of red.
    EXPECT_EQ(sprite->getQuad().tr.texCoord.u, 2.0f);
    RefPtr<Image> screen = frame();
    EXPECT_EQ(worldPixel(*screen, 0, 7), kRed);
    EXPECT_EQ(worldPixel(*screen, 8, 7), kRed);  // the second copy
    EXPECT_EQ(worldPixel(*screen, 15, 0), kWhite);
}

TEST_F(SpriteTest, KeepsItsProgramWhenTheTextureChanges) {
    Sprite* sprite = addSprite(20, 30);
    GLProgram* gray = GLProgramCache::getInstance().getGLProgram(GLProgram::SHADER_NAME_GRAYSCALE);
    // The program is chosen before the texture is swapped; in the other order the test would not
    // show that the swap leaves it alone.
    sprite->setGLProgram(gray);
    RefPtr<Texture2D> red(Texture2D::createWithImage(testing::solidImage(8, 8, kRed).get()));
    sprite->setTexture(red.get());
    EXPECT_EQ(sprite->getGLProgram(), gray);
    RefPtr<Image> screen = frame();
    // Pure red turns into its luma: 255 x 0.299 is about 76 in all three channels.
    EXPECT_TRUE(near(worldPixel(*screen, 20, 30), Color4B(76, 76, 76, 255)));
}

TEST_F(SpriteTest, FromFilesAndFramesOrNullWhenTheyAreMissing) {
    std::string path = writeFile("content/pictures/q.png", quadrants()->encodePng());
    Sprite* sprite = Sprite::create("pictures/q.png");
    // The fatal form of the check stops the test here, since the lines below dereference the
    // pointer.
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTexture()->getPath(), path);
    EXPECT_EQ(sprite->getContentSize(), Size(8, 8));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
    Sprite* part = Sprite::create("pictures/q.png", Rect(0, 4, 4, 4));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->getTextureRect(), Rect(0, 4, 4, 4));

    // A missing file, an unknown frame name and a null frame all give null rather than an empty
    // sprite, so callers have to test the result.
    EXPECT_EQ(Sprite::create("pictures/none.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("no frame"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
    EXPECT_TRUE(_harness.logContains("cannot find pictures/none.png"));
}

TEST_F(SpriteTest, WithoutATextureItDrawsItsRectangleInItsColour) {
    Sprite* sprite = Sprite::create();
    // With no texture to take a size from, the rectangle alone gives the sprite its size. It
    // covers 27 to 32 on both axes around (30, 30).
    sprite->setTextureRect(Rect(0, 0, 6, 6));
    sprite->setColor(Color3B(0, 0, 255));
    sprite->setPosition(30, 30);
    _scene->addChild(sprite);
    RefPtr<Image> screen = frame();
    EXPECT_EQ(worldPixel(*screen, 30, 30), kBlue);
}

TEST_F(SpriteTest, SpritesSharingATextureDrawInOneCallAndOrderIsKeptAcrossZ) {
    RefPtr<Texture2D> other(Texture2D::createWithImage(testing::solidImage(4, 4, kGreen).get()));
    // The three sprites are 8 wide and 10 apart, so they do not overlap, and they share one
    // texture, which lets them merge into one batch.
    for (int i = 0; i < 3; ++i)
        addSprite(10.0f + i * 10, 10);
    Renderer* renderer = RenderSystem::getRenderer();
    // Recording starts before the frame is stepped so that the counts describe that frame.
    renderer->startRecording();
    frame();
    EXPECT_EQ(renderer->getDrawnBatches(), 1u);

    // A green sprite above the middle one by global z, and one drawn after all by visit order.
    Sprite* above = Sprite::createWithTexture(other.get());
    above->setPosition(20, 10);
    above->setGlobalZOrder(1);
    // The local order of -5 would put this sprite behind its siblings; the global order of 1 has
    // to win over it.
    _scene->addChild(above, -5);
    renderer->startRecording();
    RefPtr<Image> screen = frame();
    // Three sprites of one texture and one of another make two batches. The first frame's batch is
    // not added in.
    EXPECT_EQ(renderer->getDrawnBatches(), 2u);
    EXPECT_EQ(worldPixel(*screen, 20, 10), kGreen);
    // The last recorded command uses the green texture, which shows that the sprite was drawn
    // after the other three despite its local order.
    EXPECT_EQ(renderer->getRecordedCommands().back().texture, other->getName());
}

// Adds sheet files to the base fixture, sharing its temporary folder, scene and texture.
class SpriteSheet : public SpriteTest {
  protected:
    // The upright 8 x 4 picture stored turned 90 degrees clockwise, as 4 x 8 texels.
    std::vector<uint8_t> rotatedPicture() {
        std::vector<Color4B> upright;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x)
                upright.push_back(y == 0 ? kGreen : (x < 4 ? kRed : kBlue));
        std::vector<Color4B> stored(32);
        // A clockwise quarter turn sends the upright top row to the right-hand column. Upright (0,
        // 0) lands at stored (3, 0), and upright (7, 0) at stored (3, 7).
        for (int sy = 0; sy < 8; ++sy)
            for (int sx = 0; sx < 4; ++sx)
                stored[sy * 4 + sx] = upright[(3 - sx) * 8 + sy];
        return testing::imageOf(4, 8, stored, true)->encodePng();
    }

    // The frames text is pasted in as raw XML key and dictionary pairs, so a caller can use the
    // keys of whichever format it names. The picture is only a name here and need not exist, which
    // the refusal test uses.
    void writeSheet(const std::string& name, const std::string& frames, int format = 2,
                    const std::string& picture = "sheet.png") {
        std::string plist = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>frames</key><dict>)" +
                            frames + R"(</dict><key>metadata</key><dict><key>format</key><integer>)" +
                            std::to_string(format) + R"(</integer><key>textureFileName</key><string>)" +
                            picture + R"(</string></dict></dict></plist>)";
        _temp.write("content/" + name, plist);
    }
};

TEST_F(SpriteSheet, RotatedFrameShowsUpright) {
    writeFile("content/sheet.png", rotatedPicture());
    // The frame size is given upright as 8 x 4, although the rotated area in the picture is 4 wide
    // and 8 high.
    writeSheet("sheet.plist", R"(<key>flag.png</key><dict>
        <key>frame</key><string>{{0,0},{8,4}}</string><key>offset</key><string>{0,0}</string>
        <key>rotated</key><true/><key>sourceColorRect</key><string>{{0,0},{8,4}}</string>
        <key>sourceSize</key><string>{8,4}</string></dict>)");
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheet.plist"));
    Sprite* sprite = Sprite::createWithSpriteFrameName("flag.png");
    ASSERT_NE(sprite, nullptr);
    // This texture comes from the sheet, not from SetUp, so nearest filtering must be set on it
    // here for the exact comparisons.
    sprite->getTexture()->setAliasTexParameters();
    EXPECT_TRUE(sprite->isTextureRectRotated());
    EXPECT_EQ(sprite->getContentSize(), Size(8, 4));
    // With the anchor at the corner and no position set, the picture fills x 0 to 7 and y 0 to 3
    // of the screen.
    sprite->setAnchorPoint(Vec2(0, 0));
    _scene->addChild(sprite);
    RefPtr<Image> screen = frame();
    EXPECT_EQ(worldPixel(*screen, 0, 3), kGreen);  // top row
    EXPECT_EQ(worldPixel(*screen, 7, 3), kGreen);
    EXPECT_EQ(worldPixel(*screen, 0, 0), kRed);
    EXPECT_EQ(worldPixel(*screen, 7, 0), kBlue);
    EXPECT_EQ(worldPixel(*screen, 8, 0), kBlack);
}

TEST_F(SpriteSheet, TrimmedFramesSitAtTheirOffsetInTheOriginalSize) {
    writeFile("content/sheet.png", quadrants()->encodePng());
    struct Case {
        const char* name;
        std::string frame;
        int format;
        Vec3 bottomLeft;
        Size content;
    };
    // The trimmed picture's corner is half the size difference plus the offset. For "offset" that
    // is (10 - 4) / 2 + 1 = 4 and (8 - 4) / 2 - 2 = 0; for "format 3" it is (6 - 4) / 2 + 0 = 1
    // and (8 - 4) / 2 + 1 = 3. The content size is the untrimmed one.
    const Case cases[] = {
        {"centred", R"(<key>frame</key><string>{{0,0},{4,4}}</string><key>offset</key><string>{0,0}</string>
                      <key>sourceSize</key><string>{8,8}</string>)",
         1, Vec3(2, 2, 0), Size(8, 8)},
        {"offset", R"(<key>frame</key><string>{{0,0},{4,4}}</string><key>offset</key><string>{1,-2}</string>
                     <key>rotated</key><false/><key>sourceSize</key><string>{10,8}</string>)",
         2, Vec3(4, 0, 0), Size(10, 8)},
        {"format 0", R"(<key>x</key><real>4</real><key>y</key><real>0</real><key>width</key><real>4</real>
                       <key>height</key><real>4</real><key>offsetX</key><real>0</real><key>offsetY</key><real>0</real>
                       <key>originalWidth</key><real>4</real><key>originalHeight</key><real>4</real>)",
         0, Vec3(0, 0, 0), Size(4, 4)},
        {"format 3",
         R"(<key>textureRect</key><string>{{0,0},{4,4}}</string><key>spriteOffset</key><string>{0,1}</string>
                       <key>spriteSize</key><string>{4,4}</string><key>spriteSourceSize</key><string>{6,8}</string>
                       <key>textureRotated</key><false/><key>aliases</key><array/>)",
         3, Vec3(1, 3, 0), Size(6, 8)},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string sheet = "sheet" + std::to_string(n++) + ".plist";
        writeSheet(sheet, std::string("<key>f.png</key><dict>") + c.frame + "</dict>", c.format);
        // All the sheets define the same frame name, so the cache is emptied first; otherwise a
        // frame from the previous case could answer the lookup.
        SpriteFrameCache::getInstance().removeSpriteFrames();
        ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet)) << c.name;
        Sprite* sprite = Sprite::createWithSpriteFrameName("f.png");
        ASSERT_NE(sprite, nullptr) << c.name;
        EXPECT_EQ(sprite->getQuad().bl.position, c.bottomLeft) << c.name;
        EXPECT_EQ(sprite->getContentSize(), c.content) << c.name;
    }
}

TEST_F(SpriteSheet, BadSheetsAreRefusedWithALogLine) {
    // The picture is valid, so the sheets that name it can fail only for the fault each was given.
    writeFile("content/sheet.png", quadrants()->encodePng());
    writeSheet("future.plist", "<key>f.png</key><dict/>", 7);
    writeSheet("lost.plist", "<key>f.png</key><dict/>", 2, "nowhere.png");
    // Written by hand because writeSheet puts in a frames key even when there is nothing to list.
    _temp.write("content/empty.plist", R"(<plist version="1.0"><dict><key>metadata</key><dict>
        <key>format</key><integer>2</integer><key>textureFileName</key><string>sheet.png</string>
        </dict></dict></plist>)");
    struct Case {
        const char* sheet;
        const char* logged;
    };
    // The expected fragments differ from one another, so a line logged for an earlier sheet cannot
    // satisfy a later case.
    const Case cases[] = {
        {"missing.plist", "cannot find missing.plist"},
        {"future.plist", "format 7"},
        {"lost.plist", "cannot load the picture nowhere.png"},
        {"empty.plist", "has no frames"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(SpriteFrameCache::getInstance().addSpriteFramesWithFile(c.sheet)) << c.sheet;
        EXPECT_TRUE(_harness.logContains(c.logged)) << c.sheet;
    }
}

TEST_F(SpriteSheet, FramesLeaveWithTheirSheetOrWhenUnused) {
    writeFile("content/sheet.png", quadrants()->encodePng());
    // These frames carry just a rectangle, so the sheet must load with offset, rotation and source
    // size left out.
    writeSheet("a.plist", R"(<key>a1</key><dict><key>frame</key><string>{{0,0},{4,4}}</string></dict>
                             <key>a2</key><dict><key>frame</key><string>{{4,0},{4,4}}</string></dict>)");
    writeSheet("b.plist", R"(<key>b1</key><dict><key>frame</key><string>{{0,4},{4,4}}</string></dict>)");
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("a.plist"));
    ASSERT_TRUE(cache.addSpriteFramesWithFile("b.plist"));
    EXPECT_TRUE(cache.isSpriteFramesWithFileLoaded("a.plist"));
    EXPECT_EQ(cache.getSpriteFrameCount(), 3u);
    EXPECT_EQ(cache.getSpriteFrameByName("a2")->getRect(), Rect(4, 0, 4, 4));

    cache.removeSpriteFramesFromFile("a.plist");
    EXPECT_EQ(cache.getSpriteFrameByName("a1"), nullptr);
    EXPECT_FALSE(cache.isSpriteFramesWithFileLoaded("a.plist"));

    // This reference marks b1 as in use, which is what keeps it through the clean-up below.
    RefPtr<SpriteFrame> held(cache.getSpriteFrameByName("b1"));
    cache.addSpriteFrame(SpriteFrame::createWithTexture(_texture.get(), Rect(0, 0, 1, 1)), "loose");
    // Draining gives up the pool's reference to the new frame and leaves the cache as its holder.
    // Without this step the frame would still count as used and survive the clean-up.
    ReleasePool::instance().drain();
    cache.removeUnusedSpriteFrames();
    EXPECT_EQ(cache.getSpriteFrameByName("loose"), nullptr);
    EXPECT_EQ(cache.getSpriteFrameByName("b1"), held.get());
}

}  // namespace
}  // namespace engine
