// The rows of the compiled-in tables, spot-checked against the game's tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/platform/file_utils.h"
#include "shell/config/common_template.h"
#include "shell/config/hair_diy_template.h"
#include "shell/config/other_lock_template.h"
#include "shell/config/sound_template.h"
#include "shell/config/votes_template.h"

namespace {

using Sounds = ConfigDataTemplate<SoundTemplate>;
using Hairs = ConfigDataTemplate<HairDiyTemplate>;
using Props = ConfigDataTemplate<OtherLockTemplate>;
using Votes = ConfigDataTemplate<VotesTemplate>;
using Commons = ConfigDataTemplate<CommonTemplate>;

TEST(SoundTable, EveryOneOfThe95RowsHasAKnownPrefixAndTheSharedColumns) {
    EXPECT_EQ(Sounds::size(), 95u);
    struct Prefix {
        const char* prefix;
        std::size_t rows;
    };
    const Prefix prefixes[] = {{"Common", 35}, {"BGM", 13}, {"P001", 4}, {"P002", 3}, {"P003", 5},
                               {"P004", 2},    {"P005", 7}, {"P006", 2}, {"P008", 4}, {"P010", 16},
                               {"P011", 2},    {"P012", 1}, {"P015", 1}};
    // The groups add up to 95, the size of the table. As no row can fall under two of these
    // prefixes, that proves no row has a prefix outside the list.
    std::size_t total = 0;
    for (const Prefix& p : prefixes) {
        SCOPED_TRACE(p.prefix);
        // Lis hands out a shared buffer that the next call refills, so the rows are used up within
        // this pass.
        const auto& rows = Sounds::Lis(p.prefix);
        EXPECT_EQ(rows.size(), p.rows);
        total += rows.size();
        for (const SoundTemplate* row : rows) {
            EXPECT_EQ(row->Mode, "NoRepetitionRandom") << row->Key;
            EXPECT_EQ(row->Delay, 0) << row->Key;
            EXPECT_EQ(row->Volume, 1.0f) << row->Key;
        }
    }
    EXPECT_EQ(total, 95u);
}

TEST(SoundTable, RowsReadAsInTheGamesTable) {
    // Files may hold several paths joined by colons. Where exclusion is set in these rows, it
    // repeats the row's own key.
    struct Row {
        const char* key;
        const char* files;
        bool loop;
        float duration;
        const char* exclusion;
    };
    const Row rows[] = {
        {"Common:button", "sound/button.mp3", false, 0, ""},
        {"Common:menu", "sound/Common_menu.mp3", false, 0, "Common:menu"},
        {"Common:shampoo02", "sound/Spa_006_1.mp3:sound/Spa_006_2.mp3", false, 0, ""},
        {"Common:brush", "sound/Common_brush.mp3", false, 0.8f, "Common:brush"},
        {"Common:water", "sound/Common_water.mp3", true, 0, ""},
        {"Common:wipe", "sound/Common_wipe.mp3", false, 0.7f, "Common:wipe"},
        {"BGM:bgm_hair", "sound/bgm_makeup.mp3", true, 0, ""},
        {"BGM:bgm_mask", "sound/bgm_Mystery.mp3", true, 0, ""},
        {"P004:change",
         "sound/zazo006.mp3:sound/zazo007.mp3:sound/zazo008.mp3:sound/zazo009.mp3:sound/zazo010.mp3", false,
         0, "P004:change"},
        {"P006:change",
         "sound/zazo005.mp3:sound/zazo006.mp3:sound/zazo007.mp3:sound/zazo008.mp3:sound/zazo009.mp3:"
         "sound/zazo010.mp3",
         false, 0, "P006:change"},
        {"P010:progress", "sound/P010_progress.mp3", true, 0, ""},
        {"P012:npc",
         "sound/npc01.mp3:sound/npc02.mp3:sound/npc03.mp3:sound/npc04.mp3:sound/npc05.mp3:sound/npc06.mp3",
         false, 0, ""},
        {"P008:ereaser", "sound/ereaser.mp3", false, 0, "P008:ereaser"},
        {"Common:noStar", "sound/noStar.mp3", false, 0, ""},
        // Effects the scenes play, each with a file of its own.
        {"Common:box_new", "sound/Common_box_new.mp3", false, 0, ""},
        {"Common:choose01", "sound/Common_choose01.mp3", false, 0, ""},
        {"Common:finish", "sound/Common_finish.mp3", false, 0, ""},
        {"P002:closer", "sound/P002_closer.mp3", false, 0, ""},
        {"P003:hood", "sound/P003_hood.mp3", false, 0, ""},
        {"P003:switch", "sound/P003_switch.mp3", false, 0, ""},
        {"P005:smoke", "sound/P005_smoke.mp3", false, 0, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        const SoundTemplate* row = Sounds::Tem(r.key);
        // Ends the test on a missing row, before the pointer is used below.
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->Key, r.key);
        EXPECT_EQ(row->Files, r.files);
        EXPECT_EQ(row->Loop, r.loop);
        EXPECT_FLOAT_EQ(row->Duration, r.duration);
        EXPECT_EQ(row->Exclusion, r.exclusion);
    }
    // The greeting without voice-over waits its minimum time instead of sounding.
    EXPECT_EQ(Sounds::Tem("P010:male01NoVO"), nullptr);
}

TEST(SoundTable, EveryFileARowNamesIsInTheContent) {
    // A row whose file no tool makes would play nothing on every device.
    std::vector<std::string> missing;
    // Gathers the row pointers from one Lis call after another, since each call refills the buffer
    // of the last.
    std::vector<const SoundTemplate*> all;
    for (const char* prefix : {"Common", "BGM", "P001", "P002", "P003", "P004", "P005", "P006", "P008",
                               "P010", "P011", "P012", "P015"}) {
        const auto& rows = Sounds::Lis(prefix);
        all.insert(all.end(), rows.begin(), rows.end());
    }
    // Fails when the table gains a prefix that the list above lacks; otherwise the files of those
    // rows would go unchecked.
    ASSERT_EQ(all.size(), Sounds::size());
    for (const SoundTemplate* row : all) {
        std::string files = row->Files;
        // Splits at the colons. For "sound/Spa_006_1.mp3:sound/Spa_006_2.mp3" the first piece ends
        // at 19 and the next starts at 20; there find returns npos, which min turns into the
        // length 39, and start becomes 40, ending the loop. An empty field still gives one pass
        // with an empty name.
        for (std::size_t start = 0; start <= files.size();) {
            std::size_t end = std::min(files.find(':', start), files.size());
            std::string file = files.substr(start, end - start);
            // Collected instead of asserted, so that one failure names all the missing files with
            // their rows.
            if (!engine::FileUtils::getInstance().isFileExist(file)) missing.push_back(row->Key + " " + file);
            start = end + 1;
        }
    }
    EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

TEST(SoundTable, LisOfCommonIsInKeyOrder) {
    const auto& rows = Sounds::Lis("Common:");
    ASSERT_FALSE(rows.empty());
    // Keys are compared byte by byte, where digits come before letters, so "Common:1" leads.
    EXPECT_EQ(rows.front()->Key, "Common:1");
    EXPECT_EQ(rows.back()->Key, "Common:wipe");
    // The list holds pointers. Without this comparison is_sorted would compare addresses, which
    // says nothing about the keys.
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(), [](const SoundTemplate* a, const SoundTemplate* b) {
        return a->Key < b->Key;
    }));
}

