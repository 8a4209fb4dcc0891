/*
 * Checks how TextureCache finds, shares, reloads and drops textures, on one thread and on several.
 * The fixture writes small solid PNGs into a temporary folder whose content/ part is the resource
 * root, so a colour read back tells which file a texture came from. An asynchronous request is
 * decoded on a loading thread, but its callback runs only when handleFinishedRequest() takes the
 * result on the calling thread. The fixture's frame() does that by hand, while the tests at the
 * end let the director's scheduler do it.
 */
#include "engine/render/texture_cache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "engine/platform/file_utils.h"
#include "engine/scene/director.h"
#include "engine/scene/scheduler.h"
#include "engine/testing/gl_test_support.h"
#include "engine/testing/harness.h"
#include "engine/testing/log_capture.h"
#include "engine/testing/temp_folder.h"
#include "render_test_util.h"

namespace engine {
namespace {

using testing::pixelAt;

// gtest builds a new fixture object for each test, so every test has a _temp of its own. Both
// FileUtils paths are set again in SetUp because FileUtils is a singleton and would keep pointing
// at the folder of an earlier test.
class TextureCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(testing::useHeadlessContext(8, 8), nullptr);
        FileUtils::getInstance().setResourceRoot(_temp / "content");
        FileUtils::getInstance().setWritablePath(_temp / "writable");
    }

    // Writes a solid PNG and returns its full path.
    std::string writePicture(const std::string& name, Color4B color, int size = 2) {
        std::vector<uint8_t> png = testing::solidImage(size, size, color, false)->encodePng();
        // Built from a pair of iterators, the string keeps the zero bytes that PNG data contains.
        return _temp.write(name, std::string(png.begin(), png.end()));
    }

    // One pixel is enough, as the pictures here have a single colour.
    Color4B colorOf(Texture2D* texture) { return pixelAt(*texture->readImage(), 0, 0); }

    TextureCache& cache() { return TextureCache::getInstance(); }

    // One frame's worth of the asynchronous handler, after the loading thread is done.
    void frame() {
        // Waiting first makes the outcome independent of thread timing. The handler finishes one
        // request per call, so a test needs as many frames as it has requests waiting.
        cache().waitForLoadingThread();
        cache().handleFinishedRequest(1.0f / 60);
    }

    testing::TempFolder _temp;
};

