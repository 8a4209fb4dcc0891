#include <gtest/gtest.h>

#include <sys/stat.h>

#include "engine/platform/file_utils.h"
#include "engine/platform/temp_folder.h"
#include "toolkit/bridge/zx_utils.h"

namespace {

TEST(ZXUtilsPaths, FolderFileNameAndNumber) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
        int number;
    } cases[] = {
        {"photos/012.png", "photos/", "012.png", 12}, {"012.png", "", "012.png", -1},
        {"a/b/7mask.png", "a/b/", "7mask.png", 7},    {"a/b/mask.png", "a/b/", "mask.png", 0},
        {"a/b/noext", "a/b/", "noext", -1},           {"/tmp/", "/tmp/", "", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZXUtils::getFilePath(c.path), c.folder) << c.path;
        EXPECT_EQ(ZXUtils::getFileName(c.path), c.name) << c.path;
        EXPECT_EQ(ZXUtils::getFileNameNo(c.path), c.number) << c.path;
    }
}

TEST(ZXUtilsPaths, SuffixesComeOffAndGoOnBeforeTheExtension) {
    struct Case {
        const char* path;
        const char* suffix;
        const char* removed;
        const char* added;  // with the extra "2"
    } cases[] = {
        {"a/b_big.png", "_big", "a/b.png", "a/b_big2.png"},
        {"a/b.png", "_big", "a/b.png", "a/b_big2.png"},
        {"a_big/b.png", "_big", "a_big/b.png", "a_big/b_big2.png"},  // the folder's suffix is not the file's
        {"a/b_big_x.png", "_big", "a/b.png", "a/b_big2.png"},        // up to the extension
        {"a/b_big", "_big", "a/b_big", "a/b_big"},                   // no extension: nothing
        {"a/b.png_big", "_big", "a/b.png_big", "a/b_big2.png_big"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZXUtils::removeFileSuffix(c.path, c.suffix), c.removed) << c.path;
        EXPECT_EQ(ZXUtils::addFileSuffix(c.path, c.suffix, 2), c.added) << c.path;
    }
    EXPECT_EQ(ZXUtils::addFileSuffix("p/x.png", "_s"), "p/x_s.png");
}

class ZXUtilsFiles : public ::testing::Test {
  protected:
    void SetUp() override { engine::FileUtils::getInstance().setWritablePath(folder.path()); }
    engine::test::TempFolder folder;
};

TEST_F(ZXUtilsFiles, CopyIsByteForByteAndDeleteGivesTheSystemResult) {
    std::string bytes("a\0b\xff\n", 5);
    std::string source = folder.write("src.bin", bytes);
    EXPECT_TRUE(ZXUtils::copyFile(source, folder / "copy.bin"));
    EXPECT_EQ(folder.read("copy.bin"), bytes);
    EXPECT_TRUE(ZXUtils::copyFile(folder.write("empty", ""), folder / "empty2"));
    EXPECT_EQ(folder.read("empty2"), "");

    EXPECT_FALSE(ZXUtils::copyFile(folder / "missing", folder / "x"));
    EXPECT_TRUE(ZXUtils::copyFile(source, folder / "new/folder/x"));
    EXPECT_EQ(folder.read("new/folder/x"), bytes);
    EXPECT_FALSE(ZXUtils::copyFile(source, source + "/x"));
    EXPECT_EQ(ZXUtils::deleteFile(folder / "copy.bin"), 0);
    EXPECT_NE(ZXUtils::deleteFile(folder / "copy.bin"), 0);
    EXPECT_TRUE(ZXUtils::fileExists(source));
    EXPECT_FALSE(ZXUtils::fileExists(folder / "copy.bin"));
}

TEST_F(ZXUtilsFiles, WritableSubfoldersAreCreatedLevelByLevel) {
    std::string path = ZXUtils::getWritableFolderPath("a/b/c");
    EXPECT_EQ(path, folder / "a/b/c/");
    struct stat info;
    EXPECT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(ZXUtils::getWritableFolderPath(), folder.path());
    EXPECT_EQ(ZXUtils::getCachesFolderPath("d/"), folder / "d/");
}

TEST_F(ZXUtilsFiles, SubfoldersCannotLeaveTheWritableFolder) {
    EXPECT_EQ(ZXUtils::getWritableFolderPath("../escape"), folder.path());
    EXPECT_EQ(ZXUtils::getWritableFolderPath("a/../../b"), folder.path());
    EXPECT_EQ(ZXUtils::getWritableFolderPath("/etc"), folder.path());
    struct stat info;
    EXPECT_NE(stat((folder.path() + "../escape").c_str(), &info), 0);
}

}  // namespace