// Five styles times five colours, numbered style by style: the key is (style - 1) * 5 + colour.
// "012" is style 003 with colour 002, as 2 * 5 + 2 = 12, and its texture joins the two as
// "003_002". Variants and bones depend on the style alone in these rows.
TEST(HairDiyTable, TwentyFiveRowsOfFiveColoursPerStyle) {
    EXPECT_EQ(Hairs::size(), 25u);
    struct Row {
        const char* key;
        const char* hair;
        const char* colour;
        const char* variants;
        const char* bones;
        bool unlocked;
        const char* texture;
    };
    const Row rows[] = {
        {"001", "001", "001", "a", "guadian1_hairdiy1:guadian2_hairdiy1:guadian3_hairdiy1", true, "001_001"},
        {"005", "001", "005", "a", "guadian1_hairdiy1:guadian2_hairdiy1:guadian3_hairdiy1", false, "001_005"},
        {"006", "002", "001", "a:b:c", "guadian1_hairdiy2:guadian2_hairdiy2:guadian3_hairdiy2", true,
         "002_001"},
        {"012", "003", "002", "a:b:c:d:e:f", "guadian1_hairdiy3:guadian2_hairdiy3:guadian3_hairdiy3", false,
         "003_002"},
        {"020", "004", "005", "a:b", "guadian1_hairdiy4:guadian2_hairdiy4:guadian3_hairdiy4", false,
         "004_005"},
        {"021", "005", "001", "a:b:c:d:e", "guadian1_hairdiy5:guadian2_hairdiy5:guadian3_hairdiy5", true,
         "005_001"},
        {"025", "005", "005", "a:b:c:d:e", "guadian1_hairdiy5:guadian2_hairdiy5:guadian3_hairdiy5", false,
         "005_005"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        const HairDiyTemplate* row = Hairs::Tem(r.key);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->Key, r.key);
        EXPECT_EQ(row->HairId, r.hair);
        EXPECT_EQ(row->ColourId, r.colour);
        EXPECT_EQ(row->Variants, r.variants);
        EXPECT_EQ(row->DecoBones, r.bones);
        EXPECT_EQ(row->Unlocked, r.unlocked);
        EXPECT_EQ(row->TextureId, r.texture);
    }
    // The numbers just outside 001 to 025 must find nothing.
    EXPECT_EQ(Hairs::Tem("000"), nullptr);
    EXPECT_EQ(Hairs::Tem("026"), nullptr);
}

