// The photo album and the mask pictures: the ten-picture limit, names that never
// collide, the worn mask following a removal, and saved lists that are damaged or
// point elsewhere.

#include <gtest/gtest.h>

#include <filesystem>

#include "game/m_utils.h"
#include "game_state_fixture.h"

namespace gametest {
namespace {

using MUtilsPicturesTest = GameStateTest;

// Adds n photos a minute apart, each with its file, as the studio does.
std::vector<std::string> addPhotos(GameStateTest& test, int n) {
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) {
        // The clock moves before the name is taken, so the names differ by a minute and no
        // collision handling comes into play. The file is written afterwards because its path
        // depends on the name.
        engine::Clock::advanceMs(60000);
        names.push_back(MUtils::addLocalPhoto());
        engine::FileUtils::getInstance().writeStringToFile("png", MUtils::getLocalPhotoPath(names.back()));
    }
    return names;
}

std::vector<std::string> addMasks(int n) {
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) {
        engine::Clock::advanceMs(60000);
        // The second coordinate grows with the index, so the masks differ in more than their
        // names.
        names.push_back(MUtils::addMask(engine::Vec2(0.5f, 0.1f * i)));
        engine::FileUtils::getInstance().writeStringToFile("png", MUtils::getMaskPath(names.back()));
    }
    return names;
}

// Names in album order, oldest first.
std::vector<std::string> photoNames() {
    std::vector<std::string> names;
    for (const PicInfo& photo : MUtils::getLocalPhotos())
        names.push_back(photo.name);
    return names;
}

std::vector<std::string> maskNames() {
    std::vector<std::string> names;
    for (const MaskInfo& mask : MUtils::getAllMasks())
        names.push_back(mask.name);
    return names;
}

TEST_F(MUtilsPicturesTest, PicturesAreNamedByTheLocalTimeInTheTemporaryFolder) {
    std::string name = MUtils::addLocalPhoto();
    EXPECT_EQ(name, kStartStamp);
    EXPECT_EQ(MUtils::getLocalPhotoPath(name), folder.path() + "tmp/photo" + name + ".png");
    EXPECT_EQ(MUtils::getMaskPath(name), folder.path() + "tmp/mask" + name + ".png");
    // A single entry is saved without a separator.
    EXPECT_EQ(store().getStringForKey("photos"), kStartStamp);
}

TEST_F(MUtilsPicturesTest, TheEleventhPhotoReplacesTheOldestAndItsFile) {
    std::vector<std::string> names = addPhotos(*this, 10);
    EXPECT_TRUE(MUtils::is2LocalPhotoMax());
    std::string oldestFile = MUtils::getLocalPhotoPath(names[0]);
    // The file has to be there first, or its absence later would prove nothing.
    ASSERT_TRUE(exists(oldestFile));

    std::vector<std::string> eleventh = addPhotos(*this, 1);
    EXPECT_FALSE(exists(oldestFile));
    // The album keeps its order: the first name drops out, the other nine move up, and the new one
    // goes to the end.
    std::vector<std::string> expected(names.begin() + 1, names.end());
    expected.push_back(eleventh[0]);
    EXPECT_EQ(photoNames(), expected);

    std::string saved = store().getStringForKey("photos");
    // Ten names are joined by nine bars with none at the end. A name is 14 characters long, so the
    // first 14 of the saved text are the oldest remaining photo.
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '|'), 9);
    EXPECT_EQ(saved.substr(0, 14), names[1]);
}

