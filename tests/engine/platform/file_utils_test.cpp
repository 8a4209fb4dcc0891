/*
 * Exercises file look-up, reading, writing and folder handling against real files in a temporary
 * folder. A relative name is tried under the search paths in order, and a found path may be kept
 * in a cache; reads then load the file and pass its bytes through an optional delegate. Relative
 * writes and removals go to the writable folder instead. Since FileUtils is a single shared
 * instance, the fixture points its resource root and writable path at fresh folders before each
 * test. Two tests add threads, to check that the cache stays right while the search paths change.
 */
#include "engine/platform/file_utils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fcntl.h>
#include <atomic>
#include <cstdlib>
#include <optional>
#include <thread>

#include "engine/base/state_reset.h"
#include "engine/testing/log_capture.h"
#include "engine/testing/temp_folder.h"

namespace engine {
namespace {

class FileUtilsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        files().setResourceRoot(temp / "content");
        files().setWritablePath(temp / "writable");
    }
    // Asks for the instance on each call rather than keeping a reference, which destroyInstance
    // would leave dangling.
    FileUtils& files() { return FileUtils::getInstance(); }

    // Paths made with temp / name are absolute, which lets tests compare them directly with
    // resolved paths.
    testing::TempFolder temp;
};

// Sets an environment variable for the scope and puts the old value back.
class ScopedEnvironment {
  public:
    ScopedEnvironment(const char* name, const char* value) : _name(name) {
        // Copies the old text at once, because changing the environment may invalidate what getenv
        // points to.
        if (const char* old = std::getenv(name)) _old = old;
        // A null value means the variable is to be absent for the scope, which differs from being
        // set to an empty string.
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnvironment() {
        if (_old)
            ::setenv(_name, _old->c_str(), 1);
        else
            ::unsetenv(_name);
    }

  private:
    // Only the pointer is kept, so the name must outlive the scope; the callers pass literals.
    const char* _name;
    // Empty when the variable was not set before, in which case the destructor unsets it again.
    std::optional<std::string> _old;
};

TEST_F(FileUtilsTest, NamesResolveThroughTheSearchPathsInOrder) {
    std::string rootA = temp.write("content/a.txt", "root a");
    std::string rootB = temp.write("content/b.txt", "root b");
    std::string frenchA = temp.write("content/fr-fr/a.txt", "french a");
    std::string elsewhere = temp.write("packs/c.txt", "pack c");
    temp.write("content/folder/inside.txt", "");

    // The default list has one empty entry, which stands for the resource root itself.
    EXPECT_EQ(files().getSearchPaths(), (std::vector<std::string>{""}));
    EXPECT_EQ(files().fullPathForFilename("a.txt"), rootA);

    files().addSearchPathInFront("fr-fr");
    files().addSearchPathInFront("fr-fr/");  // already there: moves, never duplicates
    files().addSearchPath(temp / "packs");
    // Entries get a trailing slash, which is how "fr-fr" and "fr-fr/" are recognised as the same
    // path. Entries added in front are searched before the root, the others after it.
    EXPECT_EQ(files().getSearchPaths(), (std::vector<std::string>{"fr-fr/", "", temp / "packs/"}));
    EXPECT_EQ(files().fullPathForFilename("a.txt"), frenchA);  // the cached root answer was dropped
    EXPECT_EQ(files().fullPathForFilename("b.txt"), rootB);
    EXPECT_EQ(files().fullPathForFilename("c.txt"), elsewhere);
    EXPECT_EQ(files().getStringFromFile("a.txt"), "french a");

    EXPECT_EQ(files().fullPathForFilename("missing.txt"), "");
    EXPECT_EQ(files().fullPathForFilename(""), "");
    EXPECT_EQ(files().fullPathForFilename("folder"), "");  // a folder is not a file
    EXPECT_FALSE(files().isFileExist("missing.txt"));
    EXPECT_TRUE(files().isFileExist("folder/inside.txt"));

    // An absolute path skips the search and comes back unchanged if the file exists, or as an
    // empty string if it does not.
    EXPECT_EQ(files().fullPathForFilename(rootB), rootB);
    EXPECT_TRUE(files().isFileExist(rootB));
    EXPECT_EQ(files().fullPathForFilename(temp / "content/none.txt"), "");

    // With no entries nothing is searched, not even the root, because the root takes part only
    // through the empty entry.
    files().setSearchPaths({});
    EXPECT_EQ(files().fullPathForFilename("b.txt"), "");
    files().setSearchPaths({"fr-fr"});
    EXPECT_EQ(files().fullPathForFilename("a.txt"), frenchA);
    // The relative entry "fr-fr" is still resolved below the resource root, but b.txt lies
    // directly in the root, which is no longer listed.
    EXPECT_EQ(files().fullPathForFilename("b.txt"), "");

    files().setResourceRoot(temp / "packs");
    // The empty entry follows the new root, so c.txt is now found without naming the packs folder
    // as a search path.
    files().setSearchPaths({""});
    EXPECT_EQ(files().getResourceRoot(), temp / "packs/");
    EXPECT_EQ(files().fullPathForFilename("c.txt"), elsewhere);
}

// Found names, relative or full paths into the content pack, are answered again from the
// cache: a file unlinked behind the class's back is still reported until a removal through
// it forgets every answer. Full paths elsewhere (the writable folder) go to the disk each time.
TEST_F(FileUtilsTest, ARepeatedLookUpIsAnsweredFromTheCacheWithoutTheDisk) {
    const std::string relative = temp.write("content/a.txt", "a");
    const std::string inPack = temp.write("content/b.txt", "b");
    const std::string packs = temp.write("packs/c.txt", "c");
    const std::string writable = temp.write("writable/d.txt", "d");
    // Makes packs a searched folder, so a full path into it is remembered like one into the
    // content pack.
    files().addSearchPath(temp / "packs");
    struct Case {
        std::string name, fullPath;
        // Whether the answer is expected to survive the file being unlinked.
        bool kept;
    };
    const Case cases[] = {
        {"a.txt", relative, true},
        {inPack, inPack, true},
        {packs, packs, true},
        {writable, writable, false},
    };
    for (const Case& c : cases) {
        // The first look-up finds the file on disk and fills the cache where the path qualifies.
        ASSERT_EQ(files().fullPathForFilename(c.name), c.fullPath) << c.name;
        // Unlinks through the system call, so FileUtils has no chance to notice the change.
        ASSERT_EQ(::unlink(c.fullPath.c_str()), 0) << c.fullPath;
        EXPECT_EQ(files().fullPathForFilename(c.name), c.kept ? c.fullPath : "") << c.name;
        EXPECT_EQ(files().isFileExist(c.name), c.kept) << c.name;
    }
    std::string other = temp.write("writable/e.txt", "e");
    // Removing an unrelated file is enough: the whole cache is dropped, not just the entry of the
    // removed file.
    ASSERT_TRUE(files().removeFile(other));
    for (const Case& c : cases)
        EXPECT_EQ(files().fullPathForFilename(c.name), "") << c.name;
}

TEST_F(FileUtilsTest, LookUpsAndReadsFromSeveralThreadsAgreeAndTheDelegateSeesEveryRead) {
    constexpr int kFiles = 24;
    std::vector<std::string> expectedPath(kFiles), expectedText(kFiles);
    for (int i = 0; i < kFiles; ++i) {
        std::string name = "f" + std::to_string(i) + ".txt";
        // Every name is in the root; some also in the language folder, which wins.
        temp.write("content/" + name, "root " + name);
        expectedPath[i] = temp / ("content/" + name);
        expectedText[i] = "root " + name;
        // Files with an index divisible by 3 also exist in German, and de-de/ is searched first.
        // For i = 9 a shared copy exists too and the German one wins; for i = 1 there are a root
        // and a shared copy, and the root wins because "shared/" comes last.
        if (i % 3 == 0) {
            expectedPath[i] = temp.write("content/de-de/" + name, "german " + name);
            expectedText[i] = "german " + name;
        }
        if (i % 4 == 1) temp.write("content/shared/" + name, "shared " + name);
    }
    const std::vector<std::string> searchPaths{"de-de/", "", "shared/"};
    files().setSearchPaths(searchPaths);

    // Atomic because the delegate runs on whichever thread is reading.
    std::atomic<int> delegateReads{0};
    files().setReadDelegate([&](const std::string& fullPath, std::vector<uint8_t>& bytes) {
        ++delegateReads;
        // The delegate may use the file utilities itself.
        if (!FileUtils::getInstance().isFileExist(fullPath)) bytes.clear();
    });

    constexpr int kThreads = 8, kRounds = 300;
    // The workers only count; the totals are checked on the test's own thread after the joins.
    std::atomic<int> wrong{0}, reads{0};
    std::atomic<bool> stop{false};
    // Re-setting the same search paths keeps clearing the cache under the readers.
    std::thread churn([&] {
        while (!stop)
            files().setSearchPaths(searchPaths);
    });
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                // 7 and 24 share no factor, so each thread passes through all 24 files in 24
                // rounds, starting at its own offset. Thread 0 takes 0, 7, 14, 21, 4 and so on.
                int i = (round * 7 + t) % kFiles;
                std::string name = "f" + std::to_string(i) + ".txt";
                if (files().fullPathForFilename(name) != expectedPath[i]) ++wrong;
                // Half of the rounds also read, which gives 150 reads per thread and 1200 in
                // total.
                if (round % 2 == 0) {
                    ++reads;
                    if (files().getStringFromFile(name) != expectedText[i]) ++wrong;
                }
            }
        });
    }
    for (auto& worker : workers)
        worker.join();
    // Stopped only after the workers are done, so the cache keeps being cleared for as long as
    // they run.
    stop = true;
    churn.join();

    EXPECT_EQ(wrong.load(), 0);
    // Equality means that each read asked the delegate once and that plain look-ups never did.
    EXPECT_EQ(delegateReads.load(), reads.load());
}

