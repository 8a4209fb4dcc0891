#pragma once
// MPropsManager: spawns the falling items of the training run into the props layer,
// scrolls the background, and keeps the items in spawn order. The items are engine nodes
// owned by the props layer; the list holds plain pointers and drops an item when it is
// caught or leaves the manager's rectangle (nothing else removes items while the run
// lasts). The layers are the scene layout's and outlive the manager, which the scene owns.
// GL thread only.

#include <functional>
#include <string>
#include <vector>

#include "engine/math/vec2.h"

namespace engine {
class Node;
}
class MProp;

class MPropsManager {
  public:
    static constexpr const char* kScheduleKey = "PropsManager";
    static constexpr const char* kMagnetCoolDownKey = "MPropsManager::canAddMagnet";
    static constexpr const char* kSmokeCoolDownKey = "MPropsManager::canAddSmoke";
    static constexpr int64_t kMagnetCoolDownMs = 5000;
    static constexpr int64_t kSmokeCoolDownMs = 3000;
    // The newest item must have fallen this far before the next one comes.
    static constexpr float kSpawnDistance = 200;
    static constexpr float kScrollStep = 0.5f;

    MPropsManager() = default;
    virtual ~MPropsManager() = default;
    MPropsManager(const MPropsManager&) = delete;
    MPropsManager& operator=(const MPropsManager&) = delete;

    virtual float getAcceleration() const { return _acceleration; }
    virtual void setAcceleration(float acceleration) { _acceleration = acceleration; }
    virtual engine::Node* getParent() const { return _parent; }
    virtual void setParent(engine::Node* parent) { _parent = parent; }
    virtual engine::Node* getBackGround() const { return _background; }
    virtual void setBackGround(engine::Node* background) { _background = background; }
    virtual const engine::Rect& getVisibleRect() const { return _visibleRect; }
    virtual void setVisibleRect(const engine::Rect& rect) { _visibleRect = rect; }
    virtual const engine::Rect& getManagerRect() const { return _managerRect; }
    virtual void setManagerRect(const engine::Rect& rect) { _managerRect = rect; }
    virtual const std::vector<MProp*>& getAllProps() const { return _props; }

    void start();
    void pause();
    void resume();
    void stop();
    bool isStarted() const { return _started; }
    bool isPaused() const { return _started && _paused; }
    void finish() { _finished = true; }
    bool isFinished() const { return _finished; }
    bool canAddMagnet();
    bool canAddSmoke();
    void setMagnetActive(bool active) { _magnetActive = active; }
    bool isMagnetActive() const { return _magnetActive; }
    void setSmokeActive(bool active) { _smokeActive = active; }
    bool isSmokeActive() const { return _smokeActive; }

    void addProp();
    void removeProp(int tag);
    int getPropIndexByTag(int tag) const;
    MProp* getPropByTag(int tag) const;
    void checkPropOutSide();
    float getLatestPropMoveLength() const;
    int getCoinCount() const { return _coinCounter; }

    // The draw behind the kind roll and the placement: ZXUtils::randomInt unless a test
    // gives its own.
    void setRandom(std::function<long(long)> random) { _random = std::move(random); }

    // One frame of each schedule (public so that tests can step them alone).
    void spawnStep();
    void scrollStep();

  private:
    void setPropsPaused(bool paused);
    long draw(long n);

    std::function<long(long)> _random;
    float _acceleration = 1.0f;
    engine::Node* _parent = nullptr;      // "props_layer"; not owned
    engine::Node* _background = nullptr;  // "bg_layer"; not owned
    engine::Rect _visibleRect;
    engine::Rect _managerRect;
    std::vector<MProp*> _props;  // spawn order; owned by _parent
    int _propCounter = 0;
    int _coinCounter = 0;
    bool _started = false;
    bool _paused = false;
    bool _finished = false;
    bool _magnetActive = false;
    bool _smokeActive = false;
};
