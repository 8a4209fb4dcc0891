/*
 * Tests the message table: lookup by key, the reload when the language changes, and what a missing
 * or malformed file leaves behind. The rows are read on a lookup and then kept behind static
 * calls, so a test puts its own folder on the search path before its first lookup. The fixture
 * selects language 0 ahead of each test, which the later language switches start from.
 */
#include "shell/config/message_template.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/platform/file_utils.h"
#include "engine/testing/log_capture.h"
#include "engine/testing/temp_folder.h"

namespace {

using Messages = ConfigDataTemplateXml<MessageTemplate>;

std::string text(const char* key) {
    const MessageTemplate* row = Messages::Tem(key);
    return row ? row->Text : "<none>";
}

std::string table(const std::string& rows) {
    return "<?xml version=\"1.0\"?>\n<XML_TABLE>\n" + rows + "</XML_TABLE>\n";
}

class MessageTableTest : public ::testing::Test {
  protected:
    void SetUp() override { ConfigLanguageSetting::instance()->setCurLanguage(0); }
};

TEST_F(MessageTableTest, TheShippedTableHoldsTheGamesTexts) {
    EXPECT_EQ(text("Button:new"), "NEW");
    EXPECT_EQ(text("msg:level"), "Level ");
    EXPECT_NE(text("notifi:nextday").find("|||"), std::string::npos);
    const char* used[] = {"P010:tips010",  "msg:gifttip",      "Button:skip",      "npc:npc007",   "npc:zazo",
                          "P005:level003", "P010:host_tip004", "blog:comment_010", "message:reset"};
    for (const char* key : used) {
        SCOPED_TRACE(key);
        EXPECT_NE(Messages::Tem(key), nullptr);
    }
    EXPECT_EQ(Messages::Tem("msg:nothing"), nullptr);
}

TEST_F(MessageTableTest, ALanguageFolderInFrontOfTheSearchPathSuppliesItsOwnTexts) {
    engine::FileUtils::getInstance().addSearchPathInFront("fr-fr/");
    // The folder goes in front before the language changes, because the lookup after the change is
    // what reads the file again.
    ConfigLanguageSetting::instance()->setCurLanguage(2);
    EXPECT_EQ(text("Button:new"), "NOUVEAU");
    EXPECT_EQ(text("Button:yes"), "Oui");
    EXPECT_EQ(Messages::Tem("msg:nothing"), nullptr);
}

TEST_F(MessageTableTest, TheFileIsReadAgainOnlyAfterTheLanguageNameChanges) {
    engine::testing::TempFolder folder;
    engine::FileUtils::getInstance().addSearchPathInFront(folder.path());
    const char* file = "configXml/MessageTemplate.xml";
    folder.write(file, table("<Row Key=\"msg:v\" Text=\"one\"/>"));
    EXPECT_EQ(text("msg:v"), "one");

    struct Step {
        int language;
        const char* text;
    };
    // Each step first rewrites the file with the step's number; a rebuild shows it.
    const Step steps[] = {{0, "one"}, {2, "2"}, {6, "6"}, {13, "6"}, {0, "0"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.language);
        folder.write(file, table("<Row Key=\"msg:v\" Text=\"" + std::to_string(step.language) + "\"/>"));
        ConfigLanguageSetting::instance()->setCurLanguage(step.language);
        EXPECT_EQ(text("msg:v"), step.text);
    }
}

TEST_F(MessageTableTest, ChineseReadsItsOwnFile) {
    engine::testing::TempFolder folder;
    engine::FileUtils::getInstance().addSearchPathInFront(folder.path());
    // Both files exist from the start, so the changed text can only come from choosing the other
    // file name.
    folder.write("configXml/MessageTemplate.xml", table("<Row Key=\"msg:v\" Text=\"english\"/>"));
    folder.write("configXml/MessageTemplate_Chinese.xml", table("<Row Key=\"msg:v\" Text=\"chinese\"/>"));
    EXPECT_EQ(text("msg:v"), "english");
    ConfigLanguageSetting::instance()->setCurLanguage(1);
    EXPECT_EQ(text("msg:v"), "chinese");
}

TEST_F(MessageTableTest, RowsAreReadByAttributeNameAndTheFirstOfAKeyWins) {
    engine::testing::TempFolder folder;
    engine::FileUtils::getInstance().addSearchPathInFront(folder.path());
    folder.write("configXml/MessageTemplate.xml", table("<Row Key=\"msg:a\" Text=\"first\"/>\n"
                                                        "<Row Key=\"msg:a\" Text=\"second\"/>\n"
                                                        "<Row Text=\"Swapped\" Key=\"msg:b\"/>\n"
                                                        "<Row Key=\"msg:c\"/>\n"
                                                        "<Row Key=\"msg:d\" Text=\"a &amp; b\"/>\n"));
    // Five elements give four rows: the second "msg:a" is dropped. "msg:b" is found although Text
    // comes first in its element, and "msg:c", which has no Text, is a row with an empty text and
    // not a missing one.
    EXPECT_EQ(text("msg:a"), "first");
    EXPECT_EQ(text("msg:b"), "Swapped");
    EXPECT_EQ(text("msg:c"), "");
    EXPECT_EQ(text("msg:d"), "a & b");
    EXPECT_EQ(Messages::Tem("Swapped"), nullptr);
    EXPECT_EQ(Messages::size(), 4u);
}

TEST_F(MessageTableTest, AMissingOrBrokenFileLeavesTheTableEmptyWithALogLine) {
    struct Case {
        const char* name;
        const char* contents;  // null: no file at all
    };
    const Case cases[] = {
        {"missing", nullptr},
        {"empty", ""},
        {"malformed", "<XML_TABLE><Row Key=\"msg:a\" Text=\"a\"></XML_TABLE>"},
        {"wrong root", "<Table><Row Key=\"msg:a\" Text=\"a\"/></Table>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::testing::TempFolder folder;
        if (c.contents) folder.write("configXml/MessageTemplate.xml", c.contents);
        // Only the scratch folder is searched, so the shipped table cannot stand in.
        engine::FileUtils::getInstance().setSearchPaths({folder.path()});
        // Drops the rows kept from an earlier pass, so the lookup below has to read the file
        // again.
        ConfigDataTemplateXml<MessageTemplate>::reset();

        // The capture starts before the first lookup because the file is read there. Two lookups
        // and a size() call must leave exactly one line: a failed read is remembered and not
        // repeated by each call.
        engine::testing::LogCapture log;
        EXPECT_EQ(Messages::Tem("msg:a"), nullptr);
        EXPECT_EQ(Messages::Tem("Button:new"), nullptr);
        EXPECT_EQ(Messages::size(), 0u);
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.has({"configXml/MessageTemplate.xml"}));
    }
}

}  // namespace