TEST(HairDiyTable, OnlyTheFirstColourOfEachStyleStartsUnlocked) {
    std::string unlocked;
    for (int n = 1; n <= 25; ++n) {
        char key[8];
        // Pads with zeros to the three digits of the keys, 1 becoming "001". The table must hold
        // all 25 keys, because the next line uses the row unchecked.
        std::snprintf(key, sizeof key, "%03d", n);
        if (Hairs::Tem(key)->Unlocked) unlocked += std::string(unlocked.empty() ? "" : ",") + key;
    }
    // The first colour of style s has the key (s - 1) * 5 + 1, hence 1, 6, 11, 16 and 21.
    EXPECT_EQ(unlocked, "001,006,011,016,021");
}

TEST(OtherLockTable, ThirtyPropsInThreePlacesNoneOwned) {
    EXPECT_EQ(Props::size(), 30u);
    // The same count as the whole table, so there is no row outside the "prop" group.
    EXPECT_EQ(Props::Lis("prop").size(), 30u);
    // Each comparison adds 0 or 1. Ten per place make up the 30 rows, which leaves none with
    // another position.
    int hand = 0, ground = 0, special = 0;
    for (const OtherLockTemplate* row : Props::Lis("prop")) {
        EXPECT_FALSE(row->Unlocked) << row->Key;
        EXPECT_EQ(row->Key, "prop:" + row->Id);
        hand += row->Position == "hand";
        ground += row->Position == "ground";
        special += row->Position == "special";
    }
    EXPECT_EQ(hand, 10);
    EXPECT_EQ(ground, 10);
    EXPECT_EQ(special, 10);
}

// The variant starts again in each place: "prop:011" is ground 001 and "prop:030" is special 010.
// Resources holds two paths around one comma, and the comma stays when a side is empty, so
// "prop:001" ends with it, "prop:011" begins with it and "prop:019" fills both sides.
TEST(OtherLockTable, RowsReadAsInTheGamesTable) {
    struct Row {
        const char* key;
        const char* position;
        const char* variant;
        int price1, price2, price3;
        const char* resources;
    };
    const Row rows[] = {
        {"prop:001", "hand", "001", 1, 2, 1, "game/skeleton/clothes/cane/cane01,"},
        {"prop:010", "hand", "010", 12, 9, 10, "game/skeleton/clothes/cane/cane10,"},
        {"prop:011", "ground", "001", 15, 10, 15, ",game/skeleton/ground/ground_a/ground01"},
        {"prop:019", "ground", "009", 20, 23, 25,
         "game/skeleton/ground/ground_b/ground09_up,game/skeleton/ground/ground_b/ground09_down"},
        {"prop:020", "ground", "010", 28, 30, 30, ",game/skeleton/ground/ground_a/ground10"},
        {"prop:023", "special", "003", 35, 30, 35, "game/skeleton/special/special_d/special03,"},
        {"prop:030", "special", "010", 35, 30, 35, ",game/skeleton/special/special_a/special10_down"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        const OtherLockTemplate* row = Props::Tem(r.key);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->Position, r.position);
        EXPECT_EQ(row->Variant, r.variant);
        EXPECT_EQ(row->Price1, r.price1);
        EXPECT_EQ(row->Price2, r.price2);
        EXPECT_EQ(row->Price3, r.price3);
        EXPECT_EQ(row->Resources, r.resources);
    }
}

