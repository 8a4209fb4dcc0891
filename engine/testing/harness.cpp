/*
 * Runs the engine inside a test on a manual clock, with a writable folder and simulated input. The
 * constructor picks the folder and switches the clock before boot() sets up the view, the director
 * and, if asked for, rendering; teardown() undoes this, and relaunch() and restartProcess() chain
 * the two. step() advances the clock and then runs one main loop, so the frame sees the new time.
 * Touches and keys go straight to the view. The director, file utilities and clock are shared by
 * the whole process, so two harnesses alive at once would disturb each other.
 */
#include "engine/testing/harness.h"

#include <stdlib.h>

#include <cmath>
#include <filesystem>

#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/base/ref.h"
#include "engine/base/state_reset.h"
#include "engine/events/event_dispatcher.h"
#include "engine/platform/application.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/settings_store.h"
#include "engine/render/image.h"
#include "engine/render/render_system.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/testing/gl_test_support.h"

namespace engine::testing {
namespace {
const char* const kTag = "Harness";

std::string makeTemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvane-test-XXXXXX").string();
    // mkdtemp creates the folder and writes its real name over the X's, which have to be the last
    // characters; the slash is therefore added afterwards.
    if (!mkdtemp(pattern.data())) {
        log(LogPriority::Error, kTag, "cannot make a temporary folder from %s", pattern.c_str());
        return "";
    }
    return pattern + "/";
}
}  // namespace

namespace {
bool g_screenDrawingByDefault = true;
}  // namespace

void Harness::setScreenDrawingByDefault(bool on) {
    g_screenDrawingByDefault = on;
}

bool Harness::screenDrawingByDefault() {
    return g_screenDrawingByDefault;
}

Harness::Harness() : Harness(Options()) {}

Harness::Harness(const Options& options) : _options(options) {
    if (options.writableFolder.empty()) {
        // Empty when the folder could not be made; the destructor checks for that before it
        // removes anything.
        _folder = makeTemporaryFolder();
        _ownsFolder = true;
    } else {
        _folder = options.writableFolder;
        if (_folder.back() != '/') _folder += '/';
    }
    // Before boot(), so that whatever reads the clock while it is set up sees startMs.
    Clock::useManual(options.startMs);
    boot();
}

Harness::~Harness() {
    teardown();
    Clock::useReal();
    // A folder given by the caller stays on disk. The error_code overload keeps a failed removal
    // from throwing out of the destructor.
    if (_ownsFolder && !_folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(_folder, ignored);
    }
}

void Harness::boot() {
    // Needed on every boot because teardown() destroys the instance. The folder stays the same, so
    // files written before a relaunch are found again.
    FileUtils::getInstance().setWritablePath(_folder);
    Director* director = Director::getInstance();
    _view = GLView::createWithFrameSize(_options.viewName, _options.frameSize);
    _view->setDesignResolutionSize(_options.designSize.width, _options.designSize.height, _options.policy);
    director->setOpenGLView(_view.get());
    director->setAnimationInterval(kFrameInterval);
    if (_options.rendering) {
        GLContext* context = useHeadlessContext(static_cast<int>(_options.frameSize.width),
                                                static_cast<int>(_options.frameSize.height));
        // Without a context the test has already been marked as failed, and boot goes on without a
        // render system.
        if (context) RenderSystem::install(context);
    }
    RenderSystem::setScreenDrawing(_options.screenDrawing);
    ReleasePool::instance().drain();
}

void Harness::teardown() {
    // The modules' workers and the image-loading thread read through the file utilities
    // destroyed below. This harness's own waits are not run: what they capture may be gone
    // by its end.
    waitForWorkerThreads();
    TextureCache::getInstance().waitForLoadingThread();
    RenderSystem::uninstall();
    // This switch outlives the harness, so it is put back on; boot() sets it again from the
    // options.
    RenderSystem::setScreenDrawing(true);
    // The director was given a plain pointer to the view, so it goes first. The pool is drained
    // after both, to let go of what they left in it.
    Director::destroyInstance();
    _view.reset();
    ReleasePool::instance().drain();
    // Unflushed settings are lost, as in a crash; the file on disk is what a relaunch reads.
    SettingsStore::destroyInstance();
    FileUtils::destroyInstance();
}

