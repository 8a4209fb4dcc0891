/*
 * Checks the keyed table template with a small table of its own: look-up by key, listing by
 * prefix, and rebuilding after a language change. A look-up makes the template call the row type's
 * InitData, which asks beginBuild whether new rows are needed and then inserts them. Rows, counter
 * and table are all static and thus shared between tests, so the fixture resets them around each
 * one.
 */
#include "shell/config/config_data_template.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// A table whose rows the test chooses; counts how often it is built.
struct ProbeTemplate {
    std::string Key;
    std::string Value;

    // The source the next build reads. A change here does not reach the table until a build takes
    // place.
    static std::vector<std::pair<std::string, std::string>> s_rows;
    static int s_builds;

    static void InitData() {
        // beginBuild says no while the rows are still current, so the counter below counts real
        // builds and not look-ups.
        if (!ConfigDataTemplate<ProbeTemplate>::beginBuild()) return;
        ++s_builds;
        for (const auto& [key, value] : s_rows)
            ConfigDataTemplate<ProbeTemplate>::insert(
                std::make_unique<ProbeTemplate>(ProbeTemplate{key, value}));
    }
};
std::vector<std::pair<std::string, std::string>> ProbeTemplate::s_rows;
int ProbeTemplate::s_builds = 0;

using Probe = ConfigDataTemplate<ProbeTemplate>;

class ConfigDataTemplateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Probe::reset();
        ProbeTemplate::s_builds = 0;
        // Out of key order, with one key twice and near misses of "Common" such as "Commonly:c"
        // and "xCommon:e", to test sorting, duplicates and prefix matching at once.
        ProbeTemplate::s_rows = {
            {"Common:b", "1"}, {"Common:a", "2"},  {"Common", "3"},   {"Commonly:c", "4"},
            {"Com:d", "5"},    {"xCommon:e", "6"}, {"Common:a", "7"}, {"Common:sub:f", "8"},
        };
    }
    void TearDown() override { Probe::reset(); }

    static std::vector<std::string> keysOf(const std::vector<const ProbeTemplate*>& rows) {
        std::vector<std::string> keys;
        for (const ProbeTemplate* row : rows)
            keys.push_back(row->Key);
        return keys;
    }
};

TEST_F(ConfigDataTemplateTest, TemFindsARowAndInsertsNothingForAMissingKey) {
    ASSERT_NE(Probe::Tem("Com:d"), nullptr);
    EXPECT_EQ(Probe::Tem("Com:d")->Value, "5");
    EXPECT_EQ(Probe::Tem("Com:zz"), nullptr);
    EXPECT_EQ(Probe::Tem(""), nullptr);
    // Eight rows with one duplicate key leave 7. Checked after two failed look-ups, which would
    // have made it 9 if they inserted anything.
    EXPECT_EQ(Probe::size(), 7u);
    EXPECT_TRUE(Probe::Has("Common"));
    EXPECT_FALSE(Probe::Has("common"));
}

TEST_F(ConfigDataTemplateTest, TheFirstRowOfADuplicateKeyWins) {
    // The later "Common:a" with value "7" is dropped on insert and does not overwrite the first.
    EXPECT_EQ(Probe::Tem("Common:a")->Value, "2");
}

// A key matches when the key plus a colon begins with the prefix plus a colon. "Com" therefore
// finds "Com:d" but not "Common:a", and the result comes in key order, not in the order of
// insertion.
TEST_F(ConfigDataTemplateTest, LisTakesThePrefixWithOrWithoutItsColonAndNoOtherWord) {
    std::vector<std::string> bare = keysOf(Probe::Lis("Common"));
    std::vector<std::string> withColon = keysOf(Probe::Lis("Common:"));
    // The key "Common" itself matches too: followed by a colon it begins with "Common:".
    const std::vector<std::string> expected = {"Common", "Common:a", "Common:b", "Common:sub:f"};
    EXPECT_EQ(bare, expected);
    EXPECT_EQ(withColon, expected);
    EXPECT_EQ(keysOf(Probe::Lis("Common:sub")), std::vector<std::string>{"Common:sub:f"});
    EXPECT_EQ(keysOf(Probe::Lis("Com")), std::vector<std::string>{"Com:d"});
}

TEST_F(ConfigDataTemplateTest, LisOfAnEmptyOrUnknownPrefixIsEmptyAndReusesTheBuffer) {
    const auto& first = Probe::Lis("Common");
    EXPECT_EQ(first.size(), 4u);
    const auto& empty = Probe::Lis("");
    // Both references name one buffer, so a Lis call wipes the result of the call before. Code
    // that needs two lists has to copy the first, as keysOf does.
    EXPECT_EQ(&first, &empty);
    EXPECT_TRUE(empty.empty());
    EXPECT_TRUE(Probe::Lis("Nothing").empty());
}

// Builds follow the language name, not its number: 2 builds, 2 again does not, 6 builds as
// "Default", 13 is "Default" too and does not, 0 builds. That gives 2, 2, 3, 3, 4 after the first
// build.
TEST_F(ConfigDataTemplateTest, RebuildsOnlyWhenTheLanguageNameChanges) {
    ConfigLanguageSetting* language = ConfigLanguageSetting::instance();
    language->setCurLanguage(0);
    Probe::Tem("Com:d");
    Probe::Lis("Common");
    Probe::Has("Com:d");
    EXPECT_EQ(ProbeTemplate::s_builds, 1);

    struct Step {
        int language;
        int buildsAfter;
    };
    // Dutch and an unnamed language share the name "Default"; a change alone builds nothing.
    const Step steps[] = {{2, 2}, {2, 2}, {6, 3}, {13, 3}, {0, 4}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.language);
        // Makes the source differ from the built table on each step, so a skipped build leaves a
        // row behind that can be looked for at the end.
        ProbeTemplate::s_rows.push_back({"New:" + std::to_string(step.language), "x"});
        int before = ProbeTemplate::s_builds;
        language->setCurLanguage(step.language);
        EXPECT_EQ(ProbeTemplate::s_builds, before);
        Probe::Tem("Com:d");
        EXPECT_EQ(ProbeTemplate::s_builds, step.buildsAfter);
    }
    // The last build saw every row added meanwhile.
    EXPECT_TRUE(Probe::Has("New:13"));
}

}  // namespace
