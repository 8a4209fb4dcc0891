// The skeleton data cache: one entry per JSON path, built once, shared by the nodes, kept
// while they use it, filled from two threads at once; bad files give null with their line.
#include "toolkit/skeleton/zx_skeleton_data_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/platform/file_utils.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/scene.h"
#include "engine/skeleton/atlas.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/testing/gl_test_support.h"
#include "engine/testing/harness.h"
#include "engine/testing/log_capture.h"
#include "engine/testing/temp_folder.h"
#include "skeleton_test_support.h"
#include "toolkit/skeleton/zx_skeleton_animation.h"

namespace {

using namespace skeleton_test;

// Fills the shared cache from one thread, from a preloader and from racing threads, and checks
// which entry comes back, how many there are and who still holds them. Entries are reference
// counted: the cache holds one reference and each node built from an entry another, so the count
// tells whether an entry is in use. Reading and parsing may run on another thread, but page
// textures are bound on the GL thread, which is the one the tests run on. Nodes give up their
// references only when a frame drains the release pool, so tests step the harness before they
// expect an entry to go.
class SkeletonDataCacheTest : public ::testing::Test {
  protected:
    SkeletonDataCacheTest() { scene = harness.runEmptyScene(); }

    // Frames until `done` holds; before each, the preloader's workers and the image-loading
    // thread finish what they were given, so the bound is one of frames only.
    bool stepUntil(const std::function<bool()>& done) { return harness.stepUntil(done, 1000); }
    // One cache serves the whole process, and the tests compare exact entry counts, which hold
    // only if it starts empty.
    ZXSkeletonDataCache& cache = *ZXSkeletonDataCache::getInstance();
    engine::testing::Harness harness;
    engine::Scene* scene = nullptr;
};

TEST_F(SkeletonDataCacheTest, AddingACachedPathReturnsTheSameEntryWithoutReadingFiles) {
    // Installed before the first add, so that it sees the reads of the build.
    FileReadCounter counter;
    ZXSkeletonData* first = cache.addSkeletonData(kDollJson, kDollAtlas);
    ASSERT_TRUE(first);
    EXPECT_GT(counter.reads(), 0);
    // Kept for the last comparison: the repeated adds, the lookup and the node creation in between
    // must not read a single file more.
    int readsOfTheBuild = counter.reads();

    EXPECT_EQ(cache.addSkeletonData(kDollJson, kDollAtlas), first);
    EXPECT_EQ(cache.getSkeletonData(kDollJson), first);
    // The path is the key: another atlas name finds the same entry.
    EXPECT_EQ(cache.addSkeletonData(kDollJson, kChainAtlas), first);
    ZXSkeletonAnimation* node = ZXSkeletonAnimation::createWithFile(kDoll);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->getZXSkeletonData(), first);
    EXPECT_EQ(node->getSkeletonData(), first->getSkeletonData());
    EXPECT_EQ(counter.reads(), readsOfTheBuild);
    EXPECT_EQ(cache.getSkeletonDataCount(), 1u);
}

TEST_F(SkeletonDataCacheTest, UnusedEntriesGoAndEntriesInUseStayAndAreFound) {
    ZXSkeletonAnimation* doll = ZXSkeletonAnimation::createWithFile(kDollJson, kDollAtlas);
    ASSERT_TRUE(doll);
    scene->addChild(doll);
    ASSERT_TRUE(cache.addSkeletonData(kPuppetJson, kPuppetAtlas));
    harness.step();

    // The puppet is held by the cache alone and goes; the doll's entry is also held by the node
    // and stays.
    cache.removeUnusedSkeletonData();
    EXPECT_EQ(cache.getSkeletonDataCount(), 1u);
    EXPECT_EQ(cache.getSkeletonData(kDollJson), doll->getZXSkeletonData());
    EXPECT_FALSE(cache.getSkeletonData(kPuppetJson));

    // The node is only released here, not yet destroyed. Until the next frame drains the pool it
    // still counts as a user of the entry.
    doll->removeFromParent();
    harness.step();  // drains the release pool: the node is gone
    cache.removeUnusedSkeletonData();
    EXPECT_EQ(cache.getSkeletonDataCount(), 0u);
}

