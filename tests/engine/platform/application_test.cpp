/*
 * Covers how an application picks its language, registers itself as the current instance and runs
 * its main loop. Two small subclasses drive the run: one only reports whether launching succeeded,
 * the other builds a view and a scene and ends the director after three frames. The surface hook
 * and the manual clock are process-wide, so the tests that set them put them back at the end.
 */
#include "engine/platform/application.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/base/clock.h"
#include "engine/platform/gl_view.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/scene/scheduler.h"

namespace engine {
namespace {

class Minimal : public Application {
  public:
    bool applicationDidFinishLaunching() override { return launches; }
    bool launches = true;
};

// Codes without an entry, such as "sv" and the empty string, fall back to 0, the number of
// English.
TEST(ApplicationLanguage, TwoLetterCodesMapToTheEngineNumbers) {
    const std::pair<const char*, int> cases[] = {{"en", 0},  {"zh", 1},  {"fr", 2},  {"it", 3}, {"de", 4},
                                                 {"es", 5},  {"nl", 6},  {"ru", 7},  {"ko", 8}, {"ja", 9},
                                                 {"hu", 10}, {"pt", 11}, {"ar", 12}, {"sv", 0}, {"", 0}};
    for (const auto& [code, number] : cases)
        EXPECT_EQ(static_cast<int>(languageFromCode(code)), number) << code;
}

TEST(ApplicationLanguage, AnInjectedLanguageWinsOverTheLocale) {
    Minimal app;
    Application::setDeviceLanguage(LanguageType::DUTCH);
    EXPECT_EQ(app.getCurrentLanguage(), LanguageType::DUTCH);
    EXPECT_EQ(app.getCurrentLanguageCode(), "nl");
    Application::clearDeviceLanguage();
    const char* saved = std::getenv("LC_ALL");
    // The value is copied because a later setenv may invalidate the pointer getenv returned.
    std::string previous = saved ? saved : "";
    setenv("LC_ALL", "fr_FR.UTF-8", 1);
    EXPECT_EQ(app.getCurrentLanguage(), LanguageType::FRENCH);
    if (saved) {
        setenv("LC_ALL", previous.c_str(), 1);
    } else {
        unsetenv("LC_ALL");
    }
}

// Construction registers the application and destruction clears it, so the first check also needs
// earlier tests to have destroyed theirs.
TEST(ApplicationInstance, TheLiveApplicationIsTheInstance) {
    EXPECT_EQ(Application::getInstance(), nullptr);
    {
        Minimal app;
        EXPECT_EQ(Application::getInstance(), &app);
    }
    EXPECT_EQ(Application::getInstance(), nullptr);
}

class Ending : public Application {
  public:
    bool applicationDidFinishLaunching() override {
        Director* director = Director::getInstance();
        director->setOpenGLView(GLView::createWithFrameSize("Orvane Game", Size(768, 1663)));
        Scene* scene = Scene::create();
        director->runWithScene(scene);
        director->getScheduler()->scheduleUpdate(
            scene,
            [this, director](float) {
                // Counting happens inside the scheduled update, so the loop itself must be running
                // frames for the end to be reached.
                if (++frames == 3) director->end();
            },
            0, false);
        return true;
    }
    int frames = 0;
};

TEST(ApplicationRun, RunLaunchesAndLoopsUntilTheDirectorEnds) {
    Clock::useManual(0);
    bool surfaceAsked = false;
    Application::setSurfaceHook([&](const GLContextAttrs& attrs) {
        surfaceAsked = attrs.alphaBits == 8;
        return true;
    });
    Ending app;
    EXPECT_EQ(app.run(), 0);
    // The hook refers to a local variable and must not outlive this test.
    Application::setSurfaceHook(nullptr);
    EXPECT_TRUE(surfaceAsked);
    EXPECT_EQ(app.frames, 3);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), nullptr);
    Director::destroyInstance();
    Clock::useReal();
}

TEST(ApplicationRun, AFailedLaunchOrSurfaceStopsTheRun) {
    Clock::useManual(0);
    Minimal app;
    app.launches = false;
    EXPECT_EQ(app.run(), 1);
    Application::setSurfaceHook([](const GLContextAttrs&) { return false; });
    // Launching would now succeed, so the second failure can come only from the refused surface.
    app.launches = true;
    EXPECT_EQ(app.run(), 1);
    Application::setSurfaceHook(nullptr);
    Clock::useReal();
}

}  // namespace
}  // namespace engine
