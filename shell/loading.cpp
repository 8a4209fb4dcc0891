/*
 * Replaces one game scene with another beneath an overlay node that drives itself from phase to
 * phase. The static gotoPhase puts the overlay in a scene, its onEnter runs doLoading, and the
 * delayed callbacks started there call gotoPhase again until finishSwitch or failSwitch ends the
 * switch. During loading, preloader events move a counter, and createAndShowNextScene runs when it
 * falls to zero, when loading stalls or when there is nothing to wait for. beginPhase sets
 * s_isLoading and turns the back keys off; a switch that ends has to undo both, or the next
 * request is dropped.
 */
#include "shell/loading.h"

#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/base/state_reset.h"
#include "engine/events/event_dispatcher.h"
#include "engine/scene/camera.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
// The one reach from the shell into the game layer: the switch tells the new scene's base,
// through the game state's flag, that the switch is over and its game may start.
#include "game/m_utils.h"
#include "shell/common.h"
#include "shell/p_loader.h"
#include "shell/qv_toolbar.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_action_timeline.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/layout/zx_layer_json_preload.h"
#include "toolkit/skeleton/zx_skeleton_data_cache.h"

int Loading::s_loadingType = 3;
bool Loading::s_isLoading = false;
bool Loading::s_videoAdsPlaying = false;
GameNumber Loading::s_fallbackNumber = GameNumberMap;

namespace {

const char* const kLogTag = "ZXUtils";

// Registering during static initialisation puts the reset in place before any switch can run.
const bool g_resetRegistered = [] {
    engine::addStateReset("Loading", [] { Loading::resetState(); });
    return true;
}();

engine::Scene* runningScene() {
    return engine::Director::getInstance()->getRunningScene();
}

}  // namespace

void Loading::resetState() {
    (void)g_resetRegistered;
    s_loadingType = 3;
    s_isLoading = false;
    s_videoAdsPlaying = false;
    s_fallbackNumber = GameNumberMap;
}

// ---- the switch

void Loading::gotoScene(GameNumber number, void* parameter) {
    // The sounds stop before gotoPhase looks for a running switch, so a request that is then
    // dropped has still silenced them.
    ZXUtils::stopBackgroundMusic();
    Common::sound.stopAllExcept({"Common:button", "Common:enter", "Common:3"});
    s_loadingType = 3;
    s_videoAdsPlaying = false;
    gotoPhase(number, parameter, PhaseEnter);
}

void Loading::gotoScene(int number, void* parameter) {
    // The enumeration's underlying type is int, so any number converts; the registry
    // decides whether a scene answers to it.
    gotoScene(static_cast<GameNumber>(number), parameter);
}

void Loading::gotoPhase(GameNumber number, void* parameter, int phase) {
    // Only the enter phase is refused while a switch runs; the later phases belong to that switch
    // and must get through.
    if (phase == PhaseEnter && s_isLoading) return;
    if (phase != PhaseEnter) {
        // The overlay kept its number and parameter from init, so those passed in with a later
        // phase are not used.
        if (Loading* overlay = getRunningOverlay()) overlay->gotoPhase(phase);
        return;
    }
    engine::Scene* scene = runningScene();
    if (!scene) {
        engine::log(engine::LogPriority::Debug, kLogTag, "%s: %s %d", "gotoPhase", "no running scene for",
                    number);
        return;
    }
    // The flag goes up before anything is created, so a gotoScene called from within a creator is
    // dropped instead of starting a second switch.
    beginPhase();

    if (s_loadingType == 1) {
        // The next scene at once in an engine scene of its own, faded in; no overlay.
        engine::Scene* next = createNextScene(number, parameter);
        // The flag has to be down before the fallback is requested below, since gotoPhase would
        // otherwise drop that request.
        s_isLoading = false;
        QVToolbar::setBackKeyEnabled(true);
        if (!next) {
            // gotoScene sets the mode to 3 again, so the fallback arrives with the overlay. When
            // the failed number is the fallback itself, the running scene simply stays.
            if (number != s_fallbackNumber) gotoScene(s_fallbackNumber, nullptr);
            return;
        }
        ZXUtils::showScene(next, kFadeSeconds);
        MUtils::s_isLoaingReallyFinish = true;
        return;
    }

    Loading* overlay = create(number, parameter, PhaseEnter);
    if (!overlay) {
        // Without an overlay no later phase would clear these, so what beginPhase set is undone
        // here.
        s_isLoading = false;
        QVToolbar::setBackKeyEnabled(true);
        return;
    }
    if (s_loadingType == 2) {
        // In this mode the old game scene is left behind with its engine scene, and the overlay
        // fades in alone.
        engine::Scene* own = engine::Scene::create();
        own->addChild(overlay, kOverlayZ, kOverlayTag);
        ZXUtils::showScene(own, kFadeSeconds);
    } else {
        scene->addChild(overlay, kOverlayZ, kOverlayTag);
    }
}

