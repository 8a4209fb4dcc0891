/*
 * Checks FadeTransition by stepping a harness and reading the colour at the centre of its small
 * screen. A fade has two halves: the old scene darkens to black, then the new one brightens from
 * it, and the transition itself is the running scene meanwhile. One second takes 60 steps, so the
 * frame counts translate directly into progress.
 */
#include "engine/scene/fade_transition.h"

#include <gtest/gtest.h>

#include "engine/render/render_test_util.h"
#include "engine/scene/color_layer.h"
#include "engine/scene/director.h"

namespace engine {
namespace {

Scene* solidScene(const Color4B& color) {
    Scene* scene = Scene::create();
    // Given no size, the layer fills the window, so any pixel shows the scene's colour.
    scene->addChild(ColorLayer::create(color));
    return scene;
}

class FadeTransitionTest : public ::testing::Test {
  protected:
    FadeTransitionTest() : _harness(options()) {}
    // Static, because it is called to construct _harness before the fixture is complete.
    static testing::Harness::Options options() {
        testing::Harness::Options o;
        o.frameSize = Size(96, 208);
        return o;
    }
    // The screen's colour at the centre; its alpha is not meaningful after blending.
    Color4B centre() {
        Color4B c = test::worldPixel(*_harness.readScreen(), 48, 104);
        c.a = 255;
        return c;
    }

    testing::Harness _harness;
};

TEST_F(FadeTransitionTest, FadesThroughBlackAndHandsOverToTheIncomingScene) {
    Director* director = _harness.director();
    Scene* red = solidScene(Color4B::RED);
    director->runWithScene(red);
    _harness.stepFrames(1);
    // Held by the test because it is examined after the hand-over as well.
    RefPtr<Scene> green = solidScene(Color4B::GREEN);

    director->replaceScene(FadeTransition::create(1.0f, green.get()));
    _harness.stepFrames(15);  // a quarter of the way: the red scene half covered
    // At a quarter of the whole the first half is 50% done: 255 * 0.5 gives 127, with 3 allowed
    // for rounding.
    EXPECT_TRUE(test::near(centre(), Color4B(127, 0, 0, 255), 3)) << ::testing::PrintToString(centre());
    EXPECT_FALSE(red->isRunning());
    EXPECT_FALSE(green->isRunning());

    _harness.stepFrames(30);  // three quarters: the green scene half uncovered
    EXPECT_TRUE(test::near(centre(), Color4B(0, 127, 0, 255), 3)) << ::testing::PrintToString(centre());

    // 15 + 30 + 16 = 61 steps, one past the full second, so that the hand-over can take effect.
    _harness.stepFrames(16);
    EXPECT_EQ(director->getRunningScene(), green.get());
    EXPECT_TRUE(green->isRunning());
    EXPECT_TRUE(test::near(centre(), Color4B::GREEN));
}

TEST_F(FadeTransitionTest, AZeroDurationHandsOverOnItsFirstFrame) {
    Director* director = _harness.director();
    director->runWithScene(solidScene(Color4B::RED));
    _harness.stepFrames(1);
    RefPtr<Scene> green = solidScene(Color4B::GREEN);
    director->replaceScene(FadeTransition::create(0, green.get()));
    // A replacement starts with a frame, so the first step brings the transition in and the second
    // must already show green as running.
    _harness.stepFrames(2);
    EXPECT_EQ(director->getRunningScene(), green.get());
}

TEST_F(FadeTransitionTest, NoIncomingSceneGivesNullAndALogLine) {
    EXPECT_EQ(FadeTransition::create(1.0f, nullptr), nullptr);
    EXPECT_TRUE(testing::logContains("no scene to fade to"));
}

}  // namespace
}  // namespace engine