// The relative name and the full path must lead to one entry. The entry is stored under the full
// path, which is what getKeyForTexture() gives back even though the load was asked for by the
// relative name.
TEST_F(TextureCacheTest, SynchronousLoadIsCachedUnderTheFullPath) {
    std::string full = writePicture("content/pictures/a.png", Color4B::RED);
    Texture2D* texture = cache().addImage("pictures/a.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(cache().addImage("pictures/a.png"), texture);
    EXPECT_EQ(cache().addImage(full), texture);
    EXPECT_EQ(cache().getTextureForKey("pictures/a.png"), texture);
    EXPECT_EQ(cache().getTextureForKey(full), texture);
    EXPECT_EQ(cache().getKeyForTexture(texture), full);
    EXPECT_EQ(texture->getPath(), full);
    EXPECT_EQ(colorOf(texture), Color4B::RED);
}

TEST_F(TextureCacheTest, MissingAndUndecodableFilesGiveNullWithALogLine) {
    // Starts with the PNG signature but holds no chunks, so the file is found and the failure
    // comes from decoding. Together with the missing file this covers both ways to fail, and
    // neither may leave an entry behind.
    _temp.write("content/broken.png", "\x89PNG\r\n\x1a\n but not really");
    testing::LogCapture log;
    EXPECT_EQ(cache().addImage("missing.png"), nullptr);
    EXPECT_TRUE(log.contains("cannot find missing.png"));
    EXPECT_EQ(cache().addImage("broken.png"), nullptr);
    EXPECT_TRUE(log.contains("cannot load"));
    EXPECT_EQ(cache().getTextureCount(), 0u);
}

// A key given with an image is no file name and is looked up unchanged. When it is already taken,
// the cached texture is returned and the new image is ignored, so blue never replaces red.
TEST_F(TextureCacheTest, ImagesAreKeptUnderTheirKeyAsGivenAndTheFirstStays) {
    RefPtr<Image> red = testing::solidImage(2, 2, Color4B::RED);
    RefPtr<Image> blue = testing::solidImage(2, 2, Color4B::BLUE);
    Texture2D* texture = cache().addImage(red.get(), "_K_ZX_SC");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(cache().addImage(blue.get(), "_K_ZX_SC"), texture);
    EXPECT_EQ(cache().getTextureForKey("_K_ZX_SC"), texture);
    EXPECT_EQ(cache().addImage(red.get(), ""), nullptr);
}

TEST_F(TextureCacheTest, RemovingDropsOnlyTheCachesReference) {
    writePicture("content/kept.png", Color4B::RED);
    writePicture("content/loose.png", Color4B::GREEN);
    RefPtr<Texture2D> kept(cache().addImage("kept.png"));
    cache().addImage("loose.png");
    // A reference still waiting in the release pool would count as a user of loose.png and keep it
    // in the cache through the next call.
    ReleasePool::instance().drain();

    // Drops the textures that nobody but the cache holds: loose.png goes, and kept.png stays
    // because of the RefPtr above.
    cache().removeUnusedTextures();
    EXPECT_EQ(cache().getTextureForKey("loose.png"), nullptr);
    EXPECT_EQ(cache().getTextureForKey("kept.png"), kept.get());

    cache().removeTextureForKey("kept.png");
    EXPECT_EQ(cache().getTextureForKey("kept.png"), nullptr);
    // The cache gave up its own reference and no other, so the RefPtr's is the one left.
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    EXPECT_EQ(colorOf(kept.get()), Color4B::RED);  // still a live texture

    cache().addImage("loose.png");
    cache().removeAllTextures();
    EXPECT_EQ(cache().getTextureCount(), 0u);
}

// Outside the resource root a cached file is checked against the disk at each request, while files
// inside it are taken as unchanging. The third row makes sure that an asynchronous first load also
// notes what the later comparison needs.
TEST_F(TextureCacheTest, RewrittenFileOutsideTheResourceRootIsLoadedAgain) {
    struct Case {
        const char* name;
        std::string folder;
        bool firstAsync;
        bool reloads;
    };
    const Case cases[] = {
        {"temporary folder", "tmp/", false, true},
        {"resource root", "content/", false, false},
        {"temporary folder, first loaded asynchronously", "async/", true, true},
    };
    for (const Case& c : cases) {
        std::string path = writePicture(c.folder + "rank.png", Color4B::RED);
        // Holding the first texture keeps its address in use, so a reloaded texture cannot land on
        // the same address and pass for the old one in the pointer comparison below.
        RefPtr<Texture2D> first;
        if (c.firstAsync) {
            cache().addImageAsync(path, [&](Texture2D* t) { first = t; });
            frame();
        } else {
            first = cache().addImage(path);
        }
        ASSERT_TRUE(first) << c.name;
        // Same size on disk: only the modification time tells the new file apart.
        writePicture(c.folder + "rank.png", Color4B::BLUE);
        // Both writes may fall within one tick of the file system's clock, so the time is pushed
        // two seconds ahead to make the difference certain.
        std::filesystem::last_write_time(path,
                                         std::filesystem::last_write_time(path) + std::chrono::seconds(2));

        Texture2D* second = cache().addImage(path);
        ASSERT_NE(second, nullptr) << c.name;
        // True on both sides when a reload was due and a new texture came, false on both when the
        // cached one had to be returned.
        EXPECT_EQ(second != first.get(), c.reloads) << c.name;
        EXPECT_EQ(colorOf(second), c.reloads ? Color4B::BLUE : Color4B::RED) << c.name;
        EXPECT_EQ(colorOf(first.get()), Color4B::RED) << c.name;  // the old holder keeps its picture
        EXPECT_EQ(cache().addImage(path), second) << c.name;      // unchanged since: cached
    }
}

// Inside the resource root a rewritten file goes unnoticed, so removing its key is what makes the
// next request read the disk. The relative name has to reach the entry stored under the full path.
TEST_F(TextureCacheTest, RemovedFileKeyLoadsTheRewrittenPicture) {
    std::string path = writePicture("content/poster.png", Color4B::RED);
    cache().addImage("poster.png");
    writePicture("content/poster.png", Color4B::GREEN);
    cache().removeTextureForKey("poster.png");
    EXPECT_EQ(colorOf(cache().addImage("poster.png")), Color4B::GREEN);
}

// A file that cannot be found never enters the queue: the failure callback runs before
// addImageAsync() returns, so callers must be ready for it at that point.
TEST_F(TextureCacheTest, AsyncLoadOfAMissingFileFailsDuringTheCall) {
    int failed = 0, loaded = 0;
    cache().addImageAsync(
        "nowhere.png", [&](Texture2D*) { ++loaded; }, [&] { ++failed; });
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(cache().getPendingRequestCount(), 0u);
}

TEST_F(TextureCacheTest, AsyncLoadOfACorruptFileCallsFailedOnALaterFrame) {
    // The length is given because the literal contains zero bytes; without it the string would end
    // after the 8-byte signature.
    _temp.write("content/corrupt.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR garbage", 24));
    int failed = 0;
    // A marker that is never dereferenced. Unlike null, it tells a callback that was not called
    // from one called with a null texture.
    Texture2D* got = reinterpret_cast<Texture2D*>(1);
    cache().addImageAsync(
        "corrupt.png", [&](Texture2D* t) { got = t; }, [&] { ++failed; });
    // The file exists, so the request was queued, and the failure waits for a frame.
    EXPECT_EQ(failed, 0);
    frame();
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(got, reinterpret_cast<Texture2D*>(1));  // loaded never ran
    EXPECT_EQ(cache().getPendingRequestCount(), 0u);

    // Without a failure callback nothing at all is called.
    bool loadedCalled = false;
    cache().addImageAsync("corrupt.png", [&](Texture2D*) { loadedCalled = true; });
    frame();
    EXPECT_FALSE(loadedCalled);
}

