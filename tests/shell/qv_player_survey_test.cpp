/*
 * Tests the gender and age questions of QVPlayerSurvey from the first tap to the stored answer. A
 * show function either opens a survey or returns null and runs the done callback at once, when the
 * question was answered before or the survey cannot be shown. Taps go to named nodes of the
 * layout. A valid answer sends an analytics event, stores a flag and runs done, while the back key
 * does none of these. The flags persist in the settings store, so tests that ask the same question
 * again delete its key first.
 */
#include "shell/qv_player_survey.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs_test_support.h"
#include "engine/platform/settings_store.h"
#include "engine/text/label.h"
#include "shell/config/config_language_setting.h"
#include "shell/qv_modal_dialog.h"
#include "toolkit/bridge/host_actions.h"
#include "toolkit/layout/zx_layer_json.h"

namespace {

using SurveyShow = QVPlayerSurvey* (*)(QVPlayerSurvey::DoneCallback, engine::Node*, int);

class QVPlayerSurveyTest : public dialogs_test::DialogsTest {
  protected:
    // The callback counts into the fixture, so a test can tell a done that ran once from one that
    // ran twice or not at all.
    QVPlayerSurvey::DoneCallback countDone() {
        return [this] { ++doneRuns; };
    }
    // Shown and past its show animation.
    QVPlayerSurvey* open(SurveyShow show) {
        // Returns null without a dialog if the question is already answered, so callers check the
        // result before they tap.
        QVPlayerSurvey* survey = show(countDone(), nullptr, 0);
        stepSeconds(0.6f);
        return survey;
    }
    // Taps the middle of the node, converted from its own coordinates to the world's, so the
    // layout may move without breaking the tests. The ASSERT leaves only this helper if the name
    // is unknown, and the calling test goes on.
    void tapNode(QVPlayerSurvey* survey, const std::string& name) {
        engine::Node* node = survey->getLayout()->getSubNode(name);
        ASSERT_NE(node, nullptr) << name;
        engine::Size size = node->getContentSize();
        harness.tap(node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
    }
    bool deleteShown(QVPlayerSurvey* survey) const {
        return survey->getLayout()->getSubNode("delete_button")->isVisible();
    }
    // What the store file holds, not what is in memory.
    static bool storedFlag(const char* key) {
        // Dropping the instance makes the next getInstance() read the file again. A reference to
        // the store taken earlier is no longer valid after this.
        engine::SettingsStore::destroyInstance();
        return engine::SettingsStore::getInstance().getBoolForKey(key, false);
    }
    std::vector<std::string> analytics() const {
        std::vector<std::string> texts;
        for (const auto& call : host->callsOf(HostAction::AnalyticsEvent))
            texts.push_back(call.text);
        return texts;
    }

    int doneRuns = 0;
};

TEST_F(QVPlayerSurveyTest, AnAnsweredQuestionOnlyRunsDone) {
    struct Case {
        const char* key;
        SurveyShow show;
    };
    // Both age dialogs share one key, so an answer given in either of them silences the other.
    const Case cases[] = {
        {QVPlayerSurvey::kGenderKey, QVPlayerSurvey::showGenderDialog},
        {QVPlayerSurvey::kAgeKey, QVPlayerSurvey::showAgeDialogGirls},
        {QVPlayerSurvey::kAgeKey, QVPlayerSurvey::showAgeDialogKids},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        doneRuns = 0;
        engine::SettingsStore::getInstance().setBoolForKey(c.key, true);
        std::size_t children = scene->getChildren().size();

        EXPECT_EQ(c.show(countDone(), nullptr, 0), nullptr);
        EXPECT_EQ(doneRuns, 1);
        EXPECT_EQ(scene->getChildren().size(), children);
        // Without a done function nothing runs and nothing shows either.
        EXPECT_EQ(c.show(nullptr, nullptr, 0), nullptr);
    }
}

// Types key sequences into a fresh dialog and reads the text back. In 1, 2, 3 the third digit is
// ignored and "12" stays; in 0, 1, 0 only the leading zero is dropped, which gives "10".
TEST_F(QVPlayerSurveyTest, DigitsMakeAnAgeOfAtMostTwoWithoutALeadingZero) {
    const int kDelete = -1;
    struct Case {
        std::vector<int> keys;
        const char* text;
        bool deleteShown;
    };
    // Delete empties the whole text, not just the last digit, and the button shows only while
    // there is text. Tapping its place on an empty text changes nothing.
    const Case cases[] = {
        {{}, "", false},
        {{0}, "", false},
        {{1, 2, 3}, "12", true},
        {{0, 1, 0}, "10", true},
        {{4, 2, kDelete}, "", false},
        {{kDelete, 5}, "5", true},
        {{9, kDelete, 0, 7}, "7", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.keys));
        QVPlayerSurvey* survey = open(QVPlayerSurvey::showAgeDialogGirls);
        ASSERT_NE(survey, nullptr);
        for (int key : c.keys)
            tapNode(survey, key == kDelete ? "delete_button" : "number_" + std::to_string(key));
        EXPECT_EQ(survey->getAgeText(), c.text);
        EXPECT_EQ(deleteShown(survey), c.deleteShown);
        // No case taps OK, so no flag is stored and the next round can open the dialog again.
        EXPECT_EQ(doneRuns, 0);
        survey->removeFromParent();
    }
}

TEST_F(QVPlayerSurveyTest, OkWithoutAnAgeShowsTheHostsHintAndKeepsAsking) {
    // The hint is looked up by key at the host, so the answer must be in place before OK is
    // tapped.
    host->answer(HostAction::LocalizedString, "Tell us your age");
    QVPlayerSurvey* survey = open(QVPlayerSurvey::showAgeDialogGirls);
    ASSERT_NE(survey, nullptr);

    tapNode(survey, "ok_button");
    // lastCall() returns an optional, which has to hold a value before the next line reads it.
    ASSERT_TRUE(host->lastCall(HostAction::Message).has_value());
    EXPECT_EQ(host->lastCall(HostAction::Message)->text, "Tell us your age");
    EXPECT_EQ(host->lastCall(HostAction::LocalizedString)->text, QVPlayerSurvey::kHintKey);
    EXPECT_TRUE(analytics().empty());
    EXPECT_FALSE(engine::SettingsStore::getInstance().getBoolForKey(QVPlayerSurvey::kAgeKey, false));
    EXPECT_EQ(doneRuns, 0);

    // Still open: an age can be typed and sent.
    stepSeconds(1);
    EXPECT_TRUE(survey->getDialog()->isShown());
    // One digit is enough for a valid age.
    tapNode(survey, "number_8");
    tapNode(survey, "ok_button");
    EXPECT_EQ(analytics(), std::vector<std::string>{"ageEN,8"});
}

TEST_F(QVPlayerSurveyTest, AnAgeIsReportedStoredAndAskedNoMore) {
    struct Case {
        SurveyShow show;
        int deviceLanguage;
        const char* event;
    };
    // Device language 1 reports under "ageCN"; the other two values tried here, 0 and 2, report
    // under "ageEN".
    const Case cases[] = {
        {QVPlayerSurvey::showAgeDialogGirls, 0, "ageEN,12"},
        {QVPlayerSurvey::showAgeDialogKids, 0, "ageEN,12"},
        {QVPlayerSurvey::showAgeDialogGirls, 1, "ageCN,12"},
        {QVPlayerSurvey::showAgeDialogGirls, 2, "ageEN,12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event + std::string(" language ") + std::to_string(c.deviceLanguage));
        engine::SettingsStore::getInstance().deleteValueForKey(QVPlayerSurvey::kAgeKey);
        // storedFlag() reloads the store from its file, so the deletion is written out too and the
        // key of the last round cannot come back.
        engine::SettingsStore::getInstance().flush();
        int language = c.deviceLanguage;
        // The source captures a copy, because it may be called after the locals of this round are
        // gone.
        ConfigLanguageSetting::setDeviceLanguageSource([language] { return language; });
        host->clearCalls();
        doneRuns = 0;
        QVPlayerSurvey* survey = open(c.show);
        ASSERT_NE(survey, nullptr);
        // The dialog removes itself after closing, so its end is watched through a weak reference.
        // The survey outlives it and is taken off the scene by hand.
        engine::WeakRef<QVModalDialog> dialog(survey->getDialog());

        tapNode(survey, "number_1");
        tapNode(survey, "number_2");
        tapNode(survey, "ok_button");
        EXPECT_EQ(analytics(), std::vector<std::string>{c.event});
        EXPECT_EQ(doneRuns, 1);
        // A second tap while the dialog closes answers nothing more.
        tapNode(survey, "ok_button");
        EXPECT_EQ(analytics().size(), 1u);
        EXPECT_EQ(doneRuns, 1);
        stepSeconds(0.8f);
        EXPECT_EQ(dialog.get(), nullptr) << "the dialog removes itself once closed";

        EXPECT_TRUE(storedFlag(QVPlayerSurvey::kAgeKey));
        EXPECT_EQ(c.show(countDone(), nullptr, 0), nullptr);
        // The count rises to 2 because asking again skips the dialog and runs done straight away.
        EXPECT_EQ(doneRuns, 2);
        survey->removeFromParent();
    }
}

TEST_F(QVPlayerSurveyTest, TheGenderButtonsReportTheirOwnAnswer) {
    struct Case {
        const char* button;
        const char* event;
    };
    const Case cases[] = {
        {"girl_button", "genderEN,girl"},
        {"boy_button", "genderEN,boy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        engine::SettingsStore::getInstance().deleteValueForKey(QVPlayerSurvey::kGenderKey);
        engine::SettingsStore::getInstance().flush();
        host->clearCalls();
        doneRuns = 0;
        QVPlayerSurvey* survey = open(QVPlayerSurvey::showGenderDialog);
        ASSERT_NE(survey, nullptr);

        tapNode(survey, c.button);
        EXPECT_EQ(analytics(), std::vector<std::string>{c.event});
        EXPECT_EQ(doneRuns, 1);
        EXPECT_TRUE(storedFlag(QVPlayerSurvey::kGenderKey));
        // Each question has its own flag, so a stored gender must leave the age question open.
        EXPECT_FALSE(engine::SettingsStore::getInstance().getBoolForKey(QVPlayerSurvey::kAgeKey, false));
        survey->removeFromParent();
    }
}

TEST_F(QVPlayerSurveyTest, TheBackKeyClosesWithoutAnAnswer) {
    QVPlayerSurvey* survey = open(QVPlayerSurvey::showAgeDialogGirls);
    ASSERT_NE(survey, nullptr);
    tapNode(survey, "number_3");

    // The typed 3 was never confirmed with OK, so closing throws it away: no event, no flag and no
    // done, and the question can be asked again later.
    harness.pressBack();
    stepSeconds(0.8f);
    EXPECT_EQ(survey->getDialog(), nullptr);
    EXPECT_TRUE(analytics().empty());
    EXPECT_EQ(doneRuns, 0);
    EXPECT_FALSE(engine::SettingsStore::getInstance().getBoolForKey(QVPlayerSurvey::kAgeKey, false));
}

TEST_F(QVPlayerSurveyTest, ASurveyThatCannotBeShownLetsTheCallerGoOn) {
    std::size_t children = scene->getChildren().size();
    // No survey exists for type 4. Done still runs, so a caller waiting for it is not stuck, and
    // the scene gets no new child.
    EXPECT_EQ(QVPlayerSurvey::showDialog(4, countDone(), nullptr, 0), nullptr);
    EXPECT_EQ(doneRuns, 1);
    EXPECT_EQ(scene->getChildren().size(), children);
    EXPECT_TRUE(harness.logContains("cannot show the survey of type 4"));
}

}  // namespace
