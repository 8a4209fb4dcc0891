#pragma once
// The GL context the engine draws with, and the screen target it draws to.
//
// Two kinds exist: a headless one (EGL without a window, for tests, CI and the
// headless runner) and a desktop window (SDL2 with a GLES 2 profile). Code above this
// interface never knows which one it has: it binds the screen framebuffer by asking
// for it, reads it back, and resizes it through the same calls.
//
// A context is current on the thread that created it, the GL thread, and only there.
// It never multisamples.

#include <GLES2/gl2.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/platform/application.h"
#include "engine/render/image.h"

namespace engine {

// Input a window produced since the last poll, in frame pixels with y down.
struct WindowEvent {
    enum class Kind { TouchBegan, TouchMoved, TouchEnded, Key, Quit };
    Kind kind = Kind::Quit;
    int touchId = 0;
    float x = 0, y = 0;
    int keyCode = 0;
    bool pressed = false;
};

class GLContext {
  public:
    virtual ~GLContext() = default;

    // A context without a window: EGL on the surfaceless platform, else a pbuffer on the
    // default display. The screen target is an offscreen framebuffer of the frame size.
    // Null (with a log line) when no such context can be made.
    static std::unique_ptr<GLContext> createHeadless(const GLContextAttrs& attributes, int frameWidth,
                                                     int frameHeight);
    // A desktop window of the frame size with a GLES 2 context. Null (with a log line)
    // when there is no display.
    static std::unique_ptr<GLContext> createWindow(const std::string& title, const GLContextAttrs& attributes,
                                                   int frameWidth, int frameHeight);

    // The framebuffer that stands for the screen: drawing to the screen binds it, and code
    // that saves and restores GL_FRAMEBUFFER_BINDING finds it bound.
    virtual GLuint getScreenFramebuffer() const = 0;
    void bindScreenFramebuffer() const;

    virtual int getFrameWidth() const = 0;
    virtual int getFrameHeight() const = 0;
    // Recreates the screen target at another size (headless) or resizes the window.
    // Its content is undefined afterwards. False with a log line when it cannot.
    virtual bool setFrameSize(int width, int height) = 0;

    // Shows the finished frame (a window swaps; headless keeps the pixels for read-back).
    virtual void swapBuffers() = 0;
    virtual bool makeCurrent() = 0;
    // Input since the last call; a headless context has none.
    virtual std::vector<WindowEvent> pollEvents() { return {}; }

    // The screen's pixels as RGBA rows, top row first.
    RefPtr<Image> readScreen() const;

    const GLContextAttrs& getAttributes() const { return _attributes; }

  protected:
    explicit GLContext(const GLContextAttrs& attributes) : _attributes(attributes) {}

  private:
    GLContextAttrs _attributes;
};

}  // namespace engine
