#include "shell/p_loader.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/scene/node.h"
#include "engine/testing/log_capture.h"
#include "shell/common.h"

namespace {

// Outside the game's numbers, so these entries never meet a real scene's.
constexpr GameNumber kFreeNumber = static_cast<GameNumber>(63);

// Both create functions return null, so this number is the only sign of which one ran.
int g_created = 0;
engine::Node* createFirst(void*) {
    g_created = 1;
    return nullptr;
}
engine::Node* createSecond(void*) {
    g_created = 2;
    return nullptr;
}
void loadNothing() {}

TEST(PLoader, TheFirstEntryOfANumberWinsAndAGoneEntryLeavesTheRegistry) {
    {
        PLoader first(kFreeNumber, createFirst, loadNothing);
        // The duplicate differs in both selectors, so the checks below would notice if it had
        // replaced or been merged into the first entry.
        PLoader second(kFreeNumber, createSecond, nullptr);

        PLoader* found = PLoader::getLoader(kFreeNumber);
        ASSERT_EQ(found, &first);
        EXPECT_EQ(found->getGameNumber(), kFreeNumber);
        EXPECT_EQ(found->getAsyncLoadSceneSelector(), &loadNothing);
        found->getCreateSceneSelector()(nullptr);
        EXPECT_EQ(g_created, 1);
    }
    EXPECT_EQ(PLoader::getLoader(kFreeNumber), nullptr);
}

TEST(PLoader, ASecondSceneEntryOfANumberIsLoggedWithItsNumber) {
    engine::testing::LogCapture log;
    PLoader first(kFreeNumber, createFirst, loadNothing);
    EXPECT_TRUE(log.lines().empty());

    PLoader second(kFreeNumber, createSecond, nullptr);

    EXPECT_EQ(PLoader::getLoader(kFreeNumber), &first);
    EXPECT_EQ(log.count({"PLoader", "second scene entry", "63", "ignored"}), 1);
}

TEST(PLoader, AStandInAnswersOnlyWhileNoSceneHoldsItsNumber) {
    // Static initialisers of the runner and of the scenes run in either order.
    for (bool standInFirst : {true, false}) {
        SCOPED_TRACE(standInFirst ? "stand-in first" : "scene first");
        engine::testing::LogCapture log;
        // Owned by pointers so that each entry can be destroyed on its own, in an order that does
        // not depend on the order of creation.
        std::unique_ptr<PLoader> standIn, scene;
        auto addStandIn = [&] {
            standIn = std::make_unique<PLoader>(kFreeNumber, createFirst, nullptr, PLoader::Role::StandIn);
        };
        auto addScene = [&] { scene = std::make_unique<PLoader>(kFreeNumber, createSecond, loadNothing); };
        if (standInFirst) {
            addStandIn();
            addScene();
        } else {
            addScene();
            addStandIn();
        }

        EXPECT_EQ(PLoader::getLoader(kFreeNumber), scene.get());
        EXPECT_FALSE(PLoader::getLoader(kFreeNumber)->isStandIn());
        EXPECT_TRUE(log.lines().empty()) << "stepping aside is no fault";
        // With the scene gone the stand-in answers again.
        scene.reset();
        EXPECT_EQ(PLoader::getLoader(kFreeNumber), standIn.get());
        EXPECT_TRUE(PLoader::getLoader(kFreeNumber)->isStandIn());
        standIn.reset();
        EXPECT_EQ(PLoader::getLoader(kFreeNumber), nullptr);
    }
}

TEST(PLoader, UnregisteredNumbersHaveNoEntry) {
    // Looking up a number below zero or beyond the games gives null like any other number without
    // an entry.
    for (int number : {0, 13, 14, -1, 99})
        EXPECT_EQ(PLoader::getLoader(number), nullptr) << number;
}

TEST(CommonGameNames, NamesByNumberAndNumbersByName) {
    struct Case {
        int number;
        const char* name;
    };
    // Numbers 1 to 12 and 15 have full names. The others become "P" and the number padded to three
    // digits, so 0 gives "P000" and 20 gives "P020", and both directions must agree.
    const Case cases[] = {
        {1, "P001Welcome"}, {2, "P002Studio"},  {3, "P003Hair"},   {4, "P004Makeup"},
        {5, "P005Train"},   {6, "P006DressUp"}, {7, "P007Party"},  {8, "P008Mask"},
        {9, "P009Voting"},  {10, "P010Match"},  {11, "P011Stage"}, {12, "P012MysteryHouse"},
        {15, "P015Map"},    {13, "P013"},       {14, "P014"},      {20, "P020"},
        {0, "P000"},        {123, "P123"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(Common::getGameName(c.number), c.name);
        EXPECT_EQ(Common::getGameNumber(c.name), c.number);
    }
}

TEST(CommonGameNames, ATextWithoutANameIsReadAsTheNumberAfterItsFirstCharacter) {
    struct Case {
        const char* text;
        int number;
    };
    // The first character is skipped whatever it is, then digits are read up to the first other
    // character: "P12abc" gives 12 and "Px" gives 0. "p001welcome" differs from the table's name
    // in case, yet still gives 1.
    const Case cases[] = {
        {"P015", 15}, {"P013", 13}, {"X7", 7}, {"P12abc", 12},
        {"Px", 0},    {"P", 0},     {"", 0},   {"p001welcome", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Common::getGameNumber(c.text), c.number) << '"' << c.text << '"';
}

}  // namespace
