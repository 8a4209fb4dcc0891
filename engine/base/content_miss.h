#pragma once
// One log line for every look-up of content that misses: a file not found, a node name not
// in its layout, an animation not in its layout's timeline, a sound or message key not in
// its table. All lines carry the tag kContentMissTag, so a test harness can count them.

#include <string>

#include "engine/base/log.h"

namespace engine {

extern const char* const kContentMissTag;  // "ContentMiss"

enum class ContentMiss { File, Node, Timeline, Sound, Message };

// Logs (warning) "<kind> <quoted name> not in <where>"; where may be empty.
void logContentMiss(ContentMiss kind, const std::string& name, const std::string& where = "");

// A reader's own line about a file it cannot find, at its own priority, on the miss tag.
void logContentMissText(LogPriority priority, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace engine
