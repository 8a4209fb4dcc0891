/*
 * Runs each frame in a fixed order and lets other code only file requests: runWithScene() and
 * replaceScene() fill _nextScene, end() sets _purgePending, and a later mainLoop() acts on them. A
 * request made during an update therefore doesn't tear down the scene being updated. The matrix
 * stacks are rebuilt before each render, and the purge hooks live outside the instance.
 */
#include "engine/scene/director.h"

#include <map>

#include "engine/actions/action_manager.h"
#include "engine/audio/audio_engine.h"
#include "engine/base/clock.h"
#include "engine/base/gl_thread.h"
#include "engine/base/log.h"
#include "engine/base/state_reset.h"
#include "engine/events/event_dispatcher.h"
#include "engine/platform/gl_view.h"
#include "engine/scene/scene.h"
#include "engine/scene/scheduler.h"

namespace engine {
namespace {
const char* const kTag = "Director";

// A function-local static is built on first use, so static initialisers in other source files can
// register hooks whatever order they run in.
std::map<std::string, std::function<void()>>& purgeHooks() {
    static std::map<std::string, std::function<void()>> hooks;
    return hooks;
}

// The 2D projection's depth range.
constexpr float kNear2D = -1024, kFar2D = 1024;

// The variable exists for its initialiser, which registers the reset during static initialisation.
const bool g_registered = [] {
    addStateReset("Director", [] { Director::destroyInstance(); });
    return true;
}();
}  // namespace

Director* Director::s_instance = nullptr;

Director* Director::create() {
    s_instance = new Director();
    return s_instance;
}

// s_instance stays set until the scene has exited and the pool is drained. Exit callbacks and
// destructors may call getInstance(), which would build a second director if the pointer were
// already null.
void Director::destroyInstance() {
    if (!s_instance) return;
    Director* director = s_instance;
    director->endRunningScene();
    director->_scheduler->unscheduleAll();
    director->_actionManager->removeAllActions();
    director->_eventDispatcher->removeAllEventListeners();
    // Objects freed by a drain may autorelease others; a few rounds settle it.
    for (int round = 0; round < 8 && ReleasePool::instance().size() > 0; ++round)
        ReleasePool::instance().drain();
    s_instance = nullptr;
    delete director;
}

// Each matrix stack starts with one base entry, since pushMatrix() and getMatrix() call back(),
// which is undefined on an empty vector.
Director::Director() {
    markGLThread();
    _scheduler = Scheduler::create();
    _actionManager = ActionManager::create();
    _eventDispatcher = EventDispatcher::create();
    _modelViewStack.emplace_back();
    _projectionStack.emplace_back();
    // Sounds end and report on the frame clock, right after the actions of the frame.
    _audioTick = &AudioEngine::tickInstance;
}

Director::~Director() = default;

// ---- scenes

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        log(LogPriority::Error, kTag, "runWithScene: the scene is null");
        return;
    }
    if (_runningScene || _nextScene) {
        log(LogPriority::Error, kTag, "runWithScene: a scene already runs; use replaceScene");
        return;
    }
    _nextScene = scene;
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        log(LogPriority::Error, kTag, "replaceScene: the scene is null");
        return;
    }
    // A second request before the next frame replaces the first, whose scene then never enters.
    _nextScene = scene;
}

void Director::applyPendingScene() {
    if (!_nextScene) return;
    // Taking the request out first leaves the slot free, so a replaceScene() made in the callbacks
    // below waits for the next frame. The local references keep both scenes alive throughout.
    RefPtr<Scene> next = std::move(_nextScene);
    RefPtr<Scene> previous = _runningScene;
    // Replacing a scene with itself does nothing: it neither exits nor enters again.
    if (previous == next) return;
    if (previous) {
        previous->onExitTransitionDidStart();
        previous->onExit();
        previous->cleanup();
    }
    _runningScene = next;
    _eventDispatcher->setSceneGraphRoot(next.get());
    next->onEnter();
    next->onEnterTransitionDidFinish();
}

// A pending replacement is dropped too. _runningScene is already empty while the exit callbacks
// run, and the isRunning() check avoids exiting a scene twice; cleanup() runs either way.
void Director::endRunningScene() {
    _nextScene.reset();
    RefPtr<Scene> scene = std::move(_runningScene);
    _eventDispatcher->setSceneGraphRoot(nullptr);
    if (!scene) return;
    if (scene->isRunning()) {
        scene->onExitTransitionDidStart();
        scene->onExit();
    }
    scene->cleanup();
}

// ---- frame loop

