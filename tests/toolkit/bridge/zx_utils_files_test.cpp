/*
 * Checks the path and file helpers of ZXUtils. The first tests are pure string work: splitting a
 * path, reading a number from a file name, and taking suffixes off or putting them on. The others
 * run on real files in the harness's writable folder, covering copy, delete and the creation of
 * subfolders, and they look at the disk afterwards to see that a refused subfolder left nothing
 * behind.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "bridge_test_support.h"
#include "engine/platform/file_utils.h"
#include "engine/testing/log_capture.h"
#include "toolkit/bridge/zx_utils.h"

namespace {

// A number needs both a folder and an extension in the path, otherwise the result is -1. With both
// present, the leading digits are read as decimal, so "012.png" gives 12, and a name without
// leading digits gives 0.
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

// Adding first removes an existing suffix, so it never doubles: "a/b_big_x.png" is cut to
// "a/b.png" and then becomes "a/b_big2.png". Only the part between the last slash and the
// extension is touched.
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
    // Without the third argument no number follows the suffix.
    EXPECT_EQ(ZXUtils::addFileSuffix("p/x.png", "_s"), "p/x_s.png");
}

// The harness's writable folder, with small file helpers.
class ZXUtilsFiles : public ::testing::Test {
  protected:
    void SetUp() override { bridge_test::useHarnessFolder(harness); }

    std::string path(const std::string& name) const { return harness.writableFolder() + name; }
    std::string write(const std::string& name, const std::string& bytes) const {
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before the path is handed back.
        std::ofstream(path(name), std::ios::binary) << bytes;
        return path(name);
    }
    // A file that cannot be opened also reads as an empty string.
    std::string read(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    engine::testing::Harness harness;
};

TEST_F(ZXUtilsFiles, CopyIsByteForByteAndDeleteGivesTheSystemResult) {
    // The explicit length keeps the bytes after the NUL; a plain literal would end at "a".
    std::string bytes("a\0b\xff\n", 5);
    std::string source = write("src.bin", bytes);
    EXPECT_TRUE(ZXUtils::copyFile(source, path("copy.bin")));
    EXPECT_EQ(read("copy.bin"), bytes);
    EXPECT_TRUE(ZXUtils::copyFile(write("empty", ""), path("empty2")));
    EXPECT_EQ(read("empty2"), "");

    EXPECT_FALSE(ZXUtils::copyFile(path("missing"), path("x")));
    // Missing folders of the target are created, but a target below a regular file fails, as the
    // source is not a folder.
    EXPECT_TRUE(ZXUtils::copyFile(source, path("new/folder/x")));
    EXPECT_EQ(read("new/folder/x"), bytes);
    EXPECT_FALSE(ZXUtils::copyFile(source, source + "/x"));
    EXPECT_EQ(ZXUtils::deleteFile(path("copy.bin")), 0);
    EXPECT_NE(ZXUtils::deleteFile(path("copy.bin")), 0);
    EXPECT_TRUE(ZXUtils::fileExists(source));
    EXPECT_FALSE(ZXUtils::fileExists(path("copy.bin")));
}

TEST_F(ZXUtilsFiles, WritableSubfoldersAreCreatedLevelByLevel) {
    std::string folder = ZXUtils::getWritableFolderPath("a/b/c");
    // The closing slash is added when it is missing and not doubled when it is there, as "d/"
    // shows below.
    EXPECT_EQ(folder, path("a/b/c/"));
    struct stat info;
    EXPECT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(ZXUtils::getWritableFolderPath(), path(""));
    EXPECT_EQ(ZXUtils::getCachesFolderPath("d/"), path("d/"));
}

TEST_F(ZXUtilsFiles, SubfoldersCannotLeaveTheWritableFolder) {
    // A refused subfolder gives the writable folder itself, not an empty path, so callers still
    // get a usable folder.
    EXPECT_EQ(ZXUtils::getWritableFolderPath("../escape"), path(""));
    EXPECT_EQ(ZXUtils::getWritableFolderPath("a/../../b"), path(""));
    EXPECT_EQ(ZXUtils::getWritableFolderPath("/etc"), path(""));
    struct stat info;
    EXPECT_NE(stat(path("../escape").c_str(), &info), 0);
}

// A NUL would cut the path at "a": the folder asked for would silently be another one.
TEST_F(ZXUtilsFiles, SubfoldersWithANulOrAControlByteAreRefusedWithALogLine) {
    for (const std::string& subfolder :
         {std::string("a\0b", 3), std::string("a\nb"), std::string("a/\x7f")}) {
        // A fresh capture for each subfolder makes each refusal log its own line.
        engine::testing::LogCapture log;
        EXPECT_EQ(ZXUtils::getWritableFolderPath(subfolder), path(""));
        EXPECT_TRUE(log.contains("refused subfolder")) << subfolder;
    }
    struct stat info;
    // "a" is a valid first level of the last subfolder, so its absence shows that the whole path
    // is checked before any level is created.
    EXPECT_NE(stat(path("a").c_str(), &info), 0);
}

}  // namespace
