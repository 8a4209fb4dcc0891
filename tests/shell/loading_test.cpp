/*
 * Tests how Loading switches scenes: an overlay goes onto the running scene, the old layer is
 * removed, a loader function runs, the next scene is built and shown, and the overlay leaves. The
 * fixture provides loaders for made-up scene numbers whose functions record their calls in
 * globals. Time is the harness's engine time, so tests step frames until a condition holds and
 * compare milliseconds. Preload requests that the test completes by hand decide when loading
 * counts as finished. The last two tests cover the modes that replace the whole scene instead.
 */
#include "shell/loading.h"

#include <gtest/gtest.h>

#include <string>

#include "dialogs_test_support.h"
#include "engine/audio/audio_engine.h"
#include "engine/events/event_dispatcher.h"
#include "engine/platform/file_utils.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/testing/temp_folder.h"
#include "game/m_utils.h"
#include "shell/common.h"
#include "shell/p_loader.h"
#include "shell/qv_toolbar.h"
#include "toolkit/bridge/host_actions.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/layout/zx_layer_json_preload.h"
#include "toolkit/skeleton/zx_skeleton_data_cache.h"

namespace {

// Numbers no scene of the game uses.
const GameNumber kNoLoader = static_cast<GameNumber>(40);
// Its loader has a load function that posts no requests, while kNoLoader has no load function at
// all.
const GameNumber kQuietLoader = static_cast<GameNumber>(41);
const GameNumber kPreloading = static_cast<GameNumber>(42);
const GameNumber kNullCreator = static_cast<GameNumber>(43);
const GameNumber kFallback = static_cast<GameNumber>(44);
// No PLoader below carries this number, so looking it up must fail.
const GameNumber kUnregistered = static_cast<GameNumber>(77);

// What the registry's functions saw; cleared by the fixture.
int g_builds = 0;
// Only compared by address with what the test passed to gotoScene; it is not dereferenced.
void* g_parameter = nullptr;
int g_loads = 0;
// Preload starts the loader posts beside its one real request: requests that complete
// only when the test says so.
int g_heldRequests = 0;

// The name is what child() searches for, so it tells the tests which layer is on the scene.
ZXLayer* sceneNamed(const char* name) {
    ZXLayer* layer = ZXLayer::create();
    layer->setName(name);
    return layer;
}
engine::Node* createNext(void* parameter) {
    ++g_builds;
    g_parameter = parameter;
    return sceneNamed("next");
}
// Leaves g_parameter alone, so a test that ends in the fallback cannot check the parameter.
engine::Node* createFallback(void*) {
    ++g_builds;
    return sceneNamed("fallback");
}
// Counts the call even though it builds nothing, which lets a test see whether a failed build was
// tried again.
engine::Node* createNothing(void*) {
    ++g_builds;
    return nullptr;
}
void loadNothing() {
    ++g_loads;
}
// Each start notification raises the overlay's pending count without any work behind it, so that
// part of the count falls only through completeHeldRequest(). The real request comes on top: with
// g_heldRequests = 1 the count is 2.
void loadWithRequests() {
    ++g_loads;
    for (int i = 0; i < g_heldRequests; ++i)
        engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
            ZXLayerJsonPreload::kStartNotification);
    ZXLayerJsonPreload::getInstance()->asyncPreload("fixtures/dialogs/not_a_layout.json", nullptr, nullptr);
}

// The base constructor already runs an empty scene, so the old layer can be attached here. The
// loaders are members, which makes their numbers known to Loading for as long as a test runs. The
// globals and the fallback number are set again for each test, because a test may change them.
class LoadingTest : public dialogs_test::DialogsTest {
  protected:
    LoadingTest() {
        g_builds = 0;
        g_parameter = nullptr;
        g_loads = 0;
        g_heldRequests = 0;
        Loading::s_fallbackNumber = kFallback;
        old = sceneNamed("old");
        scene->addChild(old);
    }