TEST_F(MUtilsPicturesTest, RemovingAPhotoDeletesOnlyItsFile) {
    std::vector<std::string> names = addPhotos(*this, 3);
    // Valid indices are 0 to 2 here. One past the end and a negative index both return an empty
    // name and change nothing.
    EXPECT_EQ(MUtils::removeLocalPhoto(3), "");
    EXPECT_EQ(MUtils::removeLocalPhoto(-1), "");
    EXPECT_EQ(MUtils::getLocalPhotosSize(), 3);

    EXPECT_EQ(MUtils::removeLocalPhoto(1), names[1]);
    EXPECT_FALSE(exists(MUtils::getLocalPhotoPath(names[1])));
    EXPECT_TRUE(exists(MUtils::getLocalPhotoPath(names[0])));
    EXPECT_TRUE(exists(MUtils::getLocalPhotoPath(names[2])));
    EXPECT_EQ(store().getStringForKey("photos"), names[0] + "|" + names[2]);
    // The third photo has moved from index 2 to index 1, so index 2 is now past the end.
    EXPECT_EQ(MUtils::getLocalPhotoInfo(2), nullptr);
    ASSERT_NE(MUtils::getLocalPhotoInfo(1), nullptr);
    EXPECT_EQ(MUtils::getLocalPhotoInfo(1)->name, names[2]);
}

TEST_F(MUtilsPicturesTest, PicturesAddedInTheSameSecondGetTheirOwnNames) {
    std::string first = MUtils::addLocalPhoto();
    writePhotoFile(first);
    // The clock has not moved since the first photo, so the stamp is already taken and the name
    // goes one second forward.
    std::string second = MUtils::addLocalPhoto();
    writePhotoFile(second);
    EXPECT_EQ(first, kStartStamp);
    EXPECT_EQ(second, "20240305102031");

    // A file left on disk by an earlier run keeps its name taken too.
    writePhotoFile("20240305102032");
    // The stamps ending in 30 and 31 belong to the album and the one ending in 32 exists only as a
    // file, so the search stops at 33.
    EXPECT_EQ(MUtils::addLocalPhoto(), "20240305102033");

    // Deleting one photo leaves the other's picture alone.
    MUtils::removeLocalPhoto(0);
    EXPECT_TRUE(exists(MUtils::getLocalPhotoPath(second)));

    std::string mask1 = MUtils::addMask(engine::Vec2(0.5f, 0.5f));
    // No file was written for the first mask, so its entry in the list alone has to keep the name
    // taken.
    std::string mask2 = MUtils::addMask(engine::Vec2(0.5f, 0.5f));
    EXPECT_NE(mask1, mask2);
    EXPECT_TRUE(MUtils::isPictureName(mask2));
}

TEST_F(MUtilsPicturesTest, TheEleventhMaskShiftsTheWornMask) {
    struct Case {
        const char* worn;
        const char* after;
    };
    // The worn mask is saved as a position counted from one and padded to three digits, not as a
    // file name. Dropping the oldest mask moves the rest down by one: 010 becomes 009, 001 was the
    // dropped one and becomes empty, and empty stays empty.
    const Case cases[] = {{"001", ""}, {"002", "001"}, {"007", "006"}, {"010", "009"}, {"", ""}};
    for (const Case& c : cases) {
        restart();
        std::vector<std::string> names = addMasks(10);
        MUtils::getModelInfo().mask = c.worn;
        std::string oldestFile = MUtils::getMaskPath(names[0]);

        std::string added = MUtils::addMask(engine::Vec2(0.5f, 0.5f));
        EXPECT_EQ(MUtils::getModelInfo().mask, c.after) << "wearing " << c.worn;
        EXPECT_FALSE(exists(oldestFile));
        ASSERT_EQ(MUtils::getAllMasks().size(), 10u);
        EXPECT_EQ(MUtils::getAllMasks().front().name, names[1]);
        EXPECT_EQ(MUtils::getAllMasks().back().name, added);
    }
}

TEST_F(MUtilsPicturesTest, RemovingAMaskShiftsTheWornMaskToo) {
    struct Case {
        int removed;
        const char* worn;
        const char* after;
    };
    // The removed index counts from zero while the worn number counts from one, so index 2 is mask
    // 003 and clears it. Removing an earlier mask lowers the number, 003 to 002, and removing a
    // later one leaves it alone.
    const Case cases[] = {{2, "003", ""}, {0, "003", "002"}, {4, "003", "003"}, {1, "", ""}};
    for (const Case& c : cases) {
        // The mask list is empty again after this, so the indices of the returned names match the
        // positions in the list.
        restart();
        std::vector<std::string> names = addMasks(5);
        MUtils::getModelInfo().mask = c.worn;
        EXPECT_EQ(MUtils::removeMask(c.removed), names[c.removed]);
        EXPECT_EQ(MUtils::getModelInfo().mask, c.after) << "removing " << c.removed << " wearing " << c.worn;
        EXPECT_FALSE(exists(MUtils::getMaskPath(names[c.removed])));
        EXPECT_EQ(MUtils::getAllMasks().size(), 4u);
    }
    // Four masks remain from the last case, so index 4 is out of range and neither the list nor
    // the worn mask may change.
    MUtils::getModelInfo().mask = "002";
    EXPECT_EQ(MUtils::removeMask(4), "");
    EXPECT_EQ(MUtils::getModelInfo().mask, "002");
    EXPECT_EQ(MUtils::getMaskInfo(4), nullptr);
}

