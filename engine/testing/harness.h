#pragma once
// The headless harness: boots the director with a GL view of a chosen frame
// size and no display, on the manual clock, with a temporary writable folder,
// and drives it frame by frame.
//
// step(dt) moves the clock by exactly dt (summed in microseconds, so 60 steps
// of 1/60 s are 1000 ms) and then runs one frame with that dt; advanceClock(ms)
// moves time without a frame. While the loop is stopped, steps move the clock
// and run nothing. Input goes through the real GL view and dispatcher.
//
// The writable folder is set on the file utilities, so the settings store lives
// there. Frames draw for real into the headless GL context's screen (unless the
// options turn rendering off), so tests can read the pixels back. The
// destructor tears the engine singletons down and removes the folder (unless it
// was handed in).

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/ref.h"
#include "engine/events/event_keyboard.h"
#include "engine/math/vec2.h"
#include "engine/platform/gl_view.h"
#include "engine/testing/log_capture.h"

namespace engine {
class Application;
class Director;
class Image;
class Scene;
}  // namespace engine

namespace engine::testing {

class Harness {
  public:
    static constexpr float kFrameInterval = 1.0f / 60;

    // The default of Options::screenDrawing (on), for a whole test program.
    static void setScreenDrawingByDefault(bool on);
    static bool screenDrawingByDefault();

    struct Options {
        Size frameSize{768, 1663};
        Size designSize{768, 1663};
        ResolutionPolicy policy = ResolutionPolicy::NO_BORDER;
        // Manual clock start, ms since the epoch (2024-01-01 00:00:00 UTC).
        int64_t startMs = 1704067200000;
        // An existing folder to use as the writable folder (kept afterwards); empty makes a temporary one.
        std::string writableFolder;
        std::string viewName = "Orvane Test";
        // Off: frames visit the tree and draw nothing.
        bool rendering = true;
        // With rendering on, off draws each frame's screen into one pixel (render
        // textures as usual); readScreen draws the current tree in full. Much faster
        // for long play-throughs that look at the screen now and then.
        bool screenDrawing = screenDrawingByDefault();
    };

    Harness();
    explicit Harness(const Options& options);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    Director* director() const;
    GLView* view() const { return _view.get(); }
    // Ends with "/".
    const std::string& writableFolder() const { return _folder; }

    // Runs a fresh empty scene and steps one frame, so it is running.
    Scene* runEmptyScene();
    // Asks the application for its context attributes and runs its launch hook.
    bool launch(Application& application);
    // A simulated relaunch: the engine is torn down and built again on the same
    // folder and clock; the application must be launched again.
    void relaunch();
    // A new process on the same folder and clock: relaunch() with every registered
    // process-state reset run between, so only what was flushed to the folder remains.
    void restartProcess();

    // ---- time
    void step(float dt = kFrameInterval);
    void stepFrames(int frames, float dt = kFrameInterval);
    // Steps until the predicate holds (checked before each frame); false when it
    // still fails after maxFrames frames. Before each frame the background work is
    // waited for, so work handed to a thread takes the same frames however busy the
    // machine is, and maxFrames bounds frames, not a race.
    bool stepUntil(const std::function<bool()>& predicate, int maxFrames, float dt = kFrameInterval);
    // Blocks until the threads beside the frame loop are idle: first the modules' worker
    // waits (addWorkerWait), then every wait added below, in order, then the texture
    // cache's image-loading thread. The threads'
    // results are then waiting for the GL thread's next frame.
    void waitForBackgroundWork();
    // A module's own wait for its worker threads (a higher layer's preloader); run by
    // waitForBackgroundWork before the image-loading thread is waited for.
    void addBackgroundWait(std::function<void()> wait);
    void advanceClock(int64_t milliseconds);
    int64_t nowMs() const;

    // ---- loop and lifecycle
    void stopLoop();
    void startLoop();
    // The launched application's hooks.
    void enterBackground();
    void enterForeground();
    bool hasEnded() const;

    // ---- touches, by id, several fingers at once
    void touchDown(int id, const Vec2& point);
    void touchMove(int id, const Vec2& point);
    void touchUp(int id, const Vec2& point);
    void touchCancel(int id, const Vec2& point);
    // Down and up at the same point.
    void tap(const Vec2& point, int id = 0);
    // Several fingers in one event, as the platform reports simultaneous changes.
    using Fingers = std::vector<std::pair<int, Vec2>>;
    void touchesDown(const Fingers& fingers);
    void touchesMove(const Fingers& fingers);
    void touchesUp(const Fingers& fingers);
    void touchesCancel(const Fingers& fingers);
    // The same in frame pixels, y down.
    void touchDownInPixels(int id, const Vec2& pixel);
    void touchMoveInPixels(int id, const Vec2& pixel);
    void touchUpInPixels(int id, const Vec2& pixel);
    void touchCancelInPixels(int id, const Vec2& pixel);

    // ---- keys and custom events
    void keyDown(EventKeyboard::KeyCode key);
    void keyUp(EventKeyboard::KeyCode key);
    // Press and release.
    void pressKey(EventKeyboard::KeyCode key);
    void pressBack() { pressKey(EventKeyboard::KeyCode::KEY_BACK); }
    void pressMenu() { pressKey(EventKeyboard::KeyCode::KEY_MENU); }
    void dispatchCustomEvent(const std::string& name, void* userData = nullptr);

    // ---- pixels
    // The last frame's screen, RGBA rows top row first; null with rendering off.
    RefPtr<Image> readScreen() const;
    // Saves the last frame as a PNG, so a failing test can show what it drew.
    bool saveFrameAsPng(const std::string& path) const;

    // ---- log
    std::vector<LogLine> log() const { return capturedLog(); }
    bool logContains(const std::string& text, const std::string& tag = "") const {
        return testing::logContains(text, tag);
    }

  private:
    void boot();
    void teardown();

    Options _options;
    std::string _folder;
    bool _ownsFolder = false;
    RefPtr<GLView> _view;
    Application* _application = nullptr;
    std::vector<std::function<void()>> _backgroundWaits;
    int64_t _standardFrames = 0;  // steps of kFrameInterval
    double _steppedSeconds = 0;   // the other steps
    int64_t _steppedUs = 0;
};

}  // namespace engine::testing
