#pragma once
// Entries of the settings store as the game state reads and writes them. Every
// write is flushed at once. What is read back is outside input (the file can be
// old, edited or cut short), so numbers are checked here, where they enter.

#include <string>

namespace saved {

// The entry as a whole decimal integer within [min, max]; `fallback` when the key is
// absent, and (with a log line) when the stored value is not such a number.
int readInt(const std::string& key, int fallback, int min, int max);
bool readBool(const std::string& key, bool fallback);
std::string readString(const std::string& key, const std::string& fallback = "");

void writeInt(const std::string& key, int value);
void writeBool(const std::string& key, bool value);
void writeString(const std::string& key, const std::string& value);
// Flushes without writing (a write that changed nothing still reaches the file).
void flush();

}  // namespace saved