void Harness::relaunch() {
    teardown();
    // The test has to call launch() again; until then the background and foreground calls do
    // nothing.
    _application = nullptr;
    boot();
}

void Harness::restartProcess() {
    // Taken while the manual clock still holds the test's time.
    const int64_t nowMs = Clock::nowMs();
    teardown();
    _application = nullptr;
    resetProcessState();
    // The resets put the real clock back; the new process runs on the same manual clock.
    Clock::useManual(nowMs);
    boot();
}

Director* Harness::director() const {
    return Director::getInstance();
}

Scene* Harness::runEmptyScene() {
    Scene* scene = Scene::create();
    Director* d = director();
    if (d->getRunningScene()) {
        d->replaceScene(scene);
    } else {
        d->runWithScene(scene);
    }
    step();
    return scene;
}

bool Harness::launch(Application& application) {
    // Kept as a plain pointer for the later lifecycle calls, so the application has to stay alive
    // while they can still come.
    _application = &application;
    application.initGLContextAttrs();
    return application.applicationDidFinishLaunching();
}

// ---- time

void Harness::step(float dt) {
    // Standard frames are counted apart, so n of them are exactly n / 60 s however many.
    if (dt == kFrameInterval) {
        ++_standardFrames;
    } else {
        _steppedSeconds += dt;
    }
    // Rounds the running total, not each step, so errors don't add up: three standard frames end
    // at 16667, 33333 and 50000 us, which advances the clock by 16667, 16666 and 16667.
    auto target = static_cast<int64_t>(std::llround(_standardFrames * (1e6 / 60) + _steppedSeconds * 1e6));
    Clock::advanceUs(target - _steppedUs);
    _steppedUs = target;
    director()->mainLoop(dt);
}

void Harness::stepFrames(int frames, float dt) {
    for (int i = 0; i < frames; ++i)
        step(dt);
}

bool Harness::stepUntil(const std::function<bool()>& predicate, int maxFrames, float dt) {
    for (int i = 0; i < maxFrames; ++i) {
        // Tested before each frame, so a condition that already holds costs none; a maxFrames of 3
        // means up to three frames and four tests.
        if (predicate()) return true;
        // Background work is finished before each frame, so the number of frames needed does not
        // hang on thread timing.
        waitForBackgroundWork();
        step(dt);
    }
    return predicate();
}

void Harness::waitForBackgroundWork() {
    waitForWorkerThreads();
    for (const auto& wait : _backgroundWaits)
        wait();
    // Last, so that image loads started by the work waited for above are covered too.
    TextureCache::getInstance().waitForLoadingThread();
}

void Harness::addBackgroundWait(std::function<void()> wait) {
    // Calling an empty std::function throws, so empty ones are not stored.
    if (wait) _backgroundWaits.push_back(std::move(wait));
}

void Harness::advanceClock(int64_t milliseconds) {
    // Runs no frame and leaves _steppedUs alone, so the jump comes on top of the stepped time and
    // later steps keep their own length.
    Clock::advanceMs(milliseconds);
}

int64_t Harness::nowMs() const {
    return Clock::nowMs();
}

// ---- loop and lifecycle

void Harness::stopLoop() {
    director()->stopAnimation();
}

void Harness::startLoop() {
    director()->startAnimation();
}

void Harness::enterBackground() {
    if (_application) _application->applicationDidEnterBackground();
}

void Harness::enterForeground() {
    if (_application) _application->applicationWillEnterForeground();
}

bool Harness::hasEnded() const {
    return director()->hasEnded();
}

// ---- touches

