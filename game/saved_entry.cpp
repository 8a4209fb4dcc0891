#include "game/saved_entry.h"

#include <charconv>
#include <cstdint>

#include "engine/base/log.h"
#include "engine/platform/settings_store.h"

namespace saved {
namespace {
const char* const kTag = "MUtils";
}

int readInt(const std::string& key, int fallback, int min, int max) {
    engine::SettingsStore& store = engine::SettingsStore::getInstance();
    if (!store.hasKey(key)) return fallback;
    // The stored text, whatever type the entry carries: a double or a text holding a
    // number too wide for an int must not be cut down to one.
    std::string text = store.getStringForKey(key);
    int64_t value = 0;
    const char* end = text.data() + text.size();
    auto parsed = std::from_chars(text.data(), end, value);
    if (text.empty() || parsed.ec != std::errc() || parsed.ptr != end || value < min || value > max) {
        engine::log(engine::LogPriority::Warn, kTag,
                    "saved \"%s\" holds \"%.40s\", not a number from %d to %d; using %d", key.c_str(),
                    text.c_str(), min, max, fallback);
        return fallback;
    }
    return static_cast<int>(value);
}

bool readBool(const std::string& key, bool fallback) {
    return engine::SettingsStore::getInstance().getBoolForKey(key, fallback);
}

std::string readString(const std::string& key, const std::string& fallback) {
    return engine::SettingsStore::getInstance().getStringForKey(key, fallback);
}

void writeInt(const std::string& key, int value) {
    engine::SettingsStore::getInstance().setIntegerForKey(key, value);
    flush();
}

void writeBool(const std::string& key, bool value) {
    engine::SettingsStore::getInstance().setBoolForKey(key, value);
    flush();
}

void writeString(const std::string& key, const std::string& value) {
    engine::SettingsStore::getInstance().setStringForKey(key, value);
    flush();
}

void flush() {
    // The store writes its own log line when the file cannot be written.
    engine::SettingsStore::getInstance().flush();
}

}  // namespace saved
