/*
 * Opens an SDL window with a GLES 2 context, presents its frames and turns SDL's input into the
 * engine's window events. Creation runs in a fixed order: video subsystem, driver check, GL
 * attributes, window, context, and a failing step logs its reason and yields no object. The
 * drawable size in pixels is the shared state: creation, resizing and event polling refresh it,
 * and touch positions are scaled by it. Polling must go on regularly, since it is also what
 * notices a resize made by the user.
 */
#include "engine/render/sdl_window_context.h"

#include <SDL2/SDL.h>

#include <cstring>

#include "engine/base/log.h"
#include "engine/render/gl_state_cache.h"

namespace engine {

namespace {
constexpr int kKeyBack = 6;
constexpr int kKeyMenu = 18;
}  // namespace

std::unique_ptr<SdlWindowContext> SdlWindowContext::create(const std::string& title,
                                                           const GLContextAttrs& attributes, int frameWidth,
                                                           int frameHeight) {
    std::unique_ptr<SdlWindowContext> context(new SdlWindowContext(attributes));
    // On failure the half-built object is destroyed here, so its destructor releases whatever init
    // had already opened; init itself cleans up nothing.
    if (!context->init(title, frameWidth, frameHeight)) return nullptr;
    return context;
}

bool SdlWindowContext::init(const std::string& title, int frameWidth, int frameHeight) {
    // GL calls go straight to libGLESv2, which follows EGL contexts.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log(LogPriority::Error, "render", "window GL context: no display (%s)", SDL_GetError());
        return false;
    }
    // When no display answers, SDL falls back to drivers that show nothing; a window
    // there would run unseen, so it counts as no display.
    const char* driver = SDL_GetCurrentVideoDriver();
    for (const char* unseen : {"offscreen", "dummy", "evdev"}) {
        if (driver && std::strcmp(driver, unseen) == 0) {
            log(LogPriority::Error, "render", "window GL context: no display (SDL found only its %s driver)",
                driver);
            return false;
        }
    }
    const GLContextAttrs& a = getAttributes();
    // SDL reads these attributes when it creates the window and the context, so they must all be
    // set before SDL_CreateWindow. The colour, depth and stencil sizes are minimums: the driver
    // may give more bits than asked.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    _window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, frameWidth,
                               frameHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    if (!_window) {
        log(LogPriority::Error, "render", "window GL context: cannot open a window (%s)", SDL_GetError());
        return false;
    }
    _context = SDL_GL_CreateContext(_window);
    if (!_context) {
        log(LogPriority::Error, "render", "window GL context: no GLES 2 context (%s)", SDL_GetError());
        return false;
    }
    // Asks for swaps that wait for the display's refresh. The result is ignored, so where this is
    // refused the context still works, only without that pacing.
    SDL_GL_SetSwapInterval(1);
    // The size in pixels, which on high-density screens can exceed the frame size asked for in
    // window points.
    SDL_GL_GetDrawableSize(_window, &_width, &_height);
    // A new context starts with GL's default state, so nothing remembered from an earlier context
    // may be relied on. This comes before the first bind for that reason.
    gl::invalidateStateCache();
    bindScreenFramebuffer();
    return true;
}

SdlWindowContext::~SdlWindowContext() {
    // The context goes before the window it draws to. Both may be null when init stopped early,
    // hence the checks.
    if (_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    if (_window) SDL_DestroyWindow(_window);
    gl::invalidateStateCache();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlWindowContext::makeCurrent() {
    if (SDL_GL_MakeCurrent(_window, static_cast<SDL_GLContext>(_context)) != 0) {
        log(LogPriority::Error, "render", "window GL context: make current failed (%s)", SDL_GetError());
        return false;
    }
    return true;
}

bool SdlWindowContext::setFrameSize(int width, int height) {
    // A rejected size leaves the window and the stored size as they were.
    if (width <= 0 || height <= 0) {
        log(LogPriority::Error, "render", "window GL context: bad frame size %d x %d", width, height);
        return false;
    }
    SDL_SetWindowSize(_window, width, height);
    SDL_GL_GetDrawableSize(_window, &_width, &_height);
    return true;
}

void SdlWindowContext::swapBuffers() {
    SDL_GL_SwapWindow(_window);
}

std::vector<WindowEvent> SdlWindowContext::pollEvents() {
    std::vector<WindowEvent> events;
    SDL_Event e;
    // Drains the whole queue, so one call can return several events, in the order SDL delivered
    // them.
    while (SDL_PollEvent(&e)) {
        WindowEvent out;
        switch (e.type) {
            case SDL_QUIT:
                out.kind = WindowEvent::Kind::Quit;
                events.push_back(out);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
            case SDL_MOUSEMOTION: {
                // Motion with no button held is mere hovering, which a touch screen cannot
                // produce, so it is dropped; the break leaves the switch before anything is
                // stored.
                if (e.type == SDL_MOUSEMOTION && !_mouseDown) break;
                if (e.type == SDL_MOUSEBUTTONDOWN) {
                    out.kind = WindowEvent::Kind::TouchBegan;
                    _mouseDown = true;
                } else if (e.type == SDL_MOUSEBUTTONUP) {
                    out.kind = WindowEvent::Kind::TouchEnded;
                    _mouseDown = false;
                } else {
                    out.kind = WindowEvent::Kind::TouchMoved;
                }
                int x = e.type == SDL_MOUSEMOTION ? e.motion.x : e.button.x;
                int y = e.type == SDL_MOUSEMOTION ? e.motion.y : e.button.y;
                // Window points to drawable pixels (they differ on high-density screens).
                int windowWidth = 1, windowHeight = 1;
                SDL_GetWindowSize(_window, &windowWidth, &windowHeight);
                // For example, with a window 800 points wide and a drawable of 1600 pixels, x =
                // 100 becomes 100 * 1600 / 800 = 200. The cast comes first so that the whole
                // expression is computed in float and keeps fractions. The guard avoids dividing
                // by zero if the window reports no width.
                out.x = static_cast<float>(x) * _width / (windowWidth > 0 ? windowWidth : 1);
                out.y = static_cast<float>(y) * _height / (windowHeight > 0 ? windowHeight : 1);
                events.push_back(out);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
                    out.keyCode = kKeyBack;
                } else if (e.key.keysym.sym == SDLK_MENU || e.key.keysym.sym == SDLK_F1) {
                    out.keyCode = kKeyMenu;
                } else {
                    // Leaves the switch before the push below, so other keys produce no event.
                    break;
                }
                out.kind = WindowEvent::Kind::Key;
                out.pressed = e.type == SDL_KEYDOWN;
                events.push_back(out);
                break;
            case SDL_WINDOWEVENT:
                // SDL sends this for resizes by the user and by SDL_SetWindowSize alike. Updating
                // the size at once means that touches later in the same poll are scaled with the
                // new one.
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    SDL_GL_GetDrawableSize(_window, &_width, &_height);
                break;
            default:
                break;
        }
    }
    return events;
}

}  // namespace engine