void Harness::touchDown(int id, const Vec2& point) {
    _view->handleTouchesBeginInPoints(1, &id, &point.x, &point.y);
}
void Harness::touchMove(int id, const Vec2& point) {
    _view->handleTouchesMoveInPoints(1, &id, &point.x, &point.y);
}
void Harness::touchUp(int id, const Vec2& point) {
    _view->handleTouchesEndInPoints(1, &id, &point.x, &point.y);
}
void Harness::touchCancel(int id, const Vec2& point) {
    _view->handleTouchesCancelInPoints(1, &id, &point.x, &point.y);
}

void Harness::tap(const Vec2& point, int id) {
    // No frame runs and the clock stands still between down and up; a test of a long press has to
    // step between the two itself.
    touchDown(id, point);
    touchUp(id, point);
}

namespace {
// The GL view takes parallel arrays.
struct FingerArrays {
    // Index i in all three arrays belongs to the same finger.
    explicit FingerArrays(const Harness::Fingers& fingers) {
        for (const auto& [id, point] : fingers) {
            ids.push_back(id);
            xs.push_back(point.x);
            ys.push_back(point.y);
        }
    }
    int count() const { return static_cast<int>(ids.size()); }
    std::vector<int> ids;
    std::vector<float> xs, ys;
};
}  // namespace

void Harness::touchesDown(const Fingers& fingers) {
    // One call carries all the fingers, so the view gets them as a single batch, unlike repeated
    // touchDown() calls.
    FingerArrays a(fingers);
    _view->handleTouchesBeginInPoints(a.count(), a.ids.data(), a.xs.data(), a.ys.data());
}
void Harness::touchesMove(const Fingers& fingers) {
    FingerArrays a(fingers);
    _view->handleTouchesMoveInPoints(a.count(), a.ids.data(), a.xs.data(), a.ys.data());
}
void Harness::touchesUp(const Fingers& fingers) {
    FingerArrays a(fingers);
    _view->handleTouchesEndInPoints(a.count(), a.ids.data(), a.xs.data(), a.ys.data());
}
void Harness::touchesCancel(const Fingers& fingers) {
    FingerArrays a(fingers);
    _view->handleTouchesCancelInPoints(a.count(), a.ids.data(), a.xs.data(), a.ys.data());
}

void Harness::touchDownInPixels(int id, const Vec2& pixel) {
    _view->handleTouchesBegin(1, &id, &pixel.x, &pixel.y);
}
void Harness::touchMoveInPixels(int id, const Vec2& pixel) {
    _view->handleTouchesMove(1, &id, &pixel.x, &pixel.y);
}
void Harness::touchUpInPixels(int id, const Vec2& pixel) {
    _view->handleTouchesEnd(1, &id, &pixel.x, &pixel.y);
}
void Harness::touchCancelInPixels(int id, const Vec2& pixel) {
    _view->handleTouchesCancel(1, &id, &pixel.x, &pixel.y);
}

// ---- pixels

RefPtr<Image> Harness::readScreen() const {
    // boot() installs the render system only when the rendering option is on, so a test that reads
    // pixels needs that option.
    return RenderSystem::readScreen();
}

bool Harness::saveFrameAsPng(const std::string& path) const {
    return RenderSystem::saveScreenAsPng(path);
}

// ---- keys and custom events

void Harness::keyDown(EventKeyboard::KeyCode key) {
    _view->handleKey(key, true);
}

void Harness::keyUp(EventKeyboard::KeyCode key) {
    _view->handleKey(key, false);
}

void Harness::pressKey(EventKeyboard::KeyCode key) {
    // As with tap(), no frame runs between down and up, so code that polls for a held key once per
    // frame won't see it.
    keyDown(key);
    keyUp(key);
}

void Harness::dispatchCustomEvent(const std::string& name, void* userData) {
    director()->getEventDispatcher()->dispatchCustomEvent(name, userData);
}

}  // namespace engine::testing
