#include "engine/base/gl_thread.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/scene/director.h"
#include "engine/scene/node.h"

namespace engine {
namespace {

TEST(GLThread, TheDirectorsThreadIsTheGLThreadAndNoOtherIs) {
    Director::getInstance();
    EXPECT_TRUE(isGLThread());
    bool onWorker = true;
    std::thread([&] { onWorker = isGLThread(); }).join();
    EXPECT_FALSE(onWorker);
}

#ifndef NDEBUG
TEST(GLThreadDeathTest, AutoreleasingOffTheGLThreadStopsADebugBuild) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    Director::getInstance();
    EXPECT_DEATH(std::thread([] { Node::create(); }).join(), "GL-thread only");
}
#endif

}  // namespace
}  // namespace engine
