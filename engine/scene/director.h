#pragma once
// The director: one instance that owns the frame loop, the running scene and
// the engine services every node uses.
//
// One frame (mainLoop):
//   1. a pending scene replacement takes effect: the old scene exits and is
//      cleaned up, the new one enters and finishes its transition at once;
//   2. the action manager steps, then the audio tick, then the scheduler (per-
//      frame updates, keyed and member schedules, the GL-thread queue);
//   3. the running scene is visited and rendered (cleared to opaque black first);
//   4. the release pool is drained.
// While the loop is stopped no frame runs; the first frame after a start has
// dt 0, so stopped time counts for no schedule or action (the clock keeps going).
//
// end() never exits the process: it marks the director ended at once, and the
// next mainLoop() exits and cleans up the running scene and stops the loop.
//
// The rendering module fills the renderer slot and the render hooks; until then
// (and in headless tests) a frame still visits the tree but draws nothing.
// GL thread only. destroyInstance() tears everything down for the next test.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/math/mat4.h"
#include "engine/math/vec2.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class GLView;
class Renderer;
class Scene;
class Scheduler;
class TextureCache;

enum class MatrixStackType { MODELVIEW, PROJECTION };

class Director {
  public:
    // Inline: every node's visit asks for it.
    static Director* getInstance() { return s_instance ? s_instance : create(); }
    // Ends the running scene, drops every service and drains the release pool.
    // The next getInstance() builds a fresh director.
    static void destroyInstance();

    // ---- scenes
    Scene* getRunningScene() const { return _runningScene.get(); }
    // The first scene; it starts with the next frame.
    void runWithScene(Scene* scene);
    // Takes effect at the start of the next frame.
    void replaceScene(Scene* scene);

    // ---- frame loop
    // One frame with the time since the previous frame (0 after a start).
    void mainLoop();
    // One frame of exactly dt seconds (the test harness moves the clock itself).
    void mainLoop(float dt);
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return _animationInterval; }
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return _animating; }
    void end();
    bool hasEnded() const { return _ended; }
    // Kept for the game's start-up; there is no statistics display.
    void setDisplayStats(bool show) { _displayStats = show; }
    bool isDisplayStats() const { return _displayStats; }
    // Loads the orthographic projection over the design resolution.
    void setProjection2D();

    // ---- time
    // The dt of the current (or last) frame, in seconds.
    float getDeltaTime() const { return _deltaTime; }
    uint64_t getTotalFrames() const { return _totalFrames; }

    // ---- services
    Scheduler* getScheduler() const { return _scheduler.get(); }
    ActionManager* getActionManager() const { return _actionManager.get(); }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher.get(); }
    // May be null: nothing is drawn.
    Renderer* getRenderer() const { return _renderer; }
    // Hooks of the rendering module around a frame's visit: `begin` clears the
    // screen target to opaque black, `end` draws what the visit queued.
    void setRenderer(Renderer* renderer, std::function<void()> begin, std::function<void()> end);
    // Set by the texture cache when it is made; may be null.
    TextureCache* getTextureCache() const { return _textureCache; }
    void setTextureCache(TextureCache* cache) { _textureCache = cache; }
    // The audio sink's tick, run right after the action manager in every frame.
    void setAudioTick(std::function<void(float)> tick) { _audioTick = std::move(tick); }

    GLView* getOpenGLView() const { return _view.get(); }
    // Retains the view and loads the 2D projection over its design resolution.
    void setOpenGLView(GLView* view);
    // The design size (the window in points); zero without a view.
    Size getWinSize() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;

    // ---- matrix stacks
    void pushMatrix(MatrixStackType type);
    // Pushes `matrix` itself: a push and a load in one step. Inline, as the pop: every
    // node's visit pushes and pops.
    void pushMatrix(MatrixStackType type, const Mat4& matrix) { stack(type).push_back(matrix); }
    void popMatrix(MatrixStackType type) {
        std::vector<Mat4>& s = stack(type);
        if (s.size() <= 1) return refusePop();
        s.pop_back();
    }
    void loadIdentityMatrix(MatrixStackType type);
    void loadMatrix(MatrixStackType type, const Mat4& matrix);
    // top = top x matrix.
    void multiplyMatrix(MatrixStackType type, const Mat4& matrix);
    const Mat4& getMatrix(MatrixStackType type) const;
    // Both stacks back to one identity (the projection gets the 2D one when a view exists).
    void resetMatrixStacks();

    // ---- caches
    // Caches register what to drop when memory is short; the same name replaces.
    // The list outlives the director instance, so a cache registers once. Hooks run
    // in name order: "font atlas cache" and "sprite frame cache" let go of their
    // textures before "texture cache" drops the ones only it still holds.
    static void addPurgeHook(const std::string& name, std::function<void()> purge);
    static void removePurgeHook(const std::string& name);
    // Each registered cache removes what only it holds.
    void purgeCachedData();

  private:
    Director();
    ~Director();
    void drawScene(float dt);
    void applyPendingScene();
    void endRunningScene();
    void purge();
    static Director* create();
    void refusePop() const;
    std::vector<Mat4>& stack(MatrixStackType type) {
        return type == MatrixStackType::MODELVIEW ? _modelViewStack : _projectionStack;
    }
    const std::vector<Mat4>& stack(MatrixStackType type) const {
        return type == MatrixStackType::MODELVIEW ? _modelViewStack : _projectionStack;
    }

    static Director* s_instance;

    RefPtr<Scene> _runningScene;
    RefPtr<Scene> _nextScene;  // a replacement waiting for the next frame
    RefPtr<Scheduler> _scheduler;
    RefPtr<ActionManager> _actionManager;
    RefPtr<EventDispatcher> _eventDispatcher;
    RefPtr<GLView> _view;
    Renderer* _renderer = nullptr;  // owned by the rendering module
    std::function<void()> _renderBegin, _renderEnd;
    TextureCache* _textureCache = nullptr;  // owned by the texture cache module
    std::function<void(float)> _audioTick;

    double _animationInterval = 1.0 / 60;
    bool _animating = true;
    bool _nextDeltaTimeZero = true;
    bool _ended = false;
    bool _purgePending = false;
    bool _displayStats = false;
    int64_t _lastFrameUs = 0;
    float _deltaTime = 0;
    uint64_t _totalFrames = 0;

    std::vector<Mat4> _modelViewStack;
    std::vector<Mat4> _projectionStack;
};

}  // namespace engine
