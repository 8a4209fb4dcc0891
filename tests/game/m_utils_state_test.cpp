// Saved progress: stars, experience and level, achievements, candies, owned items,
// votes; a save and a restart; stored numbers that cannot be right.

#include <gtest/gtest.h>

#include <climits>

#include "engine/testing/log_capture.h"
#include "game/m_utils.h"
#include "game_state_fixture.h"
// With the game state: the build switches the game shares are defined once.
#include "shell/build_switches.h"

namespace gametest {
namespace {

using MUtilsStateTest = GameStateTest;

// Nothing has been saved, so every value read here is the default that replaces an absent entry.
TEST_F(MUtilsStateTest, AFreshInstallStartsWithTenStarsLevelOneAndNothingOwned) {
    MUtils::initAllData();

    EXPECT_EQ(MUtils::getStar(), 10.0f);
    EXPECT_EQ(MUtils::getLevelEx(), 0);
    EXPECT_EQ(MUtils::getLevel(), 1);
    EXPECT_EQ(MUtils::getLevelPer(), 0.0f);
    EXPECT_EQ(MUtils::s_zazoVotes, 100);
    // The kinds 1 to 3 are the three candy balances s_unlockItem01 to s_unlockItem03.
    for (int kind = 1; kind <= 3; ++kind)
        EXPECT_EQ(MUtils::getUnlockItemNum(kind), 0) << "kind " << kind;
    EXPECT_TRUE(MUtils::getLocalPhotos().empty());
    EXPECT_TRUE(MUtils::getAllMasks().empty());

    EXPECT_EQ(MUtils::s_otherLockItems.size(), 30u);
    for (const OtherLockItem& item : MUtils::s_otherLockItems)
        EXPECT_FALSE(item.unlocked) << item.key;
    // The first colour of each custom hair comes with the game.
    ASSERT_EQ(MUtils::s_diyHairs.size(), 25u);
    EXPECT_TRUE(MUtils::isDiyHairUnlocked("001"));
    EXPECT_FALSE(MUtils::isDiyHairUnlocked("002"));
    // Each shape has five colours, so the first ones are 001, 006, 011, 016 and 021, while 002 is
    // a second colour.
    EXPECT_TRUE(MUtils::isDiyHairUnlocked("021"));

    EXPECT_EQ(MUtils::getModelInfo(), ModelInfo::playerDefault());
    EXPECT_EQ(MUtils::getStageInfo().music, "BGM:bgm_show01");
    // Level 1 reaches the first achievement.
    EXPECT_EQ(MUtils::s_newAchievement, std::vector<std::string>{"001"});
    // Reading a fresh install writes nothing.
    EXPECT_TRUE(store().keys().empty());
}

TEST_F(MUtilsStateTest, LevelAndProgressFollowTheExperienceTable) {
    struct Case {
        int levelEx, level;
        float percent;
    };
    // Levels start at 0, 200, 600 and 1400. The percentage is the way through the current level:
    // 599 is (599 - 200) / 400 = 99.75. Each pair of rows takes the last value of one level and
    // the first of the next. Level 4 has no next one, so it shows 100 throughout.
    const Case cases[] = {
        {0, 1, 0.0f},   {199, 1, 99.5f},    {200, 2, 0.0f},    {599, 2, 99.75f},
        {600, 3, 0.0f}, {1399, 3, 99.875f}, {1400, 4, 100.0f}, {90000, 4, 100.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MUtils::getLevel(c.levelEx), c.level) << c.levelEx;
        EXPECT_FLOAT_EQ(MUtils::getLevelPer(c.level, c.levelEx), c.percent) << c.levelEx;
    }
}

TEST_F(MUtilsStateTest, StarsAreCappedAtTenAndAMatchSpendsThemAll) {
    // Emptying the stars first makes room for the additions: 0 + 9 is 9, and 9 + 3 would be 12 but
    // stops at 10.
    MUtils::subStar();
    MUtils::addStar(9);
    EXPECT_EQ(MUtils::addStar(3), 10.0f);
    // The capped number is what gets saved, not the sum.
    EXPECT_EQ(store().getIntegerForKey("stars"), 10);

    MUtils::subStar();
    EXPECT_EQ(MUtils::getStar(), 0.0f);
    // A saved 0 is not taken for an absent entry.
    restart();
    EXPECT_EQ(MUtils::getStar(), 0.0f);
    // The gain is added to the saved 0. Had the default of 10 come back, the answer would be 10.
    EXPECT_EQ(MUtils::addStar(4), 4.0f);
}

TEST_F(MUtilsStateTest, TheLaunchLoadsStarsAndExperienceForScenesThatReadThemDirectly) {
    // Scenes read the statics without the getters.
    MUtils::initAllData();
    EXPECT_EQ(MUtils::s_stars, 10);
    EXPECT_EQ(MUtils::s_levelEx, 0);

    // The stars go from 10 to 0 to 3, which differs from the default and shows that the saved
    // number was loaded.
    MUtils::subStar();
    MUtils::addStar(3);
    MUtils::addLevelEx(250);
    // The statics are read straight after this, with no getter in between that could load them
    // late.
    relaunch();
    EXPECT_EQ(MUtils::s_stars, 3);
    EXPECT_EQ(MUtils::s_levelEx, 250);
    // The getters agree and still read lazily without the launch.
    restart();
    EXPECT_EQ(MUtils::getStar(), 3.0f);
    EXPECT_EQ(MUtils::getLevelEx(), 250);
}

TEST_F(MUtilsStateTest, ExperienceIsSavedAndALevelRiseIsFlagged) {
    // 150 is still level 1, 210 passes the 200 of level 2, and 220 stays there. The flag describes
    // the last addition only, so the third call takes it down again.
    MUtils::addLevelEx(150);
    EXPECT_FALSE(MUtils::s_isLevelUp);
    MUtils::addLevelEx(60);
    EXPECT_TRUE(MUtils::s_isLevelUp);
    EXPECT_EQ(MUtils::getLevel(), 2);
    MUtils::addLevelEx(10);
    EXPECT_FALSE(MUtils::s_isLevelUp);

    restart();
    EXPECT_EQ(MUtils::getLevelEx(), 220);
    // 220 is 20 of the 400 points between level 2 and level 3, which is 5 percent.
    EXPECT_FLOAT_EQ(MUtils::getLevelPer(), 5.0f);
}

TEST_F(MUtilsStateTest, ExperienceNeitherOverflowsNorGoesBelowZero) {
    // A plain int sum would overflow on the second call, which is undefined. The total stops at
    // kMaxLevelEx instead, and the large loss after it stops at 0.
    MUtils::addLevelEx(INT_MAX);
    MUtils::addLevelEx(INT_MAX);
    EXPECT_EQ(MUtils::getLevelEx(), MUtils::kMaxLevelEx);
    MUtils::addLevelEx(INT_MIN);
    EXPECT_EQ(MUtils::getLevelEx(), 0);
    restart();
    EXPECT_EQ(MUtils::getLevelEx(), 0);
}

TEST_F(MUtilsStateTest, LevelRisesQueueUnclaimedAchievementsUntilTheyAreClaimed) {
    // 550 is level 2, just short of the 600 of level 3. The queue is emptied after the load so
    // that only the coming rise fills it.
    MUtils::addLevelEx(550);
    MUtils::initAchievements();
    MUtils::s_newAchievement.clear();

    MUtils::addLevelEx(100);  // 650: level 3
    EXPECT_TRUE(MUtils::s_isLevelUp);
    // Achievement 001 belongs to level 1, 002 to level 2, and 003 and 004 to level 3. A rise
    // queues every reached and unclaimed one, not just those of the new level.
    EXPECT_EQ(MUtils::s_newAchievement, (std::vector<std::string>{"001", "002", "003", "004"}));
    // Asked by level, only the unclaimed ones of that level come back.
    EXPECT_EQ(MUtils::getNewAchieveStr(3), (std::vector<std::string>{"003", "004"}));

    MUtils::setAchievementInfo("002", true);
    EXPECT_EQ(MUtils::s_newAchievement, (std::vector<std::string>{"001", "003", "004"}));
    // The state comes back through these two references: first whether the level is reached, then
    // whether the reward was claimed.
    bool reached = false, claimed = false;
    MUtils::getAchievementInfo("005", reached, claimed);
    EXPECT_FALSE(reached);

    // The next rise queues the unclaimed ones again, with the two of level 4.
    MUtils::addLevelEx(800);
    // 650 + 800 = 1450 is level 4. The queue is added to without a check for duplicates: three
    // were waiting and five are now unclaimed, so it holds eight.
    EXPECT_EQ(MUtils::s_newAchievement,
              (std::vector<std::string>{"001", "003", "004", "001", "003", "004", "005", "006"}));
    MUtils::getAchievementInfo("005", reached, claimed);
    EXPECT_TRUE(reached);
    EXPECT_FALSE(claimed);

    // A claim removes every occurrence; with all claimed nothing is new and the queue empties.
    for (const char* id : {"001", "003", "004", "005", "006"})
        MUtils::setAchievementInfo(id, true);
    EXPECT_TRUE(MUtils::s_newAchievement.empty());
    // One id is claimed and the other has no record. Neither counts as new, and the question
    // itself empties the queue.
    MUtils::s_newAchievement = {"001", "009"};
    EXPECT_FALSE(MUtils::hastNewAchievement());
    EXPECT_TRUE(MUtils::s_newAchievement.empty());

    // Claims are saved; an unknown id has no record.
    relaunch();
    MUtils::getAchievementInfo("002", reached, claimed);
    EXPECT_TRUE(reached);
    EXPECT_TRUE(claimed);
    // Both variables are still true from the call before, so the false values show that an unknown
    // id writes to them too.
    MUtils::getAchievementInfo("007", reached, claimed);
    EXPECT_FALSE(reached || claimed);
    // Both achievements of level 4, 005 and 006, were claimed above.
    EXPECT_TRUE(MUtils::getNewAchieveStr(4).empty());
}

TEST_F(MUtilsStateTest, AnUnclaimedReachedAchievementIsNew) {
    MUtils::initAllData();
    EXPECT_TRUE(MUtils::hastNewAchievement());
    // Not yet reached: queued by hand, it is not new.
    MUtils::setAchievementInfo("001", true);
    // Achievement 005 needs level 4 and the player is at level 1. Being in the queue is not
    // enough; the record decides.
    MUtils::s_newAchievement = {"005"};
    EXPECT_FALSE(MUtils::hastNewAchievement());
}

TEST_F(MUtilsStateTest, CandyBalancesStayAtZeroOrAboveAndGainsAreRecorded) {
    MUtils::initAllData();
    MUtils::refreshUnlockItemNum(2, 30);
    EXPECT_EQ(MUtils::s_unlockItem02, 30);
    EXPECT_EQ(MUtils::s_lastGetRewardId, 2);
    EXPECT_EQ(MUtils::s_lastGetRewardNum, 30);

    // 30 - 50 stops at 0. A loss is not a reward, so the last reward stays at kind 2 with 30.
    MUtils::refreshUnlockItemNum(2, -50);
    EXPECT_EQ(MUtils::s_unlockItem02, 0);
    EXPECT_EQ(MUtils::s_lastGetRewardId, 2);
    EXPECT_EQ(MUtils::s_lastGetRewardNum, 30);

    // No such kind: no balance changes and nothing is saved, but the gain is recorded.
    MUtils::refreshUnlockItemNum(1, 7);
    MUtils::refreshUnlockItemNum(4, 5);
    EXPECT_EQ(MUtils::s_lastGetRewardId, 4);
    EXPECT_EQ(MUtils::s_lastGetRewardNum, 5);
    // Only the three known kinds have an entry in the store.
    EXPECT_FALSE(store().hasKey("unlockItem04"));

    // The second gain would overflow an int, so the balance stays at the largest one.
    MUtils::refreshUnlockItemNum(3, INT_MAX);
    MUtils::refreshUnlockItemNum(3, INT_MAX);
    EXPECT_EQ(MUtils::s_unlockItem03, INT_MAX);

    relaunch();
    EXPECT_EQ(MUtils::s_unlockItem01, 7);
    EXPECT_EQ(MUtils::s_unlockItem02, 0);
    EXPECT_EQ(MUtils::s_unlockItem03, INT_MAX);
}

TEST_F(MUtilsStateTest, AChangeBeforeTheLoadAddsToTheSavedBalanceAndVotes) {
    MUtils::initAllData();
    MUtils::refreshUnlockItemNum(1, 50);
    MUtils::addZazoVotes(400);
    // Memory is now empty and no load follows, so the next two calls find nothing but the saved
    // entries.
    restart();

    MUtils::refreshUnlockItemNum(1, 5);
    MUtils::addZazoVotes(1);
    // The change has to read the saved 50 first. Starting from an unloaded 0 would give 5 and save
    // it over the real balance. The votes likewise go 100 + 400 + 1 = 501.
    EXPECT_EQ(MUtils::s_unlockItem01, 55);
    EXPECT_EQ(MUtils::s_zazoVotes, 501);
}

TEST_F(MUtilsStateTest, BuyingAPropPaysItsPricesAndIsSaved) {
    MUtils::initAllData();
    // Eight of each kind covers the first and third price but not the second.
    for (int kind = 1; kind <= 3; ++kind)
        MUtils::refreshUnlockItemNum(kind, 8);

    MUtils::setOtherItemUnlocked("prop:003", true);  // prices 5, 10, 6
    EXPECT_TRUE(MUtils::isOtherItemUnlocked("prop:003"));
    // The balances become 8 - 5 = 3 and 8 - 6 = 2, while 8 - 10 stops at 0. The prop is owned even
    // though the second balance was short.
    EXPECT_EQ(MUtils::s_unlockItem01, 3);
    EXPECT_EQ(MUtils::s_unlockItem02, 0);
    EXPECT_EQ(MUtils::s_unlockItem03, 2);

    // Unknown keys change nothing and own nothing.
    MUtils::setOtherItemUnlocked("prop:031", true);
    EXPECT_FALSE(MUtils::isOtherItemUnlocked("prop:031"));
    EXPECT_EQ(MUtils::s_unlockItem01, 3);

    MUtils::setDiyHairUnlocked("007", true);
    MUtils::setDiyHairUnlocked("099", true);
    relaunch();
    EXPECT_TRUE(MUtils::isOtherItemUnlocked("prop:003"));
    EXPECT_FALSE(MUtils::isOtherItemUnlocked("prop:004"));
    // Still 3: neither unlocking the hair nor the two unknown keys took anything from this
    // balance.
    EXPECT_EQ(MUtils::s_unlockItem01, 3);
    EXPECT_TRUE(MUtils::isDiyHairUnlocked("007"));
    EXPECT_FALSE(MUtils::isDiyHairUnlocked("099"));
}

TEST_F(MUtilsStateTest, EverySavedValueComesBackAfterARestart) {
    MUtils::initAllData();
    // Spending the ten stars first makes the saved number 7, which cannot be mistaken for the
    // default.
    MUtils::subStar();
    MUtils::addStar(7);
    MUtils::addLevelEx(650);
    MUtils::addZazoVotes(12345);
    MUtils::refreshUnlockItemNum(1, 11);
    MUtils::refreshUnlockItemNum(2, 22);
    MUtils::refreshUnlockItemNum(3, 33);
    MUtils::setOtherItemUnlocked("prop:001", true);
    MUtils::setDiyHairUnlocked("013", true);
    MUtils::setAchievementInfo("003", true);
    std::string photo1 = MUtils::addLocalPhoto();
    writePhotoFile(photo1);
    // The clock moves on between the two pictures, so they are taken at different times, and the
    // reload must return them in the order they were added.
    engine::Clock::advanceMs(60000);
    std::string photo2 = MUtils::addLocalPhoto();
    writePhotoFile(photo2);
    // 0.25 and 0.8125 are exact in binary and can be compared for equality after the reload. One
    // third is not, so it is only compared within a tolerance.
    std::string mask1 = MUtils::addMask(engine::Vec2(0.25f, 0.8125f));
    writeMaskFile(mask1);
    engine::Clock::advanceMs(60000);
    std::string mask2 = MUtils::addMask(engine::Vec2(1.0f / 3.0f, -0.5f));
    writeMaskFile(mask2);

    relaunch();
    EXPECT_EQ(MUtils::getStar(), 7.0f);
    EXPECT_EQ(MUtils::getLevelEx(), 650);
    EXPECT_EQ(MUtils::getLevel(), 3);
    // The votes come on top of the 100 a player starts with.
    EXPECT_EQ(MUtils::s_zazoVotes, 12445);
    EXPECT_EQ(MUtils::s_unlockItem01, 10);  // 11 less the price of prop:001
    // The other two prices of prop:001 are 2 and 1: 22 - 2 = 20 and 33 - 1 = 32.
    EXPECT_EQ(MUtils::s_unlockItem02, 20);
    EXPECT_EQ(MUtils::s_unlockItem03, 32);
    EXPECT_TRUE(MUtils::isOtherItemUnlocked("prop:001"));
    EXPECT_TRUE(MUtils::isDiyHairUnlocked("013"));
    bool reached = false, claimed = false;
    MUtils::getAchievementInfo("003", reached, claimed);
    EXPECT_TRUE(claimed);

    std::vector<PicInfo> photos = MUtils::getLocalPhotos();
    // The size is asserted because the lines below index both entries.
    ASSERT_EQ(photos.size(), 2u);
    EXPECT_EQ(photos[0].name, photo1);
    EXPECT_EQ(photos[1].name, photo2);
    std::vector<MaskInfo> masks = MUtils::getAllMasks();
    ASSERT_EQ(masks.size(), 2u);
    EXPECT_EQ(masks[0].name, mask1);
    EXPECT_EQ(masks[0].x, 0.25f);
    EXPECT_EQ(masks[0].y, 0.8125f);
    EXPECT_EQ(masks[1].name, mask2);
    EXPECT_NEAR(masks[1].x, 1.0f / 3.0f, 1e-6);
    EXPECT_EQ(masks[1].y, -0.5f);
}

TEST_F(MUtilsStateTest, TheLoadRunsOncePerProcess) {
    MUtils::initAllData();
    // getModelInfo hands out the shared look itself, so this changes what a second load would
    // overwrite.
    MUtils::getModelInfo().skin = "004";
    MUtils::initAllData();
    EXPECT_EQ(MUtils::getModelInfo().skin, "004");
}

TEST_F(MUtilsStateTest, ANewGameResetsTheLookButKeepsTheProgress) {
    MUtils::initAllData();
    MUtils::addLevelEx(300);
    MUtils::getModelInfo().hair = "003";
    MUtils::getStageInfo().floor = "04";
    // This position is a global outside MUtils, but the new game must put it back as well.
    g_lastMapPosX = -420;

    MUtils::clearAllData();
    EXPECT_EQ(MUtils::getModelInfo(), ModelInfo::playerDefault());
    EXPECT_EQ(MUtils::getStageInfo().floor, "01");
    EXPECT_EQ(g_lastMapPosX, 0);
    // Saved progress is not part of the look: the 300 points stay.
    EXPECT_EQ(MUtils::getLevelEx(), 300);
}

TEST_F(MUtilsStateTest, StoredNumbersThatCannotBeRightKeepTheDefault) {
    struct Case {
        const char* key;
        // Plain function pointers keep the rows simple. A lambda converts to one only if it
        // captures nothing, so the store and key are passed in.
        void (*save)(engine::SettingsStore&, const char*);
        int (*read)();
        int expected;
    };
    auto readLevelEx = [] { return MUtils::getLevelEx(); };
    auto readStars = [] { return static_cast<int>(MUtils::getStar()); };
    // The votes and candies are read from statics, which stay unloaded after a restart until their
    // init function runs. The level and star getters load by themselves.
    auto readVotes = [] {
        MUtils::initZazoVotes();
        return MUtils::s_zazoVotes;
    };
    auto readCandy = [] {
        MUtils::initOtherLockItems();
        return MUtils::s_unlockItem01;
    };
    // A bad entry gives the default, not the nearest allowed number: 11 stars and -1 star both
    // read as 10. 1099511627776 is 2^40, too large for a 32-bit int. Text with trailing letters, a
    // fraction and a bool are refused, while the whole number "250" is accepted as text.
    const Case cases[] = {
        {"levelEx", [](engine::SettingsStore& s, const char* k) { s.setIntegerForKey(k, -5); }, readLevelEx,
         0},
        {"levelEx", [](engine::SettingsStore& s, const char* k) { s.setDoubleForKey(k, 1099511627776.0); },
         readLevelEx, 0},
        {"levelEx", [](engine::SettingsStore& s, const char* k) { s.setStringForKey(k, "1099511627776"); },
         readLevelEx, 0},
        {"levelEx", [](engine::SettingsStore& s, const char* k) { s.setStringForKey(k, "12abc"); },
         readLevelEx, 0},
        {"levelEx", [](engine::SettingsStore& s, const char* k) { s.setDoubleForKey(k, 250.5); }, readLevelEx,
         0},
        {"levelEx", [](engine::SettingsStore& s, const char* k) { s.setBoolForKey(k, true); }, readLevelEx,
         0},
        {"levelEx", [](engine::SettingsStore& s, const char* k) { s.setStringForKey(k, "250"); }, readLevelEx,
         250},
        {"stars", [](engine::SettingsStore& s, const char* k) { s.setIntegerForKey(k, 11); }, readStars, 10},
        {"stars", [](engine::SettingsStore& s, const char* k) { s.setIntegerForKey(k, -1); }, readStars, 10},
        {"votes", [](engine::SettingsStore& s, const char* k) { s.setStringForKey(k, ""); }, readVotes, 100},
        {"votes", [](engine::SettingsStore& s, const char* k) { s.setIntegerForKey(k, -40); }, readVotes,
         100},
        {"unlockItem01", [](engine::SettingsStore& s, const char* k) { s.setIntegerForKey(k, -3); },
         readCandy, 0},
    };
    for (const Case& c : cases) {
        c.save(store(), c.key);
        // The value has to reach the file before the restart, which forgets what is in memory.
        store().flush();
        restart();
        EXPECT_EQ(c.read(), c.expected) << c.key << " stored as \"" << store().getStringForKey(c.key) << "\"";
        // The entry is removed and memory reset again, so that no row sees the value of the one
        // before.
        store().deleteValueForKey(c.key);
        store().flush();
        restart();
    }
}

TEST_F(MUtilsStateTest, ANumberTooWideForTheStoreFileIsDroppedAtRead) {
    // The file is written directly because the store's integer setter could not produce a number
    // this wide.
    folder.write("settings.xml",
                 "<?xml version=\"1.0\"?><settings>"
                 "<entry key=\"levelEx\" type=\"int\" value=\"1099511627776\"/>"
                 "<entry key=\"stars\" type=\"int\" value=\"3\"/></settings>");
    MUtils::initAllData();
    EXPECT_EQ(MUtils::getLevelEx(), 0);
    EXPECT_EQ(MUtils::getLevel(), 1);
    // The entry after the bad one is still read, so one bad number does not cost the others.
    EXPECT_EQ(MUtils::getStar(), 3.0f);
    // The next change starts from the default 0 and replaces the bad entry with a good one.
    MUtils::addLevelEx(5);
    restart();
    EXPECT_EQ(MUtils::getLevelEx(), 5);
}

TEST_F(MUtilsStateTest, AnUnusableStoredNumberIsNamedInTheLog) {
    saveStringAndRestart("levelEx", "-5");
    // The entry is read only when asked for, so this call is what makes the log line; its result
    // does not matter here.
    MUtils::getLevelEx();
    // The line gives both the key and the text as stored, so the bad entry can be found in the
    // file.
    EXPECT_TRUE(engine::testing::logContains("\"levelEx\" holds \"-5\"", "MUtils"));
}

}  // namespace
}  // namespace gametest
