#pragma once
// Older names of the shared test helpers, for the rendering tests.

#include "engine/testing/log_capture.h"
#include "engine/testing/temp_folder.h"

namespace engine::test {
using engine::testing::LogCapture;
using engine::testing::TempFolder;
}  // namespace engine::test
