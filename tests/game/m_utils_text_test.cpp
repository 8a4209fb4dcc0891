// Texts by key: the current language's message table, and the key itself where the
// table has no text for it.

#include <gtest/gtest.h>

#include "engine/platform/file_utils.h"
#include "engine/testing/content_check.h"
#include "engine/testing/log_capture.h"
#include "engine/testing/temp_folder.h"
#include "game/m_utils.h"
#include "shell/config/config_language_setting.h"
#include "shell/config/message_template.h"

namespace {

// The language setting is a singleton and one test leaves it at 2, so language 0 is set again
// before each test.
class MUtilsTextTest : public ::testing::Test {
  protected:
    void SetUp() override { ConfigLanguageSetting::instance()->setCurLanguage(0); }
};

TEST_F(MUtilsTextTest, AKeyGivesTheTextOfTheCurrentLanguage) {
    EXPECT_EQ(MUtils::getMessageByKey("Button:new"), "NEW");
    // The French folder goes in front of the search path before the language changes, so a table
    // read after the change is looked for in fr-fr/ first.
    engine::FileUtils::getInstance().addSearchPathInFront("fr-fr/");
    ConfigLanguageSetting::instance()->setCurLanguage(2);
    EXPECT_EQ(MUtils::getMessageByKey("Button:new"), "NOUVEAU");
}

TEST_F(MUtilsTextTest, AKeyWithoutARowGivesTheKeyItself) {
    EXPECT_EQ(MUtils::getMessageByKey("msg:nothing"), "msg:nothing");
    EXPECT_EQ(MUtils::getMessageByKey(""), "");
}

TEST_F(MUtilsTextTest, AKeyMissingFromTheLoadedTableIsOneContentMiss) {
    // This first lookup gets the table loaded, and the log is cleared after it, so only the miss
    // below is counted.
    MUtils::getMessageByKey("Button:new");
    engine::testing::clearCapturedLog();

    MUtils::getMessageByKey("msg:nothing");
    EXPECT_EQ(engine::testing::contentMisses(),
              std::vector<std::string>{"message key \"msg:nothing\" not in the message table"});
}

TEST_F(MUtilsTextTest, AMissingOrBrokenTableGivesEveryKeyBackWithOneLogLine) {
    // A null entry means that no file is written at all. The other text is not well-formed XML,
    // because its Row is still open when XML_TABLE ends.
    const char* const tables[] = {nullptr, "<XML_TABLE><Row Key=\"Button:new\" Text=\"x\"></XML_TABLE>"};
    for (const char* contents : tables) {
        SCOPED_TRACE(contents ? "broken" : "missing");
        engine::testing::TempFolder folder;
        if (contents) folder.write("configXml/MessageTemplate.xml", contents);
        engine::FileUtils::getInstance().setSearchPaths({folder.path()});
        // The reset comes after the new search path, so the next lookup has to load from the
        // temporary folder and not answer from a table loaded earlier.
        ConfigDataTemplateXml<MessageTemplate>::reset();

        engine::testing::LogCapture log;
        EXPECT_EQ(MUtils::getMessageByKey("Button:new"), "Button:new");
        EXPECT_EQ(MUtils::getMessageByKey("msg:level"), "msg:level");
        // Two lookups share one line: the failed load is logged once, and the keys that miss
        // because of it are not logged one by one.
        EXPECT_EQ(log.lines().size(), 1u);
    }
}

}  // namespace
