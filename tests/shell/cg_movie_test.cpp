/*
 * Checks the movie scene from its play request to the scene switch that follows, against a fake
 * host that records what it is asked. The fixture puts a made-up movie file on the search path,
 * runs the scene and steps the harness; the tests then read the host's calls and the Loading
 * overlay. A test that wants playback must call provideMovie before runMovie, because without the
 * file the scene starts the switch at once.
 */
#include "shell/cg_movie.h"

#include <gtest/gtest.h>

#include "dialogs_test_support.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/settings_store.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/testing/temp_folder.h"
#include "shell/loading.h"
#include "shell/p_loader.h"
#include "toolkit/bridge/host_actions.h"
#include "toolkit/testing/fake_host.h"

namespace {

// Where a switch ends whose scene cannot be built.
const GameNumber kFallback = static_cast<GameNumber>(46);

// The name marks this layer, so a test can tell a switch that ended here from one that built the
// real welcome scene.
engine::Node* createFallback(void*) {
    ZXLayer* layer = ZXLayer::create();
    layer->setName("fallback");
    return layer;
}

// Drawn for real: the skip button's size comes from its texture.
class CGMovieTest : public dialogs_test::DialogsTest {
  protected:
    CGMovieTest() : DialogsTest(engine::testing::Harness::Options()) {
        Loading::s_fallbackNumber = kFallback;
    }

    void provideMovie() {
        // The bytes do not matter, since the fake host decodes nothing. The returned path is kept
        // because the play request must carry it.
        movie = content.write(CGMovie::kMovieFile, "not really a movie");
        engine::FileUtils::getInstance().addSearchPathInFront(content.path());
    }
    // Runs the movie scene and lets it enter.
    engine::Scene* runMovie() {
        engine::Scene* scene = CGMovie::createScene();
        EXPECT_NE(scene, nullptr);
        harness.director()->replaceScene(scene);
        harness.step();
        return scene;
    }
    // Counts the calls since the last clearCalls, so a test that runs the scene twice has to clear
    // in between.
    int videoRequests() const { return static_cast<int>(host->callsOf(HostAction::PlayVideo).size()); }
    // The scene switch has started towards the number.
    bool switchingTo(GameNumber number) const {
        // There is no overlay while no switch is running, hence the null test before the number is
        // read.
        Loading* overlay = Loading::getRunningOverlay();
        return overlay && overlay->getNextSceneNumber() == number;
    }

    engine::testing::TempFolder content;
    std::string movie;
    PLoader fallback{kFallback, createFallback, nullptr};
};

TEST_F(CGMovieTest, TheHostPlaysTheMovieFullScreenWithASkipButtonAfterTheFirstRun) {
    // After the first run the button lies 20 from the right edge: 768 - 120 - 20 = 628. On the
    // first run the image is empty and the rectangle all zero.
    struct Case {
        bool firstRun;
        std::string skipImage, skipRect;
    };
    // The window is the design size, so points are pixels; next.png is 120 x 120.
    const Case cases[] = {
        {true, "", "0,0,0,0"},
        {false, engine::FileUtils::getInstance().fullPathForFilename(CGMovie::kSkipImage), "628,20,120,120"},
    };
    provideMovie();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstRun);
        engine::SettingsStore::getInstance().setBoolForKey("isFirstRunAfterInstall", c.firstRun);
        host->clearCalls();
        // Without this check a missing next.png would make the expected path empty, and the case
        // could pass with no button image at all.
        ASSERT_TRUE(c.firstRun || !c.skipImage.empty()) << "next.png is missing from the content";

        runMovie();
        ASSERT_EQ(videoRequests(), 1);
        auto call = host->lastCall(HostAction::PlayVideo);
        EXPECT_EQ(call->kind, toolkit::testing::FakeHost::Kind::Callback);
        EXPECT_EQ(call->value, 0);
        // Four fields joined by bars: movie path, skip image, movie rectangle, skip rectangle. The
        // first run gives the path, then "||0,0,768,1663|0,0,0,0".
        EXPECT_EQ(call->text, movie + "|" + c.skipImage + "|0,0,768,1663|" + c.skipRect);
        EXPECT_FALSE(Loading::s_isLoading) << "the movie plays until the host says it is over";
    }
}

TEST_F(CGMovieTest, TheHostsReportEndsTheMovieWithASwitchToTheWelcomeScene) {
    provideMovie();
    engine::Scene* scene = runMovie();
    ASSERT_EQ(videoRequests(), 1);
    // With no report from the host, 120 frames pass and no switch starts: the movie has no time
    // limit of that length.
    harness.stepFrames(120);
    EXPECT_FALSE(Loading::s_isLoading);

    host->report(0, "", HostAction::PlayVideo);
    harness.step();
    ASSERT_TRUE(switchingTo(GameNumberWelcome));
    // The overlay hangs in the movie's own scene, and the switch exchanges the layers inside it.
    // That is why the same scene pointer is searched again after the switch.
    EXPECT_EQ(Loading::getRunningOverlay()->getParent(), scene);
    EXPECT_EQ(Loading::getRunningOverlay()->getParameter(), nullptr);

    // The switch runs to its end in the library's welcome scene, in place of the movie; a
    // late report starts nothing more.
    ASSERT_TRUE(harness.stepUntil([] { return !Loading::s_isLoading; }, 60 * 5));
    EXPECT_EQ(scene->getChildByName("fallback"), nullptr);
    int layers = 0;
    for (engine::Node* child : scene->getChildren()) {
        EXPECT_EQ(dynamic_cast<CGMovie*>(child), nullptr);
        layers += dynamic_cast<ZXLayer*>(child) != nullptr;
    }
    EXPECT_EQ(layers, 1) << "the welcome scene";
    host->report(0, "", HostAction::PlayVideo);
    harness.stepFrames(2);
    EXPECT_FALSE(Loading::s_isLoading);
}

TEST_F(CGMovieTest, WithoutTheMovieFileTheGameGoesOnAtOnce) {
    // provideMovie is left out on purpose. The switch must start without any report, as the host
    // was asked for nothing.
    runMovie();
    EXPECT_EQ(videoRequests(), 0);
    EXPECT_TRUE(switchingTo(GameNumberWelcome));
    EXPECT_TRUE(harness.logContains("cannot find movie/cg.mp4"));
}

}  // namespace
