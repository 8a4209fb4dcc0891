#pragma once
// The first running scene. It draws nothing (the host shows its own splash picture over
// the surface), builds the welcome scene on the frame after it entered, and replaces
// itself with it no sooner than 3000 ms after it was created; then it tells the host
// that its splash can go. The engine scene made here runs for the rest of the game:
// every later switch exchanges layers inside it.

#include <cstdint>

#include "engine/base/ref.h"
#include "engine/scene/layer.h"
#include "shell/game_number.h"

namespace engine {
class Scene;
}

class Splash : public engine::Layer {
  public:
    static constexpr int64_t kMinimumMs = 3000;

    // The registry number of the scene the splash builds: the welcome scene. Tests build a
    // stand-in under a number no scene of the game takes.
    static GameNumber s_welcomeNumber;
    static void resetState();

    // A new engine scene with a new splash as its only child; the scene stays empty when
    // the splash cannot be made.
    static engine::Scene* createScene();
    static Splash* create();

    bool init() override;
    void onEnterTransitionDidFinish() override;

    // Builds the welcome scene into a new engine scene and waits out the rest of the 3000 ms.
    void onCreateNextScene(float dt);
    // Replaces the running scene with the welcome scene's and ends the host's splash.
    void onGotoNextScene(float dt);

  private:
    Splash() = default;

    int64_t _startTime = 0;
    engine::RefPtr<engine::Scene> _nextScene;  // from its creation until the replacement
};