TEST_F(SkeletonDataCacheTest, ADroppedEntryAndItsPageTextureLiveOnInTheNodesThatUseThem) {
    ZXSkeletonAnimation* first = ZXSkeletonAnimation::createWithFile(kDoll);
    ASSERT_TRUE(first);
    first->setPosition(100, 100);
    scene->addChild(first);
    engine::RefPtr<ZXSkeletonData> kept = first->getZXSkeletonData();
    // A weak pointer watches the atlas without keeping it alive; a shared one would make the last
    // check fail.
    std::weak_ptr<engine::Atlas> atlas = kept->getAtlas();
    // Given up so that the reference count below is the node's alone; the test's own reference
    // would make it 2.
    kept.reset();

    // Both caches let go, of the entry and of the page texture, so whatever is drawn afterwards
    // lives through the node.
    cache.removeSkeletonData(kDollJson);
    engine::TextureCache::getInstance().removeTextureForKey("skeletons/fixtures/doll.png");
    EXPECT_FALSE(cache.getSkeletonData(kDollJson));
    EXPECT_EQ(first->getZXSkeletonData()->getReferenceCount(), 1u);  // the node's alone
    harness.stepFrames(2);
    EXPECT_FALSE(atlas.expired());
    // Image rows count from the top and scene positions from the bottom, so y = 100 + 36 is row
    // height - 1 - 136.
    engine::RefPtr<engine::Image> screen = harness.readScreen();
    ASSERT_TRUE(screen);
    // The dress, 36 over the node, drawn from the dropped entry's page.
    EXPECT_TRUE(engine::testing::pixelNear(*screen, 100, screen->getHeight() - 1 - 136, kDressA));

    // A new build of the path is a new entry; the old one goes with its last node.
    ZXSkeletonAnimation* second = ZXSkeletonAnimation::createWithFile(kDoll);
    ASSERT_TRUE(second);
    // The first entry is still alive, so its address cannot have been used again and different
    // pointers mean different entries.
    EXPECT_NE(second->getZXSkeletonData(), first->getZXSkeletonData());
    // The second node has an atlas of its own, so the first node's end is enough to free the old
    // one.
    first->removeFromParent();
    harness.step();
    EXPECT_TRUE(atlas.expired());
}

TEST_F(SkeletonDataCacheTest, FilesThatCannotBeBuiltGiveNullWithTheirLine) {
    engine::testing::TempFolder folder;
    // Cut off inside the bones array, so the file can be read but not parsed.
    const std::string broken = folder.write("broken.json", "{ \"bones\": [");
    struct Case {
        const char* what;
        std::string json, atlas;
        // Texts expected in the log. A missing atlas has one; a bad skeleton has the reader's line
        // and another naming the file that failed.
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"missing atlas",
         kDollJson,
         "skeletons/fixtures/missing.atlas",
         {std::string("create spine atlas failed: ") + kDollJson + ", skeletons/fixtures/missing.atlas"}},
        {"missing skeleton file",
         "skeletons/fixtures/missing.json",
         kDollAtlas,
         {"create spine read skeleton data file error: ",
          std::string("create spine data failed: skeletons/fixtures/missing.json, ") + kDollAtlas}},
        {"truncated skeleton file",
         broken,
         kDollAtlas,
         {"create spine read skeleton data file error: ", "create spine data failed: " + broken}},
        {"atlas without the skeleton's regions",
         kDollJson,
         kChainAtlas,
         {"create spine read skeleton data file error: ",
          std::string("create spine data failed: ") + kDollJson + ", " + kChainAtlas}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Created anew for each case, so the counts start at zero. The cache and the node creator
        // each try the build once, hence two of each line.
        engine::testing::LogCapture log;
        EXPECT_FALSE(cache.addSkeletonData(c.json, c.atlas));
        EXPECT_FALSE(ZXSkeletonAnimation::createWithFile(c.json, c.atlas));
        for (const std::string& line : c.lines)
            EXPECT_EQ(log.count({"D/ZXUtils: ", line}), 2) << line;
        // A failure is not stored either, which is why the second attempt logs its lines again.
        EXPECT_EQ(cache.getSkeletonDataCount(), 0u);
    }
}

