#include "engine/testing/test_environment.h"

#include <gtest/gtest.h>

#include "engine/base/state_reset.h"
#include "engine/testing/log_capture.h"

namespace engine::testing {
namespace {
class ResetListener : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override {
        resetProcessState();
        clearCapturedLog();
    }
};
}  // namespace

void installTestEnvironment() {
    installLogCapture();
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetListener);
}

}  // namespace engine::testing
