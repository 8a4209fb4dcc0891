// Look-ups over the shared records: the prop display order, the fans ranking,
// bows on custom hairs, partners and items.

#include <gtest/gtest.h>

#include <set>

#include "game/m_utils.h"
#include "game_state_fixture.h"
#include "toolkit/bridge/zx_utils.h"

namespace gametest {
namespace {

// The look-ups run on tables that initAllData has filled, so the load comes before each test body.
// Tests then change those tables and counters through MUtils and read the effect back from the
// return value, the statics or the store. The expected numbers assume a first run: 100 votes and
// no prop owned.
class MUtilsRecordsTest : public GameStateTest {
  protected:
    void SetUp() override {
        GameStateTest::SetUp();
        MUtils::initAllData();
    }
};

TEST_F(MUtilsRecordsTest, OwnedPropsComeFirstThenEveryIdByNumber) {
    std::vector<std::string> order = MUtils::getPropSortInfos();
    ASSERT_EQ(order.size(), 50u);
    EXPECT_EQ(order.front(), "001");
    EXPECT_EQ(order.back(), "050");

    // Bought in the order 027, 003, so the result tells sorting by number from sorting by time of
    // purchase.
    MUtils::setOtherItemUnlocked("prop:027", true);
    MUtils::setOtherItemUnlocked("prop:003", true);
    order = MUtils::getPropSortInfos();
    ASSERT_EQ(order.size(), 50u);
    // The unowned ids go on from 001 and skip 003, which already stands in front. With the size
    // still 50, no id is listed twice.
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 5),
              (std::vector<std::string>{"003", "027", "001", "002", "004"}));
    // Ids without an item count as not owned and keep their place by number.
    EXPECT_EQ(std::vector<std::string>(order.end() - 3, order.end()),
              (std::vector<std::string>{"048", "049", "050"}));
}

TEST_F(MUtilsRecordsTest, TheRankingHoldsTwentyContestantsWithThePlayersRow) {
    std::vector<NPCVotesInfo> ranking = MUtils::getNPCList();
    ASSERT_EQ(ranking.size(), 20u);
    for (std::size_t i = 1; i < ranking.size(); ++i)
        EXPECT_GE(ranking[i - 1].votes, ranking[i].votes);
    // Contestant ids 001 to 019 are the rivals; 020 is the player, who starts last with 100 votes.
    EXPECT_EQ(ranking.front().id, "005");
    EXPECT_EQ(ranking.front().votes, 49963);
    EXPECT_EQ(ranking.back().id, "020");
    EXPECT_EQ(ranking.back().votes, 100);
    // Ranks count from 1, so the last of twenty is 20 and index 9 of the list is rank 10.
    EXPECT_EQ(MUtils::getPlayerRank(ranking), 20);

    // 20100 votes: between npc001 (20869) and npc007 (18069).
    MUtils::addZazoVotes(20000);
    EXPECT_EQ(MUtils::s_zazoVotesIncrease, 20000);
    // The ranks before and after are taken around the addition, and the flag is their comparison:
    // 20 to 10 is a rise.
    EXPECT_EQ(MUtils::s_zazoRankBefore, 20);
    EXPECT_EQ(MUtils::s_zazoRankAfter, 10);
    EXPECT_TRUE(MUtils::s_bIsRankUp);
    ranking = MUtils::getNPCList();
    EXPECT_EQ(ranking[9].id, "020");
    EXPECT_EQ(ranking[9].votes, 20100);
    EXPECT_EQ(store().getIntegerForKey("votes"), 20100);

    // An addition that moves nobody must clear the flag, or the rise of the call before would show
    // again.
    MUtils::addZazoVotes(0);
    EXPECT_FALSE(MUtils::s_bIsRankUp);
}

TEST_F(MUtilsRecordsTest, EqualVotesRankInIdOrder) {
    // On a tie the lower id goes first, so 020 stays behind 019 and the rank does not change.
    MUtils::addZazoVotes(530);  // 630, as npc019
    EXPECT_EQ(MUtils::s_zazoRankAfter, 20);
    EXPECT_FALSE(MUtils::s_bIsRankUp);
    std::vector<NPCVotesInfo> ranking = MUtils::getNPCList();
    EXPECT_EQ(ranking[18].id, "019");
    EXPECT_EQ(ranking[19].id, "020");

    // The total becomes exactly 8258. Contestant 004 keeps index 14, which is rank 15, and the
    // player follows at 16.
    MUtils::addZazoVotes(8258 - 630);  // as npc004
    EXPECT_EQ(MUtils::s_zazoRankAfter, 16);
    EXPECT_EQ(MUtils::getNPCList()[14].id, "004");
}

