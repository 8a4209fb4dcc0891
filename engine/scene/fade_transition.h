#pragma once
// A scene replacement through a colour (black by default): the outgoing scene
// fades to the colour over the first half of the duration, the incoming one
// fades in from it over the second half, then the incoming scene replaces the
// transition.
//
// Both scenes are only drawn while the transition runs; neither is running, so
// neither receives touches nor steps its actions. The outgoing scene has already
// exited when the transition entered; the incoming one enters once the
// transition hands over to it.

#include "engine/base/ref.h"
#include "engine/math/color.h"
#include "engine/scene/scene.h"

namespace engine {

class ColorLayer;

class FadeTransition : public Scene {
  public:
    // Null (and a log line) without an incoming scene. The outgoing scene is the
    // director's running scene at the time of the call.
    static FadeTransition* create(float duration, Scene* next, const Color3B& color = Color3B::BLACK);

    Scene* getInScene() const { return _inScene.get(); }
    Scene* getOutScene() const { return _outScene.get(); }
    float getDuration() const { return _duration; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void render(Renderer* renderer) override;

  protected:
    FadeTransition() = default;
    bool initWithDuration(float duration, Scene* next, const Color3B& color);

  private:
    RefPtr<Scene> _inScene;
    RefPtr<Scene> _outScene;       // may be null when nothing was running
    ColorLayer* _cover = nullptr;  // owned as a child
    float _duration = 0;
    float _elapsed = 0;
    bool _handedOver = false;
};

}  // namespace engine
