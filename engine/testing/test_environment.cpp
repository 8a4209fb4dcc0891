#include "engine/testing/test_environment.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/base/state_reset.h"
#include "engine/platform/file_utils.h"
#include "engine/testing/content_check.h"
#include "engine/testing/log_capture.h"
#include "engine/testing/temp_folder.h"

namespace engine::testing {
namespace {
// Every test gets a writable folder of its own, so the settings store never
// touches the user's data folder nor sees what a test running in parallel flushed;
// process state is reset after each test.
class ResetListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        _folder = std::make_unique<TempFolder>();
        FileUtils::getInstance().setWritablePath(_folder->path());
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        checkContentMissesAtTestEnd();
        resetProcessState();
        clearCapturedLog();
        _folder.reset();
    }

    std::unique_ptr<TempFolder> _folder;
};
}  // namespace

void installTestEnvironment() {
    installLogCapture();
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetListener);
}

}  // namespace engine::testing
