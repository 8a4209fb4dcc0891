#include "engine/platform/settings_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "engine/platform/file_utils.h"
#include "engine/platform/settings_file_operations.h"
#include "engine/testing/log_capture.h"
#include "engine/testing/temp_folder.h"

namespace engine {
namespace {

class SettingsStoreTest : public ::testing::Test {
  protected:
    void SetUp() override { FileUtils::getInstance().setWritablePath(temp / "writable"); }
    SettingsStore& store() { return SettingsStore::getInstance(); }
    // One engine torn down and a new one built on the same folder.
    SettingsStore& relaunch() {
        SettingsStore::destroyInstance();
        return SettingsStore::getInstance();
    }

    testing::TempFolder temp;
};

TEST_F(SettingsStoreTest, EveryKindOfValueSurvivesARelaunchExactly) {
    const std::string controlText = std::string("cr\rlf\nnul") + '\0' + "tab\t%41 100%";
    store().setIntegerForKey("prop:001", 3);
    store().setStringForKey("story:P015Map", "a|b,c|d,");
    store().setStringForKey("quote\"<&>'", "  spaced  ");
    store().setStringForKey("\xE6\x98\x9F utf-8 \xF0\x9F\x98\x80", "\xC3\xA9t\xC3\xA9");
    store().setStringForKey("control", controlText);
    store().setStringForKey("%", "");
    store().setIntegerForKey("zero", 0);
    store().setIntegerForKey("min", INT32_MIN);
    store().setBoolForKey("off", false);
    store().setBoolForKey("on", true);
    store().setFloatForKey("float", 0.1f);
    store().setFloatForKey("tiny", 1e-30f);
    store().setDoubleForKey("third", 1.0 / 3.0);
    store().setDoubleForKey("huge", -1.7976931348623157e308);
    ASSERT_TRUE(store().flush());

    SettingsStore& again = relaunch();
    EXPECT_EQ(again.getIntegerForKey("prop:001"), 3);
    EXPECT_EQ(again.getStringForKey("story:P015Map"), "a|b,c|d,");
    EXPECT_EQ(again.getStringForKey("quote\"<&>'"), "  spaced  ");
    EXPECT_EQ(again.getStringForKey("\xE6\x98\x9F utf-8 \xF0\x9F\x98\x80"), "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(again.getStringForKey("control"), controlText);
    EXPECT_EQ(again.getIntegerForKey("min"), INT32_MIN);
    EXPECT_TRUE(again.getBoolForKey("on"));
    EXPECT_EQ(again.getFloatForKey("float"), 0.1f);
    EXPECT_EQ(again.getFloatForKey("tiny"), 1e-30f);
    EXPECT_EQ(again.getDoubleForKey("third"), 1.0 / 3.0);
    EXPECT_EQ(again.getDoubleForKey("huge"), -1.7976931348623157e308);

    // Stored 0, false and "" are not taken for absent.
    EXPECT_EQ(again.getIntegerForKey("zero", 7), 0);
    EXPECT_FALSE(again.getBoolForKey("off", true));
    EXPECT_EQ(again.getStringForKey("%", "fallback"), "");
    EXPECT_TRUE(again.hasKey("%"));
    EXPECT_EQ(again.getIntegerForKey("absent", 7), 7);
    EXPECT_TRUE(again.getBoolForKey("absent", true));
    EXPECT_EQ(again.getStringForKey("absent", "fallback"), "fallback");
    EXPECT_FALSE(again.hasKey("absent"));
    EXPECT_EQ(again.keys().size(), 14u);

    EXPECT_EQ(again.filePath(), temp / "writable/settings.xml");
    EXPECT_NE(temp.read("writable/settings.xml").find("key=\"prop:001\""), std::string::npos);
}

TEST_F(SettingsStoreTest, GettersConvertFromTheStoredKind) {
    store().setIntegerForKey("n", 12);
    store().setStringForKey("s", "12abc");
    store().setBoolForKey("b", true);
    store().setDoubleForKey("d", 2.75);
    EXPECT_EQ(store().getStringForKey("n"), "12");
    EXPECT_EQ(store().getIntegerForKey("s"), 12);
    EXPECT_TRUE(store().getBoolForKey("s"));
    EXPECT_EQ(store().getIntegerForKey("b"), 1);
    EXPECT_EQ(store().getIntegerForKey("d"), 2);
    EXPECT_EQ(store().getStringForKey("d"), "2.75");

    store().setStringForKey("n", "now text");  // a set replaces the kind too
    EXPECT_EQ(store().getIntegerForKey("n", 5), 0);
}

TEST_F(SettingsStoreTest, OnlyFlushedWritesAndDeletionsPersist) {
    store().setIntegerForKey("kept", 1);
    store().setIntegerForKey("deleted", 2);
    ASSERT_TRUE(store().flush());
    store().deleteValueForKey("deleted");
    store().deleteValueForKey("never there");
    EXPECT_FALSE(store().hasKey("deleted"));
    ASSERT_TRUE(store().flush());
    store().setIntegerForKey("unflushed", 3);

    SettingsStore& again = relaunch();
    EXPECT_EQ(again.keys(), (std::vector<std::string>{"kept"}));
}

TEST_F(SettingsStoreTest, AFailedFlushLeavesThePreviousFileIntact) {
    store().setStringForKey("stage", "flushed");
    ASSERT_TRUE(store().flush());
    // A folder where the temporary file would go makes the write fail.
    ASSERT_EQ(::mkdir((temp / "writable/settings.xml.tmp").c_str(), 0755), 0);
    store().setStringForKey("stage", "lost");
    {
        testing::LogCapture log;
        EXPECT_FALSE(store().flush());
        EXPECT_TRUE(log.contains("flush failed"));
    }
    EXPECT_EQ(relaunch().getStringForKey("stage"), "flushed");
}

TEST_F(SettingsStoreTest, ALeftoverTemporaryFileIsIgnoredAndReplaced) {
    store().setIntegerForKey("a", 1);
    ASSERT_TRUE(store().flush());
    temp.write("writable/settings.xml.tmp",
               "<settings><entry key=\"a\" type=\"int\" value=\"9");  // a crash mid-write
    SettingsStore& again = relaunch();
    EXPECT_EQ(again.getIntegerForKey("a"), 1);
    again.setIntegerForKey("a", 2);
    ASSERT_TRUE(again.flush());
    EXPECT_EQ(relaunch().getIntegerForKey("a"), 2);
}

TEST_F(SettingsStoreTest, CorruptOrMissingFileStartsEmptyWithALogLine) {
    const std::string wellFormed =
        R"(<?xml version="1.0"?><settings><entry key="k" type="int" value="1"/></settings>)";
    const std::string cases[] = {
        "not xml at all",
        wellFormed.substr(0, wellFormed.size() - 5),  // cut mid-write
        "<other><entry key=\"k\" type=\"int\" value=\"1\"/></other>",
        std::string("\0\0\0\0", 4),
        "",
    };
    for (const auto& bytes : cases) {
        SCOPED_TRACE(bytes);
        temp.write("writable/settings.xml", bytes);
        testing::LogCapture log;
        SettingsStore& fresh = relaunch();
        EXPECT_TRUE(fresh.keys().empty());
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find("corrupt"), std::string::npos) << log.lines()[0];
        EXPECT_EQ(temp.read("writable/settings.xml.corrupt"), bytes);  // kept aside, not overwritten

        fresh.setIntegerForKey("after", 1);
        ASSERT_TRUE(fresh.flush());
        EXPECT_EQ(relaunch().getIntegerForKey("after"), 1);
    }

    ASSERT_EQ(::unlink((temp / "writable/settings.xml").c_str()), 0);
    testing::LogCapture log;
    EXPECT_TRUE(relaunch().keys().empty());
    EXPECT_EQ(log.lines().size(), 1u);
}

// Something at the store's path that cannot be read (here a folder, as root reads any file)
// is moved aside, so the next flush does not replace it.
TEST_F(SettingsStoreTest, AnUnreadableFileIsKeptAsideAndTheNextFlushWritesAFreshOne) {
    temp.write("writable/settings.xml/inside", "progress");
    testing::LogCapture log;
    SettingsStore& fresh = relaunch();
    EXPECT_TRUE(fresh.keys().empty());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("cannot read"), std::string::npos) << log.lines()[0];
    EXPECT_EQ(temp.read("writable/settings.xml.unreadable/inside"), "progress");

