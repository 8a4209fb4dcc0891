#include "engine/testing/test_environment.h"

#include <gtest/gtest.h>

#include "engine/base/state_reset.h"

namespace engine::testing {
namespace {
class ResetListener : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { resetProcessState(); }
};
}  // namespace

void installTestEnvironment() {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetListener);
}

}  // namespace engine::testing
