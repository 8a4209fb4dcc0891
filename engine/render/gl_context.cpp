/*
 * Hands creation to the headless or the window class, and builds binding and reading of the screen
 * on the framebuffer and size that the subclass reports.
 */
#include "engine/render/gl_context.h"

#include "engine/render/egl_headless_context.h"
#include "engine/render/pixel_readback.h"
#include "engine/render/sdl_window_context.h"

namespace engine {

std::unique_ptr<GLContext> GLContext::createHeadless(const GLContextAttrs& attributes, int frameWidth,
                                                     int frameHeight) {
    return EglHeadlessContext::create(attributes, frameWidth, frameHeight);
}

std::unique_ptr<GLContext> GLContext::createWindow(const std::string& title, const GLContextAttrs& attributes,
                                                   int frameWidth, int frameHeight) {
    return SdlWindowContext::create(title, attributes, frameWidth, frameHeight);
}

// Asks for the framebuffer at each call, since a resize can replace it.
void GLContext::bindScreenFramebuffer() const {
    glBindFramebuffer(GL_FRAMEBUFFER, getScreenFramebuffer());
}

// The size is also read at each call, so the image follows the current frame size.
RefPtr<Image> GLContext::readScreen() const {
    return readFramebufferPixels(getScreenFramebuffer(), 0, 0, getFrameWidth(), getFrameHeight(), true);
}

}  // namespace engine
