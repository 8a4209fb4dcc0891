#pragma once
// Shared by the map's source files only.

#include "engine/base/log.h"

namespace p015 {
constexpr const char* kLogTag = "ZXUtils";
}  // namespace p015

// One debug line "P015::<function>: <message>".
#define P015_LOG(format, ...) \
    engine::log(engine::LogPriority::Debug, p015::kLogTag, "P015::%s: " format, __func__, __VA_ARGS__)
