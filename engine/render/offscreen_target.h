#pragma once
// A framebuffer with a colour texture of its own (RGBA8) and, when asked, a packed
// depth-24 / stencil-8 renderbuffer. The headless screen is one of these.
// GL thread only; the GL objects die with the target.

#include <GLES2/gl2.h>

#include <memory>

namespace engine {

class OffscreenTarget {
  public:
    // Null with a log line when the framebuffer is incomplete. Leaves the previous
    // framebuffer and texture bindings as they were.
    static std::unique_ptr<OffscreenTarget> create(int width, int height, bool depthStencil);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    GLuint getFramebuffer() const { return _framebuffer; }
    GLuint getColorTexture() const { return _colorTexture; }
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }

  private:
    OffscreenTarget() = default;

    GLuint _framebuffer = 0;
    GLuint _colorTexture = 0;
    GLuint _depthStencil = 0;  // 0 when there is none
    GLuint _stencil = 0;       // only where packed depth-stencil is missing
    int _width = 0;
    int _height = 0;
};

// Attaches a depth and stencil renderbuffer of the size to the bound framebuffer: one
// packed depth-24/stencil-8 buffer where the driver has it, else depth 16 and stencil 8.
// The names go to `depthStencil` and `stencil` (0 when packed).
void attachDepthStencil(int width, int height, GLuint* depthStencil, GLuint* stencil);

}  // namespace engine