// A look-up that searched under the old search paths must not leave its answer in the
// cache once the paths changed under it (a language switch while workers preload).
TEST_F(FileUtilsTest, ALookUpRacingASearchPathChangeLeavesNoStaleAnswer) {
    constexpr int kNames = 16;
    for (int i = 0; i < kNames; ++i) {
        std::string name = "n" + std::to_string(i) + ".txt";
        // The same names exist in both folders, so a stale answer is a valid-looking path into en/
        // rather than a miss.
        temp.write("content/en/" + name, "en");
        temp.write("content/fr/" + name, "fr");
    }
    // Whether a look-up straddles the switch depends on timing, hence many rounds.
    for (int round = 0; round < 200; ++round) {
        files().setSearchPaths({"en/"});
        std::atomic<bool> stop{false};
        std::thread worker([&] {
            while (!stop)
                for (int i = 0; i < kNames; ++i)
                    files().fullPathForFilename("n" + std::to_string(i) + ".txt");
        });
        // Gives the worker a chance to be in the middle of its look-ups when the paths change.
        std::this_thread::yield();
        files().setSearchPaths({"fr/"});
        stop = true;
        // Joining before the check ensures that any late store into the cache has already
        // happened. A look-up that began under en/ and stored its result after the switch would
        // then be visible below.
        worker.join();
        for (int i = 0; i < kNames; ++i) {
            std::string name = "n" + std::to_string(i) + ".txt";
            ASSERT_EQ(files().fullPathForFilename(name), temp / ("content/fr/" + name)) << "round " << round;
        }
    }
}