// The key is not the rank: "005" has the most votes of these rows. The icon's number follows the
// order of votes and not the contestant, so "005", "017" and "006" carry npc001 to npc003, while
// the other rows here have no icon.
TEST(VotesTable, TwentyContestantsWithThePlayerLast) {
    EXPECT_EQ(Votes::size(), 20u);
    struct Row {
        const char* key;
        const char* name;
        int votes;
        const char* icon;
    };
    const Row rows[] = {
        {"005", "npc005", 49963, "game/ui/icon/rank/npc001.png"},
        {"017", "npc017", 45698, "game/ui/icon/rank/npc002.png"},
        {"006", "npc006", 38774, "game/ui/icon/rank/npc003.png"},
        {"015", "npc015", 35021, ""},
        {"001", "npc001", 20869, ""},
        {"019", "npc019", 630, ""},
        {"020", "zazo", 100, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        const VotesTemplate* row = Votes::Tem(r.key);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->Name, r.name);
        EXPECT_EQ(row->Votes, r.votes);
        EXPECT_EQ(row->RankIcon, r.icon);
    }
    // Keys run from 001 to 020, so the neighbours on both sides are absent.
    EXPECT_EQ(Votes::Tem("000"), nullptr);
    EXPECT_EQ(Votes::Tem("021"), nullptr);
}

class CommonTableTest : public ::testing::Test {
  protected:
    // Starts the tests in English. Setting the language builds nothing by itself; the rows follow
    // at the next look-up.
    void SetUp() override { ConfigLanguageSetting::instance()->setCurLanguage(0); }

    static std::string value(const char* key) {
        const CommonTemplate* row = Commons::Tem(key);
        return row ? row->Value : "<none>";
    }
};

TEST_F(CommonTableTest, FiveRowsOfTheProductsIdentityInTheirForms) {
    EXPECT_EQ(Commons::size(), 5u);
    EXPECT_EQ(Commons::Lis("Google").size(), 5u);
    EXPECT_FALSE(value("Google:THIS_APP_ID").empty());

    // Three bars, one at each end and one between, enclose two parts of text.
    std::string share = value("Google:EMAIL_SHARE");
    EXPECT_EQ(share.front(), '|');
    EXPECT_EQ(share.back(), '|');
    EXPECT_EQ(std::count(share.begin(), share.end(), '|'), 3);
    // Has to stop the test when there is no "%s": npos + 1 wraps to 0, and the search in the next
    // line would start from the beginning and pass.
    ASSERT_NE(share.find("%s"), std::string::npos);
    // The search goes on behind the first "%s" and must find no second one.
    EXPECT_EQ(share.find("%s", share.find("%s") + 1), std::string::npos);

    std::string feedback = value("Google:EMAIL_FEEDBACK");
    EXPECT_EQ(std::count(feedback.begin(), feedback.end(), '|'), 1);
    // A bar at position 0 would mean that the part before it is empty.
    EXPECT_GT(feedback.find('|'), 0u);
    // The text needs at least two characters here; with fewer, size() - 2 wraps around and substr
    // throws.
    EXPECT_EQ(feedback.substr(feedback.size() - 2), " V");
}

TEST_F(CommonTableTest, TheStoreAddressCarriesTheHostsFullPackageName) {
    // Set before the look-up because the address is put together when the rows are built.
    CommonTemplate::setFullPackageNameSource([](const std::string& id) { return id + ".huawei"; });
    std::string url = value("Google:THIS_APP_STORE_URL");
    const std::string scheme = "market://details?id=";
    ASSERT_EQ(url.compare(0, scheme.size(), scheme), 0);
    EXPECT_EQ(url.substr(url.size() - 7), ".huawei");
    // ".huawei" has 7 characters, so a longer address means that there is an id between the scheme
    // and the suffix.
    EXPECT_GT(url.size(), scheme.size() + 7);
}