void Director::mainLoop() {
    if (_purgePending) {
        purge();
        return;
    }
    if (!_animating) return;
    int64_t now = Clock::nowUs();
    // Microseconds become seconds: 16667 gives about 0.0167. A clock that stepped back gives 0
    // rather than a negative step.
    float dt = _nextDeltaTimeZero ? 0.0f : static_cast<float>(std::max<int64_t>(0, now - _lastFrameUs) / 1e6);
    _nextDeltaTimeZero = false;
    _lastFrameUs = now;
    drawScene(dt);
}

void Director::mainLoop(float dt) {
    if (_purgePending) {
        purge();
        return;
    }
    if (!_animating) return;
    if (_nextDeltaTimeZero || dt < 0) dt = 0;
    _nextDeltaTimeZero = false;
    _lastFrameUs = Clock::nowUs();
    drawScene(dt);
}

// The pending scene goes in first, so it gets this frame's updates and is drawn in the same frame.
// A replacement asked for by an action or a scheduled update comes after that point and waits for
// the next frame.
void Director::drawScene(float dt) {
    _deltaTime = dt;
    applyPendingScene();

    _actionManager->update(dt);
    // The audio sink's tick belongs here: after the actions, before the game's updates.
    if (_audioTick) _audioTick(dt);
    _scheduler->update(dt);

    if (_renderBegin) _renderBegin();
    // Clears whatever unbalanced pushes left behind and picks up a changed design resolution.
    resetMatrixStacks();
    if (_runningScene) _runningScene->render(_renderer);
    if (_renderEnd) _renderEnd();

    ++_totalFrames;
    // Draining last keeps objects autoreleased during the frame alive until updates and rendering
    // are over.
    ReleasePool::instance().drain();
}

void Director::setAnimationInterval(double seconds) {
    if (seconds > 0) _animationInterval = seconds;
}

void Director::stopAnimation() {
    _animating = false;
}

void Director::startAnimation() {
    // Once end() has been called the loop can't be started again on this instance.
    if (_ended) return;
    _animating = true;
    _nextDeltaTimeZero = true;
}

void Director::end() {
    _ended = true;
    _purgePending = true;
}

// _ended stays set, so only the pending flag is cleared and the teardown runs once for each end().
void Director::purge() {
    _purgePending = false;
    _animating = false;
    endRunningScene();
    ReleasePool::instance().drain();
}

void Director::setProjection2D() {
    Size win = getWinSize();
    _projectionStack.assign(1, Mat4::orthographic(0, win.width, 0, win.height, kNear2D, kFar2D));
}

// ---- services

void Director::setRenderer(Renderer* renderer, std::function<void()> begin, std::function<void()> end) {
    _renderer = renderer;
    _renderBegin = std::move(begin);
    _renderEnd = std::move(end);
}

void Director::setOpenGLView(GLView* view) {
    if (view == _view.get()) return;
    _view = view;
    setProjection2D();
}

Size Director::getWinSize() const {
    return _view ? _view->getDesignResolutionSize() : Size();
}

Size Director::getVisibleSize() const {
    return _view ? _view->getVisibleSize() : Size();
}

Vec2 Director::getVisibleOrigin() const {
    return _view ? _view->getVisibleOrigin() : Vec2();
}

// ---- matrix stacks

void Director::pushMatrix(MatrixStackType type) {
    auto& s = stack(type);
    // Pushing a vector's own element is allowed even when the push reallocates.
    s.push_back(s.back());
}

void Director::refusePop() const {
    log(LogPriority::Error, kTag, "popMatrix: the stack has only its base matrix");
}

void Director::loadIdentityMatrix(MatrixStackType type) {
    stack(type).back() = Mat4();
}

void Director::loadMatrix(MatrixStackType type, const Mat4& matrix) {
    stack(type).back() = matrix;
}

void Director::multiplyMatrix(MatrixStackType type, const Mat4& matrix) {
    auto& top = stack(type).back();
    // The new matrix goes on the right, so it applies to points before the transforms already on
    // the stack.
    top = top * matrix;
}

const Mat4& Director::getMatrix(MatrixStackType type) const {
    return stack(type).back();
}

void Director::resetMatrixStacks() {
    _modelViewStack.assign(1, Mat4());
    setProjection2D();
}

// ---- caches

void Director::addPurgeHook(const std::string& name, std::function<void()> purge) {
    // Empty functions are refused here, which lets purgeCachedData() call each hook unchecked.
    if (purge) purgeHooks()[name] = std::move(purge);
}

void Director::removePurgeHook(const std::string& name) {
    purgeHooks().erase(name);
}

void Director::purgeCachedData() {
    // Iterates over a copy, so a hook may add or remove hooks without invalidating the loop. One
    // removed during the pass still runs in it.
    auto hooks = purgeHooks();
    for (auto& [name, purge] : hooks)
        purge();
}

}  // namespace engine