TEST_F(MUtilsPicturesTest, MasksAreSavedWithTheirAnchors) {
    std::string name = MUtils::addMask(engine::Vec2(0.123456789f, 2.5f));
    // An entry is the name and the two coordinates separated by commas. Numbers keep six
    // significant digits, so 0.123456789 becomes 0.123457, and 2.5 gets no trailing zeros.
    EXPECT_EQ(store().getStringForKey("masks"), name + ",0.123457,2.5");
}

TEST_F(MUtilsPicturesTest, SavedPhotoNamesThatAreNotBareStampsAreSkipped) {
    const std::string good = "20240101120000";
    writePhotoFile(good);
    // A valid name is exactly 14 digits. The list breaks that in different ways: path parts, 15
    // digits, a letter in the last place, a leading space, an added extension.
    const char* badNames[] = {"../../x",         "2024/101000000",  "/etc/passwd",        "202401011200001",
                              "2024010112000a",  " 20240101120000", "20240101120000.png", "..",
                              "2024\\0101120000"};
    for (const char* bad : badNames) {
        // The file the name would lead to exists, so only the name can keep it out.
        std::filesystem::path target = MUtils::getLocalPhotoPath(bad);
        // Some of these names contain slashes, so the folders on the way have to exist before the
        // file can be written.
        std::filesystem::create_directories(target.parent_path());
        writeFile(target.string());
        ASSERT_TRUE(exists(target.string())) << bad;
        // The bad name comes first, so the loader has to skip it and still read the good one. The
        // closing bar adds an empty entry that is skipped as well.
        saveStringAndRestart("photos", std::string(bad) + "|" + good + "|");
        MUtils::initLocalPhotos();
        EXPECT_EQ(photoNames(), std::vector<std::string>{good}) << bad;
    }
}

TEST_F(MUtilsPicturesTest, AFullAlbumNeverDeletesAFileASavedNameWouldPointAt) {
    // "photo" + "../../x" + ".png" in the temporary folder reaches tmp/x.png.
    std::filesystem::create_directories(folder.path() + "tmp/photo..");
    // This file must survive everything the album does below.
    std::string victim = writeFile(folder.path() + "tmp/x.png");
    std::string saved = "../../x";
    for (int i = 0; i < 10; ++i) {
        std::string name = "2024010112000" + std::to_string(i);
        writePhotoFile(name);
        saved += "|" + name;
    }
    saveStringAndRestart("photos", saved);
    MUtils::initLocalPhotos();
    // The bad name takes up none of the ten places, so all ten good photos are loaded.
    ASSERT_EQ(MUtils::getLocalPhotosSize(), 10);

    // The album is full, so this add removes the first entry and its file, and the ten removals
    // then empty the album. Had the bad name been loaded as the first entry, this call would have
    // deleted the victim.
    MUtils::addLocalPhoto();
    for (int i = 0; i < 10; ++i)
        MUtils::removeLocalPhoto(0);
    EXPECT_TRUE(exists(victim));
    // The list was saved again after these changes, and the bad name is gone from the store too.
    EXPECT_EQ(store().getStringForKey("photos").find(".."), std::string::npos);
}