    Loading* overlay() const { return Loading::getRunningOverlay(); }
    engine::Node* child(const char* name) const { return scene->getChildByName(name); }
    // Steps frames until the predicate holds; the engine ms it took, or -1 after maxMs.
    int64_t msUntil(const std::function<bool()>& predicate, int64_t maxMs) {
        int64_t start = harness.nowMs();
        // Turns the limit into frames at 60 per second, with one more for the rounding: 2000 ms
        // gives 2000 * 60 / 1000 + 1 = 121 frames.
        bool held = harness.stepUntil(predicate, static_cast<int>(maxMs * 60 / 1000) + 1);
        return held ? harness.nowMs() - start : -1;
    }
    // Lets the old layer go; the engine time it went.
    int64_t untilOldLayerRemoved() {
        EXPECT_GE(msUntil([&] { return !child("old"); }, 2000), 0) << "the old layer stayed";
        return harness.nowMs();
    }
    // Lets the preloader answer its real request without moving engine time: the pending
    // count is then down to the held requests.
    void settleRealRequests() {
        Loading* loading = overlay();
        ASSERT_NE(loading, nullptr);
        harness.stepUntil([&] { return loading->getPendingCount() <= g_heldRequests; }, 100, 0);
        // ASSERT_EQ returns from this helper only; the calling test goes on after a failure.
        ASSERT_EQ(loading->getPendingCount(), g_heldRequests) << "the preloader never answered";
    }
    // Counterpart of the start notifications in loadWithRequests(): one call stands for one
    // finished request. It can also be sent when nothing is pending, as the test of late
    // completions does.
    void completeHeldRequest() { harness.dispatchCustomEvent(ZXLayerJsonPreload::kCompleteNotification); }

    PLoader noLoader{kNoLoader, createNext, nullptr};
    PLoader quietLoader{kQuietLoader, createNext, loadNothing};
    PLoader preloading{kPreloading, createNext, loadWithRequests};
    PLoader nullCreator{kNullCreator, createNothing, loadNothing};
    PLoader fallback{kFallback, createFallback, nullptr};
    ZXLayer* old = nullptr;
};

TEST_F(LoadingTest, ASwitchRunsItsPhasesAndEndsWithTheNewSceneStartingItsGame) {
    for (GameNumber number : {kNoLoader, kQuietLoader}) {
        SCOPED_TRACE(number);
        // The first pass removed the old layer and left "next" on the scene. Both are put back to
        // the starting state, or the checks for a missing "next" would fail in the second pass.
        if (!child("old")) {
            old = sceneNamed("old");
            scene->addChild(old);
        }
        scene->removeChildByName("next");
        g_builds = 0;
        int parameter = 0;
        // Set to true first, so that the check after gotoScene shows the switch clearing it.
        MUtils::s_isLoaingReallyFinish = true;

        Loading::gotoScene(number, &parameter);
        Loading* loading = overlay();
        ASSERT_NE(loading, nullptr);
        EXPECT_EQ(loading->getParent(), scene);
        EXPECT_EQ(loading->getLocalZOrder(), Loading::kOverlayZ);
        EXPECT_EQ(loading->getPhase(), Loading::PhaseEnter);
        EXPECT_TRUE(Loading::s_isLoading);
        EXPECT_FALSE(QVToolbar::isBackKeyEnabled());
        EXPECT_FALSE(MUtils::s_isLoaingReallyFinish);
        ASSERT_NE(loading->getLayout(), nullptr);

        // The enter animation of the layout, then phase 1 without the old layer.
        int64_t enter = msUntil([&] { return loading->getPhase() == Loading::PhaseLoad; }, 2000);
        // The condition is checked once per frame, so a measured time may run over by one frame:
        // 1000 / 60 = 16.7 ms, rounded up to 17.
        EXPECT_GE(enter, 400);
        EXPECT_LE(enter, 400 + 17);
        EXPECT_EQ(child("old"), nullptr);
        int64_t removed = harness.nowMs();

        // Built in the first frame after the 0.1 s step, shown 2000 ms after the removal.
        int64_t built = msUntil([&] { return loading->isNextSceneBuilt(); }, 1000);
        EXPECT_GE(built, 100);
        EXPECT_LE(built, 100 + 17);
        // Building and showing are separate steps: the scene exists after about 100 ms but joins
        // the running scene only once the minimum time since the removal is over.
        EXPECT_EQ(child("next"), nullptr);
        msUntil([&] { return child("next") != nullptr; }, 3000);
        EXPECT_GE(harness.nowMs() - removed, Loading::kMinimumMs);
        EXPECT_LE(harness.nowMs() - removed, Loading::kMinimumMs + 17);
        EXPECT_EQ(child("next")->getLocalZOrder(), 0);
        EXPECT_EQ(g_builds, 1);
        EXPECT_EQ(g_parameter, &parameter);
        EXPECT_FALSE(MUtils::s_isLoaingReallyFinish) << "the game may start only once the overlay went";

        // The leave animation, then the overlay goes and the game may start.
        int64_t leave = msUntil([&] { return overlay() == nullptr; }, 2000);
        // Counted from the frame in which "next" appeared, since the wait before this one ended
        // there.
        EXPECT_GE(leave, 300);
        EXPECT_LE(leave, 300 + 17);
        EXPECT_FALSE(Loading::s_isLoading);
        EXPECT_TRUE(QVToolbar::isBackKeyEnabled());
        EXPECT_TRUE(MUtils::s_isLoaingReallyFinish);
    }
}

