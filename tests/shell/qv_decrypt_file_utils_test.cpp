/*
 * Checks that scrambled asset files read back clear through the engine's ordinary file utilities
 * while descrambling is switched on. setDecryptEnabled sets the key and the switch on a singleton.
 * scrambleData changes bytes in place and appends a marker, and decryptData undoes this only when
 * the whole marker is at the end. The tests write scrambled, plain or damaged bytes to a temporary
 * folder, switch descrambling on and compare what the file utilities return. The order matters,
 * because the helper that makes scrambled bytes leaves the switch off.
 */
#include "shell/qv_decrypt_file_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/file_utils.h"
#include "engine/testing/log_capture.h"
#include "engine/testing/temp_folder.h"

namespace {

const char* const kKey = "orvane-assets";

// Turns text into bytes without a closing zero, so sizes can be compared directly with file sizes.
std::vector<uint8_t> bytesOf(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::vector<uint8_t> marker() {
    return std::vector<uint8_t>(QVDecryptFileUtils::kMarker,
                                QVDecryptFileUtils::kMarker + QVDecryptFileUtils::kMarkerSize);
}

// Longer than the table, so the index wraps and every divisor of the index step is used.
std::string longText() {
    std::string text;
    for (int i = 0; i < 700; ++i)
        text += static_cast<char>('a' + i % 26);
    text += "{\"version\":\"2.1\",\"nodes\":[]}";
    return text;
}

class QVDecryptFileUtilsTest : public ::testing::Test {
  protected:
    // The switch and key live in the singleton and outlast a single call, so each test sets them
    // itself just before it reads.
    QVDecryptFileUtils* utils = QVDecryptFileUtils::getInstance();
    engine::testing::TempFolder folder;

    // What the asset tool writes for `clear` under `key`.
    std::vector<uint8_t> scrambled(const std::string& clear, const std::string& key) {
        // Scrambling uses the key set here, so the key has to be in place before scrambleData
        // runs.
        utils->setDecryptEnabled(true, key);
        std::vector<uint8_t> bytes = bytesOf(clear);
        utils->scrambleData(bytes);
        // Off again, so a file read right after this helper comes back as stored; a test that
        // wants clear bytes must switch on once more.
        utils->setDecryptEnabled(false, "");
        return bytes;
    }
};

TEST_F(QVDecryptFileUtilsTest, AScrambledFileReadsBackClearThroughTheFileUtilities) {
    const std::string clear = longText();
    std::vector<uint8_t> onDisk = scrambled(clear, kKey);
    // Scrambling keeps the length of the data and adds only the marker.
    ASSERT_EQ(onDisk.size(), clear.size() + QVDecryptFileUtils::kMarkerSize);
    EXPECT_NE(std::string(onDisk.begin(), onDisk.end() - 3), clear) << "scrambling changed nothing";
    std::string path = folder.write("layout.json", onDisk);

    utils->setDecryptEnabled(true, kKey);
    engine::FileUtils& files = engine::FileUtils::getInstance();
    // The same clear bytes are expected from the engine's byte and string reads and from the
    // implementation class called directly.
    EXPECT_EQ(files.getDataFromFile(path), bytesOf(clear));
    EXPECT_EQ(files.getStringFromFile(path), clear);
    EXPECT_EQ(static_cast<QVDecryptFileUtilsImpl*>(utils)->getDataFromFile(path), bytesOf(clear));
}

TEST_F(QVDecryptFileUtilsTest, AnUnscrambledFilePassesThroughUnchanged) {
    std::vector<uint8_t> plain = bytesOf(longText());
    plain.push_back(0x51);  // ends like the marker's first byte only
    std::string path = folder.write("plain.bin", plain);

    utils->setDecryptEnabled(true, kKey);
    // Equality also shows that the last byte survives: a partial match with the marker must not be
    // cut off.
    EXPECT_EQ(engine::FileUtils::getInstance().getDataFromFile(path), plain);
}

TEST_F(QVDecryptFileUtilsTest, WhileDisabledEveryFileIsReadAsStored) {
    std::vector<uint8_t> onDisk = scrambled("clear text", kKey);
    std::string path = folder.write("scrambled.bin", onDisk);
    engine::FileUtils& files = engine::FileUtils::getInstance();
    EXPECT_EQ(files.getDataFromFile(path), onDisk);

    utils->setDecryptEnabled(true, kKey);
    // The same path is read before, during and after the switch is on, so it has to take effect at
    // the next read and no earlier result may be handed out again.
    EXPECT_EQ(files.getStringFromFile(path), "clear text");
    utils->setDecryptEnabled(false, "");
    EXPECT_FALSE(utils->isDecryptEnabled());
    EXPECT_EQ(files.getDataFromFile(path), onDisk);
}

TEST_F(QVDecryptFileUtilsTest, AnotherKeyDoesNotGiveTheClearBytes) {
    const std::string clear = longText();
    std::string path = folder.write("scrambled.bin", scrambled(clear, kKey));
    utils->setDecryptEnabled(true, "another key");
    std::vector<uint8_t> read = engine::FileUtils::getInstance().getDataFromFile(path);
    // The marker does not depend on the key, so it is still recognised and removed and the size is
    // right. A wrong key therefore gives wrong bytes of the right length, with no failure to
    // notice.
    EXPECT_EQ(read.size(), clear.size());
    EXPECT_NE(read, bytesOf(clear));
}

TEST_F(QVDecryptFileUtilsTest, DataIsDescrambledOnlyWhenItEndsWithTheWholeMarker) {
    utils->setDecryptEnabled(true, kKey);
    std::vector<uint8_t> full = bytesOf("pixels and more pixels");
    utils->scrambleData(full);
    // The data is complete, but the marker lacks its last byte.
    std::vector<uint8_t> cutShort(full.begin(), full.end() - 1);
    // Ends after 10 of the 22 data bytes, so the whole marker is gone as well.
    std::vector<uint8_t> cutInside(full.begin(), full.begin() + 10);
    std::vector<uint8_t> markerFirstTwo = {QVDecryptFileUtils::kMarker[0], QVDecryptFileUtils::kMarker[1]};

    struct Case {
        const char* name;
        std::vector<uint8_t> input;
        std::vector<uint8_t> expected;
    };
    // Input without the whole marker must come back byte for byte, even if it is scrambled. The
    // marker alone counts as scrambled data of length zero and gives an empty result.
    const Case cases[] = {
        {"empty", {}, {}},
        {"the marker alone", marker(), {}},
        {"two bytes of the marker", markerFirstTwo, markerFirstTwo},
        {"no marker", bytesOf("plain"), bytesOf("plain")},
        {"scrambled and whole", full, bytesOf("pixels and more pixels")},
        {"scrambled, last byte cut off", cutShort, cutShort},
        {"scrambled, cut inside the data", cutInside, cutInside},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // decryptData works in place, so it gets a copy and the table's input stays as written.
        std::vector<uint8_t> data = c.input;
        utils->decryptData(data);
        EXPECT_EQ(data, c.expected);
    }
}

TEST_F(QVDecryptFileUtilsTest, AScrambledFileCutShortIsReturnedAsReadWithoutHarm) {
    std::vector<uint8_t> onDisk = scrambled(longText(), kKey);
    // Takes two bytes off the marker. Nothing then identifies the file as scrambled, so the reader
    // gets the remaining scrambled bytes and neither clear text nor an empty result.
    onDisk.resize(onDisk.size() - 2);
    std::string path = folder.write("truncated.json", onDisk);
    utils->setDecryptEnabled(true, kKey);
    EXPECT_EQ(engine::FileUtils::getInstance().getDataFromFile(path), onDisk);
}

TEST_F(QVDecryptFileUtilsTest, AnEmptyKeyLeavesDescramblingOffWithALogLine) {
    engine::testing::LogCapture log;
    std::vector<uint8_t> onDisk = scrambled("clear", kKey);
    std::string path = folder.write("scrambled.bin", onDisk);

    // The request to switch on is refused, so callers can ask isDecryptEnabled afterwards to learn
    // whether it took effect.
    utils->setDecryptEnabled(true, "");
    EXPECT_FALSE(utils->isDecryptEnabled());
    EXPECT_TRUE(log.contains("setDecryptEnabled"));
    EXPECT_EQ(engine::FileUtils::getInstance().getDataFromFile(path), onDisk);
}

}  // namespace
