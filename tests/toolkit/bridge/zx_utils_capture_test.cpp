/*
 * Checks how ZXUtils keeps the last screenshot and saves it, with real files and real pixels. A
 * capture replaces what was kept: one from a file leaves a texture and the file to save from, one
 * from a node or a render texture leaves an image in memory. The save functions write whatever is
 * kept, so a save with nothing kept fails. ScreenShotTest covers file captures and the album path
 * through the fake host; CaptureTest draws coloured squares and samples the result. The size tests
 * build their own harness because the frame size goes in through its options.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <fstream>

#include "bridge_test_support.h"
#include "engine/render/image.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/color_layer.h"
#include "engine/scene/parallax_node.h"
#include "engine/scene/scene.h"
#include "engine/testing/gl_test_support.h"
#include "engine/testing/log_capture.h"

namespace {

using bridge_test::BridgeTest;

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ScreenShotTest : public BridgeTest {
  protected:
    void SetUp() override {
        BridgeTest::SetUp();
        // 2 x 1: opaque red, half-transparent green (straight colour in the file).
        const uint8_t pixels[8] = {255, 0, 0, 255, 0, 200, 0, 128};
        auto image = engine::Image::make();
        ASSERT_TRUE(image->initWithRawData(pixels, 2, 1, false));
        picture = harness.writableFolder() + "picture.png";
        ASSERT_TRUE(image->saveToFile(picture));
        album = harness.writableFolder() + "album";
        mkdir(album.c_str(), 0755);
        // saveLastScreenShot without a path puts its file in this folder.
        host->answer(HostAction::TemporaryFolder, harness.writableFolder());
    }

    std::string picture, album;
};

TEST_F(ScreenShotTest, AKeptFileIsCopiedOrReencodedAsJpeg) {
    engine::Texture2D* texture = ZXUtils::captureScreenFromFile(picture);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(ZXUtils::getLastScreenShotTexture(), texture);
    // A capture from a file keeps no image in memory, so a save has the file itself to work from.
    EXPECT_EQ(ZXUtils::getLastScreenShotImage(), nullptr);

    std::string png = harness.writableFolder() + "copy.png";
    EXPECT_TRUE(ZXUtils::saveLastScreenShot(png, false, false));
    EXPECT_EQ(fileBytes(png), fileBytes(picture));

    // Without a path the file is named screenshot.jpg in the host's temporary folder, and its path
    // is returned. JPEG has no alpha channel, so the decoded picture has none either.
    std::string jpg = ZXUtils::saveLastScreenShot(true, false);
    EXPECT_EQ(jpg, harness.writableFolder() + "screenshot.jpg");
    auto decoded = engine::Image::make();
    ASSERT_TRUE(decoded->initWithImageFile(jpg));
    EXPECT_EQ(decoded->getFileType(), engine::Image::Format::Jpeg);
    EXPECT_EQ(decoded->getWidth(), 2);
    EXPECT_FALSE(decoded->hasAlpha());
}

TEST_F(ScreenShotTest, AFailedSaveIsReportedAsAFailure) {
    // This test has captured nothing yet. The form that takes a path reports failure as false, the
    // one that picks its own path as an empty string.
    EXPECT_FALSE(ZXUtils::saveLastScreenShot(harness.writableFolder() + "x.png", false, false));
    EXPECT_EQ(ZXUtils::saveLastScreenShot(false, false), "");

    EXPECT_EQ(ZXUtils::captureScreenFromFile(harness.writableFolder() + "missing.png"), nullptr);
    EXPECT_EQ(ZXUtils::getLastScreenShotTexture(), nullptr);
    EXPECT_FALSE(ZXUtils::saveLastScreenShot(harness.writableFolder() + "x.png", false, false));

    // A folder that is a file cannot be written into.
    ZXUtils::captureScreenFromFile(picture);
    EXPECT_FALSE(ZXUtils::saveLastScreenShot(picture + "/x.png", false, false));
    EXPECT_FALSE(ZXUtils::saveLastScreenShot(picture + "/x.jpg", true, false));
}

TEST_F(ScreenShotTest, ReleasingForgetsTheFileAndItsTexture) {
    ZXUtils::captureScreenFromFile(picture);
    ZXUtils::releaseLastScreenShot();
    EXPECT_EQ(ZXUtils::getLastScreenShotTexture(), nullptr);
    // The texture was cached under the file's path, and the release drops that entry too. The
    // picture is still on disk, so the failed save shows that its path was forgotten.
    EXPECT_EQ(engine::TextureCache::getInstance().getTextureForKey(picture), nullptr);
    EXPECT_FALSE(ZXUtils::saveLastScreenShot(harness.writableFolder() + "x.png", false, false));
}

TEST_F(ScreenShotTest, TheAlbumSaveNamesTheFileAndTellsTheHost) {
    host->answer(HostAction::AlbumFolder, album);
    ZXUtils::captureScreenFromFile(picture);
    // The file name is the album name without its slash, then the time from year down to second,
    // then the suffix. The host is still asked with the name as given.
    std::string path = ZXUtils::saveLastScreenShotToSystemAlbum("Moon/Belle", true, false);
    // The harness's clock starts at 2024-01-01 00:00:00 UTC.
    EXPECT_EQ(path, album + "/MoonBelle20240101000000.jpg");
    EXPECT_FALSE(fileBytes(path).empty());
    EXPECT_EQ(host->callsOf(HostAction::AlbumFolder).at(0).text, "Moon/Belle");
    ASSERT_EQ(host->callsOf(HostAction::AlbumAdd).size(), 1u);
    EXPECT_EQ(host->lastCall(HostAction::AlbumAdd)->text, path);
    EXPECT_EQ(host->callsOf(HostAction::AlbumScan).size(), 1u);
    // The add comes before the scan.
    EXPECT_EQ(host->calls().back().action, HostAction::AlbumScan);
}

// A NUL cut the path where it stood: two albums' saves went to one file, and the host was told
// of paths that did not exist.
TEST_F(ScreenShotTest, AnAlbumNameThatNoFileNameMayHoldIsRefusedBeforeTheHostIsAsked) {
    host->answer(HostAction::AlbumFolder, album);
    ZXUtils::captureScreenFromFile(picture);
    // The length of 10 keeps the NUL and the five letters after it; built from the bare literal,
    // the string would end at Moon.
    const std::string names[] = {std::string("Moon\0Belle", 10),
                                 "Moon\nBelle",
                                 "Moon\x7f",
                                 "Moon:Belle",
                                 "Moon*",
                                 "Moon?",
                                 "Moon\"",
                                 "Moon<>",
                                 "Moon|Belle",
                                 "Moon\\Belle"};
    for (const std::string& name : names) {
        // Cleared for each name, so the empty list shows that not even the album's folder was
        // asked for.
        host->clearCalls();
        engine::testing::LogCapture log;
        EXPECT_EQ(ZXUtils::saveLastScreenShotToSystemAlbum(name, true, false), "") << name;
        EXPECT_TRUE(log.contains("refused album name")) << name;
        EXPECT_TRUE(host->calls().empty()) << name;
    }
    DIR* folder = opendir(album.c_str());
    int entries = 0;
    while (dirent* entry = folder ? readdir(folder) : nullptr)
        if (entry->d_name[0] != '.') ++entries;
    if (folder) closedir(folder);
    EXPECT_EQ(entries, 0);

    // Names with spaces, dots and letters of any script stay usable.
    host->clearCalls();
    // The expected literal is split after \x9F because a hex escape takes every hex digit that
    // follows: joined, the digits of the time would be read as part of it.
    EXPECT_EQ(ZXUtils::saveLastScreenShotToSystemAlbum("Moon Belle. \xE6\x98\x9F", true, false),
              album +
                  "/Moon Belle. \xE6\x98\x9F"
                  "20240101000000.jpg");
}

TEST_F(ScreenShotTest, NoAlbumFolderOrAFailedSaveTellsTheHostNothing) {
    ZXUtils::captureScreenFromFile(picture);
    // None of these answers will do: an empty one, a path that is not absolute, one that climbs
    // out with "..", and a regular file.
    for (std::string answer : {std::string(""), std::string("relative"), album + "/../..", picture}) {
        host->clearCalls();
        host->answer(HostAction::AlbumFolder, answer);
        EXPECT_EQ(ZXUtils::saveLastScreenShotToSystemAlbum("MoonBelle", false, false), "") << answer;
        EXPECT_TRUE(host->callsOf(HostAction::AlbumAdd).empty()) << answer;
        EXPECT_TRUE(host->callsOf(HostAction::AlbumScan).empty()) << answer;
    }
    struct stat info;
    // Had the file name been joined to the refused answer without a slash, the picture would lie
    // here, beside the album.
    EXPECT_NE(stat((album + "/../..MoonBelle20240101000000.png").c_str(), &info), 0);
}

// The rectangle is in the parent's points with y upwards, and a square added later covers those
// added before.
engine::ColorLayer* addSquare(engine::Node* parent, const engine::Color4B& color, const engine::Rect& rect) {
    engine::ColorLayer* layer = engine::ColorLayer::create(color);
    layer->setContentSize(rect.size);
    layer->setPosition(rect.origin);
    parent->addChild(layer);
    return layer;
}

// A node with red and blue squares side by side and a green bar along the top of both.
engine::Node* makePicture(engine::Node* parent) {
    engine::Node* picture = engine::Node::create();
    parent->addChild(picture);
    addSquare(picture, {255, 0, 0, 255}, {0, 0, 100, 100});
    addSquare(picture, {0, 0, 255, 255}, {100, 0, 100, 100});
    // Added last so that it covers the squares. At y 40 to 50 it fills the top ten rows of a
    // capture that reaches from y 0 to 50.
    addSquare(picture, {0, 255, 0, 255}, {0, 40, 200, 10});
    return picture;
}

class CaptureTest : public BridgeTest {
  protected:
    void SetUp() override {
        BridgeTest::SetUp();
        picture = makePicture(harness.director()->getRunningScene());
        // The offset and the centred anchor are a placement that a capture has to leave as it
        // found it.
        picture->setPosition(7, 9);
        picture->setAnchorPoint({0.5f, 0.5f});
        picture->setScale(1.0f);
    }
    engine::Node* picture = nullptr;
};

TEST_F(CaptureTest, ACaptureDrawsTheRectangleUprightAndKeepsIt) {
    // The rectangle is in the node's own points and image rows count from the top: pixel (25, 30)
    // shows the point (50 + 25, 50 - 30) = (75, 20), in the red square.
    engine::Texture2D* texture = ZXUtils::captureScreen(picture, {50, 0, 100, 50}, false);
    ASSERT_NE(texture, nullptr);
    engine::Image* image = ZXUtils::getLastScreenShotImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getWidth(), 100);
    EXPECT_EQ(image->getHeight(), 50);
    EXPECT_TRUE(engine::testing::pixelNear(*image, 25, 5, {0, 255, 0, 255}));   // the bar, on the top rows
    EXPECT_TRUE(engine::testing::pixelNear(*image, 25, 30, {255, 0, 0, 255}));  // red on the left
    EXPECT_TRUE(engine::testing::pixelNear(*image, 75, 30, {0, 0, 255, 255}));  // blue on the right
    EXPECT_EQ(ZXUtils::getLastScreenShotTexture(), texture);
    EXPECT_EQ(engine::TextureCache::getInstance().getTextureForKey("_K_ZX_SC"), texture);

    // The node is back where it was, and the capture flags are down.
    EXPECT_EQ(picture->getPosition(), engine::Vec2(7, 9));
    EXPECT_EQ(picture->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    EXPECT_FALSE(ZXUtils::s_isCaptureScreen);
    // This offset is the negated origin of the rectangle and keeps its value after the capture,
    // while the flag and the parallax offset are reset.
    EXPECT_EQ(ZXUtils::s_isCaptureScreenOffset, engine::Vec2(-50, 0));
    EXPECT_EQ(engine::ParallaxNode::getVisitOffset(), engine::Vec2());
}

TEST_F(CaptureTest, TheFlagsAreUpWhileTheNodeDraws) {
    // Its visit records the capture state at the moment of drawing, which is gone by the time
    // captureScreen returns.
    struct Probe : engine::Node {
        static Probe* create() {
            auto* p = new Probe();
            p->init();
            p->autorelease();
            return p;
        }
        void visit(engine::Renderer* r, const engine::Mat4& t, uint32_t f) override {
            sawFlag = ZXUtils::s_isCaptureScreen;
            sawOffset = engine::ParallaxNode::getVisitOffset();
            engine::Node::visit(r, t, f);
        }
        bool sawFlag = false;
        engine::Vec2 sawOffset;
    };
    Probe* probe = Probe::create();
    picture->addChild(probe);
    ZXUtils::captureScreen(picture, {10, 20, 30, 30}, false);
    EXPECT_TRUE(probe->sawFlag);
    // The parallax offset is the rectangle's origin itself, not negated as s_isCaptureScreenOffset
    // is.
    EXPECT_EQ(probe->sawOffset, engine::Vec2(10, 20));
    EXPECT_FALSE(ZXUtils::s_isCaptureScreenFrameSize);
}

TEST_F(CaptureTest, AReplacedCaptureReleasesTheFormerOne) {
    ZXUtils::captureScreen(picture, {0, 0, 10, 10}, false);
    // Holding the first image keeps its memory in use, so the second cannot be given the same
    // address and the pointers can be compared.
    engine::RefPtr<engine::Image> first = ZXUtils::getLastScreenShotImage();
    ZXUtils::captureScreen(picture, {0, 0, 20, 20}, false);
    EXPECT_NE(ZXUtils::getLastScreenShotImage(), first.get());
    EXPECT_EQ(ZXUtils::getLastScreenShotImage()->getWidth(), 20);
    ZXUtils::releaseLastScreenShot();
    EXPECT_EQ(ZXUtils::getLastScreenShotImage(), nullptr);
    EXPECT_EQ(engine::TextureCache::getInstance().getTextureForKey("_K_ZX_SC"), nullptr);
    EXPECT_EQ(ZXUtils::captureScreen(nullptr, {0, 0, 10, 10}, false), nullptr);
}

TEST_F(CaptureTest, TheKeptImageSavesAsPngAndJpegAndStaysPremultiplied) {
    ZXUtils::captureScreen(picture, {50, 0, 100, 50}, false);
    engine::Image* kept = ZXUtils::getLastScreenShotImage();
    ASSERT_TRUE(kept->hasPremultipliedAlpha());
    // One half-transparent pixel, premultiplied: straight it is (0, 200, 0, 128).
    uint8_t* pixel = kept->getData();
    // Written straight into the kept image, at its first pixel. The premultiplied green is 200 *
    // 128 / 255, about 100.
    pixel[0] = 0, pixel[1] = 100, pixel[2] = 0, pixel[3] = 128;

    std::string first = harness.writableFolder() + "first.png";
    std::string second = harness.writableFolder() + "second.png";
    ASSERT_TRUE(ZXUtils::saveLastScreenShot(first, false, true));
    ASSERT_TRUE(ZXUtils::saveLastScreenShot(second, false, true));
    EXPECT_EQ(fileBytes(first), fileBytes(second)) << "a second save must not un-premultiply again";
    EXPECT_EQ(pixel[1], 100);
    EXPECT_TRUE(kept->hasPremultipliedAlpha());

    // Decoding would otherwise premultiply the picture. The switch is global, so it goes back on
    // before the assertion, which leaves the test at once when it fails.
    engine::Image::setPremultiplyAlphaOff();
    auto saved = engine::Image::make();
    bool decoded = saved->initWithImageFile(first);
    engine::Image::setPremultiplyAlphaOn();
    ASSERT_TRUE(decoded);
    // The green is 199 and not 200 because 100 * 255 / 128 is 199.2: premultiplying had rounded
    // it.
    EXPECT_TRUE(engine::testing::pixelNear(*saved, 0, 0, {0, 199, 0, 128}));
    EXPECT_TRUE(engine::testing::pixelNear(*saved, 25, 30, {255, 0, 0, 255}));

    // The fake host names no temporary folder: the writable folder's "tmp/" stands in.
    std::string jpg = ZXUtils::saveLastScreenShot(true, false);
    ASSERT_EQ(jpg, harness.writableFolder() + "tmp/screenshot.jpg");
    auto photo = engine::Image::make();
    ASSERT_TRUE(photo->initWithImageFile(jpg));
    EXPECT_EQ(photo->getFileType(), engine::Image::Format::Jpeg);
    EXPECT_EQ(photo->getWidth(), 100);
    // JPEG is lossy, so a wider tolerance of 8 is allowed.
    EXPECT_TRUE(engine::testing::pixelNear(*photo, 75, 30, {0, 0, 255, 255}, 8));
}

TEST(ZXUtilsCaptureSizes, AFrameSizeCaptureAtViewScale2IsTwiceTheRect) {
    engine::testing::Harness::Options options;
    options.frameSize = {1536, 3326};
    engine::testing::Harness harness(options);
    bridge_test::useHarnessFolder(harness);
    harness.runEmptyScene();
    engine::Node* picture = makePicture(harness.director()->getRunningScene());

    ZXUtils::captureScreen(picture, {50, 0, 100, 50}, true);
    engine::Image* image = ZXUtils::getLastScreenShotImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getWidth(), 200);
    EXPECT_EQ(image->getHeight(), 100);
    // Sample positions double along with the image: (50, 60) is the (25, 30) of a capture at
    // single size.
    EXPECT_TRUE(engine::testing::pixelNear(*image, 50, 60, {255, 0, 0, 255}));
    EXPECT_TRUE(engine::testing::pixelNear(*image, 150, 60, {0, 0, 255, 255}));
    EXPECT_TRUE(engine::testing::pixelNear(*image, 100, 10, {0, 255, 0, 255}));
    EXPECT_EQ(picture->getScale(), 1);

    ZXUtils::captureScreen(picture, {50, 0, 100, 50}, false);
    EXPECT_EQ(ZXUtils::getLastScreenShotImage()->getWidth(), 100);
}

TEST(ZXUtilsCaptureSizes, AnEmptyRectCapturesTheVisibleArea) {
    engine::testing::Harness::Options options;
    options.frameSize = {300, 100};
    options.designSize = {200, 100};  // fill and crop at scale 1.5: 200 x 66.7 points show
    engine::testing::Harness harness(options);
    bridge_test::useHarnessFolder(harness);
    harness.runEmptyScene();
    engine::Node* picture = makePicture(harness.director()->getRunningScene());
    ZXUtils::captureScreen(picture, false);
    engine::Image* image = ZXUtils::getLastScreenShotImage();
    ASSERT_NE(image, nullptr);
    // The image is measured in points, not frame pixels: 300 / 1.5 = 200 wide and 100 / 1.5 = 66.7
    // high, with the fraction cut off.
    EXPECT_EQ(image->getWidth(), 200);
    EXPECT_EQ(image->getHeight(), 66);
}

TEST_F(CaptureTest, ARenderTexturesPictureBecomesTheLastScreenShot) {
    engine::RefPtr<engine::RenderTexture> target(engine::RenderTexture::create(4, 2));
    target->beginWithClear(1, 0, 0, 1);
    target->end();
    ASSERT_NE(ZXUtils::captureScreenFromRender(target.get()), nullptr);
    engine::Image* image = ZXUtils::getLastScreenShotImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getWidth(), 4);
    // The far corner of the 4 x 2 picture, so the clear colour is seen to reach its last pixel.
    EXPECT_TRUE(engine::testing::pixelNear(*image, 3, 1, {255, 0, 0, 255}));
    EXPECT_EQ(ZXUtils::captureScreenFromRender(nullptr), nullptr);
}

}  // namespace
