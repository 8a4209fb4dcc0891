// Feeds arbitrary bytes to the settings store as its file. Whatever the store kept from
// the file survives a flush and a new load unchanged: the same keys, each with the same
// text, number and truth value.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <tuple>

#include "engine/platform/file_utils.h"
#include "engine/platform/settings_file_operations.h"
#include "engine/platform/settings_store.h"
#include "fuzz/fuzz_support.h"

namespace {

// The real file operations without the syncs, which would make the run a test of the disk.
class UnsyncedFileOperations : public engine::SettingsFileOperations {
  public:
    bool sync(int) override { return true; }
    bool syncFolder(const std::string&) override { return true; }
};

using Snapshot = std::map<std::string, std::tuple<std::string, int, bool, std::string>>;

// Doubles as their bytes, so NaN compares equal to itself.
std::string bitsOf(double value) {
    return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

Snapshot snapshot(engine::SettingsStore& store) {
    Snapshot values;
    for (const std::string& key : store.keys())
        values[key] = {store.getStringForKey(key), store.getIntegerForKey(key), store.getBoolForKey(key),
                       bitsOf(store.getDoubleForKey(key))};
    return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static engine::testing::TempFolder* folder = [] {
        fuzzing::silenceLog();
        auto* made = new engine::testing::TempFolder();
        engine::FileUtils::getInstance().setWritablePath(made->path());
        engine::SettingsFileOperations::setCurrent(new UnsyncedFileOperations());
        return made;
    }();
    folder->write("settings.xml", fuzzing::text(data, size));
    engine::SettingsStore::destroyInstance();
    engine::SettingsStore& loaded = engine::SettingsStore::getInstance();
    Snapshot before = snapshot(loaded);
    FUZZ_CHECK(loaded.flush());

    engine::SettingsStore::destroyInstance();
    Snapshot after = snapshot(engine::SettingsStore::getInstance());
    FUZZ_CHECK(after == before);
    engine::SettingsStore::destroyInstance();
    return 0;
}
