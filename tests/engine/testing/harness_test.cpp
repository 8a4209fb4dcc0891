/*
 * Tests the harness that runs the engine inside a test, on a manual clock and one frame at a time.
 * A test builds a Harness, starts a scene or launches an application, steps frames, and then reads
 * the result from the director, the clock, the settings or the log. The engine's services are
 * reached through getInstance and shared by the program, so the harness has to set them up and
 * take them down around each test. Relaunching and restarting replace the engine under a living
 * harness, while the writable folder stays.
 */
#include "engine/testing/harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/clock.h"
#include "engine/base/state_reset.h"
#include "engine/events/touch.h"
#include "engine/platform/application.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/settings_store.h"
#include "engine/render/image.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/testing/temp_folder.h"

namespace engine::testing {
namespace {

TEST(HarnessTime, StepsMoveTheClockExactlyAndAdvanceClockRunsNoFrame) {
    Harness harness;
    harness.runEmptyScene();
    int64_t start = harness.nowMs();
    uint64_t frames = harness.director()->getTotalFrames();
    harness.stepFrames(60);
    // Sixty frames must make exactly 1000 ms although one frame is 16.67 ms: steps rounded to 16
    // or 17 ms would end at 960 or 1020. The 6000 frames below add 100000 more without drift.
    EXPECT_EQ(harness.nowMs() - start, 1000);
    harness.stepFrames(6000);
    EXPECT_EQ(harness.nowMs() - start, 101000);
    harness.advanceClock(90000);
    EXPECT_EQ(harness.nowMs() - start, 191000);
    // Only the stepped frames count, 60 + 6000; the 90000 ms of advanceClock added none.
    EXPECT_EQ(harness.director()->getTotalFrames(), frames + 6060);
}

TEST(HarnessTime, StepUntilStopsAtTheFirstFrameThePredicateHoldsOrGivesUp) {
    Harness harness;
    harness.runEmptyScene();
    uint64_t start = harness.director()->getTotalFrames();
    // Counts from a starting value, since the director's total covers frames run before it too.
    auto framesRun = [&] { return harness.director()->getTotalFrames() - start; };
    EXPECT_TRUE(harness.stepUntil([&] { return framesRun() >= 5; }, 100));
    EXPECT_EQ(framesRun(), 5u);
    // The limit counts from this call: ten more frames after the first five make 15.
    EXPECT_FALSE(harness.stepUntil([] { return false; }, 10));
    EXPECT_EQ(framesRun(), 15u);
}

TEST(HarnessTime, StepUntilLetsTheBackgroundThreadsFinishBeforeEachFrame) {
    Harness::Options options;
    options.frameSize = options.designSize = Size(64, 64);
    Harness harness(options);
    harness.runEmptyScene();
    TempFolder temp;
    // Big enough that its decode takes far longer than an empty frame.
    std::vector<uint8_t> pixels(512 * 512 * 4, 200);
    RefPtr<Image> image = Image::make();
    ASSERT_TRUE(image->initWithRawData(pixels.data(), 512, 512, true));
    std::string path = temp.write("big.png", image->encodePng());
    std::vector<std::string> journal;
    harness.addBackgroundWait([&] { journal.push_back("module"); });

    bool loaded = false;
    TextureCache::getInstance().addImageAsync(path, [&](Texture2D* texture) {
        journal.push_back("loaded");
        loaded = texture != nullptr;
    });
    // With a limit of one frame, the load can only succeed if stepUntil waits for the decoding
    // before it runs that frame.
    EXPECT_TRUE(harness.stepUntil([&] { return loaded; }, 1)) << "decoded before the first frame";
    // A single "module" shows that the added wait ran once for the one frame, and ahead of the
    // load's callback.
    EXPECT_EQ(journal, (std::vector<std::string>{"module", "loaded"}));
}

// A module's worker wait, registered once for the test binary as a module registers its
// own; it notes the writable folder it finds only while a test watches.
std::vector<std::string>* g_workerWaitJournal = nullptr;
// The comma expression registers the wait while the program's statics are initialised and then
// yields true. The wait stays registered for every test of the binary, so it has to do nothing
// while the journal pointer is null.
const bool g_workerWaitRegistered =
    (addWorkerWait("harness test",
                   [] {
                       if (g_workerWaitJournal)
                           g_workerWaitJournal->push_back(FileUtils::getInstance().getWritablePath());
                   }),
     true);

TEST(HarnessTime, AModulesWorkerWaitRunsBeforeEachSteppedFrameAndBeforeTheServicesGo) {
    std::vector<std::string> journal;
    std::string folder;
    {
        // The inner block destroys the harness while the journal is still being watched, so the
        // teardown's wait is recorded as well.
        Harness harness;
        harness.runEmptyScene();
        folder = FileUtils::getInstance().getWritablePath();
        harness.addBackgroundWait([&] { journal.push_back("harness"); });
        // Set only after the scene is running, so that the waits of the setup leave no entries.
        g_workerWaitJournal = &journal;
        uint64_t start = harness.director()->getTotalFrames();
        // The predicate holds after one frame. That gives the first folder entry and "harness";
        // the second folder entry comes from the destructor.
        EXPECT_TRUE(harness.stepUntil([&] { return harness.director()->getTotalFrames() > start; }, 5));
    }
    // The pointer leads to a local vector, and the registered wait would write into it in later
    // tests once it is gone.
    g_workerWaitJournal = nullptr;
    // The last entry is the teardown's: the file utilities were still the harness's, and
    // the harness's own wait, which may capture what is gone, was not run.
    EXPECT_EQ(journal, (std::vector<std::string>{folder, "harness", folder}));
}

TEST(HarnessTime, TheManualClockStartsAtTheChosenInstant) {
    Harness::Options options;
    options.startMs = 1234567890000;
    Harness harness(options);
    // Building the harness uses up no time, so the first reading is the chosen instant itself.
    EXPECT_EQ(harness.nowMs(), 1234567890000);
}

// Notes each hook in the order it is called. The hooks also do real work: launching runs a scene,
// and the background and foreground hooks stop and restart the director, which the frame counts in
// the test below depend on.
class Recorder : public Application {
  public:
    void initGLContextAttrs() override {
        journal.push_back("attrs");
        Application::initGLContextAttrs();
    }
    bool applicationDidFinishLaunching() override {
        journal.push_back("launch");
        Director::getInstance()->runWithScene(Scene::create());
        return true;
    }
    void applicationDidEnterBackground() override {
        journal.push_back("background");
        Director::getInstance()->stopAnimation();
    }
    void applicationWillEnterForeground() override {
        journal.push_back("foreground");
        Director::getInstance()->startAnimation();
    }
    std::vector<std::string> journal;
};

TEST(HarnessLifecycle, LaunchAsksForAttributesThenLaunchesAndTheHooksReachTheApplication) {
    Recorder app;
    Harness harness;
    ASSERT_TRUE(harness.launch(app));
    harness.step();
    ASSERT_NE(harness.director()->getRunningScene(), nullptr);
    harness.enterBackground();
    uint64_t frames = harness.director()->getTotalFrames();
    harness.stepFrames(5);
    // The application stopped the director in its background hook, so the five steps run no frame.
    EXPECT_EQ(harness.director()->getTotalFrames(), frames);
    harness.enterForeground();
    harness.step();
    // The first frame after the return has a delta of zero, so scenes do not see the time spent in
    // the background as one long step.
    EXPECT_EQ(harness.director()->getDeltaTime(), 0);
    EXPECT_EQ(app.journal, (std::vector<std::string>{"attrs", "launch", "background", "foreground"}));
    GLContextAttrs attrs = Application::getGLContextAttrs();
    EXPECT_EQ(attrs.depthBits, 24);
    EXPECT_EQ(attrs.stencilBits, 8);
}

TEST(HarnessLifecycle, DirectorEndIsReportedAndNeverExits) {
    Harness harness;
    harness.runEmptyScene();
    harness.director()->end();
    // The test looks for the end after one more step, and it can only get there because ending the
    // director does not leave the process.
    harness.step();
    EXPECT_TRUE(harness.hasEnded());
    EXPECT_EQ(harness.director()->getRunningScene(), nullptr);
}

TEST(HarnessFolder, EachHarnessHasItsOwnWritableFolderRemovedAfterwards) {
    std::string folder;
    {
        // The block ends the harness before the last check; the folder's path is copied out so
        // that it can still be asked for.
        Harness first;
        folder = first.writableFolder();
        ASSERT_FALSE(folder.empty());
        EXPECT_EQ(folder.back(), '/');
        // The stream is a temporary, closed at the end of the statement, so the file is on disk
        // for the next line. It also means that a folder with contents has to be removed.
        std::ofstream(folder + "probe.txt") << "x";
        EXPECT_TRUE(std::filesystem::exists(folder + "probe.txt"));
    }
    EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST(HarnessFolder, ARelaunchBuildsANewEngineOnTheSameFolder) {
    Harness harness;
    std::string folder = harness.writableFolder();
    std::ofstream(folder + "kept.txt") << "x";
    Scene* before = harness.runEmptyScene();
    // The relaunch destroys the scene and leaves the plain pointer dangling; the weak reference
    // can still be asked whether it is gone.
    WeakRef<Scene> old(before);
    harness.relaunch();
    EXPECT_FALSE(old);
    // A relaunch starts no scene, so the test has to run one again itself.
    EXPECT_EQ(harness.director()->getRunningScene(), nullptr);
    EXPECT_EQ(harness.writableFolder(), folder);
    EXPECT_TRUE(std::filesystem::exists(folder + "kept.txt"));
    harness.runEmptyScene();
    EXPECT_NE(harness.director()->getRunningScene(), nullptr);
}

TEST(HarnessFolder, TheSettingsStoreSurvivesARelaunchOnlyWhenFlushed) {
    Harness harness;
    EXPECT_EQ(FileUtils::getInstance().getWritablePath(), harness.writableFolder());
    SettingsStore::getInstance().setIntegerForKey("stars", 7);
    SettingsStore::getInstance().flush();
    // Set after the flush, so "votes" exists in memory alone while "stars" has already been
    // written.
    SettingsStore::getInstance().setIntegerForKey("votes", 3);
    harness.relaunch();
    // The fallback of 10 differs from the stored 7, so a lost value could not pass for a kept one.
    EXPECT_EQ(SettingsStore::getInstance().getIntegerForKey("stars", 10), 7);
    EXPECT_FALSE(SettingsStore::getInstance().hasKey("votes"));
}

TEST(HarnessFolder, AProcessRestartRunsTheStateResetsAndKeepsTheFolderAndTheClock) {
    static int s_inMemory = 0;
    // A local static registers the reset once, even if the test is repeated. The lambda needs no
    // capture because s_inMemory is static as well.
    static bool s_registered = (addStateReset("harness restart probe", [] { s_inMemory = 0; }), true);
    ASSERT_TRUE(s_registered);
    Harness harness;
    s_inMemory = 5;
    SettingsStore::getInstance().setIntegerForKey("stars", 7);
    SettingsStore::getInstance().flush();
    SettingsStore::getInstance().setIntegerForKey("votes", 3);
    harness.stepFrames(30);
    // Thirty frames have moved the clock 500 ms past its start, so a restart that set it back to
    // the start would be noticed below.
    int64_t before = Clock::nowMs();
    harness.restartProcess();
    EXPECT_EQ(s_inMemory, 0) << "memory is gone with the process";
    EXPECT_EQ(SettingsStore::getInstance().getIntegerForKey("stars", 10), 7);
    EXPECT_FALSE(SettingsStore::getInstance().hasKey("votes"));
    EXPECT_EQ(FileUtils::getInstance().getWritablePath(), harness.writableFolder());
    EXPECT_TRUE(Clock::isManual());
    EXPECT_EQ(Clock::nowMs(), before) << "the new process starts where the old one ended";
    harness.step();
    EXPECT_GT(Clock::nowMs(), before);
    harness.runEmptyScene();
    EXPECT_NE(harness.director()->getRunningScene(), nullptr);
}

TEST(HarnessInput, TouchesInPixelsAndPointsReachTheSameDesignLocation) {
    Harness::Options options;
    options.frameSize = {1536, 2048};
    Harness harness(options);
    harness.touchDownInPixels(1, {768, 1024});
    // The first touch is the middle of the 1536 x 2048 frame in pixels. This one is given in
    // points, where 384 across corresponds to 768 pixels, a factor of 2; both must arrive at the
    // same place.
    harness.touchDown(2, {384, 831.5f});
    auto touches = harness.view()->getAllTouches();
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0]->getLocation(), touches[1]->getLocation());
    EXPECT_EQ(touches[1]->getLocationInView(), Vec2(768, 1024));
}

TEST(HarnessLog, TheCaptureKeepsPriorityTagAndText) {
    Harness harness;
    engine::log(LogPriority::Debug, "ZXUtils", "%s: %s %d", "onAppResume",
                "session resume less than:", 90000);
    auto lines = harness.log();
    // Taking back() of an empty vector is undefined, so the test stops here if nothing was
    // captured. The last line is the one checked, as the harness may have logged before it.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().priority, LogPriority::Debug);
    EXPECT_EQ(lines.back().tag, "ZXUtils");
    EXPECT_EQ(lines.back().text, "onAppResume: session resume less than: 90000");
    EXPECT_TRUE(harness.logContains("resume less", "ZXUtils"));
    // The text matches but the tag does not; both have to fit the same line.
    EXPECT_FALSE(harness.logContains("resume less", "Other"));
}

TEST(HarnessLog, TheCaptureStartsEmptyInEveryTest) {
    // The test above logs a line, so when the tests run in order, an empty log here shows that it
    // was dropped in between.
    EXPECT_TRUE(capturedLog().empty());
}

}  // namespace
}  // namespace engine::testing
