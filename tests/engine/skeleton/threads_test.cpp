// Building skeleton data on worker threads.
#include <gtest/gtest.h>

#include <thread>

#include "engine/skeleton/atlas.h"
#include "engine/skeleton/skeleton_json.h"

namespace engine {
namespace {

// Each thread fills its own Built and the test reads it only after the join, so no lock is needed.
// The last data and atlas are kept for checks once the thread is gone.
struct Built {
    int successes = 0;
    std::string firstError;
    RefPtr<SkeletonData> last;
    std::shared_ptr<Atlas> lastAtlas;
};

// Reads the atlas and the skeleton anew in each round. A failed round is skipped, not retried, so
// the successes equal times only if every round worked. The caller must keep out alive until the
// thread has been joined.
void buildRepeatedly(const std::string& base, int times, Built* out) {
    for (int i = 0; i < times; ++i) {
        std::string error;
        auto atlas = Atlas::createFromFile(base + ".atlas", nullptr, &error);
        if (!atlas) {
            if (out->firstError.empty()) out->firstError = error;
            continue;
        }
        SkeletonJson reader(atlas);
        RefPtr<SkeletonData> data = reader.readSkeletonDataFile(base + ".json");
        if (!data) {
            if (out->firstError.empty()) out->firstError = reader.error();
            continue;
        }
        ++out->successes;
        // Drops the reference to the data of the round before, so data is also released while the
        // other threads are reading.
        out->last = data;
        out->lastAtlas = atlas;
    }
}

TEST(SkeletonThreads, TwoThreadsBuildDataForDifferentFilesAtOnce) {
    const int kTimes = 40;
    Built puppet, chain, broken;
    std::thread a(buildRepeatedly, "skeletons/fixtures/puppet", kTimes, &puppet);
    std::thread b(buildRepeatedly, "skeletons/fixtures/chain", kTimes, &chain);
    // A third thread fails every read; its error text stays its own.
    std::thread c([&] {
        auto atlas = Atlas::createFromText("p.png\nr\n  xy: 0, 0\n  size: 1, 1\n", "", nullptr, nullptr);
        for (int i = 0; i < kTimes; ++i) {
            SkeletonJson reader(atlas);
            if (!reader.readSkeletonData(
                    R"({"bones": [{"name": "root"}, {"name": "x", "parent": "nobody"}]})") &&
                broken.firstError.empty())
                broken.firstError = reader.error();
        }
    });
    // All three joins come before the first check: they make the threads' writes visible here, and
    // a thread destroyed while still joinable would terminate the program.
    a.join();
    b.join();
    c.join();

    EXPECT_EQ(puppet.successes, kTimes) << puppet.firstError;
    EXPECT_EQ(chain.successes, kTimes) << chain.firstError;
    // Both stay null if no round succeeded, and the lines below dereference them.
    ASSERT_TRUE(puppet.last && chain.last);
    EXPECT_EQ(puppet.last->hash, "fixture-puppet");
    EXPECT_EQ(puppet.last->animations.size(), 4u);
    EXPECT_EQ(chain.last->hash, "fixture-chain");
    EXPECT_EQ(chain.last->bones.size(), 4u);
    EXPECT_NE(broken.firstError.find("parent bone \"nobody\" does not exist"), std::string::npos)
        << broken.firstError;
    // Built off the GL thread: no page was bound.
    EXPECT_FALSE(puppet.lastAtlas->pages()[0]->isBound());
}

}  // namespace
}  // namespace engine