void Loading::beginPhase() {
    s_isLoading = true;
    QVToolbar::setBackKeyEnabled(false);
    MUtils::s_isLoaingReallyFinish = false;
}

void Loading::gotoPhase(int phase) {
    beginPhase();
    if (phase == PhaseLoad) {
        // The old game layer and whatever was laid over it; the overlay's own scene is the
        // running one except while an alternative mode fades.
        if (engine::Scene* scene = getScene()) {
            // The loop works on a copy because removing a child changes the scene's own list.
            engine::RefVector<engine::Node> children = scene->getChildren();
            for (engine::Node* child : children) {
                // The overlay must survive to run the remaining phases, and the scene's cameras
                // are kept for drawing it and the next layer.
                if (child == this || dynamic_cast<engine::Camera*>(child)) continue;
                child->removeFromParentAndCleanup(true);
            }
        }
    }
    _phase = phase;
    doLoading();
}

// The cast also gives null when some other kind of node carries the tag.
Loading* Loading::getRunningOverlay() {
    engine::Scene* scene = runningScene();
    return scene ? dynamic_cast<Loading*>(scene->getChildByTag(kOverlayTag)) : nullptr;
}

engine::Node* Loading::createNextSceneNode(GameNumber number, void* parameter) {
    PLoader* loader = PLoader::getLoader(number);
    PLoader::CreateSceneSelector creator = loader ? loader->getCreateSceneSelector() : nullptr;
    // A missing loader, a missing creator and a creator that returns null all come out as a null
    // node; the log line tells the last case from the first two.
    engine::Node* node = creator ? creator(parameter) : nullptr;
    if (!node) {
        engine::log(engine::LogPriority::Debug, kLogTag, "%s: %s %d", "createNextSceneNode",
                    creator ? "the creator gave no scene for" : "no scene registered as", number);
    }
    return node;
}

engine::Scene* Loading::createNextScene(GameNumber number, void* parameter) {
    engine::Node* node = createNextSceneNode(number, parameter);
    if (!node) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(node);
    return scene;
}

void Loading::loadNextSceneSound() {
    Common::loadCommonEffect();
}

// ---- the overlay

Loading* Loading::create(GameNumber number, void* parameter, int phase) {
    auto* overlay = new Loading();
    if (!overlay->init(number, parameter, phase)) {
        // The object still holds the reference from new, so a failed init has to release it; a
        // successful one leaves that reference to the autorelease pool.
        overlay->release();
        return nullptr;
    }
    overlay->autorelease();
    return overlay;
}

bool Loading::init(GameNumber number, void* parameter, int phase) {
    if (!ZXLayer::init()) return false;
    _number = number;
    _parameter = parameter;
    _phase = phase;
    _phaseStartTime = 0;
    _pending = 0;
    _stallTicks = 0;
    _built = false;

    // Nothing under the overlay hears a touch while it is up.
    engine::Size window = engine::Director::getInstance()->getWinSize();
    setClickAble(true);
    noClickMoveEffect();
    setTouchSwallowsTouches(true);
    // The touch area is the whole window, not the layout's size, so it also works when the layout
    // file is missing.
    setCustomizeTouchRect(engine::Rect(0, 0, window.width, window.height), false);

    // Without its layout the switch still runs, on the default waits.
    _layout = ZXLayerJson::create(kLayoutFile);
    if (_layout) {
        _layout->setIgnoreAnchorPointForPosition(false);
        // The anchor is the middle of the bottom edge: in a window 768 wide the layout's bottom
        // centre stands at x 384, y 0.
        _layout->setAnchorPoint(engine::Vec2(0.5f, 0));
        _layout->setPosition(window.width / 2, 0);
        addChild(_layout);
    }
    return true;
}

void Loading::onEnter() {
    ZXLayer::onEnter();
    // This starts the phase given to create, and the base class has entered the node by then.
    doLoading();
}

void Loading::onExit() {
    removeListeners();
    ZXLayer::onExit();
}