TEST_F(LoadingTest, TheOldSceneGoesAndTheCachesAreReleasedBeforeTheLoaderRuns) {
    // Fills a skeleton cache, a screenshot and a sound that is not one of the shared ones, so each
    // release has something to remove.
    ASSERT_TRUE(ZXSkeletonDataCache::getInstance()->addSkeletonData("skeletons/fixtures/chain.json",
                                                                    "skeletons/fixtures/chain.atlas"));
    ASSERT_TRUE(ZXUtils::captureScreenFromFile("fixtures/dialogs/photo_wide.png"));
    Common::sound.preloadOne("P005:life");
    ASSERT_NE(Common::sound.findConParam("P005:life"), nullptr);
    // Something laid over the old layer goes with it.
    scene->addChild(sceneNamed("cover"), 500);

    Loading::gotoScene(kQuietLoader, nullptr);
    untilOldLayerRemoved();
    EXPECT_EQ(child("cover"), nullptr);
    EXPECT_EQ(g_loads, 0);
    // The skeleton data is still there in the frame that removed the old layer, so the release
    // belongs to a later step than the removal.
    EXPECT_EQ(ZXSkeletonDataCache::getInstance()->getSkeletonDataCount(), 1u);

    msUntil([] { return g_loads > 0; }, 1000);
    // The wait ended with the frame in which the loader ran, so the caches must have been emptied
    // by then.
    EXPECT_EQ(ZXSkeletonDataCache::getInstance()->getSkeletonDataCount(), 0u);
    EXPECT_EQ(ZXUtils::getLastScreenShotTexture(), nullptr);
    EXPECT_EQ(Common::sound.findConParam("P005:life"), nullptr);
    // The shared sounds are preloaded again.
    EXPECT_NE(Common::sound.findConParam("Common:button"), nullptr);
}

TEST_F(LoadingTest, ASwitchStopsTheMusicAndTheSoundsButTheThreeSharedOnes) {
    int music = ZXUtils::playBackgroundMusic("sound/bgm_lobby.mp3");
    int button = Common::sound.play("Common:button");
    int life = Common::sound.play("P005:life");
    ASSERT_GT(music, 0);
    ASSERT_GT(button, 0);
    ASSERT_GT(life, 0);

    Loading::gotoScene(kQuietLoader, nullptr);
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    // No frame is stepped after gotoScene, so the sounds must stop within the call itself. A
    // stopped sound's id reports Error.
    EXPECT_EQ(audio.getState(music), engine::AudioState::Error);
    EXPECT_EQ(audio.getState(life), engine::AudioState::Error);
    EXPECT_EQ(audio.getState(button), engine::AudioState::Playing);
}

TEST_F(LoadingTest, RequestsThatCompleteEarlyAreShownAtThe2000msMark) {
    g_heldRequests = 1;
    Loading::gotoScene(kPreloading, nullptr);
    int64_t removed = untilOldLayerRemoved();
    msUntil([] { return g_loads > 0; }, 1000);
    Loading* loading = overlay();
    // One held request and the real one from loadWithRequests().
    EXPECT_EQ(loading->getPendingCount(), 2);
    settleRealRequests();
    EXPECT_EQ(loading->getPendingCount(), 1);

    // Moves the clock to exactly 300 ms after the removal. If the loader ran 117 ms after it, this
    // adds 183 ms.
    harness.advanceClock(removed + 300 - harness.nowMs());
    completeHeldRequest();
    // The last completion builds the scene at once, without a frame in between, but showing it
    // still waits for the 2000 ms mark.
    EXPECT_TRUE(loading->isNextSceneBuilt());
    EXPECT_EQ(child("next"), nullptr);
    msUntil([&] { return child("next") != nullptr; }, 3000);
    EXPECT_GE(harness.nowMs() - removed, 2000);
    EXPECT_LE(harness.nowMs() - removed, 2000 + 17);
}

