// Random rivals: every part differs from the other look's, ids stay in their ranges,
// and draws with nothing left to draw end.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <set>

#include "game/m_utils.h"
#include "game_state_fixture.h"
#include "toolkit/bridge/zx_utils.h"

namespace gametest {
namespace {

using MUtilsRivalsTest = GameStateTest;

// One id field of a look, reached through a member pointer so that a single loop can check or fill
// all the parts. Valid numbers run from base up to but not including base + count: prop3 with 21
// and 10 allows 021 to 030.
struct Part {
    const char* name;
    std::string ModelInfo::*field;
    int base;
    int count;
};

// The same table drives the check of a rival and the filling of the full look. A drawn part left
// out of it would go unchecked in both.
const Part kParts[] = {
    {"skin", &ModelInfo::skin, 1, 5},          {"hair", &ModelInfo::hair, 1, 5},
    {"diyHair", &ModelInfo::diyHair, 1, 25},   {"dress", &ModelInfo::dress, 1, 20},
    {"waist", &ModelInfo::waist, 1, 20},       {"pants", &ModelInfo::pants, 1, 20},
    {"shoe", &ModelInfo::shoe, 1, 20},         {"cloak", &ModelInfo::cloak, 1, 10},
    {"tiara", &ModelInfo::tiara, 1, 10},       {"necklace", &ModelInfo::necklace, 1, 10},
    {"earrings", &ModelInfo::earrings, 1, 10}, {"prop1", &ModelInfo::prop1, 1, 10},
    {"prop2", &ModelInfo::prop2, 11, 10},      {"prop3", &ModelInfo::prop3, 21, 10},
};

// Checks one rival against the look it must differ from.
void expectRivalOf(const ModelInfo& rival, const ModelInfo& other) {
    // The length is asserted first because the lines below cut off three characters and parse the
    // rest, as in "npc007". A failed assertion leaves only this helper; the caller's loop goes on
    // with the next seed.
    ASSERT_EQ(rival.name.size(), 6u);
    EXPECT_EQ(rival.name.substr(0, 3), "npc");
    int npc = std::stoi(rival.name.substr(3));
    // The upper bound is 19 because contestant 020 is the player.
    EXPECT_TRUE(npc >= 1 && npc <= 19) << rival.name;
    // Unequal emptiness means exactly one of the two is worn: ordinary or custom hair, and below
    // it a dress or a waist. Pants go with the waist, so those two are empty or filled together.
    EXPECT_NE(rival.hair.empty(), rival.diyHair.empty());
    EXPECT_NE(rival.dress.empty(), rival.waist.empty());
    EXPECT_EQ(rival.waist.empty(), rival.pants.empty());
    for (const Part& part : kParts) {
        const std::string& id = rival.*part.field;
        // Parts ruled out by the choices above are empty and have no number to parse.
        if (id.empty()) continue;
        ASSERT_EQ(id.size(), 3u) << part.name;
        int number = std::stoi(id);
        EXPECT_TRUE(number >= part.base && number < part.base + part.count) << part.name << " " << id;
        // An empty part counts as "001".
        const std::string& theirs = (other.*part.field).empty() ? std::string("001") : other.*part.field;
        EXPECT_NE(id, theirs) << part.name;
    }
    EXPECT_TRUE(rival.partner >= 1 && rival.partner <= 4);
    EXPECT_NE(rival.partner, other.partner);
}

TEST_F(MUtilsRivalsTest, ARivalDiffersPartByPartFromAnEmptyLook) {
    const ModelInfo empty;
    std::set<std::string> prop2Ids, prop3Ids;
    std::set<int> partners;
    for (long seed = 1; seed <= 300; ++seed) {
        // Seeding on each pass makes every rival repeatable, so a failing seed can be run again
        // alone.
        srand48(seed);
        ModelInfo rival;
        MUtils::getANPCData(rival, empty);
        expectRivalOf(rival, empty);
        // An empty id would also enter the set, as an eleventh value, so the count of ten below
        // also shows that this prop is given every time.
        prop2Ids.insert(rival.prop2);
        prop3Ids.insert(rival.prop3);
        partners.insert(rival.partner);
    }
    // "001" lies outside the ground and special ranges: all ten ids stay possible.
    EXPECT_EQ(prop2Ids.size(), 10u);
    EXPECT_EQ(prop3Ids.size(), 10u);
    // All four turn up, so the partner of an empty look is outside 1 to 4 and excludes nobody.
    EXPECT_EQ(partners, (std::set<int>{1, 2, 3, 4}));
}

TEST_F(MUtilsRivalsTest, ARivalDiffersPartByPartFromAFullLook) {
    ModelInfo full;
    // The third id of each range is inside it for every part: skin 003, prop2 013, prop3 023. Hair
    // and custom hair are both filled, so whichever kind the rival gets has something to differ
    // from.
    for (const Part& part : kParts)
        full.*part.field = ZXUtils::stringAddInt("", part.base + 2, 3);
    full.partner = 3;
    for (long seed = 1; seed <= 300; ++seed) {
        srand48(seed);
        ModelInfo rival;
        // These values differ from the defaults, so a rival that was reset as a whole would be
        // noticed.
        rival.eyes = "eye07";
        rival.mask = "002";
        rival.gameId = 9;
        rival.flag = true;
        MUtils::getANPCData(rival, full);
        expectRivalOf(rival, full);
        // The parts a rival is not given stay as they were.
        EXPECT_EQ(rival.eyes, "eye07");
        EXPECT_EQ(rival.mask, "002");
        EXPECT_EQ(rival.gameId, 9);
        EXPECT_TRUE(rival.flag);
    }
}

TEST_F(MUtilsRivalsTest, TheSameSeedGivesTheSameRival) {
    ModelInfo first, second;
    srand48(99);
    MUtils::getANPCData(first, ModelInfo::playerDefault());
    // Without the second seeding the generator would go on from where the first rival left it.
    srand48(99);
    MUtils::getANPCData(second, ModelInfo::playerDefault());
    EXPECT_EQ(first, second);
}

TEST_F(MUtilsRivalsTest, ADrawWithNothingLeftReturnsMinusOne) {
    struct Case {
        // The draw is from 0 to n - 1, leaving out a and b.
        int n, a, b;
        std::set<int> possible;  // empty: -1
    };
    // With n = 2, leaving out 1 and 0 exhausts the range, so -1 comes back. The same value given
    // twice removes one number only, and values outside the range, such as 7 and -9 for n = 3,
    // remove none.
    const Case cases[] = {
        {1, 0, -1, {}}, {2, 1, 0, {}},     {0, -1, -1, {}},           {-3, -1, -1, {}},      {2, 0, -1, {1}},
        {3, 2, 0, {1}}, {3, 1, 1, {0, 2}}, {4, -1, -1, {0, 1, 2, 3}}, {3, 7, -9, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        std::set<int> seen;
        // Two hundred draws make it practically certain that each possible value appears, so the
        // sets can be compared for equality.
        for (int i = 0; i < 200; ++i)
            seen.insert(MUtils::randomIntExcept(c.n, c.a, c.b));
        std::set<int> expected = c.possible.empty() ? std::set<int>{-1} : c.possible;
        EXPECT_EQ(seen, expected) << c.n << " " << c.a << " " << c.b;
    }
}

TEST_F(MUtilsRivalsTest, AnIdDrawnToDifferKeepsTheOthersWidth) {
    std::set<std::string> seen;
    // Three ids from 1 are 1, 2 and 3. Without 2 they leave 1 and 3, written with four digits like
    // the current id.
    for (int i = 0; i < 200; ++i)
        seen.insert(MUtils::randomStrExcept(3, "0002", 1));
    EXPECT_EQ(seen, (std::set<std::string>{"0001", "0003"}));

    seen.clear();
    for (int i = 0; i < 200; ++i)
        seen.insert(MUtils::randomStrExcept(3, "5", 4));
    // The range starts at 4 here, so 5 is its middle id and the one-digit width is kept.
    EXPECT_EQ(seen, (std::set<std::string>{"4", "6"}));

    // A current that is not an id excludes nothing.
    seen.clear();
    for (int i = 0; i < 200; ++i)
        seen.insert(MUtils::randomStrExcept(2, "abc", 1));
    EXPECT_EQ(seen, (std::set<std::string>{"001", "002"}));

    // An empty current counts as 001, the only id in this range, so nothing is left and the result
    // is empty. With 002 as the current, 001 is still free.
    EXPECT_EQ(MUtils::randomStrExcept(1, "", 1), "");
    EXPECT_EQ(MUtils::randomStrExcept(1, "002", 1), "001");
}

}  // namespace
}  // namespace gametest
