#include "shell/splash_scene.h"

#include <gtest/gtest.h>

#include "engine/base/clock.h"
#include "engine/scene/director.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "shell/p_loader.h"
#include "shell_test_support.h"

namespace {

// The welcome scene stand-in, under a number no scene of the game takes: a layer whose
// building takes g_buildMs of engine time.
const GameNumber kWelcomeStandIn = static_cast<GameNumber>(61);
int64_t g_buildMs = 0;
engine::Node* g_built = nullptr;
engine::Node* createWelcome(void*) {
    engine::Clock::advanceMs(g_buildMs);
    g_built = engine::Layer::create();
    return g_built;
}

class SplashTest : public shell_test::ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        g_built = nullptr;
        Splash::s_welcomeNumber = kWelcomeStandIn;
        start = harness.nowMs();
        harness.director()->runWithScene(Splash::createScene());
    }

    bool welcomeRuns() const {
        engine::Scene* scene = harness.director()->getRunningScene();
        return scene && g_built && g_built->getParent() == scene;
    }

    int64_t start = 0;
};

struct BuildCase {
    int64_t buildMs;
    int64_t overAtMs;  // when host action 14 is sent, from the splash's creation
};

std::ostream& operator<<(std::ostream& out, const BuildCase& c) {
    return out << "building takes " << c.buildMs << " ms";
}

class SplashHoldTest : public SplashTest, public ::testing::WithParamInterface<BuildCase> {};

TEST_P(SplashHoldTest, TheWelcomeSceneReplacesTheSplashNoSoonerThan3000msAfterItStarted) {
    PLoader welcome(kWelcomeStandIn, createWelcome, nullptr);
    g_buildMs = GetParam().buildMs;

    // It enters on the first frame and builds in that frame's schedules.
    harness.step();
    ASSERT_TRUE(g_built);
    int64_t builtAt = harness.nowMs() - start;
    EXPECT_FALSE(welcomeRuns());

    int64_t wait = msUntil([&] { return called(HostAction::SplashOver); }, 4000);
    ASSERT_GE(wait, 0);
    int64_t overAt = builtAt + wait;
    EXPECT_GE(overAt, Splash::kMinimumMs);
    EXPECT_GE(overAt, GetParam().overAtMs);
    EXPECT_LE(overAt, GetParam().overAtMs + 20);
    EXPECT_EQ(textsOf(HostAction::SplashOver), std::vector<std::string>({""}));

    // The replacement asked for in that frame takes effect with the next one.
    harness.step();
    EXPECT_TRUE(welcomeRuns());
    harness.stepFrames(300);
    EXPECT_TRUE(welcomeRuns());
    EXPECT_EQ(host->callsOf(HostAction::SplashOver).size(), 1u);
}

// One frame (16.7 ms) passes before the building starts. Building longer than the hold ends
// the splash at once, in the frame that built.
INSTANTIATE_TEST_SUITE_P(BuildTimes, SplashHoldTest,
                         ::testing::Values(BuildCase{0, 3000}, BuildCase{200, 3000}, BuildCase{2900, 3000},
                                           BuildCase{3500, 3516}));

TEST_F(SplashTest, WithoutAWelcomeSceneTheSplashSaysSoAndStillEndsIntoAnEmptyScene) {
    harness.step();
    engine::WeakRef<engine::Scene> splashScene = harness.director()->getRunningScene();
    EXPECT_TRUE(harness.logContains("onCreateNextScene: no welcome scene could be built", "ZXUtils"));

    int64_t wait = msUntil([&] { return called(HostAction::SplashOver); }, 4000);
    ASSERT_GE(wait, 0);
    EXPECT_GE(harness.nowMs() - start, Splash::kMinimumMs);
    EXPECT_LE(harness.nowMs() - start, Splash::kMinimumMs + 20);
    harness.step();
    ASSERT_TRUE(harness.director()->getRunningScene());
    EXPECT_FALSE(splashScene.get());
}

}  // namespace