TEST_F(LoadingTest, RequestsThatCompleteLateAreShownOnTheLastCompletion) {
    g_heldRequests = 2;
    Loading::gotoScene(kPreloading, nullptr);
    int64_t removed = untilOldLayerRemoved();
    msUntil([] { return g_loads > 0; }, 1000);
    settleRealRequests();

    msUntil([&] { return harness.nowMs() - removed >= 3000; }, 4000);
    completeHeldRequest();
    // One of the two held requests is still open, so the count has not reached zero and nothing
    // may be built yet.
    EXPECT_FALSE(overlay()->isNextSceneBuilt());
    msUntil([&] { return harness.nowMs() - removed >= 3500; }, 1000);
    completeHeldRequest();
    // The minimum time is long over at 3500 ms, so the last completion both builds and shows the
    // scene within the same call.
    EXPECT_NE(child("next"), nullptr) << "not shown at once";
    EXPECT_EQ(overlay()->getPhase(), Loading::PhaseLeave);
}

TEST_F(LoadingTest, APreloadThatNeverCompletesIsShownAfterTheGuardAndALateCompletionBuildsNothing) {
    g_heldRequests = 1;
    Loading::gotoScene(kPreloading, nullptr);
    untilOldLayerRemoved();
    msUntil([] { return g_loads > 0; }, 1000);
    int64_t loaderRan = harness.nowMs();
    // Takes no engine time, so the last completion falls at loaderRan and the ten seconds below
    // can be counted from there.
    settleRealRequests();

    // The completion of the real request reset the stall count; ten ticks later the build.
    int64_t shown = msUntil([&] { return child("next") != nullptr; }, 12000);
    EXPECT_GE(harness.nowMs() - loaderRan, 10000);
    EXPECT_LE(harness.nowMs() - loaderRan, 10000 + 17);
    // msUntil gives -1 when the time limit passes, so this fails if the scene was not shown at
    // all.
    EXPECT_GT(shown, 0);
    EXPECT_TRUE(harness.logContains("loading error, wait async callback timeout.", "ZXUtils"));
    // The tick that watches for a stall must be gone once the scene is shown, or it could fire
    // again while the overlay leaves.
    EXPECT_EQ(overlay()->getActionByTag(Loading::kStallActionTag), nullptr);

    // The held request completes after all, while the overlay is still leaving.
    completeHeldRequest();
    // One completion more than was held, so the pending count gets no matching start. Neither call
    // may build a second scene.
    completeHeldRequest();
    // 60 frames are one second, more than the 300 ms of the leave animation, so the overlay is
    // gone in the checks below.
    harness.stepFrames(60);
    EXPECT_EQ(g_builds, 1);
    int scenes = 0;
    // Counts the children by hand, because getChildByName gives a single node and would hide a
    // second "next".
    for (engine::Node* node : scene->getChildren())
        if (node->getName() == "next") ++scenes;
    EXPECT_EQ(scenes, 1);
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_TRUE(MUtils::s_isLoaingReallyFinish);
}

TEST_F(LoadingTest, ASecondSwitchDuringARunningOneIsIgnored) {
    Loading::gotoScene(kQuietLoader, nullptr);
    // Holds a reference, so the overlay's scene number can still be read after the overlay has
    // left the scene.
    engine::RefPtr<Loading> first(overlay());
    Loading::gotoScene(kNoLoader, nullptr);
    EXPECT_EQ(overlay(), first);
    int overlays = 0;
    for (engine::Node* node : scene->getChildren())
        if (dynamic_cast<Loading*>(node)) ++overlays;
    EXPECT_EQ(overlays, 1);

    untilOldLayerRemoved();
    // Tries again in the next phase, after the old layer went, since the lock has to hold for the
    // whole switch and not just at its start.
    Loading::gotoScene(kNoLoader, nullptr);
    msUntil([&] { return overlay() == nullptr; }, 5000);
    EXPECT_EQ(first->getNextSceneNumber(), kQuietLoader);
    // A switch to kNoLoader would not show in g_loads, as it has no load function, but it would
    // raise g_builds to 2.
    EXPECT_EQ(g_builds, 1);
    EXPECT_EQ(g_loads, 1);

    // Once it is over, the next switch runs.
    Loading::gotoScene(kNoLoader, nullptr);
    ASSERT_NE(overlay(), nullptr);
    EXPECT_EQ(overlay()->getNextSceneNumber(), kNoLoader);
}