TEST_F(MUtilsRecordsTest, BowsFillFreePlacesFirstThenTakeTurns) {
    std::string place;
    for (const char* expected : {"guadian1_hairdiy1", "guadian2_hairdiy1", "guadian3_hairdiy1"}) {
        // The last argument is both input and output: empty asks for a place to be chosen, and the
        // chosen name is written back. Without the clear, the next call would take the old name as
        // a request for that place.
        place.clear();
        MUtils::setDiyHairDeco("001", "2", place);
        EXPECT_EQ(place, expected);
    }
    EXPECT_EQ(MUtils::getDiyHairInfo("001")->decoStyles, (std::vector<int>{2, 2, 2}));

    // All three taken: the turn goes round from the first place.
    place.clear();
    MUtils::setDiyHairDeco("001", "4", place);
    EXPECT_EQ(place, "guadian1_hairdiy1");
    place.clear();
    MUtils::setDiyHairDeco("001", "4", place);
    EXPECT_EQ(place, "guadian2_hairdiy1");
    // The two turns overwrote places one and two, so the styles went 2,2,2 to 4,2,2 to 4,4,2.
    EXPECT_EQ(MUtils::getDiyHairInfo("001")->decoStyles, (std::vector<int>{4, 4, 2}));

    // A named place gets the style; an unknown name or hair changes nothing.
    place = "guadian3_hairdiy1";
    MUtils::setDiyHairDeco("001", "0", place);
    place = "guadian9_hairdiy1";
    MUtils::setDiyHairDeco("001", "3", place);
    place.clear();
    // The place is empty here, and it stays so because no hair has this key: a caller can tell
    // from the empty name that nothing was put on.
    MUtils::setDiyHairDeco("099", "3", place);
    EXPECT_EQ(place, "");
    EXPECT_EQ(MUtils::getDiyHairInfo("001")->decoStyles, (std::vector<int>{4, 4, 0}));
}

TEST_F(MUtilsRecordsTest, TheSharedTurnCarriesAcrossHairsWithinEachHairsPlaces) {
    std::string place;
    // Every place gets a style so that none is free, and each call with an empty name has to take
    // a turn.
    for (const char* key : {"001", "006"}) {
        DiyHairInfo* hair = MUtils::getDiyHairInfo(key);
        hair->decoStyles.assign(hair->decoStyles.size(), 1);
    }
    place.clear();
    // These two calls use up places one and two of hair 001 and leave the turn at the third.
    MUtils::setDiyHairDeco("001", "2", place);
    place.clear();
    MUtils::setDiyHairDeco("001", "2", place);
    // The turn carries over to another hair.
    place.clear();
    MUtils::setDiyHairDeco("006", "2", place);
    EXPECT_EQ(place, "guadian3_hairdiy2");

    // The turn stands at the first place again; move it to the third, then use a hair
    // with only two places: the turn is taken within them.
    place.clear();
    MUtils::setDiyHairDeco("006", "2", place);
    place.clear();
    MUtils::setDiyHairDeco("006", "2", place);
    DiyHairInfo* small = MUtils::getDiyHairInfo("011");
    // Names and styles are parallel lists indexed by place, so both must shrink together.
    small->decoNames.resize(2);
    small->decoStyles.assign(2, 1);
    place.clear();
    // The turn stands at index 2, but this hair has only indexes 0 and 1. Taken within two places,
    // 2 comes round to 0, the first place.
    MUtils::setDiyHairDeco("011", "5", place);
    EXPECT_EQ(place, "guadian1_hairdiy3");
    EXPECT_EQ(small->decoStyles, (std::vector<int>{5, 1}));

    DiyHairInfo* bare = MUtils::getDiyHairInfo("016");
    bare->decoNames.clear();
    bare->decoStyles.clear();
    place.clear();
    // With no places there is nothing to take a turn within, and a remainder by zero would be
    // undefined. The call must leave the name empty.
    MUtils::setDiyHairDeco("016", "5", place);
    EXPECT_EQ(place, "");
}

