#include <gtest/gtest.h>

#include <sys/stat.h>
#include <fstream>

#include "bridge_test_support.h"
#include "engine/render/image.h"
#include "engine/render/texture_cache.h"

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
        host->answer(HostAction::TemporaryFolder, harness.writableFolder());
    }

    std::string picture, album;
};

TEST_F(ScreenShotTest, AKeptFileIsCopiedOrReencodedAsJpeg) {
    engine::Texture2D* texture = ZXUtils::captureScreenFromFile(picture);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(ZXUtils::getLastScreenShotTexture(), texture);
    EXPECT_EQ(ZXUtils::getLastScreenShotImage(), nullptr);

    std::string png = harness.writableFolder() + "copy.png";
    EXPECT_TRUE(ZXUtils::saveLastScreenShot(png, false, false));
    EXPECT_EQ(fileBytes(png), fileBytes(picture));

    std::string jpg = ZXUtils::saveLastScreenShot(true, false);
    EXPECT_EQ(jpg, harness.writableFolder() + "screenshot.jpg");
    auto decoded = engine::Image::make();
    ASSERT_TRUE(decoded->initWithImageFile(jpg));
    EXPECT_EQ(decoded->getFileType(), engine::Image::Format::Jpeg);
    EXPECT_EQ(decoded->getWidth(), 2);
    EXPECT_FALSE(decoded->hasAlpha());
}

TEST_F(ScreenShotTest, AFailedSaveIsReportedAsAFailure) {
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
    EXPECT_EQ(engine::TextureCache::getInstance().getTextureForKey(picture), nullptr);
    EXPECT_FALSE(ZXUtils::saveLastScreenShot(harness.writableFolder() + "x.png", false, false));
}

TEST_F(ScreenShotTest, TheAlbumSaveNamesTheFileAndTellsTheHost) {
    host->answer(HostAction::AlbumFolder, album);
    ZXUtils::captureScreenFromFile(picture);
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

TEST_F(ScreenShotTest, NoAlbumFolderOrAFailedSaveTellsTheHostNothing) {
    ZXUtils::captureScreenFromFile(picture);
    for (std::string answer : {std::string(""), std::string("relative"), album + "/../..", picture}) {
        host->clearCalls();
        host->answer(HostAction::AlbumFolder, answer);
        EXPECT_EQ(ZXUtils::saveLastScreenShotToSystemAlbum("MoonBelle", false, false), "") << answer;
        EXPECT_TRUE(host->callsOf(HostAction::AlbumAdd).empty()) << answer;
        EXPECT_TRUE(host->callsOf(HostAction::AlbumScan).empty()) << answer;
    }
    struct stat info;
    EXPECT_NE(stat((album + "/../..MoonBelle20240101000000.png").c_str(), &info), 0);
}

}  // namespace
