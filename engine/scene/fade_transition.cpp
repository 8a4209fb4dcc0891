/*
 * Times the fade by summing frame steps in update(), which sets the opacity of a colour layer,
 * while render() picks the scene drawn beneath it. The layer is the transition's own child, so
 * Scene::render() puts it on top.
 */
#include "engine/scene/fade_transition.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/scene/color_layer.h"
#include "engine/scene/director.h"

namespace engine {

FadeTransition* FadeTransition::create(float duration, Scene* next, const Color3B& color) {
    auto* transition = new FadeTransition();
    if (!transition->initWithDuration(duration, next, color)) {
        delete transition;
        return nullptr;
    }
    transition->autorelease();
    return transition;
}

bool FadeTransition::initWithDuration(float duration, Scene* next, const Color3B& color) {
    if (!next) {
        log(LogPriority::Error, "FadeTransition", "create: no scene to fade to");
        return false;
    }
    if (!Scene::init()) return false;
    _duration = std::max(0.0f, duration);
    _inScene = next;
    // Read at creation, because by onEnter() the director already has this transition as its
    // running scene.
    _outScene = Director::getInstance()->getRunningScene();
    _cover = ColorLayer::create(Color4B(color, 0));
    if (!_cover) return false;
    addChild(_cover);
    return true;
}

void FadeTransition::onEnter() {
    Scene::onEnter();
    scheduleUpdate();
}

void FadeTransition::onExit() {
    unscheduleUpdate();
    Scene::onExit();
}

void FadeTransition::update(float dt) {
    // Hands over once; a further update would call replaceScene() again.
    if (_handedOver) return;
    _elapsed += dt;
    // Frame times are summed in floats: the same margin as actions, so a 1 s fade ends on its 60th frame.
    bool done = _elapsed >= _duration - 1e-6f;
    // A zero duration is done on the first update, so it never reaches the division. In a 1 s
    // fade, 0.25 s and 0.75 s both give cover 0.5 and opacity 128.
    float progress = done ? 1.0f : _elapsed / _duration;
    // Opaque at the middle, clear at both ends.
    float cover = progress < 0.5f ? progress * 2 : (1 - progress) * 2;
    _cover->setOpacity(static_cast<uint8_t>(cover * 255 + 0.5f));
    if (done) {
        _handedOver = true;
        Director::getInstance()->replaceScene(_inScene.get());
    }
}

void FadeTransition::render(Renderer* renderer) {
    float progress = _duration > 0 ? _elapsed / _duration : 1.0f;
    // The switch falls at the midpoint, where the cover is opaque and hides it.
    Scene* shown = progress < 0.5f ? _outScene.get() : _inScene.get();
    if (shown) shown->render(renderer);
    Scene::render(renderer);
}

}  // namespace engine
