/*
 * Makes an OpenGL ES 2 context without a window and gives it an offscreen target as its screen.
 * init finds a display, picks a config, creates the context, adds a tiny pbuffer where one is
 * needed, makes the context current and only then builds the screen. When a step fails, create
 * drops the object and its destructor releases what had been made so far. A count shared by the
 * contexts of the process decides when the display is terminated.
 */
#include "engine/render/egl_headless_context.h"

#include <EGL/eglext.h>

#include <cstring>

#include "engine/base/log.h"
#include "engine/render/gl_state_cache.h"

namespace engine {

namespace {

// Matches whole names in a space-separated list: EGL_KHR_surface is not found in
// EGL_KHR_surfaceless_context, because the next character is neither a space nor the end. A null
// list counts as empty.
bool hasExtension(const char* list, const char* name) {
    if (!list) return false;
    size_t length = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += length) {
        bool startOk = p == list || p[-1] == ' ';
        bool endOk = p[length] == ' ' || p[length] == '\0';
        if (startOk && endOk) return true;
    }
    return false;
}

// The extensions are asked for without a display because the platform must be chosen before a
// display exists. Each failure gives EGL_NO_DISPLAY, which sends init to the default display.
EGLDisplay surfacelessDisplay() {
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) return EGL_NO_DISPLAY;
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return EGL_NO_DISPLAY;
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) return EGL_NO_DISPLAY;
    return display;
}

// EGL displays are shared by every context of the process; the last context to go
// terminates it.
int& liveContexts() {
    static int count = 0;
    return count;
}

}  // namespace

std::unique_ptr<EglHeadlessContext> EglHeadlessContext::create(const GLContextAttrs& attributes,
                                                               int frameWidth, int frameHeight,
                                                               bool allowSurfaceless) {
    std::unique_ptr<EglHeadlessContext> context(new EglHeadlessContext(attributes));
    if (!context->init(frameWidth, frameHeight, allowSurfaceless)) return nullptr;
    return context;
}

bool EglHeadlessContext::chooseConfig(EGLConfig* config) const {
    const GLContextAttrs& a = getAttributes();
    const EGLint wanted[] = {EGL_RED_SIZE,
                             a.redBits,
                             EGL_GREEN_SIZE,
                             a.greenBits,
                             EGL_BLUE_SIZE,
                             a.blueBits,
                             EGL_ALPHA_SIZE,
                             a.alphaBits,
                             EGL_DEPTH_SIZE,
                             a.depthBits,
                             EGL_STENCIL_SIZE,
                             a.stencilBits,
                             EGL_SAMPLE_BUFFERS,
                             0,
                             EGL_RENDERABLE_TYPE,
                             EGL_OPENGL_ES2_BIT,
                             EGL_SURFACE_TYPE,
                             EGL_PBUFFER_BIT,
                             EGL_NONE};
    EGLint count = 0;
    // The call can succeed with no match, so the count is checked too. Only the first match is
    // taken. Pbuffer support is asked for in every case, since the need for one is decided later.
    return eglChooseConfig(_display, wanted, config, 1, &count) && count > 0;
}

bool EglHeadlessContext::init(int frameWidth, int frameHeight, bool allowSurfaceless) {
    _display = allowSurfaceless ? surfacelessDisplay() : EGL_NO_DISPLAY;
    bool surfaceless = _display != EGL_NO_DISPLAY;
    if (!surfaceless) {
        _display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        if (_display == EGL_NO_DISPLAY || !eglInitialize(_display, nullptr, nullptr)) {
            log(LogPriority::Error, "render", "headless GL context: no EGL display (0x%x)", eglGetError());
            // Tells the destructor that there is nothing to release and no count to take back.
            _display = EGL_NO_DISPLAY;
            return false;
        }
    }
    // Counted as soon as the display is initialised, so the destructor's decrement matches even if
    // a later step fails.
    ++liveContexts();

    EGLConfig config = nullptr;
    if (!chooseConfig(&config)) {
        log(LogPriority::Error, "render", "headless GL context: no RGBA8 / depth 24 / stencil 8 ES2 config");
        return false;
    }
    // eglCreateContext makes a context for the API bound on this thread, so the binding comes
    // first.
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    _context = eglCreateContext(_display, config, EGL_NO_CONTEXT, contextAttributes);
    if (_context == EGL_NO_CONTEXT) {
        log(LogPriority::Error, "render", "headless GL context: eglCreateContext failed (0x%x)",
            eglGetError());
        return false;
    }
    // The surfaceless platform alone is not enough: the display must also let a context be current
    // without a surface. If it does not, it gets a pbuffer as well.
    bool canGoWithoutSurface =
        surfaceless && hasExtension(eglQueryString(_display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context");
    if (!canGoWithoutSurface) {
        // One pixel is enough, as drawing goes to the offscreen screen and the pbuffer only lets
        // the context become current.
        const EGLint pbufferAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        _surface = eglCreatePbufferSurface(_display, config, pbufferAttributes);
        if (_surface == EGL_NO_SURFACE) {
            log(LogPriority::Error, "render", "headless GL context: no pbuffer (0x%x)", eglGetError());
            return false;
        }
    }
    if (!makeCurrent()) return false;
    // A new context starts from GL's defaults, so values cached for an earlier one no longer hold.
    gl::invalidateStateCache();
    return setFrameSize(frameWidth, frameHeight);
}

// The screen's GL objects belong to this context, so it is made current before they are released.
// It is then detached, because EGL puts off destroying a context that is still current.
EglHeadlessContext::~EglHeadlessContext() {
    if (_display == EGL_NO_DISPLAY) return;
    if (_context != EGL_NO_CONTEXT) {
        makeCurrent();
        _screen.reset();
        eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(_display, _context);
    }
    if (_surface != EGL_NO_SURFACE) eglDestroySurface(_display, _surface);
    gl::invalidateStateCache();
    if (--liveContexts() == 0) {
        eglTerminate(_display);
        eglReleaseThread();
    }
}

// Without a pbuffer, _surface is EGL_NO_SURFACE and the context becomes current with no surface.
bool EglHeadlessContext::makeCurrent() {
    if (!eglMakeCurrent(_display, _surface, _surface, _context)) {
        log(LogPriority::Error, "render", "headless GL context: eglMakeCurrent failed (0x%x)", eglGetError());
        return false;
    }
    return true;
}

// The new target is made before the old one is let go, so a failure keeps the previous screen.
// Either depth or stencil bits are enough to ask for the combined attachment: 24 and 0 still give
// one.
bool EglHeadlessContext::setFrameSize(int width, int height) {
    const GLContextAttrs& a = getAttributes();
    auto screen = OffscreenTarget::create(width, height, a.depthBits > 0 || a.stencilBits > 0);
    if (!screen) {
        log(LogPriority::Error, "render", "headless GL context: cannot make a %d x %d screen", width, height);
        return false;
    }
    _screen = std::move(screen);
    bindScreenFramebuffer();
    return true;
}

void EglHeadlessContext::swapBuffers() {
    // Submits the pending commands without waiting for them to finish.
    glFlush();
}

}  // namespace engine
