#include "engine/base/state_reset.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

std::string g_order;

// A higher layer registers after the lower ones it uses; its reset must run while they
// still stand (a preloader joining workers that read through the file utilities).
TEST(StateReset, TheLastRegisteredResetRunsFirst) {
    static const bool registered = [] {
        addStateReset("lower", [] { g_order += "L"; });
        addStateReset("higher", [] { g_order += "H"; });
        return true;
    }();
    ASSERT_TRUE(registered);
    g_order.clear();
    resetProcessState();
    EXPECT_EQ(g_order.substr(0, 2), "HL");
}

}  // namespace
}  // namespace engine
