/*
 * Checks the GL context that draws without a window, and what happens when a window is asked for
 * without a display. The headless tests get a context of a given size from useHeadlessContext,
 * draw with plain clears, and look at the result through readScreen, a saved PNG or GL queries.
 * One test creates an EglHeadlessContext directly to reach its pbuffer path, and the last one
 * changes an environment variable around a single call.
 */
#include "engine/render/gl_context.h"

#include "engine/render/egl_headless_context.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/testing/gl_test_support.h"
#include "engine/testing/log_capture.h"
#include "engine/testing/temp_folder.h"

namespace engine {
namespace {

TEST(HeadlessContext, ScreenIsAnOffscreenFramebufferWithDepthAndStencilBoundForSaveAndRestore) {
    GLContext* context = testing::useHeadlessContext(64, 32);
    ASSERT_NE(context, nullptr);
    // Starts at a value no binding can have, so a query that writes nothing is noticed.
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    // The screen is not framebuffer 0. Code that binds another target has to save this id and bind
    // it again, since going back to 0 would miss the screen.
    EXPECT_NE(context->getScreenFramebuffer(), 0u);
    EXPECT_EQ(static_cast<GLuint>(bound), context->getScreenFramebuffer());

    GLint bits[6] = {};
    const GLenum names[6] = {GL_RED_BITS,   GL_GREEN_BITS, GL_BLUE_BITS,
                             GL_ALPHA_BITS, GL_DEPTH_BITS, GL_STENCIL_BITS};
    // These queries describe the bound framebuffer, so they depend on the screen being bound as
    // checked above.
    for (int i = 0; i < 6; ++i)
        glGetIntegerv(names[i], &bits[i]);
    EXPECT_EQ(bits[0], 8);
    EXPECT_EQ(bits[1], 8);
    EXPECT_EQ(bits[2], 8);
    EXPECT_EQ(bits[3], 8);
    EXPECT_GE(bits[4], 24);
    EXPECT_EQ(bits[5], 8);
}

TEST(HeadlessContext, ScreenIsReadBackTopRowFirstAndRecreatedAtAnotherSize) {
    GLContext* context = testing::useHeadlessContext(8, 4);
    ASSERT_NE(context, nullptr);
    // Red in the bottom row of the framebuffer only.
    glEnable(GL_SCISSOR_TEST);
    // GL counts rows from the bottom and a scissor limits glClear, so only the lowest of the 4
    // rows turns red.
    glScissor(0, 0, 8, 1);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The scissor is context state and would go on limiting later clears.
    glDisable(GL_SCISSOR_TEST);
    RefPtr<Image> screen = context->readScreen();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->getWidth(), 8);
    EXPECT_EQ(screen->getHeight(), 4);
    // The bottom row comes last in the image, so red is at y = 3 and the untouched top row at y =
    // 0.
    EXPECT_TRUE(testing::pixelNear(*screen, 3, 3, Color4B(255, 0, 0, 255), 0));
    EXPECT_TRUE(testing::pixelNear(*screen, 3, 0, Color4B(0, 0, 0, 0), 0));

    ASSERT_TRUE(context->setFrameSize(20, 10));
    EXPECT_EQ(context->getFrameWidth(), 20);
    EXPECT_EQ(context->getFrameHeight(), 10);
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    // The new size must leave the current screen framebuffer bound, even if its id has changed.
    EXPECT_EQ(static_cast<GLuint>(bound), context->getScreenFramebuffer());
    RefPtr<Image> resized = context->readScreen();
    ASSERT_TRUE(resized);
    EXPECT_EQ(resized->getWidth(), 20);
    EXPECT_EQ(resized->getHeight(), 10);
}

TEST(HeadlessContext, RefusesAnEmptyFrameAndKeepsTheOldScreen) {
    GLContext* context = testing::useHeadlessContext(16, 16);
    ASSERT_NE(context, nullptr);
    testing::LogCapture log;
    EXPECT_FALSE(context->setFrameSize(0, 16));
    EXPECT_TRUE(log.contains("cannot make a 0 x 16 screen"));
    // A refused size changes nothing: the old width and framebuffer stay in use.
    EXPECT_EQ(context->getFrameWidth(), 16);
    EXPECT_NE(context->getScreenFramebuffer(), 0u);
}

TEST(HeadlessContext, FrameSavesAsAPngThatDecodesToTheSamePixels) {
    ASSERT_NE(testing::useHeadlessContext(6, 6), nullptr);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    testing::TempFolder temp;
    std::string path = temp / "frame.png";
    ASSERT_TRUE(testing::saveScreenAsPng(path));
    RefPtr<Image> loaded = Image::make();
    ASSERT_TRUE(loaded->initWithImageFile(path));
    EXPECT_EQ(loaded->getWidth(), 6);
    // PNG is lossless, so the pixel can be compared with no tolerance.
    EXPECT_TRUE(testing::pixelNear(*loaded, 5, 5, Color4B(0, 0, 255, 255), 0));
}

TEST(HeadlessContext, APbufferOnTheDefaultDisplayServesWhereSurfacelessIsMissing) {
    // The program's own context stays alive, so EGL (and its driver) stays loaded.
    ASSERT_NE(testing::useHeadlessContext(8, 8), nullptr);
    // The default display needs a platform that works without a window system here.
    setenv("EGL_PLATFORM", "surfaceless", 0);
    // The last argument rules out a surfaceless context, which leaves the pbuffer.
    auto context = EglHeadlessContext::create(GLContextAttrs(), 8, 8, false);
    // Null here depends on the machine, so the test is skipped and does not fail.
    if (!context) GTEST_SKIP() << "this machine's default EGL display takes no pbuffer";
    EXPECT_FALSE(context->isSurfaceless());
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    RefPtr<Image> screen = context->readScreen();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(testing::pixelNear(*screen, 4, 4, Color4B(0, 255, 0, 255), 0));
    GLint bits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &bits);
    EXPECT_EQ(bits, 8);
}

TEST(WindowContext, WithoutADisplayGivesNullAndSaysWhy) {
    // A video driver that does not exist stands for a machine without a display.
    const char* previous = std::getenv("SDL_VIDEODRIVER");
    // Copied because setenv may invalidate the pointer from getenv. After that, previous only
    // tells whether the variable was set, since an unset one has to be removed again and not set
    // to an empty text.
    std::string saved = previous ? previous : "";
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    testing::LogCapture log;
    // The driver is looked up during this call, so the variable is put back right after it, before
    // the checks.
    auto window = GLContext::createWindow("Orvane Game", GLContextAttrs(), 320, 240);
    if (previous)
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");
    EXPECT_EQ(window, nullptr);
    EXPECT_TRUE(log.contains("window GL context"));
}

}  // namespace
}  // namespace engine