TEST_F(FileUtilsTest, ReadDelegateMayChangeOrShortenTheBytesAndCanBeRemoved) {
    // The length is given so that the string holds exactly these four bytes.
    std::string fullPath = temp.write("content/secret.bin", std::string("\x01\x02\x03\x04", 4));
    std::vector<std::string> seen;
    files().setReadDelegate([&](const std::string& path, std::vector<uint8_t>& bytes) {
        seen.push_back(path);
        for (auto& b : bytes)
            b ^= 0xFF;
        // Dropping the last byte shows that the caller takes the size the delegate leaves: 01 02
        // 03 04 becomes FE FD FC FB and then FE FD FC.
        bytes.resize(3);
    });
    EXPECT_EQ(files().getDataFromFile("secret.bin"), (std::vector<uint8_t>{0xFE, 0xFD, 0xFC}));
    // The second read starts again from the bytes on disk. Had the changed bytes been reused, a
    // second XOR would have turned them back into 01 02 03.
    EXPECT_EQ(files().getStringFromFile("secret.bin"), "\xFE\xFD\xFC");
    EXPECT_EQ(seen, (std::vector<std::string>{fullPath, fullPath}));

    testing::LogCapture log;
    EXPECT_TRUE(files().getDataFromFile("absent.bin").empty());
    EXPECT_EQ(seen.size(), 2u);  // nothing was read, so the delegate is not asked
    EXPECT_TRUE(log.contains("absent.bin"));

    files().setReadDelegate(nullptr);
    EXPECT_EQ(files().getDataFromFile("secret.bin"), (std::vector<uint8_t>{1, 2, 3, 4}));

    temp.write("content/empty.txt", "");
    EXPECT_TRUE(files().isFileExist("empty.txt"));
    // An empty file and a missing one both read as an empty string; isFileExist tells them apart.
    EXPECT_EQ(files().getStringFromFile("empty.txt"), "");
}