TEST_F(SkeletonDataCacheTest, AnAsyncAddIsBuiltOffTheGLThreadAndAnsweredOnIt) {
    struct Answer {
        std::string json, atlas;
        void* userData;
        // The thread the callback ran on, compared with the test's own afterwards.
        std::thread::id thread;
    };
    // Filled without a lock because the callbacks are expected on this thread, in the frames
    // stepped below.
    std::vector<Answer> answers;
    auto record = [&](const std::string& json, const std::string& atlas, void* userData) {
        answers.push_back({json, atlas, userData, std::this_thread::get_id()});
    };
    // Only the addresses matter: each marks one request and has to come back unchanged.
    int doll = 0, missing = 0;
    engine::testing::LogCapture log;
    cache.addSkeletonDataAsync(kDollJson, kDollAtlas, &doll, record);
    cache.addSkeletonDataAsync("skeletons/fixtures/missing.json", kDollAtlas, &missing, record);
    // Allowed without a callback. Its end shows only in the cache, so the wait below looks for the
    // entry as well as the two answers.
    cache.addSkeletonDataAsync(kChainJson, kChainAtlas, nullptr, nullptr);
    // The add returns before the entry exists.
    EXPECT_FALSE(cache.getSkeletonData(kDollJson));

    ASSERT_TRUE(stepUntil([&] { return answers.size() == 2 && cache.getSkeletonData(kChainJson); }));
    // The answers may come in either order. Comparing true > false puts the doll's first, so the
    // checks can use fixed places.
    std::sort(answers.begin(), answers.end(), [&](const Answer& a, const Answer& b) {
        return (a.userData == &doll) > (b.userData == &doll);
    });
    EXPECT_EQ(answers[0].json, kDollJson);
    EXPECT_EQ(answers[0].atlas, kDollAtlas);
    EXPECT_EQ(answers[0].userData, &doll);
    EXPECT_EQ(answers[1].json, "skeletons/fixtures/missing.json");
    EXPECT_EQ(answers[1].userData, &missing);
    for (const Answer& answer : answers)
        EXPECT_EQ(answer.thread, std::this_thread::get_id());

    ZXSkeletonData* built = cache.getSkeletonData(kDollJson);
    ASSERT_TRUE(built);
    EXPECT_FALSE(built->getAtlas()->pages().front()->isBound());  // built on a worker
    // The page's texture is already in the texture cache although it has not been bound.
    EXPECT_TRUE(engine::TextureCache::getInstance().getTextureForKey("skeletons/fixtures/doll.png"));
    EXPECT_FALSE(cache.getSkeletonData("skeletons/fixtures/missing.json"));
    EXPECT_TRUE(log.contains("create spine data failed: skeletons/fixtures/missing.json"));
    // Doll and chain; the missing file was answered but left no entry.
    EXPECT_EQ(cache.getSkeletonDataCount(), 2u);
}

// Two threads released together, as the preloader's workers are.
class StartGate {
  public:
    // Reports the caller as arrived, then sleeps until the gate opens. The condition is tested
    // under the lock, so a spurious wake-up does not let a thread through early.
    void wait() {
        std::unique_lock<std::mutex> lock(_mutex);
        ++_waiting;
        // Wakes the thread in openWhenWaiting, which sleeps on the same condition variable.
        _changed.notify_all();
        _changed.wait(lock, [this] { return _open; });
    }
    // Opens only once exactly this many threads have arrived, so the number must match the threads
    // that call wait.
    void openWhenWaiting(int threads) {
        std::unique_lock<std::mutex> lock(_mutex);
        _changed.wait(lock, [&] { return _waiting == threads; });
        _open = true;
        _changed.notify_all();
    }

  private:
    // Guards the count and the flag below.
    std::mutex _mutex;
    std::condition_variable _changed;
    int _waiting = 0;
    // Never set back: a gate works once, and each round makes its own.
    bool _open = false;
};