TEST_F(TextureCacheTest, AsyncLoadsFinishOnePerFrameAndShareOneTexturePerPath) {
    writePicture("content/a.png", Color4B::RED);
    writePicture("content/b.png", Color4B::GREEN);
    std::vector<std::pair<std::string, Texture2D*>> calls;
    auto record = [&](const char* name) {
        // The name is captured by value because the parameter of the outer lambda is gone once
        // record() returns; calls is shared by reference so that all three callbacks fill one
        // list.
        return [&calls, name](Texture2D* t) { calls.emplace_back(name, t); };
    };
    cache().addImageAsync("a.png", record("a"));
    cache().addImageAsync("b.png", record("b"));
    // The second request for a.png arrives while the first is pending. It keeps its own place in
    // the queue and its own callback, but must end with the same texture.
    cache().addImageAsync("a.png", record("a again"));
    EXPECT_EQ(cache().getPendingRequestCount(), 3u);
    EXPECT_TRUE(calls.empty());

    frame();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, "a");
    frame();
    frame();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].first, "b");
    EXPECT_EQ(calls[2].first, "a again");
    EXPECT_NE(calls[0].second, nullptr);
    EXPECT_EQ(calls[2].second, calls[0].second);
    EXPECT_EQ(colorOf(calls[1].second), Color4B::GREEN);
    EXPECT_EQ(cache().getPendingRequestCount(), 0u);

    // Cached now: the next request answers at once.
    Texture2D* immediate = nullptr;
    // No frame() follows: for a cached file the callback runs inside the call.
    cache().addImageAsync("b.png", [&](Texture2D* t) { immediate = t; });
    EXPECT_EQ(immediate, calls[1].second);
}

// One thread looks a key up without pause while the GL thread adds and removes it. The worker only
// compares the pointer with null, since the texture behind it may be released at any moment.
TEST_F(TextureCacheTest, WorkersLookUpWhileTheGLThreadChangesTheCache) {
    writePicture("content/shared.png", Color4B::RED);
    std::atomic<bool> stop{false};
    std::atomic<int> seen{0};
    std::thread worker([&] {
        while (!stop) {
            if (cache().getTextureForKey("shared.png")) ++seen;
        }
    });
    for (int i = 0; i < 50; ++i) {
        cache().addImage("shared.png");
        cache().removeTextureForKey("shared.png");
    }
    // The loop above ends with a removal. Adding the picture once more and leaving it there
    // guarantees that the worker sees it in the end, so the wait below finishes even if it missed
    // all 50 rounds.
    cache().addImage("shared.png");
    while (seen == 0)
        std::this_thread::yield();
    stop = true;
    worker.join();
    EXPECT_GT(seen.load(), 0);
}

