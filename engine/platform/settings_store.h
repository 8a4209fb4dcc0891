#pragma once
// The key-value settings store: the game's only persistence.
//
// Values live in memory until flush(), which writes the whole store to one file in
// the writable folder atomically (a temporary file, synced, renamed over the old one,
// then the folder synced so the rename survives a power loss), so a crash mid-write
// loses nothing flushed before. The file operations are SettingsFileOperations. The file is read on first use; a
// missing or corrupt file starts an empty store with a log line. GL thread only.

#include <memory>
#include <string>
#include <vector>

namespace engine {

class SettingsStore {
  public:
    static SettingsStore& getInstance();
    // Drops the in-memory store without flushing; the next getInstance() reads the file again.
    static void destroyInstance();

    // The default applies only when the key is absent: a stored 0, false or "" is returned as stored.
    bool getBoolForKey(const std::string& key, bool fallback = false) const;
    int getIntegerForKey(const std::string& key, int fallback = 0) const;
    float getFloatForKey(const std::string& key, float fallback = 0) const;
    double getDoubleForKey(const std::string& key, double fallback = 0) const;
    std::string getStringForKey(const std::string& key, const std::string& fallback = "") const;

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);

    bool hasKey(const std::string& key) const;
    void deleteValueForKey(const std::string& key);
    std::vector<std::string> keys() const;

    // Persists the store now. False (and a log line) when the file cannot be written.
    bool flush();
    // The store's file: "settings.xml" in the writable folder as it was at first use.
    std::string filePath() const;

  private:
    SettingsStore();
    struct State;
    std::unique_ptr<State> _state;
};

}  // namespace engine