TEST_F(MUtilsPicturesTest, EmptyRepeatedAndMissingPhotoNamesAreSkipped) {
    writePhotoFile("20240101120000");
    writePhotoFile("20240101120500");
    // Of the names here, 20240101120200 has no file and 20240101120000 appears twice. The doubled
    // bars and the ones at both ends give empty entries.
    saveStringAndRestart("photos", "||20240101120000||20240101120000|20240101120200|20240101120500|");
    MUtils::initLocalPhotos();
    EXPECT_EQ(photoNames(), (std::vector<std::string>{"20240101120000", "20240101120500"}));

    // Removing one of two entries that named one file would have taken the other's picture.
    MUtils::removeLocalPhoto(0);
    EXPECT_TRUE(MUtils::getLocalPhotos().size() == 1 && exists(MUtils::getLocalPhotoPath("20240101120500")));
}

TEST_F(MUtilsPicturesTest, FiveHundredSavedPhotosLoadAsTheFirstTen) {
    std::string saved;
    std::vector<std::string> names;
    for (int i = 0; i < 500; ++i) {
        // The number is padded to six digits, so with the eight of the date each name has the
        // required 14.
        names.push_back("20230101" +
                        std::string(i < 10    ? "00000"
                                    : i < 100 ? "0000"
                                              : "000") +
                        std::to_string(i));
        // Every name has its file, so only the limit of ten can cut the list.
        writePhotoFile(names.back());
        saved += names.back() + "|";
    }
    saveStringAndRestart("photos", saved);
    MUtils::initLocalPhotos();
    EXPECT_EQ(photoNames(), std::vector<std::string>(names.begin(), names.begin() + 10));

    // The add removes the oldest loaded photo, names[0], with its file. The photos past the first
    // ten were never loaded, so their files stay on disk, though the list saved now no longer
    // names them.
    MUtils::addLocalPhoto();
    EXPECT_EQ(MUtils::getLocalPhotos().size(), 10u);
    EXPECT_FALSE(exists(MUtils::getLocalPhotoPath(names[0])));
    EXPECT_TRUE(exists(MUtils::getLocalPhotoPath(names[10])));
    std::string resaved = store().getStringForKey("photos");
    EXPECT_EQ(std::count(resaved.begin(), resaved.end(), '|'), 9);
}

TEST_F(MUtilsPicturesTest, MalformedSavedMaskEntriesAreSkipped) {
    const std::string good = "20240101120000";
    const std::string other = "20240101120100";
    writeMaskFile(good);
    // This mask's file exists, so the entries that use its name can be refused only for their
    // numbers.
    writeMaskFile(other);
    // An entry needs exactly three fields, a valid name whose file exists, and two finite numbers
    // with nothing after them. 1e999 is refused because it is too large for a number to hold.
    const std::string badEntries[] = {
        good + ",0.5",
        good + ",0.5,0.5,1",
        ",0.5,0.5",
        "../../x,0.5,0.5",
        "2024/101120100,0.5,0.5",
        other + ",abc,0.5",
        other + ",0.5,",
        other + ",nan,0.5",
        other + ",inf,0.5",
        other + ",1e999,0.5",
        other + ",0.5,0.5x",
        "20240101120200,0.5,0.5",  // its file is gone
        ",,",
    };
    for (const std::string& bad : badEntries) {
        saveStringAndRestart("masks", bad + "|" + good + ",0.25,0.75");
        MUtils::initMasks();
        ASSERT_EQ(maskNames(), std::vector<std::string>{good}) << bad;
        // 0.25 and 0.75 are exact in binary, so plain equality works after the trip through text.
        EXPECT_EQ(MUtils::getMaskInfo(0)->x, 0.25f);
        EXPECT_EQ(MUtils::getMaskInfo(0)->y, 0.75f);
    }
    // The repeated name is loaded once, and the last entry shows that a sign and an exponent are
    // accepted: -1.5e-3 is -0.0015.
    saveStringAndRestart("masks", good + ",1,2|" + good + ",3,4|" + other + ",-1.5e-3,5");
    MUtils::initMasks();
    EXPECT_EQ(maskNames(), (std::vector<std::string>{good, other}));
    EXPECT_FLOAT_EQ(MUtils::getMaskInfo(1)->x, -0.0015f);
}

}  // namespace
}  // namespace gametest