TEST_F(LoadingTest, DuringTheSwitchTheOverlayTakesTouchesAndTheBackKeyDoesNothing) {
    int clicks = 0, backKeys = 0;
    // Makes the old layer large enough for the tap at (300, 300) to fall on it, so that a count of
    // 0 clicks is due to the overlay.
    old->setContentSize(engine::Size(768, 1663));
    old->setOnClick([&](engine::Node*, ZXTouchEvent*) { ++clicks; });
    old->addChild(QVToolbar::createBackKey([&] { ++backKeys; }));

    Loading::gotoScene(kQuietLoader, nullptr);
    harness.tap(engine::Vec2(300, 300));
    harness.pressBack();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(backKeys, 0);
    // The menu key still goes to the host.
    harness.pressMenu();
    EXPECT_EQ(host->callsOf(HostAction::Quit).size(), 1u);
}

TEST_F(LoadingTest, ASceneThatCannotBeBuiltEndsTheSwitchCleanlyAndGoesToTheFallback) {
    // Two ways to fail: a loader whose creator returns null, and a number without a loader.
    for (GameNumber number : {kNullCreator, kUnregistered}) {
        SCOPED_TRACE(number);
        scene->removeChildByName("fallback");
        g_builds = 0;
        harness.advanceClock(1000);
        Loading::gotoScene(number, nullptr);
        // A weak reference does not keep the overlay alive and turns empty when it is destroyed,
        // which is what the check on failed below relies on.
        engine::WeakRef<Loading> failed = overlay();
        // Once the failed overlay is destroyed, failed.get() is null, so the wait then goes on
        // until the fallback's overlay is up.
        msUntil([&] { return overlay() != failed.get(); }, 3000);

        EXPECT_TRUE(harness.logContains("createNextSceneNode", "ZXUtils"));
        EXPECT_FALSE(failed) << "the failed overlay stayed";
        // The lock was released: the switch to the fallback runs to its end.
        ASSERT_NE(overlay(), nullptr);
        EXPECT_EQ(overlay()->getNextSceneNumber(), kFallback);
        msUntil([&] { return overlay() == nullptr; }, 5000);
        EXPECT_NE(child("fallback"), nullptr);
        EXPECT_FALSE(Loading::s_isLoading);
        EXPECT_TRUE(QVToolbar::isBackKeyEnabled());
        EXPECT_TRUE(MUtils::s_isLoaingReallyFinish);
    }
}

TEST_F(LoadingTest, APlainNumberReachesItsSceneOrTheFallback) {
    // Numbers as a room node's name or a list pick gives them.
    struct Case {
        int number;
        const char* shown;
    };
    // The loader number 41 shows "next". 13, 77 and -1 have no loader here and end in the
    // fallback.
    for (const Case& c : {Case{static_cast<int>(kQuietLoader), "next"}, Case{13, "fallback"},
                          Case{static_cast<int>(kUnregistered), "fallback"}, Case{-1, "fallback"}}) {
        SCOPED_TRACE(c.number);
        scene->removeChildByName("next");
        scene->removeChildByName("fallback");
        g_parameter = nullptr;
        int parameter = 0;

        Loading::gotoScene(c.number, &parameter);
        // Both conditions are needed: the new scene is shown while the overlay is still leaving,
        // and the flags checked below are released only when it has gone.
        msUntil([&] { return child(c.shown) != nullptr && overlay() == nullptr; }, 8000);

        EXPECT_NE(child(c.shown), nullptr);
        EXPECT_EQ(overlay(), nullptr);
        EXPECT_FALSE(Loading::s_isLoading);
        EXPECT_TRUE(QVToolbar::isBackKeyEnabled());
        // Only createNext() records the parameter, so the fallback cases have nothing to compare.
        if (std::string(c.shown) == "next") {
            EXPECT_EQ(g_parameter, &parameter);
        }
    }
}

