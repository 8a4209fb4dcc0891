/*
 * Connects a GL context and the Renderer to the Director and runs the screen side of each frame.
 * install, directly or through installNewContext, fills the single State and hands the Director
 * beginFrame and endFrame. beginFrame sizes, describes and clears the screen; endFrame renders the
 * commands, draws the overlay and swaps. Both need an installed context, since they use it without
 * a check.
 */
#include "engine/render/render_system.h"

#include "engine/base/log.h"
#include "engine/platform/gl_view.h"
#include "engine/render/gl_state_cache.h"
#include "engine/render/render_targets.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"

namespace engine {

namespace {

struct State {
    GLContext* context = nullptr;
    // Until the first clear, and after a resize, the screen holds anything.
    bool screenUndefined = true;
    // Set only for a context made by installNewContext; `context` then points at the same object.
    // Members are destroyed in reverse order, so at exit the renderer goes before this context.
    std::unique_ptr<GLContext> ownedContext;
    std::unique_ptr<Renderer> renderer;
    std::function<void()> overlay;
    bool screenDrawing = true;
};

State& state() {
    static State s;
    return s;
}

Viewport toViewport(const Rect& r) {
    return {static_cast<int>(r.origin.x), static_cast<int>(r.origin.y), static_cast<int>(r.size.width),
            static_cast<int>(r.size.height)};
}

}  // namespace

void RenderSystem::install(GLContext* context) {
    State& s = state();
    // The owned context is dropped only when another one takes over; installing the same one again
    // must not destroy it.
    if (s.context != context) s.ownedContext.reset();
    s.context = context;
    s.screenUndefined = true;
    if (!s.renderer) s.renderer = std::make_unique<Renderer>();
    context->makeCurrent();
    gl::invalidateStateCache();

    Director* director = Director::getInstance();
    director->setRenderer(s.renderer.get(), &RenderSystem::beginFrame, &RenderSystem::endFrame);
    director->setTextureCache(&TextureCache::getInstance());
    Director::addPurgeHook("texture cache", [] { TextureCache::getInstance().removeUnusedTextures(); });
}

bool RenderSystem::installNewContext(const GLContextAttrs& attributes, int frameWidth, int frameHeight,
                                     bool preferWindow, const std::string& title) {
    std::unique_ptr<GLContext> context;
    if (preferWindow) context = GLContext::createWindow(title, attributes, frameWidth, frameHeight);
    if (!context) context = GLContext::createHeadless(attributes, frameWidth, frameHeight);
    if (!context) {
        log(LogPriority::Error, "render", "render system: no GL context at all");
        return false;
    }
    GLContext* raw = context.get();
    // Ownership is stored after install: install resets ownedContext when the context changes, so
    // a new context already stored there would be destroyed while being installed.
    install(raw);
    state().ownedContext = std::move(context);
    return true;
}

void RenderSystem::useForApplication(bool preferWindow, const std::string& title, int frameWidth,
                                     int frameHeight) {
    // The values are captured by copy because the hook can run after this function has returned.
    Application::setSurfaceHook([=](const GLContextAttrs& attributes) {
        return installNewContext(attributes, frameWidth, frameHeight, preferWindow, title);
    });
}

void RenderSystem::uninstall() {
    State& s = state();
    if (!s.context) return;
    Director* director = Director::getInstance();
    // The Director and the view let go first so that neither calls back into a dismantled State;
    // the renderer is then destroyed while an owned context still exists.
    director->setRenderer(nullptr, nullptr, nullptr);
    if (GLView* view = director->getOpenGLView()) view->setViewportHook(nullptr);
    s.renderer.reset();
    s.context = nullptr;
    s.ownedContext.reset();
}

bool RenderSystem::isInstalled() {
    return state().context != nullptr;
}

Renderer* RenderSystem::getRenderer() {
    return state().renderer.get();
}

GLContext* RenderSystem::getContext() {
    return state().context;
}

void RenderSystem::setFrameOverlay(std::function<void()> overlay) {
    state().overlay = std::move(overlay);
}

void RenderSystem::beginFrame() {
    State& s = state();
    Director* director = Director::getInstance();
    GLView* view = director->getOpenGLView();
    Viewport viewport{0, 0, s.context->getFrameWidth(), s.context->getFrameHeight()};
    if (view) {
        const Size& frame = view->getFrameSize();
        int width = static_cast<int>(frame.width), height = static_cast<int>(frame.height);
        if (width > 0 && height > 0 &&
            (width != s.context->getFrameWidth() || height != s.context->getFrameHeight())) {
            s.context->setFrameSize(width, height);
            s.screenUndefined = true;
        }
        viewport = toViewport(view->getViewPortRect());
        // A view port change reaches GL directly only when no render target is active and the
        // screen is being drawn; otherwise RenderTargets decides the viewport.
        view->setViewportHook([](const Rect& pixels) {
            if (RenderTargets::depth() > 0 || !state().screenDrawing)
                RenderTargets::applyViewport();
            else
                glViewport(static_cast<int>(pixels.origin.x), static_cast<int>(pixels.origin.y),
                           static_cast<int>(pixels.size.width), static_cast<int>(pixels.size.height));
        });
    }
    if (!s.screenDrawing) viewport = Viewport{0, 0, 1, 1};
    director->resetMatrixStacks();
    RenderTarget screen;
    screen.framebuffer = s.context->getScreenFramebuffer();
    screen.viewport = viewport;
    screen.projection = director->getMatrix(MatrixStackType::PROJECTION);
    RenderTargets::setScreen(screen);

    // The whole frame is cleared, not just the view port. A screen that nothing drew on
    // since its last clear is black already: frames of an empty scene cost no fill.
    // Depth and stencil change only while a test that writes them is on, so they are
    // cleared only after a frame whose drawing marked them.
    GLbitfield used = s.renderer->takeUsedBuffers();
    if (s.screenDrawing && (s.screenUndefined || s.renderer->getExecutedCommands() > 0)) {
        glViewport(0, 0, s.context->getFrameWidth(), s.context->getFrameHeight());
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT |
                (s.screenUndefined ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT
                                   : used & (GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT)));
        RenderTargets::applyViewport();
        s.screenUndefined = false;
    }
    // Comes last because the test above needs the previous frame's command count; reset any
    // earlier, it would be 0 and the old picture would stay on screen.
    s.renderer->clearDrawStats();
}