// Can be called repeatedly: the pointers are null after the first call. createAndShowNextScene
// calls it when the build starts, and onExit covers an overlay taken away earlier.
void Loading::removeListeners() {
    engine::EventDispatcher* dispatcher = getEventDispatcher();
    for (auto* listener : {&_startListener, &_completeListener, &_otherListener}) {
        if (*listener) dispatcher->removeEventListener(listener->get());
        listener->reset();
    }
}

void Loading::playThen(const char* animation, std::function<void()> then) {
    float wait = kDefaultAnimationWait;
    if (_layout) {
        ZXActionTimeline* timeline = _layout->playAnimation(animation, true, false);
        float duration = _layout->getAnimationDuration(animation);
        // The duration counts only if the timeline really plays and is longer than 0; otherwise
        // the default wait stands, so a broken animation cannot hold up the switch.
        if (timeline && timeline->isPlaying() && duration > 0) wait = duration;
    }
    runActionDelay(wait, std::move(then));
}

void Loading::doLoading() {
    // The delayed callbacks hold the overlay weakly: they do not keep it alive, and they do
    // nothing once it is gone.
    engine::WeakRef<Loading> self(this);
    switch (_phase) {
        case PhaseEnter:
            playThen("animation01", [self] {
                if (Loading* overlay = self.get()) overlay->gotoPhase(PhaseLoad);
            });
            break;
        case PhaseLoad:
            if (_layout) _layout->playAnimation("animation02", true, true);
            // The clock for the minimum display time starts here, after gotoPhase has removed the
            // old layer.
            _phaseStartTime = ZXUtils::millisecond();
            // The short delay lets the loop animation begin before the release and the loading
            // take up the thread.
            runActionDelay(kReleaseDelay, [self] {
                Loading* overlay = self.get();
                if (!overlay) return;
                // Loading can build at once, and a failed build removes the overlay from its
                // parent. This reference keeps the object until the callback ends.
                engine::RefPtr<Loading> keepAlive(overlay);
                // Release comes before load: the other way round, the purge could hit what the
                // next scene has just loaded.
                overlay->releaseResources();
                overlay->loadNextSceneResources();
                loadNextSceneSound();
            });
            break;
        case PhaseLeave:
            playThen("animation03", [self] {
                if (Loading* overlay = self.get()) overlay->finishSwitch();
            });
            break;
        default:
            break;
    }
}

void Loading::releaseResources() {
    ZXSkeletonDataCache::getInstance()->removeUnusedSkeletonData();
    ZXUtils::releaseLastScreenShot();
    engine::Director::getInstance()->purgeCachedData();
    // The empty list excepts no sound, so the common ones go too; loadNextSceneSound runs later in
    // the same callback.
    Common::sound.clearAllExcept(std::vector<std::string>{});
}

void Loading::loadNextSceneResources() {
    PLoader* loader = PLoader::getLoader(_number);
    PLoader::AsyncLoadSceneSelector load = loader ? loader->getAsyncLoadSceneSelector() : nullptr;
    // A scene without an asynchronous loader has nothing to wait for and is built right away.
    if (!load) {
        createAndShowNextScene();
        return;
    }

    _pending = 0;
    engine::EventDispatcher* dispatcher = getEventDispatcher();
    engine::WeakRef<Loading> self(this);
    // The listeners must be in place before load runs, or the starts it posts would not be
    // counted. Three requests take the count to 3, and their completions take it through 2 and 1
    // to 0, where the scene is built.
    _startListener = dispatcher->addCustomEventListener(ZXLayerJsonPreload::kStartNotification,
                                                        [self](engine::EventCustom*) {
                                                            if (Loading* overlay = self.get())
                                                                ++overlay->_pending;
                                                        });
    _completeListener = dispatcher->addCustomEventListener(ZXLayerJsonPreload::kCompleteNotification,
                                                           [self](engine::EventCustom*) {
                                                               Loading* overlay = self.get();
                                                               if (!overlay) return;
                                                               // A completion shows that loading still moves, so
                                                               // the stall count begins again.
                                                               overlay->_stallTicks = 0;
                                                               if (--overlay->_pending == 0)
                                                                   overlay->createAndShowNextScene();
                                                           });

    // The preloader posts the start of every request as it is queued, so the count has
    // risen by all of them before the first completion can arrive.
    load();
    // The completions may all have arrived inside load; the scene is then built and a stall tick
    // would have nothing to watch.
    if (_built) return;

    // Tasks still queued will report through the listeners, with the tick as a guard against
    // silence. With none queued no completion would come, so the build happens now.
    if (ZXLayerJsonPreload::getInstance()->getTaskCount() > 0) {
        _stallTicks = 0;
        engine::Action* tick = engine::RepeatForever::create(engine::Sequence::create(
            engine::DelayTime::create(kStallTickSeconds), engine::CallFunc::create([self] {
                if (Loading* overlay = self.get()) overlay->onStallTick();
            })));
        tick->setTag(kStallActionTag);
        runAction(tick);
    } else {
        createAndShowNextScene();
    }
}

