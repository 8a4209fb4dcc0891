/*
 * Keeps the one language setting of the process and maps its number to the name the configuration
 * tables compare. The first instance() call takes the number from the settings store, or else from
 * the device source, and later calls return the same object. A device source must therefore be set
 * before that first call, or be followed by release(), to influence the choice.
 */
#include "shell/config/config_language_setting.h"

#include <memory>
#include <utility>

#include "engine/platform/settings_store.h"

namespace {

const char* const kLanguageKey = "LanguageType";

struct LanguageName {
    int language;
    const char* name;
};

// Dutch (6) has a search folder but no name of its own.
const LanguageName kLanguageNames[] = {
    {0, "English"}, {1, "Chinese"}, {2, "French"},   {3, "Italian"},    {4, "German"},      {5, "Spanish"},
    {7, "Russian"}, {8, "Korean"},  {9, "Japanese"}, {10, "Hungarian"}, {11, "Portuguese"}, {12, "Arabic"},
};

// Until the application object reports the device's language, the device counts as English.
int builtInDeviceLanguage() {
    return 0;
}

std::function<int()>& deviceLanguageSource() {
    static std::function<int()> source;
    return source;
}

std::unique_ptr<ConfigLanguageSetting>& singleton() {
    static std::unique_ptr<ConfigLanguageSetting> instance;
    return instance;
}

}  // namespace

ConfigLanguageSetting* ConfigLanguageSetting::instance() {
    auto& slot = singleton();
    if (!slot) {
        // The constructor is private, so std::make_unique could not reach it.
        slot.reset(new ConfigLanguageSetting());
        slot->queryUsedLanguage();
    }
    return slot.get();
}

// Pointers obtained from instance() earlier dangle after this.
void ConfigLanguageSetting::release() {
    singleton().reset();
}

void ConfigLanguageSetting::queryUsedLanguage() {
    // The default for a missing key equals the stored value for "no choice", so both go on to the
    // device, while a stored 0 is a real choice of English. The device's answer is not written
    // back, so a new instance asks again.
    int language = engine::SettingsStore::getInstance().getIntegerForKey(kLanguageKey, -1);
    if (language == -1) language = getDeviceLanguage();
    _language = language;
    _languageName = calcLanguageName(language);
}

void ConfigLanguageSetting::setCurLanguage(int language) {
    auto& store = engine::SettingsStore::getInstance();
    store.setIntegerForKey(kLanguageKey, language);
    store.flush();
    _language = language;
    _languageName = calcLanguageName(language);
}

std::string ConfigLanguageSetting::calcLanguageName(int language) {
    for (const auto& entry : kLanguageNames)
        if (entry.language == language) return entry.name;
    // Number 6 has no entry, for example, and ends up here.
    return "Default";
}

int ConfigLanguageSetting::getDeviceLanguage() {
    const auto& source = deviceLanguageSource();
    return source ? source() : builtInDeviceLanguage();
}

void ConfigLanguageSetting::setDeviceLanguageSource(std::function<int()> source) {
    deviceLanguageSource() = std::move(source);
}
