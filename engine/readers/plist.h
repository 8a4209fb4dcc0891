#pragma once
// The reader of XML property lists (sprite sheets, particle definitions, curve files).
//
// Parsed with tinyxml2 into a Value: dict (key order kept; a repeated key keeps its
// first place and takes the last value), array, string, integer (int, or double when
// it does not fit), real, true and false, date (its text) and data (the base64-decoded
// bytes, as a string). Binary property lists are not read. Reentrant: every call owns
// its document, so worker threads parse concurrently.

#include <cstddef>
#include <string>

#include "engine/base/value.h"

namespace engine {

struct PlistResult {
    Value root;  // none when parsing failed
    // What was wrong, with the line it was noticed on; "" on success.
    std::string error;
    bool ok() const { return error.empty(); }
};

// Parses bytes that need no terminator. Writes no log line: the caller knows the file's name.
PlistResult parsePlist(const char* data, std::size_t length);
inline PlistResult parsePlist(const std::string& text) {
    return parsePlist(text.data(), text.size());
}

// A file found through the file utilities. A missing or malformed file, or a root of the
// other kind, gives an empty result and one log line naming the file.
ValueMap readPlistMap(const std::string& fileName);
ValueVector readPlistVector(const std::string& fileName);

}  // namespace engine
