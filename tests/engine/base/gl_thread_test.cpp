/*
 * Checks that the thread which first obtains the director counts as the GL thread, and that
 * creating nodes or textures from a worker aborts a debug build.
 */
#include "engine/base/gl_thread.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/render/texture2d.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/director.h"
#include "engine/scene/node.h"

namespace engine {
namespace {

TEST(GLThread, TheDirectorsThreadIsTheGLThreadAndNoOtherIs) {
    Director::getInstance();
    EXPECT_TRUE(isGLThread());
    // Starting from true means a worker that never wrote its answer would fail the test. The join
    // makes the read afterwards free of a race.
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

TEST(GLThreadDeathTest, AWorkerMakingATextureStopsADebugBuild) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    Director::getInstance();
    const uint8_t white[4] = {255, 255, 255, 255};
    // Workers only look textures up; making one is a GL call.
    EXPECT_DEATH(std::thread([&] { TextureCache::getInstance().addImage("pictures/any.png"); }).join(),
                 "GL-thread only");
    // The texture is made on the GL thread, so the upload in the worker is the one call that can
    // trigger the abort.
    Texture2D* texture = Texture2D::create();
    EXPECT_DEATH(std::thread([&] { texture->initWithData(white, 1, 1, true); }).join(), "GL-thread only");
}
#endif

}  // namespace
}  // namespace engine