TEST_F(SkeletonDataCacheTest, TwoWorkersAddingAtOnceLeaveOneSharedEntryPerPath) {
    // Thread timing differs from run to run; several rounds give the two builds more chances to
    // overlap.
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        StartGate gate;
        // Written by the threads and read only after both joins, which order the accesses without
        // a lock.
        ZXSkeletonData* dollOfA = nullptr;
        ZXSkeletonData* dollOfB = nullptr;
        bool puppetBuilt = false, chainBuilt = false;
        std::thread a([&] {
            gate.wait();
            // Both threads ask for the doll first, at the same moment, and then each for a path of
            // its own, so builds of one path and of different paths meet.
            dollOfA = cache.addSkeletonData(kDollJson, kDollAtlas);
            puppetBuilt = cache.addSkeletonData(kPuppetJson, kPuppetAtlas) != nullptr;
        });
        std::thread b([&] {
            gate.wait();
            dollOfB = cache.addSkeletonData(kDollJson, kDollAtlas);
            chainBuilt = cache.addSkeletonData(kChainJson, kChainAtlas) != nullptr;
        });
        gate.openWhenWaiting(2);
        a.join();
        b.join();

        ZXSkeletonData* doll = cache.getSkeletonData(kDollJson);
        ASSERT_TRUE(doll);
        // Both threads must get the stored entry, also the one whose own build came second.
        EXPECT_EQ(dollOfA, doll);
        EXPECT_EQ(dollOfB, doll);
        EXPECT_TRUE(puppetBuilt);
        EXPECT_TRUE(chainBuilt);
        EXPECT_EQ(cache.getSkeletonDataCount(), 3u);
        // One reference means the cache alone holds the entry; a build that lost the race must not
        // leave one behind.
        for (const char* path : {kDollJson, kPuppetJson, kChainJson})
            EXPECT_EQ(cache.getSkeletonData(path)->getReferenceCount(), 1u) << path;
        // Built off the GL thread: the pages bind when first drawn.
        EXPECT_FALSE(doll->getAtlas()->pages().front()->isBound());
        ZXSkeletonAnimation* node = ZXSkeletonAnimation::createWithData(doll);
        // Drawing is what binds the pages, so the node has to be in the scene for the frame.
        scene->addChild(node);
        harness.step();
        EXPECT_TRUE(doll->getAtlas()->pages().front()->isBound());
        node->removeFromParent();
        harness.step();

        // Empties the cache so that the next round really builds again and does not just find the
        // entries.
        cache.removeAllSkeletonData();
        EXPECT_EQ(cache.getSkeletonDataCount(), 0u);
    }
}

TEST_F(SkeletonDataCacheTest, ABuildThatFindsThePathStoredMeanwhileGivesWayToTheStoredEntry) {
    // The worker is held inside its read of the skeleton file until the GL thread has
    // built and stored the same path.
    std::mutex mutex;
    // Used in both directions: the worker reports that it is reading, and the GL thread that it
    // has stored.
    std::condition_variable changed;
    bool workerReading = false, storedHere = false;
    const std::thread::id glThread = std::this_thread::get_id();
    engine::FileUtils::getInstance().setReadDelegate([&](const std::string& path, std::vector<uint8_t>&) {
        // Only the worker's read of the skeleton file is held. The GL thread reads the same file,
        // and if it waited here it could never get as far as setting the flag it waits for.
        if (std::this_thread::get_id() == glThread || path.find("doll.json") == std::string::npos) return;
        std::unique_lock<std::mutex> lock(mutex);
        workerReading = true;
        changed.notify_all();
        // The time limit turns a broken handshake into a failed check instead of a test that never
        // ends.
        changed.wait_for(lock, std::chrono::seconds(10), [&] { return storedHere; });
    });
    ZXSkeletonData* ofWorker = nullptr;
    std::thread worker([&] { ofWorker = cache.addSkeletonData(kDollJson, kDollAtlas); });
    {
        std::unique_lock<std::mutex> lock(mutex);
        // From here on the worker is known to have missed the cache and to be in the middle of its
        // build.
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return workerReading; }));
    }
    // Builds and stores while the worker is still held in its read, so the worker finishes second.
    ZXSkeletonData* stored = cache.addSkeletonData(kDollJson, kDollAtlas);
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Set under the lock, so the worker cannot miss it between testing the flag and going to
        // sleep.
        storedHere = true;
    }
    changed.notify_all();
    worker.join();
    // The delegate refers to locals of this test, so it is taken out before they go, and after the
    // join because the worker may still be inside it.
    engine::FileUtils::getInstance().setReadDelegate(nullptr);

    ASSERT_TRUE(stored);
    // The worker returns the stored entry and not the one it built itself, so callers never hold
    // two entries for one path.
    EXPECT_EQ(ofWorker, stored);
    EXPECT_EQ(cache.getSkeletonData(kDollJson), stored);
    EXPECT_EQ(cache.getSkeletonDataCount(), 1u);
    // The cache's own reference; the worker's discarded build has not added to it.
    EXPECT_EQ(stored->getReferenceCount(), 1u);
    EXPECT_TRUE(stored->getAtlas()->pages().front()->isBound());  // the GL thread's own build
}

}  // namespace