TEST_F(FileUtilsTest, WritesAndRemovalsOfRelativePathsStayInTheWritableFolder) {
    EXPECT_EQ(files().getWritablePath(), temp / "writable/");
    EXPECT_TRUE(files().writeStringToFile("saved", "saves/slot.txt"));  // folders made on the way
    EXPECT_EQ(temp.read("writable/saves/slot.txt"), "saved");
    // An absolute path is used as it stands, outside the writable folder.
    EXPECT_TRUE(files().writeDataToFile({0, 255, 7}, temp / "abs.bin"));
    // The expected text starts with a zero byte, so its length has to be spelled out.
    EXPECT_EQ(temp.read("abs.bin"), std::string("\0\xFF\x07", 3));
    EXPECT_TRUE(files().writeStringToFile("", "saves/slot.txt"));  // truncates
    EXPECT_EQ(temp.read("writable/saves/slot.txt"), "");

    testing::LogCapture log;
    // A plain file in the place of a folder makes creating the parent folder fail, even for a user
    // with full rights.
    temp.write("writable/blocker", "a file where a folder should be");
    EXPECT_FALSE(files().writeStringToFile("x", "blocker/inside.txt"));
    EXPECT_FALSE(files().writeStringToFile("x", ""));
    EXPECT_GE(log.lines().size(), 2u);

    // A file found through a search path is forgotten once removed.
    files().addSearchPath(files().getWritablePath());
    // This look-up also puts the answer into the cache, which is what the check after the removal
    // depends on.
    EXPECT_TRUE(files().isFileExist("saves/slot.txt"));
    EXPECT_TRUE(files().removeFile("saves/slot.txt"));
    EXPECT_FALSE(files().isFileExist("saves/slot.txt"));
    EXPECT_FALSE(files().removeFile("saves/slot.txt"));
    EXPECT_FALSE(files().removeFile("saves"));  // a folder
    EXPECT_TRUE(files().isDirectoryExist(temp / "writable/saves"));
}

