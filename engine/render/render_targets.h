#pragma once
// Where drawing goes while render commands execute: a framebuffer, its view port and
// the projection that programs put in their built-in matrices.
//
// The bottom entry is the screen (set each frame by the director, or by a test).
// A render texture pushes its own target when it begins and pops it when it ends,
// so nesting restores the outer framebuffer, view port and projection, and
// "reset the standard view port" inside a render texture restores the texture's
// view port, not the screen's. GL thread only.

#include <GLES2/gl2.h>

#include "engine/math/mat4.h"

namespace engine {

struct Viewport {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Viewport& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

struct RenderTarget {
    GLuint framebuffer = 0;
    Viewport viewport;
    Mat4 projection;
};

class RenderTargets {
  public:
    // Replaces the whole stack with the screen target and applies it.
    static void setScreen(const RenderTarget& screen);
    static const RenderTarget& screen();
    // Binds the target's framebuffer and sets its view port.
    static void push(const RenderTarget& target);
    // Back to the target below, re-applied; the screen is never popped.
    static void pop();
    static const RenderTarget& current();
    static int depth();
    // The current target's view port, set again (after code that changed the view port).
    static void applyViewport();
    // Changes the current target's projection (the director's projection changes).
    static void setProjection(const Mat4& projection);
};

}  // namespace engine
