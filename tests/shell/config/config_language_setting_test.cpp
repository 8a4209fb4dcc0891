/*
 * Checks how the current language is chosen, named and kept. A new instance takes the stored
 * "LanguageType", or asks the device source when nothing or -1 is stored. It then holds its number
 * until setCurLanguage or release, so the tests prepare the store and the source before they fetch
 * an instance.
 */
#include "shell/config/config_language_setting.h"

#include <gtest/gtest.h>

#include "engine/platform/settings_store.h"

namespace {

// Number 6, negative numbers and those from 13 up share the name "Default", so a name cannot be
// turned back into its number.
TEST(ConfigLanguageSetting, NamesByNumberWithDutchAndUnknownNumbersAsDefault) {
    struct Case {
        int language;
        const char* name;
    };
    const Case cases[] = {
        {0, "English"},    {1, "Chinese"},     {2, "French"},  {3, "Italian"},  {4, "German"},
        {5, "Spanish"},    {6, "Default"},     {7, "Russian"}, {8, "Korean"},   {9, "Japanese"},
        {10, "Hungarian"}, {11, "Portuguese"}, {12, "Arabic"}, {13, "Default"}, {-1, "Default"},
        {-7, "Default"},   {1000, "Default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        EXPECT_EQ(ConfigLanguageSetting::calcLanguageName(c.language), c.name);
    }
}

// The two sources disagree on purpose, 4 in the store and 2 from the device, so the result shows
// which one was used.
TEST(ConfigLanguageSetting, TheStoredLanguageWinsOverTheDevice) {
    engine::SettingsStore::getInstance().setIntegerForKey("LanguageType", 4);
    ConfigLanguageSetting::setDeviceLanguageSource([] { return 2; });
    ConfigLanguageSetting* setting = ConfigLanguageSetting::instance();
    EXPECT_EQ(setting->getCurLanguage(), 4);
    EXPECT_EQ(setting->getCurLanguageName(), "German");
}

TEST(ConfigLanguageSetting, WithoutAStoredLanguageTheDeviceLanguageIsUsedAndNotWritten) {
    // A stored -1 must behave like no value at all, so both states run through the same checks.
    for (bool storedMinusOne : {false, true}) {
        SCOPED_TRACE(storedMinusOne ? "stored -1" : "nothing stored");
        auto& store = engine::SettingsStore::getInstance();
        store.deleteValueForKey("LanguageType");
        if (storedMinusOne) store.setIntegerForKey("LanguageType", -1);
        ConfigLanguageSetting::setDeviceLanguageSource([] { return 6; });
        // An instance left from the pass before would keep its old number and hide the new store
        // contents.
        ConfigLanguageSetting::release();

        ConfigLanguageSetting* setting = ConfigLanguageSetting::instance();
        EXPECT_EQ(setting->getCurLanguage(), 6);
        EXPECT_EQ(setting->getCurLanguageName(), "Default");
        // The default of -2 tells a missing key from a stored -1. Had the device's 6 been written
        // back, both cases would read 6.
        EXPECT_EQ(store.getIntegerForKey("LanguageType", -2), storedMinusOne ? -1 : -2);
    }
}

TEST(ConfigLanguageSetting, SetCurLanguageStoresAndFlushesTheNumber) {
    ConfigLanguageSetting* setting = ConfigLanguageSetting::instance();
    setting->setCurLanguage(11);
    EXPECT_EQ(setting->getCurLanguage(), 11);
    EXPECT_EQ(setting->getCurLanguageName(), "Portuguese");

    // A fresh store reads only what was flushed.
    engine::SettingsStore::destroyInstance();
    EXPECT_EQ(engine::SettingsStore::getInstance().getIntegerForKey("LanguageType", -1), 11);
}

TEST(ConfigLanguageSetting, ReleaseMakesTheNextInstanceReadTheLanguageAgain) {
    ConfigLanguageSetting::instance()->setCurLanguage(3);
    engine::SettingsStore::getInstance().setIntegerForKey("LanguageType", 9);
    // Writing to the store directly does not reach a living instance: it still says 3 although the
    // store holds 9.
    EXPECT_EQ(ConfigLanguageSetting::instance()->getCurLanguage(), 3);

    ConfigLanguageSetting::release();
    EXPECT_EQ(ConfigLanguageSetting::instance()->getCurLanguage(), 9);
    EXPECT_EQ(ConfigLanguageSetting::instance()->getCurLanguageName(), "Japanese");
}

}  // namespace
