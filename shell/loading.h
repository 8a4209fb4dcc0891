#pragma once
// Loading: the one way from one game scene to another, and the loading overlay it shows.
//
// The engine scene the splash put in place stays the running scene; a switch lays this
// overlay over it (tag 36214, z 99999) and runs three phases:
//   0 enter: the overlay's enter animation;
//   1 load and build: every other child of the running scene goes, the caches are
//     released, the next scene's loader from the registry starts the preloader, and the
//     scene is built once every preload request it started has completed (or after ten
//     1.0 s stall ticks without a completion), then added no sooner than 2000 ms after
//     the old layer went;
//   2 leave: the overlay's leave animation, then the overlay goes, back keys work again
//     and MUtils::s_isLoaingReallyFinish tells the new scene to start its game.
// A switch asked for while one runs is dropped. Back keys are off for the whole switch.
//
// Each switch builds its scene once: the build stops the stall tick and the listening, so
// a completion that arrives after the time-out builds nothing more. A scene that cannot be
// built (no registered creator, or a creator that gives null) ends the switch cleanly with
// a log line, overlay gone and back keys on, and the game goes to the fallback scene, the
// map, instead.
//
// The old layer is removed and the caches are purged before the next scene's loader runs,
// so the two scenes' resources are never held together. GL thread only.

#include <cstdint>

#include "engine/base/ref.h"
#include "engine/events/event_listener_custom.h"
#include "shell/game_number.h"
#include "toolkit/nodes/zx_layer.h"

namespace engine {
class Scene;
}
class ZXLayerJson;

class Loading : public ZXLayer {
  public:
    enum Phase { PhaseEnter = 0, PhaseLoad = 1, PhaseLeave = 2 };

    static constexpr int kOverlayTag = 36214;
    static constexpr int kOverlayZ = 99999;
    static constexpr int kStallActionTag = 1287;
    // The new scene is added no sooner than this after the old layer went.
    static constexpr int64_t kMinimumMs = 2000;
    static constexpr float kStallTickSeconds = 1.0f;
    // The build runs on the tick that takes the count of ticks without a completion past this.
    static constexpr int kStallTickLimit = 9;
    // The wait of an enter or leave animation that cannot be played.
    static constexpr float kDefaultAnimationWait = 0.5f;
    // The release and the preload start this long after phase 1 began.
    static constexpr float kReleaseDelay = 0.1f;
    static constexpr float kFadeSeconds = 0.8f;
    static constexpr const char* kLayoutFile = "game/json/loading.json";

    // 3, the overlay; 1 and 2 select the alternative modes (a fade to the next scene; an
    // overlay in an engine scene of its own). Every gotoScene sets 3 again.
    static int s_loadingType;
    // A switch is under way.
    static bool s_isLoading;
    // While set the built scene is not shown; nothing sets it.
    static bool s_videoAdsPlaying;
    // Where a switch whose scene cannot be built goes instead: the map.
    static GameNumber s_fallbackNumber;

    // Stops the music and every sound but "Common:button", "Common:enter" and "Common:3",
    // then starts the switch (or drops it while one runs).
    static void gotoScene(GameNumber number, void* parameter);
    // The same by a plain number, as room node names and list picks give it: a number
    // with no registered scene ends its switch at the fallback like any scene that cannot
    // be built.
    static void gotoScene(int number, void* parameter);
    // Phase 0 starts a switch with a new overlay; phases 1 and 2 move the running overlay on.
    static void gotoPhase(GameNumber number, void* parameter, int phase);
    // The registry creator's node for the parameter; null (with a log line) without a
    // registered creator or when it fails.
    static engine::Node* createNextSceneNode(GameNumber number, void* parameter);
    // The same node in a new engine scene; null when there is no node.
    static engine::Scene* createNextScene(GameNumber number, void* parameter);
    static void loadNextSceneSound();
    // A video-ad hook that never acts.
    static void playVideoAds(bool flag) {}
    static bool shouldDisplayVideoAds(int number) { return false; }
    static bool isVideoAdsBlockLoading(int number) { return false; }

    // The overlay on the running scene, or null.
    static Loading* getRunningOverlay();
    static Loading* create(GameNumber number, void* parameter, int phase);

    static void resetState();

    virtual bool init(GameNumber number, void* parameter, int phase);
    void onEnter() override;
    void onExit() override;

    // Runs the current phase.
    void doLoading();
    void releaseResources();
    void loadNextSceneResources();
    void createAndShowNextScene();
    void showNextScene(engine::Node* node);

    GameNumber getNextSceneNumber() const { return _number; }
    void* getParameter() const { return _parameter; }
    int getPhase() const { return _phase; }
    void setPhase(int phase) { _phase = phase; }
    int getPendingCount() const { return _pending; }
    int getStallTicks() const { return _stallTicks; }
    bool isNextSceneBuilt() const { return _built; }
    // Null when the layout file cannot be read.
    ZXLayerJson* getLayout() const { return _layout.get(); }

  protected:
    Loading() = default;
    using ZXLayer::init;

  private:
    // Every phase marks the switch as running, back keys off and the game not to start yet.
    static void beginPhase();
    // This overlay's next phase.
    void gotoPhase(int phase);
    // Plays the layout's animation once and runs `then` after its duration, or after
    // 0.5 s when it cannot be played.
    void playThen(const char* animation, std::function<void()> then);
    void onStallTick();
    void removeListeners();
    // The switch ends: the overlay goes, back keys work again and the flags say so.
    void finishSwitch();
    // A scene that cannot be built: the switch ends without one and goes to the fallback.
    void failSwitch();

    GameNumber _number = GameNumberNone;
    void* _parameter = nullptr;  // the creator's, handed on untouched
    int _phase = PhaseEnter;
    int64_t _phaseStartTime = 0;  // engine ms when phase 1 began; 0 before
    int _pending = 0;
    int _stallTicks = 0;
    engine::RefPtr<engine::EventListenerCustom> _startListener;
    engine::RefPtr<engine::EventListenerCustom> _completeListener;
    engine::RefPtr<engine::EventListenerCustom> _otherListener;  // stays null
    engine::RefPtr<ZXLayerJson> _layout;
    engine::RefPtr<engine::Node> _nextScene;  // from its creation until it is shown
    bool _built = false;
};