void Loading::onStallTick() {
    // Ticks one to nine return here and the tenth builds, whatever is still pending.
    if (++_stallTicks <= kStallTickLimit) return;
    engine::log(engine::LogPriority::Debug, kLogTag, "%s: %s", "loadNextSceneResources",
                "loading error, wait async callback timeout.");
    createAndShowNextScene();
}

void Loading::createAndShowNextScene() {
    // The last completion, the stall tick and the direct calls can all lead here; the first to
    // arrive builds and the others return.
    if (_built) return;
    _built = true;
    // failSwitch may drop the parent's reference to the overlay while this method is still
    // running.
    engine::RefPtr<Loading> keepAlive(this);
    // Tick and listeners go before the creator runs, so preloader events caused by building the
    // scene are no longer counted.
    stopActionByTag(kStallActionTag);
    removeListeners();

    engine::Node* node = createNextSceneNode(_number, _parameter);
    if (!node) {
        failSwitch();
        return;
    }
    // The node has no parent yet; this reference keeps it alive through the wait below.
    _nextScene = node;
    if (s_videoAdsPlaying) return;

    int64_t now = ZXUtils::millisecond();
    if (now - _phaseStartTime >= kMinimumMs) {
        showNextScene(node);
        return;
    }
    // A build finished 1400 ms into the phase leaves 600 ms, a wait of 0.6 s.
    float wait = static_cast<float>(_phaseStartTime + kMinimumMs - now) / 1000.0f;
    engine::WeakRef<Loading> self(this);
    runActionDelay(wait, [self] {
        Loading* overlay = self.get();
        // showNextScene empties _nextScene, so a node already shown is not added a second time.
        if (overlay && overlay->_nextScene) overlay->showNextScene(overlay->_nextScene.get());
    });
}

void Loading::showNextScene(engine::Node* node) {
    engine::RefPtr<Loading> keepAlive(this);
    // Resetting _nextScene may drop the last reference to the node, so this one holds it until a
    // scene has taken it.
    engine::RefPtr<engine::Node> next(node);
    _nextScene.reset();
    if (s_loadingType == 2) {
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(node);
        // The overlay is left in its own scene, which the fade below replaces; no leave animation
        // is played in this mode.
        finishSwitch();
        ZXUtils::showScene(scene, kFadeSeconds);
        return;
    }
    engine::Scene* scene = getScene();
    if (!scene) return;
    // At z 0 the new scene lies under the overlay, which plays its leave animation over it.
    scene->addChild(node, 0);
    gotoPhase(PhaseLeave);
}

void Loading::finishSwitch() {
    // Removal from the parent may release the overlay, and the rest of the method still has to
    // run.
    engine::RefPtr<Loading> keepAlive(this);
    // An overlay in its own engine scene goes with that scene.
    if (s_loadingType != 2) removeFromParentAndCleanup(true);
    s_isLoading = false;
    QVToolbar::setBackKeyEnabled(true);
    // This comes last, when the overlay is gone or left to its scene and a new switch can be
    // accepted.
    MUtils::s_isLoaingReallyFinish = true;
}

void Loading::failSwitch() {
    engine::RefPtr<Loading> keepAlive(this);
    // The failed number is copied before the overlay is taken down and decides below whether a
    // fallback is still left to try.
    GameNumber failed = _number;
    removeFromParentAndCleanup(true);
    // The switch has to be over before gotoScene is called, or the request for the fallback would
    // be dropped as a second switch.
    s_isLoading = false;
    // With the fallback at 15, a failed switch to 13 goes on to 15, and a failed 15 returns below.
    QVToolbar::setBackKeyEnabled(true);
    // The fallback itself failing ends here, on the empty scene, rather than trying forever.
    if (failed == s_fallbackNumber) return;
    engine::log(engine::LogPriority::Debug, kLogTag, "%s: %s %d", "createAndShowNextScene",
                "going instead to", s_fallbackNumber);
    gotoScene(s_fallbackNumber, nullptr);
}
