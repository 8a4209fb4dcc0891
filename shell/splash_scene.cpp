/*
 * Carries the game from its first scene to the welcome scene in two scheduled steps. Once the
 * enter transition has finished, onCreateNextScene builds the next scene and parks it in
 * _nextScene; onGotoNextScene swaps it in, at once or after a wait. The minimum time runs from
 * init, so the time spent building counts towards it.
 */
#include "shell/splash_scene.h"

#include "engine/base/log.h"
#include "engine/base/state_reset.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "shell/game_number.h"
#include "shell/p_loader.h"
#include "toolkit/bridge/host_actions.h"
#include "toolkit/bridge/zx_utils.h"

GameNumber Splash::s_welcomeNumber = GameNumberWelcome;

namespace {

const char* const kTag = "ZXUtils";

const bool g_resetRegistered = [] {
    engine::addStateReset("Splash", [] { Splash::resetState(); });
    return true;
}();

// The welcome scene's layer. The splash is the one place of the shell that builds a
// game scene: it reaches up to the welcome scene, here through its creator registered
// under number 1, without the loading overlay and without its preloading.
engine::Node* createWelcomeLayer() {
    PLoader* loader = PLoader::getLoader(Splash::s_welcomeNumber);
    // An unregistered number and a loader without a creator both give null, which the caller
    // answers with an empty scene.
    if (!loader || !loader->getCreateSceneSelector()) return nullptr;
    return loader->getCreateSceneSelector()(nullptr);
}

}  // namespace

void Splash::resetState() {
    (void)g_resetRegistered;
    s_welcomeNumber = GameNumberWelcome;
}

engine::Scene* Splash::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (Splash* splash = Splash::create()) scene->addChild(splash);
    return scene;
}

Splash* Splash::create() {
    auto* splash = new Splash();
    if (!splash->init()) {
        splash->release();
        return nullptr;
    }
    splash->autorelease();
    return splash;
}

bool Splash::init() {
    if (!engine::Layer::init()) return false;
    _startTime = ZXUtils::millisecond();
    return true;
}

void Splash::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    // Delay 0 leaves the build to the scheduler instead of running it inside the enter callback.
    scheduleOnce(&Splash::onCreateNextScene, 0);
}

void Splash::onCreateNextScene(float) {
    engine::Scene* scene = engine::Scene::create();
    if (engine::Node* welcome = createWelcomeLayer()) {
        scene->addChild(welcome);
    } else {
        engine::log(engine::LogPriority::Error, kTag, "%s: %s", "onCreateNextScene",
                    "no welcome scene could be built; the game shows an empty scene");
    }
    _nextScene = scene;
    // Created at 10000 and built by 11200, 1800 ms remain and the switch is scheduled in 1.8 s;
    // built by 13500, the result is -500 and the switch happens at once.
    int64_t remaining = (_startTime + kMinimumMs) - ZXUtils::millisecond();
    if (remaining > 0) {
        scheduleOnce(&Splash::onGotoNextScene, static_cast<float>(remaining) / 1000.0f);
    } else {
        onGotoNextScene(0);
    }
}

void Splash::onGotoNextScene(float) {
    engine::Director::getInstance()->replaceScene(_nextScene.get());
    ZXUtils::callaction_void(HostAction::SplashOver, "");
    // The reference is dropped only after the director has been given the scene.
    _nextScene.reset();
}
