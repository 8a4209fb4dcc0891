#pragma once
// The training run's per-frame rule: end the run when the lives are gone or the
// background has scrolled through, else catch at most one item (the first in spawn
// order) and apply it to the heroine. The scene answers through MTrainSceneHooks, so the
// rule is tested without a scene. GL thread only.

namespace engine {
class Node;
}
class MGirl;

class MTrainSceneHooks {
  public:
    virtual ~MTrainSceneHooks() = default;
    // The run is over: the scene's per-frame call stops first, then this.
    virtual void stopFrameStep() = 0;
    virtual void finishGame(bool completed, bool livesOut) = 0;
    // The banner of a level number (-1: the end of a completed run).
    virtual void showLevelEffect(int level) = 0;
    // The layer of the "life%02d" marks; may be null.
    virtual engine::Node* getLifeLayer() = 0;
};

class MTrainFrameStep {
  public:
    static constexpr const char* kSafeTimeKey = "loseLife_safe_time";
    static constexpr int kSafeTimeMs = 1000;
    static constexpr float kCoinFlySeconds = 0.3f;

    static void run(MGirl& girl, MTrainSceneHooks& hooks);
};