TEST_F(MUtilsRecordsTest, CustomHairsAreFoundByShapeAndColour) {
    // Keys number five colours within each of five shapes: shape 3, colour 2 is (3 - 1) * 5 + 2 =
    // 12, and shape 5, colour 5 is 25. Shape 6 has no row and gives an empty key.
    EXPECT_EQ(MUtils::getDiyHairKey("003", "002"), "012");
    EXPECT_EQ(MUtils::getDiyHairKey("006", "001"), "");
    DiyHairInfo* hair = MUtils::getDiyHairInfo("005", "005");
    ASSERT_NE(hair, nullptr);
    EXPECT_EQ(hair->key, "025");
    EXPECT_EQ(hair->variants, "a:b:c:d:e");
    // The number at the end of a place name is the shape, not the key: hair 025 is shape 5, as 011
    // is shape 3.
    EXPECT_EQ(hair->decoNames,
              (std::vector<std::string>{"guadian1_hairdiy5", "guadian2_hairdiy5", "guadian3_hairdiy5"}));
    EXPECT_EQ(MUtils::getDiyHairInfo("", ""), nullptr);
}

TEST_F(MUtilsRecordsTest, PartnersAreTheFourOfTheTable) {
    // Partners count from 1, so 0 and 5 are the nearest numbers outside the table on either side.
    EXPECT_EQ(MUtils::getPartnerInfo(0), nullptr);
    EXPECT_EQ(MUtils::getPartnerInfo(5), nullptr);
    PartnerInfo* fourth = MUtils::getPartnerInfo(4);
    ASSERT_NE(fourth, nullptr);
    EXPECT_EQ(fourth->skeleton, "game/skeleton/boy/boy1");
    EXPECT_EQ(fourth->nameKey, "npc:name004");
    EXPECT_FLOAT_EQ(fourth->scale, 1.05f);
    EXPECT_EQ(MUtils::getPartnerInfo(1)->x, 185);
    EXPECT_EQ(MUtils::getPartnerInfo(1)->y, -21);
}

TEST_F(MUtilsRecordsTest, ItemsAreFoundByKeyOrByPositionAndVariant) {
    struct Case {
        MPositionType position;
        const char* variant;
        const char* key;
    };
    // Keys run through the positions in tens: hand 001 to 010, ground 011 to 020, special 021 to
    // 030. Ground variant 001 is therefore prop:011. Hand variant 011 must not spill over into the
    // ground items.
    const Case cases[] = {{MPositionTypeHand, "004", "prop:004"},
                          {MPositionTypeGround, "001", "prop:011"},
                          {MPositionTypeSpecial, "010", "prop:030"},
                          {MPositionTypeHand, "011", ""},
                          {MPositionTypeNone, "001", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(MUtils::getOtherItemKey(c.position, c.variant), c.key) << c.position << " " << c.variant;

    EXPECT_EQ(MUtils::getPositionTypeByKey("prop:015"), MPositionTypeGround);
    EXPECT_EQ(MUtils::getPositionTypeByKey("prop:031"), MPositionTypeNone);
    EXPECT_EQ(MUtils::getPositionTypeByString("special"), MPositionTypeSpecial);
    // The name is matched with its case, so a capital letter is enough to miss.
    EXPECT_EQ(MUtils::getPositionTypeByString("Hand"), MPositionTypeNone);
    const OtherLockItem* item = MUtils::getOtherLockItem("prop:019");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->price2, 23);
    // Variants count within the position: 19 - 10 = 9.
    EXPECT_EQ(item->variantId, "009");
}

TEST_F(MUtilsRecordsTest, TheTaskIsDrawnOnceUntilCleared) {
    int task = MUtils::getCurrentTask();
    EXPECT_GE(task, 1);
    EXPECT_LE(task, 3);
    // The stored text is the number padded to three digits, so task 2 is "002" and its name
    // "tast002".
    EXPECT_EQ(MUtils::s_currentTask, ZXUtils::stringAddInt("", task, 3));
    EXPECT_EQ(MUtils::getCurrentTaskName(), ZXUtils::stringAddInt("tast", task, 3));
    // A fresh draw on each call would give the same task twenty times running only about once in
    // three billion runs, so this shows the stored one is reused.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(MUtils::getCurrentTask(), task);

    std::set<int> drawn;
    // Clearing is what permits a new draw. Sixty draws miss a given one of the three tasks with a
    // chance of (2/3)^60, which is negligible.
    for (int i = 0; i < 60; ++i) {
        MUtils::clearTask();
        drawn.insert(MUtils::getCurrentTask());
    }
    EXPECT_EQ(drawn, (std::set<int>{1, 2, 3}));
}

}  // namespace
}  // namespace gametest