TEST_F(LoadingTest, AFallbackThatCannotBeBuiltEitherStopsWithoutTryingAgain) {
    // Makes the failing scene its own fallback. Without a stop, each failure would start the same
    // switch again.
    Loading::s_fallbackNumber = kNullCreator;
    Loading::gotoScene(kNullCreator, nullptr);
    msUntil([&] { return overlay() == nullptr; }, 3000);
    // Two more seconds of frames give a repeated attempt time to show up in g_builds, which must
    // stay at 1.
    harness.stepFrames(120);
    EXPECT_EQ(g_builds, 1);
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_FALSE(Loading::s_isLoading);
    EXPECT_TRUE(QVToolbar::isBackKeyEnabled());
    // The next switch can run.
    Loading::gotoScene(kNoLoader, nullptr);
    EXPECT_NE(overlay(), nullptr);
}

TEST_F(LoadingTest, AnOverlayLayoutWithoutItsAnimationsWaitsHalfASecondEachWay) {
    struct Case {
        const char* name;
        const char* layout;
    };
    const Case cases[] = {
        {"no animations",
         R"({"Content":{"Content":{"ObjectData":{"ctype":"GameLayerObjectData","Name":"Loading"}}}})"},
        {"not a layout", "not json at all"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::testing::TempFolder folder;
        folder.write("game/json/loading.json", c.layout);
        // The folder in front hides the normal overlay layout, so the overlay is built from this
        // case's text.
        engine::FileUtils::getInstance().addSearchPathInFront(folder.path());
        if (!child("old")) scene->addChild(sceneNamed("old"));
        scene->removeChildByName("next");

        Loading::gotoScene(kNoLoader, nullptr);
        Loading* loading = overlay();
        int64_t enter = msUntil([&] { return loading->getPhase() == Loading::PhaseLoad; }, 2000);
        EXPECT_GE(enter, 500);
        EXPECT_LE(enter, 500 + 17);
        // The plain pointer is used only up to the leave phase, while the overlay is still on the
        // scene. The wait for its removal asks overlay() instead.
        msUntil([&] { return loading->getPhase() == Loading::PhaseLeave; }, 3000);
        int64_t leave = msUntil([&] { return overlay() == nullptr; }, 2000);
        EXPECT_GE(leave, 500);
        EXPECT_LE(leave, 500 + 17);
        // Takes the temporary folder off the search path before it is destroyed at the end of this
        // pass.
        engine::FileUtils::getInstance().setSearchPaths({""});
    }
}

TEST_F(LoadingTest, TheFadeModeReplacesTheRunningSceneAndEndsAtOnce) {
    Loading::s_loadingType = 1;
    // Keeps the replaced scene alive, so that its address cannot be reused by the new scene and
    // the comparison with scene below stays meaningful.
    engine::RefPtr<engine::Scene> first(scene);
    int parameter = 0;
    Loading::gotoPhase(kNoLoader, &parameter, Loading::PhaseEnter);
    // Checked before any frame runs: in this mode the lock is released and the creator has run by
    // the time gotoPhase returns.
    EXPECT_FALSE(Loading::s_isLoading);
    EXPECT_TRUE(MUtils::s_isLoaingReallyFinish);
    EXPECT_EQ(g_parameter, &parameter);
    // Gives the fade time to finish, so that the new scene is the running one.
    stepSeconds(1);
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    ASSERT_NE(running, scene);
    EXPECT_NE(running->getChildByName("next"), nullptr);
}

TEST_F(LoadingTest, TheOwnSceneModeFadesToTheOverlayAndThenToTheNextScene) {
    Loading::s_loadingType = 2;
    Loading::gotoPhase(kQuietLoader, nullptr, Loading::PhaseEnter);
    EXPECT_TRUE(Loading::s_isLoading);
    // The old scene's address must not come back for a new scene.
    engine::RefPtr<engine::Scene> first(scene);
    // The build alone is not the end of the switch, so the wait also asks for the loading flag to
    // be released. The further second below lets the last fade finish.
    msUntil([] { return g_builds > 0 && !Loading::s_isLoading; }, 6000);
    EXPECT_TRUE(MUtils::s_isLoaingReallyFinish);
    stepSeconds(1);
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    ASSERT_NE(running, scene);
    EXPECT_NE(running->getChildByName("next"), nullptr);
    EXPECT_EQ(Loading::getRunningOverlay(), nullptr);
}

}  // namespace