void RenderSystem::endFrame() {
    State& s = state();
    s.renderer->render();
    if (s.overlay) s.overlay();
    s.context->swapBuffers();
}

void RenderSystem::setScreenDrawing(bool on) {
    State& s = state();
    // No clear runs while drawing is off, so the first frame after turning it on has to clear
    // everything. Passing true while it is already on changes nothing.
    if (on && !s.screenDrawing) s.screenUndefined = true;
    s.screenDrawing = on;
}

bool RenderSystem::isScreenDrawing() {
    return state().screenDrawing;
}

RefPtr<Image> RenderSystem::readScreen() {
    State& s = state();
    if (!s.context) return nullptr;
    // With screen drawing off the screen holds no current picture, so one full frame of the
    // running scene is drawn just for this read, overlay and buffer swap included. With no running
    // scene it is the cleared black screen plus any overlay.
    if (!s.screenDrawing && s.renderer) {
        Director* director = Director::getInstance();
        setScreenDrawing(true);
        beginFrame();
        director->resetMatrixStacks();
        if (Scene* running = director->getRunningScene()) running->render(s.renderer.get());
        endFrame();
        s.screenDrawing = false;
    }
    return s.context->readScreen();
}

bool RenderSystem::saveScreenAsPng(const std::string& path) {
    // False covers both a failed read and a failed save.
    RefPtr<Image> image = readScreen();
    return image && image->saveToFile(path, false);
}

}  // namespace engine
