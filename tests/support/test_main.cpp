// Entry of every test program: GoogleTest with the headless harness's hooks.
#include <gtest/gtest.h>

#include "engine/testing/test_environment.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    engine::testing::installTestEnvironment();
    return RUN_ALL_TESTS();
}