TEST_F(FileUtilsTest, FoldersAreCreatedLevelByLevelListedAndRemovedWithTheirContent) {
    // Fixes the mask so that the mode is predictable: 0777 without 022 is 0755. The old mask is
    // put back at once because it belongs to the whole process.
    mode_t oldMask = ::umask(022);
    EXPECT_TRUE(files().createDirectory("a/b/c"));
    ::umask(oldMask);
    struct stat info;
    // Looks at a level in the middle of the path, which had to be created on the way to c.
    ASSERT_EQ(::stat((temp / "writable/a/b").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0755u);
    EXPECT_TRUE(files().createDirectory("a/b/c"));  // already there
    EXPECT_TRUE(files().isDirectoryExist(temp / "writable/a/b/c"));

    temp.write("writable/a/z.txt", "z");
    temp.write("writable/a/b/y.txt", "y");
    // The listing gives bare names of files and folders in sorted order and does not descend, so
    // y.txt is absent.
    EXPECT_EQ(files().listFiles(temp / "writable/a"), (std::vector<std::string>{"b", "z.txt"}));

    // Relative folders are found through the search paths, as files are.
    temp.write("content/fr-fr/layouts/one.json", "{}");
    files().addSearchPathInFront("fr-fr/");
    EXPECT_TRUE(files().isDirectoryExist("layouts"));
    EXPECT_EQ(files().listFiles("layouts"), (std::vector<std::string>{"one.json"}));
    EXPECT_FALSE(files().isDirectoryExist("nowhere"));

    testing::LogCapture log;
    EXPECT_TRUE(files().listFiles("nowhere").empty());
    // Unlike the folder look-ups, removal of a relative path acts in the writable folder, and it
    // takes the nested files along.
    EXPECT_TRUE(files().removeDirectory("a"));
    EXPECT_FALSE(files().isDirectoryExist(temp / "writable/a"));
    EXPECT_FALSE(files().removeDirectory("a"));
    temp.write("writable/plain.txt", "");
    EXPECT_FALSE(files().createDirectory("plain.txt"));
    EXPECT_FALSE(files().createDirectory("plain.txt/below"));
    // The four failures since the capture began each leave at least a line: the missing listing,
    // the second removal and the two blocked creations.
    EXPECT_GE(log.lines().size(), 4u);
}

TEST_F(FileUtilsTest, SizeAndModificationTimeOfFoundFiles) {
    std::string path = temp.write("content/sized.bin", std::string(1234, 'x'));
    // The first entry is the access time and the second the modification time. They differ, so
    // reading the wrong one would be noticed.
    const timespec times[2] = {{1600000000, 5}, {1700000000, 123456789}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);

    EXPECT_EQ(files().getFileSize("sized.bin"), 1234);
    EXPECT_EQ(files().getFileSize(path), 1234);
    // The result is in nanoseconds: 1700000000 s times 10^9, plus 123456789.
    EXPECT_EQ(files().getModificationTime("sized.bin"), 1700000000123456789LL);
    // A missing file gives -1 because 0 is the size of a real empty file.
    EXPECT_EQ(files().getFileSize("none.bin"), -1);
    EXPECT_EQ(files().getModificationTime("none.bin"), 0);
}

// Reads end at the file's end whatever its size: sizes around the read's chunk, and
// files whose reported size is 0 though they have content.
TEST_F(FileUtilsTest, ReadsReturnEveryByteOfFilesOfAnySize) {
    const std::size_t sizes[] = {0, 1, 4071, 65535, 65536, 65537, 200001};
    for (std::size_t size : sizes) {
        SCOPED_TRACE(size);
        std::string bytes(size, '\0');
        // The letters repeat every 26 bytes, and 65536 is not a multiple of 26. A block of that
        // size that was lost, repeated or misplaced would therefore shift the pattern and break
        // the comparison.
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>('a' + (i * 7) % 26);
        std::string name = "sized_" + std::to_string(size) + ".bin";
        temp.write("content/" + name, bytes);
        EXPECT_EQ(files().getStringFromFile(name), bytes);
    }

    // The process's map of a test binary with its libraries spans several pages, which
    // the system hands out one read at a time.
    struct stat info {};
    ASSERT_EQ(::stat("/proc/self/maps", &info), 0);
    // Confirms the premise: a reader that trusted the reported size would return nothing here.
    ASSERT_EQ(info.st_size, 0);
    std::string maps = files().getStringFromFile("/proc/self/maps");
    // More than 12288 bytes, so the content cannot have come from a single page-sized read.
    EXPECT_GT(maps.size(), 3 * 4096u);
    // Ending in a newline shows that the last line was not cut off.
    EXPECT_EQ(maps.back(), '\n');
    EXPECT_NE(maps.find("libc"), std::string::npos);
}

// A look-up kept in the cache remembers what it found, but a later read still returns
// what the file holds then: a file rewritten longer, shorter or empty since is read whole.
TEST_F(FileUtilsTest, ReadsAfterACachedLookUpReturnWhatTheFileHoldsNow) {
    const std::string grown(70000, 'g');
    const struct Case {
        const char* name;
        std::string now;
    } cases[] = {
        {"grown.txt", grown},
        {"shrunk.txt", "short"},
        {"emptied.txt", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = temp.write(std::string("content/") + c.name, std::string(1000, 'x'));
        // This first read leaves the look-up in the cache while the file is 1000 bytes long.
        ASSERT_EQ(files().getStringFromFile(c.name).size(), 1000u);
        temp.write(std::string("content/") + c.name, c.now);
        // The path is unchanged by the rewrite; only the content behind it differs.
        EXPECT_EQ(files().fullPathForFilename(c.name), path);
        EXPECT_EQ(files().getStringFromFile(c.name), c.now);
        std::vector<uint8_t> bytes = files().getDataFromFile(c.name);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.now);
    }
}

TEST(FileUtilsDefaults, ComeFromTheEnvironmentAndTheStateResetRestoresThem) {
    {
        ScopedEnvironment content("ORVANE_CONTENT_DIR", "/opt/game/pack");
        ScopedEnvironment data("XDG_DATA_HOME", "/var/data");
        // The environment is set first and the instance dropped after, so the next getInstance
        // builds its defaults from these values.
        FileUtils::destroyInstance();
        EXPECT_EQ(FileUtils::getInstance().getResourceRoot(), "/opt/game/pack/");
        // The data folder gets an "orvane/" subfolder of its own, and both results end in a slash.
        EXPECT_EQ(FileUtils::getInstance().getWritablePath(), "/var/data/orvane/");
    }
    {
        ScopedEnvironment content("ORVANE_CONTENT_DIR", nullptr);
        ScopedEnvironment data("XDG_DATA_HOME", nullptr);
        ScopedEnvironment home("HOME", "/home/player");
        FileUtils::destroyInstance();
        std::string root = FileUtils::getInstance().getResourceRoot();
        EXPECT_EQ(root.substr(root.size() - 8), "content/");  // the build's content pack
        // Without XDG_DATA_HOME the writable path falls back to .local/share under HOME.
        EXPECT_EQ(FileUtils::getInstance().getWritablePath(), "/home/player/.local/share/orvane/");
    }

    testing::TempFolder temp;
    temp.write("content/a.txt", "a");
    int delegateCalls = 0;
    FileUtils::getInstance().setResourceRoot(temp / "content");
    FileUtils::getInstance().setSearchPaths({"fr-fr/"});
    // Counts calls only to show later that the delegate is gone, not to change any bytes.
    FileUtils::getInstance().setReadDelegate(
        [&](const std::string&, std::vector<uint8_t>&) { ++delegateCalls; });
    resetProcessState();

    FileUtils& fresh = FileUtils::getInstance();
    EXPECT_EQ(fresh.getSearchPaths(), (std::vector<std::string>{""}));
    // The reset dropped the earlier root along with the search paths and the delegate, so the root
    // is set again before reading.
    fresh.setResourceRoot(temp / "content");
    EXPECT_EQ(fresh.getStringFromFile("a.txt"), "a");
    EXPECT_EQ(delegateCalls, 0);
}

}  // namespace
}  // namespace engine