    fresh.setIntegerForKey("after", 2);
    ASSERT_TRUE(fresh.flush());
    EXPECT_EQ(relaunch().getIntegerForKey("after"), 2);
}

TEST_F(SettingsStoreTest, UnreadableEntriesAreSkippedAndTheRestKept) {
    temp.write("writable/settings.xml", R"(<settings>
        <entry key="good" type="int" value="5"/>
        <entry key="badInt" type="int" value="5x"/>
        <entry key="badBool" type="bool" value="yes"/>
        <entry key="badType" type="list" value="1"/>
        <entry type="int" value="1"/>
        <entry key="badEscape" type="string" value="%G1"/>
        <entry key="text" type="string" value="%0A"/>
    </settings>)");
    testing::LogCapture log;
    SettingsStore& loaded = relaunch();
    EXPECT_EQ(loaded.keys(), (std::vector<std::string>{"good", "text"}));
    EXPECT_EQ(loaded.getStringForKey("text"), "\n");
    EXPECT_TRUE(log.contains("skipped 5"));
}

TEST_F(SettingsStoreTest, FlushCreatesTheWritableFolderAndReportsWhenItCannot) {
    FileUtils::getInstance().setWritablePath(temp / "not/yet/there");
    relaunch().setBoolForKey("x", true);
    ASSERT_TRUE(store().flush());
    EXPECT_TRUE(relaunch().getBoolForKey("x"));

    temp.write("file", "");
    FileUtils::getInstance().setWritablePath(temp / "file/below");
    testing::LogCapture log;
    relaunch().setBoolForKey("x", true);
    EXPECT_FALSE(store().flush());
    EXPECT_TRUE(log.contains("flush failed"));
}

// The real operations, each call recorded as "<step> <path or descriptor>"; the step
// named in failAt fails instead (with EIO) without being carried out.
class RecordingFileOperations : public SettingsFileOperations {
  public:
    std::vector<std::string> calls;
    std::string failAt;