// The placeholder needs the right pair: "Huawei_Hiapp" with English or "huaweicn" with Chinese.
// Either store with the other language, or any other store listed, gives the regular page.
TEST_F(CommonTableTest, ThePlaceholderPageDependsOnStoreAndLanguage) {
    struct Case {
        int language;
        const char* store;
        bool placeholder;
    };
    const Case cases[] = {
        {0, "Google", false},       {0, "Huawei_Hiapp", true}, {0, "huaweicn", false},
        {1, "Huawei_Hiapp", false}, {1, "huaweicn", true},     {1, "", false},
    };
    std::string regular;
    std::string placeholder;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.language) + " " + c.store);
        std::string store = c.store;
        // The name is captured by value, because the source outlives this pass of the loop and its
        // local string.
        CommonTemplate::setStoreNameSource([store] { return store; });
        // A store change alone keeps the rows; a language change rebuilds them.
        ConfigLanguageSetting::instance()->setCurLanguage(c.language == 0 ? 2 : 0);
        // This look-up forces a build under the other language. Without it the language could
        // change away and back between two look-ups, as from 0 to 2 to 0, the name would seem
        // unchanged, and the rows of the previous store would stay.
        Commons::Tem("Google:THIS_APP_ID");
        ConfigLanguageSetting::instance()->setCurLanguage(c.language);
        std::string page = value("Google:THIS_APP_STORE_URL_LONG");
        std::string& expected = c.placeholder ? placeholder : regular;
        // The first page of a kind becomes the reference for later cases: the first case sets the
        // regular page and the second the placeholder. The check after the loop makes sure that
        // the two differ.
        if (expected.empty()) expected = page;
        EXPECT_EQ(page, expected);
    }
    EXPECT_NE(regular, placeholder);
    EXPECT_EQ(regular.rfind("https://", 0), 0u);
}

// The mail texts have two forms, one for Chinese and one for the rest, so French shows the same
// text as English.
TEST_F(CommonTableTest, ChineseRebuildsTheMailTextsAndOtherLanguagesKeepTheEnglishOnes) {
    std::string share = value("Google:EMAIL_SHARE");
    std::string feedback = value("Google:EMAIL_FEEDBACK");
    std::string id = value("Google:THIS_APP_ID");

    ConfigLanguageSetting::instance()->setCurLanguage(2);
    EXPECT_EQ(value("Google:EMAIL_SHARE"), share);

    ConfigLanguageSetting::instance()->setCurLanguage(1);
    std::string chineseShare = value("Google:EMAIL_SHARE");
    std::string chineseFeedback = value("Google:EMAIL_FEEDBACK");
    EXPECT_NE(chineseShare, share);
    EXPECT_NE(chineseFeedback, feedback);
    // The id does not depend on the language, although its row is rebuilt along with the texts.
    EXPECT_EQ(value("Google:THIS_APP_ID"), id);
    EXPECT_EQ(std::count(chineseShare.begin(), chineseShare.end(), '|'), 3);
    EXPECT_NE(chineseShare.find("%s"), std::string::npos);
    EXPECT_EQ(chineseFeedback.substr(chineseFeedback.size() - 2), " V");
    // The part before the bar is the same in both languages; the difference lies behind it.
    EXPECT_EQ(chineseFeedback.substr(0, chineseFeedback.find('|')), feedback.substr(0, feedback.find('|')));

    ConfigLanguageSetting::instance()->setCurLanguage(0);
    EXPECT_EQ(value("Google:EMAIL_SHARE"), share);
}

TEST_F(CommonTableTest, ALanguageChangeRebuildsOnTheNextLookUpOnly) {
    // Counts builds indirectly, as a build asks for the store name once.
    int storeQueries = 0;
    CommonTemplate::setStoreNameSource([&storeQueries] {
        ++storeQueries;
        return std::string("Google");
    });
    value("Google:THIS_APP_ID");
    value("Google:EMAIL_SHARE");
    // Two look-ups share one build, so the store was asked a single time.
    EXPECT_EQ(storeQueries, 1);

    ConfigLanguageSetting::instance()->setCurLanguage(2);
    // The change of language alone asks nothing; the look-up after it brings the count to 2.
    EXPECT_EQ(storeQueries, 1);
    value("Google:THIS_APP_ID");
    EXPECT_EQ(storeQueries, 2);
}

}  // namespace
