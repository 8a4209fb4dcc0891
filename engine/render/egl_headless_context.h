#pragma once
// The headless GL context: EGL with no window. The screen is an offscreen
// framebuffer of the frame size (RGBA8 colour with packed depth-24 / stencil-8),
// recreated when the frame size changes.

#include <EGL/egl.h>

#include <memory>

#include "engine/render/gl_context.h"
#include "engine/render/offscreen_target.h"

namespace engine {

class EglHeadlessContext : public GLContext {
  public:
    // Without `allowSurfaceless` the surfaceless platform is not tried: the default
    // display with a pbuffer is used (machines whose EGL lacks the platform).
    static std::unique_ptr<EglHeadlessContext> create(const GLContextAttrs& attributes, int frameWidth,
                                                      int frameHeight, bool allowSurfaceless = true);
    ~EglHeadlessContext() override;

    GLuint getScreenFramebuffer() const override { return _screen ? _screen->getFramebuffer() : 0; }
    int getFrameWidth() const override { return _screen ? _screen->getWidth() : 0; }
    int getFrameHeight() const override { return _screen ? _screen->getHeight() : 0; }
    bool setFrameSize(int width, int height) override;
    void swapBuffers() override;
    bool makeCurrent() override;

    // True when the display came from the surfaceless platform, false for a pbuffer.
    bool isSurfaceless() const { return _surface == EGL_NO_SURFACE; }

  private:
    explicit EglHeadlessContext(const GLContextAttrs& attributes) : GLContext(attributes) {}
    bool init(int frameWidth, int frameHeight, bool allowSurfaceless);
    bool chooseConfig(EGLConfig* config) const;

    EGLDisplay _display = EGL_NO_DISPLAY;
    EGLContext _context = EGL_NO_CONTEXT;
    EGLSurface _surface = EGL_NO_SURFACE;  // a 1 x 1 pbuffer where surfaceless contexts are missing
    std::unique_ptr<OffscreenTarget> _screen;
};

}  // namespace engine
