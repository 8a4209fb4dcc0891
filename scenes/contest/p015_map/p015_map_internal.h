#pragma once
// Shared by the map's source files only.

#include "engine/base/log.h"

namespace p015 {
constexpr const char* kLogTag = "ZXUtils";
}  // namespace p015

#define P015_LOG(...) engine::log(engine::LogPriority::Debug, p015::kLogTag, __VA_ARGS__)
