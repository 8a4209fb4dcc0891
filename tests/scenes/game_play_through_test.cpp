// The whole game played through as a child meets it, from a fresh install. The chain grows
// with the scenes: so far the splash, the welcome scene and the way towards the map.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/platform/settings_store.h"
#include "engine/render/image.h"
#include "game/m_utils.h"
#include "scenes/contest/p001_welcome/p001_welcome.h"
#include "scenes/scene_test_support.h"
#include "shell/splash_scene.h"
#include "toolkit/nodes/zx_button.h"

namespace {

struct Rgb {
    int r, g, b;
};

// Drawn for real on a frame of half the design's size.
engine::testing::Harness::Options drawnOptions() {
    engine::testing::Harness::Options options;
    options.frameSize = engine::Size(384, 832);
    return options;
}

class GamePlayThroughTest : public scenetest::LaunchedGameTest {
  protected:
    GamePlayThroughTest() : LaunchedGameTest(drawnOptions()) {}

    // The last frame's colour at a design point.
    Rgb colourAt(const engine::Vec2& point) const {
        engine::RefPtr<engine::Image> screen = harness.readScreen();
        const engine::Size frame = harness.view()->getFrameSize();
        const engine::Size design = harness.view()->getDesignResolutionSize();
        int x = static_cast<int>(point.x * frame.width / design.width);
        int y = static_cast<int>((design.height - point.y) * frame.height / design.height);
        const uint8_t* p = screen->getData() + (static_cast<size_t>(y) * screen->getWidth() + x) * 4;
        return {p[0], p[1], p[2]};
    }
    static bool near(const Rgb& a, const Rgb& b) {
        return std::abs(a.r - b.r) <= 12 && std::abs(a.g - b.g) <= 12 && std::abs(a.b - b.b) <= 12;
    }
    void save(const std::string& name) const {
        if (const char* folder = std::getenv("ORVANE_PICTURES"))
            harness.saveFrameAsPng(std::string(folder) + "/" + name);
    }
};

TEST_F(GamePlayThroughTest, AFreshInstallGoesFromTheSplashThroughTheWelcomeSceneTowardsTheMap) {
    const Rgb backdrop{255, 170, 210}, playButton{255, 210, 60}, empty{0, 0, 0};
    const engine::Vec2 corner(60, 700);  // on the backdrop, clear of every button
    launch();

    // The splash: the host's own picture lies over the surface, the game draws nothing.
    stepSeconds(2.9f);
    EXPECT_FALSE(host->lastCall(HostAction::SplashOver));
    EXPECT_FALSE(running<P001>());
    EXPECT_TRUE(near(colourAt(corner), empty));

    // 3 s after the start the welcome scene takes over and the host's splash goes.
    ASSERT_TRUE(harness.stepUntil([this] { return running<P001>() != nullptr; }, 20));
    P001* welcome = running<P001>();
    EXPECT_TRUE(host->lastCall(HostAction::SplashOver));
    EXPECT_EQ(analytics("gameTime"), 1);
    EXPECT_EQ(callsOf(HostAction::ShowMoreGameButton), 1);
    EXPECT_EQ(plays("sound/bgm_main.mp3"), 1);
    harness.step();
    EXPECT_TRUE(near(colourAt(corner), backdrop));

    // The title, then the play button pops in.
    ZXButton* play = welcome->getPlayButton();
    ASSERT_TRUE(play);
    ASSERT_TRUE(harness.stepUntil([&] { return play->isEnabled(); }, 75));
    harness.stepFrames(2);
    save("play_through_welcome.png");
    const engine::Vec2 onPlay = play->getParent()->convertToWorldSpace(play->getPosition());
    EXPECT_TRUE(near(colourAt(onPlay + engine::Vec2(0, -90)), playButton));

    // A tap anywhere plays. The very first play of an install shows no interstitial.
    harness.tap(corner);
    EXPECT_EQ(plays("sound/Common_3.mp3"), 1);
    EXPECT_FALSE(host->lastCall(HostAction::Interstitial));
    EXPECT_FALSE(engine::SettingsStore::getInstance().getBoolForKey("isFirstPlay", true));

    // A second later the switch sets off for the map and takes the welcome scene away.
    engine::WeakRef<P001> leaving(welcome);
    ASSERT_TRUE(harness.stepUntil([this] { return switchingTo() == GameNumberMap; }, 61));
    EXPECT_TRUE(harness.stepUntil([&] { return !leaving.get(); }, 120));
    EXPECT_EQ(callsOf(HostAction::HideMoreGameButton), 1);
    save("play_through_towards_map.png");

    // The switch comes to its end, whatever stands under the map's number yet.
    EXPECT_TRUE(harness.stepUntil([] { return !Loading::s_isLoading; }, 60 * 12));
}

}  // namespace
