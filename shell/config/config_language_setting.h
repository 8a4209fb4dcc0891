#pragma once
// The language the game runs in, as an engine language number and a name.
//
// Numbers: 0 English, 1 Chinese, 2 French, 3 Italian, 4 German, 5 Spanish,
// 6 Dutch, 7 Russian, 8 Korean, 9 Japanese, 10 Hungarian, 11 Portuguese,
// 12 Arabic; higher numbers are other languages. The number persists as the int
// "LanguageType" of the settings store. The configuration tables compare the
// name with the one they were built for, so Dutch and every unnamed language,
// which share the name "Default", never rebuild the tables between each other.
// GL thread only.

#include <functional>
#include <string>

class ConfigLanguageSetting {
  public:
    // Created on first call: the language is read from "LanguageType", or from the
    // device when that is absent or -1. Never null.
    static ConfigLanguageSetting* instance();
    // Frees the instance; the next instance() reads the language again.
    static void release();

    int getCurLanguage() const { return _language; }
    std::string getCurLanguageName() const { return _languageName; }
    // Stores the number as "LanguageType", flushes the store and takes it.
    void setCurLanguage(int language);

    // "English", "Chinese", ... for the named numbers; "Default" for 6 and every other.
    static std::string calcLanguageName(int language);

    // The device's language number. The source is replaceable (tests, hosts);
    // an empty function restores the built-in one.
    static int getDeviceLanguage();
    static void setDeviceLanguageSource(std::function<int()> source);

  private:
    ConfigLanguageSetting() = default;
    void queryUsedLanguage();

    int _language = 0;
    std::string _languageName = "English";
};