    int create(const std::string& path) override {
        if (!record("create", path)) return -1;
        return SettingsFileOperations::create(path);
    }
    bool write(int fd, const std::string& bytes) override {
        return record("write", "fd") && SettingsFileOperations::write(fd, bytes);
    }
    bool sync(int fd) override { return record("sync", "fd") && SettingsFileOperations::sync(fd); }
    bool close(int fd) override {
        bool recorded = record("close", "fd");
        return SettingsFileOperations::close(fd) && recorded;
    }
    bool rename(const std::string& from, const std::string& to) override {
        return record("rename", from + " " + to) && SettingsFileOperations::rename(from, to);
    }
    bool remove(const std::string& path) override {
        return record("remove", path) && SettingsFileOperations::remove(path);
    }
    bool syncFolder(const std::string& folder) override {
        return record("syncFolder", folder) && SettingsFileOperations::syncFolder(folder);
    }

  private:
    bool record(const std::string& step, const std::string& what) {
        calls.push_back(step + " " + what);
        if (step != failAt) return true;
        errno = EIO;
        return false;
    }
};

class SettingsStoreFileOperationsTest : public SettingsStoreTest {
  protected:
    void SetUp() override {
        SettingsStoreTest::SetUp();
        SettingsFileOperations::setCurrent(&files);
    }
    void TearDown() override { SettingsFileOperations::setCurrent(nullptr); }

    std::string folder() const { return temp / "writable"; }
    std::string file() const { return folder() + "/settings.xml"; }
    RecordingFileOperations files;
};

TEST_F(SettingsStoreFileOperationsTest, FlushSyncsTheFileBeforeTheRenameAndTheFolderAfterIt) {
    store().setIntegerForKey("stars", 4);

    ASSERT_TRUE(store().flush());

    EXPECT_EQ(files.calls, (std::vector<std::string>{
                               "create " + file() + ".tmp",
                               "write fd",
                               "sync fd",
                               "close fd",
                               "rename " + file() + ".tmp " + file(),
                               "syncFolder " + folder(),
                           }));
    EXPECT_EQ(relaunch().getIntegerForKey("stars"), 4);
}

// A failure at any step is reported; before the rename the flushed file stays as it was
// and no temporary file is left, after it the new file is in place but not known durable.
TEST_F(SettingsStoreFileOperationsTest, AFailedStepIsReportedAndLeavesNoTemporaryFile) {
    struct Case {
        const char* step;
        const char* storedAfter;
        bool removesTemporary;
        bool syncsFolder;
    };
    const Case cases[] = {
        {"create", "old", false, false}, {"write", "old", true, false},  {"sync", "old", true, false},
        {"close", "old", true, false},   {"rename", "old", true, false}, {"syncFolder", "new", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        files.failAt.clear();
        relaunch().setStringForKey("stage", "old");
        ASSERT_TRUE(store().flush());
        files.calls.clear();
        files.failAt = c.step;
        store().setStringForKey("stage", "new");

        testing::LogCapture log;
        EXPECT_FALSE(store().flush());

        EXPECT_TRUE(log.contains("flush failed"));
        EXPECT_TRUE(log.contains(std::strerror(EIO)));
        auto called = [&](const std::string& call) {
            return std::find(files.calls.begin(), files.calls.end(), call) != files.calls.end();
        };
        EXPECT_EQ(called("remove " + file() + ".tmp"), c.removesTemporary);
        EXPECT_EQ(called("syncFolder " + folder()), c.syncsFolder);
        struct stat info;
        EXPECT_NE(::stat((file() + ".tmp").c_str(), &info), 0);
        files.failAt.clear();
        EXPECT_EQ(relaunch().getStringForKey("stage"), c.storedAfter);
    }
}

}  // namespace
}  // namespace engine