TEST_F(TextureCacheTest, WorkersThatReachTheCacheFirstAllFindTheSameOne) {
    // The next getInstance() has to create the cache, and this test is about several threads
    // arriving at that moment.
    TextureCache::destroyInstance();
    std::atomic<bool> go{false};
    std::vector<TextureCache*> found(4, nullptr);
    std::vector<std::thread> workers;
    // The threads spin on go so that they start together. Each takes its index by value and writes
    // only its own slot of a vector that never grows, so the slots need no lock; they are read
    // after the joins.
    for (std::size_t i = 0; i < found.size(); ++i)
        workers.emplace_back([&, i] {
            while (!go)
                std::this_thread::yield();
            found[i] = &TextureCache::getInstance();
            found[i]->getTextureForKey("nothing.png");
        });
    go = true;
    // This thread joins the race as well, and its result is the one the others are compared with.
    TextureCache* mine = &TextureCache::getInstance();
    for (auto& worker : workers)
        worker.join();
    for (TextureCache* cache : found)
        EXPECT_EQ(cache, mine);
}

TEST_F(TextureCacheTest, DestroyingTheCacheDropsPendingRequestsWithoutCallbacks) {
    writePicture("content/a.png", Color4B::RED);
    bool called = false;
    cache().addImageAsync(
        "a.png", [&](Texture2D*) { called = true; }, [&] { called = true; });
    // Nothing waits for the loading thread first, so the destruction may come at any stage of the
    // load.
    TextureCache::destroyInstance();
    EXPECT_EQ(TextureCache::getInstance().getPendingRequestCount(), 0u);
    // The new cache must have inherited nothing that could still reach the callbacks of the old
    // one.
    TextureCache::getInstance().handleFinishedRequest(0);
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(TextureCacheFrames, TheFrameLoopFinishesOneLoadPerFrameAndThenStopsTheHandler) {
    testing::Harness harness(test::pixelFrame(64, 64));
    testing::TempFolder temp;
    FileUtils::getInstance().setResourceRoot(temp / "content");
    for (const char* name : {"content/a.png", "content/b.png"}) {
        std::vector<uint8_t> png = testing::solidImage(2, 2, Color4B::RED, false)->encodePng();
        temp.write(name, std::string(png.begin(), png.end()));
    }
    harness.runEmptyScene();
    TextureCache& cache = TextureCache::getInstance();
    int loaded = 0;
    cache.addImageAsync("a.png", [&](Texture2D* t) { loaded += t != nullptr; });
    cache.addImageAsync("b.png", [&](Texture2D* t) { loaded += t != nullptr; });
    // With both files decoded before the first step, only the limit of one per frame can hold the
    // second back.
    cache.waitForLoadingThread();
    harness.step();
    EXPECT_EQ(loaded, 1);
    harness.step();
    EXPECT_EQ(loaded, 2);
    EXPECT_EQ(cache.getPendingRequestCount(), 0u);
    // The handler unschedules itself when nothing is pending, so an idle cache costs no work per
    // frame.
    EXPECT_FALSE(harness.director()->getScheduler()->isScheduled("texture cache: finished loads", &cache));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(TextureCacheFrames, PendingLoadsFinishAfterARelaunchOfTheEngine) {
    testing::Harness harness(test::pixelFrame(16, 16));
    testing::TempFolder temp;
    std::vector<uint8_t> png = testing::solidImage(2, 2, Color4B::RED, false)->encodePng();
    temp.write("content/a.png", std::string(png.begin(), png.end()));
    auto setRoot = [&] { FileUtils::getInstance().setResourceRoot(temp / "content"); };
    setRoot();
    harness.runEmptyScene();
    TextureCache& cache = TextureCache::getInstance();
    int loaded = 0;
    // Left pending on purpose. Its handler was scheduled with the director that the relaunch
    // throws away, while the cache and its queue live on.
    cache.addImageAsync("a.png", [&](Texture2D* t) { loaded += t != nullptr; });
    harness.relaunch();  // the old director and its schedules are gone
    setRoot();
    harness.runEmptyScene();
    // This request has to schedule the handler again with the new director. If the cache merely
    // remembered having done so before, neither load would finish.
    cache.addImageAsync("a.png", [&](Texture2D* t) { loaded += t != nullptr; });
    cache.waitForLoadingThread();
    // Two requests at one per frame need two frames; the third leaves a spare.
    harness.stepFrames(3);
    EXPECT_EQ(loaded, 2);
}

}  // namespace
}  // namespace engine
