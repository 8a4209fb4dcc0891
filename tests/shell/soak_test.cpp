// A long run of scene switches: whatever a scene holds (a layout, a playing skeleton,
// particles, sounds) must go with it, so the heap after many switches is the heap after
// a few. The sanitizer build checks leaks itself; its allocator keeps freed memory in
// quarantine, so the heap figure means nothing there.

#include <gtest/gtest.h>
#include <malloc.h>

#include "dialogs_test_support.h"
#include "engine/audio/audio_engine.h"
#include "engine/audio/headless_audio_sink.h"
#include "engine/testing/heap_measure.h"
#include "engine/testing/log_capture.h"
#include "shell/common.h"
#include "shell/loading.h"
#include "shell/p_loader.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/skeleton/zx_skeleton_animation.h"

namespace {

// Numbers no scene of the game uses.
const GameNumber kSoakA = static_cast<GameNumber>(60);
const GameNumber kSoakB = static_cast<GameNumber>(61);

struct SoakScene {
    const char* name;
    const char* layout;
    const char* skeleton;
    const char* animation;
    const char* particle;
    const char* sound;
    const char* music;
};

const SoakScene kScenes[] = {
    {"soakA", "fixtures/layout/kinds_2x.json", "skeletons/fixtures/puppet", "walk",
     "particles/fixtures/gravity.plist", "Common:button", "BGM:bgm_main"},
    {"soakB", "fixtures/layout/timeline_2x.json", "skeletons/fixtures/doll", "swing",
     "particles/fixtures/radius.plist", "Common:camera", "BGM:bgm_makeup"},
};

engine::Node* buildScene(const SoakScene& spec) {
    ZXLayer* layer = ZXLayer::create();
    layer->setName(spec.name);
    if (ZXLayerJson* layout = ZXLayerJson::create(spec.layout)) {
        layer->addChild(layout);
        layout->playAllAnimation(true, true);
    }
    if (ZXSkeletonAnimation* skeleton = ZXSkeletonAnimation::createWithFile(spec.skeleton)) {
        layer->addChild(skeleton);
        skeleton->setAnimation(0, spec.animation, true);
    }
    ZXUtils::playParticle(spec.particle, layer, 1, false, true);
    Common::sound.play(spec.sound);
    Common::sound.playBackgroundMusic(spec.music);
    return layer;
}

engine::Node* createSoakA(void*) {
    return buildScene(kScenes[0]);
}
engine::Node* createSoakB(void*) {
    return buildScene(kScenes[1]);
}

std::size_t heapInUse() {
    return mallinfo2().uordblks;
}

class SoakTest : public dialogs_test::DialogsTest {
  protected:
    // One switch to the scene, run until it has started its game and played a while.
    bool switchTo(GameNumber number, const char* name) {
        Loading::gotoScene(number, nullptr);
        bool arrived = harness.stepUntil(
            [&] { return !Loading::s_isLoading && scene->getChildByName(name) != nullptr; }, 200, 0.1f);
        harness.stepFrames(3, 0.1f);
        // The test's log capture keeps every line; it is not the game's memory.
        engine::testing::clearCapturedLog();
        return arrived;
    }

    PLoader soakA{kSoakA, createSoakA, nullptr};
    PLoader soakB{kSoakB, createSoakB, nullptr};
};

TEST_F(SoakTest, AThousandSceneSwitchesLeaveTheHeapAndTheAudioRecordFlat) {
    constexpr int kSwitches = 1000;
    constexpr int kSettled = 200;
    // The heap swings by some 30 KB as caches fill and empty; 120 bytes kept per switch
    // would pass this bound, a scene kept alive would pass it within a few switches.
    constexpr std::size_t kMostGrowth = 96 * 1024;

    std::size_t settled = 0;
    for (int i = 1; i <= kSwitches; ++i) {
        const SoakScene& next = kScenes[i % 2];
        ASSERT_TRUE(switchTo(i % 2 ? kSoakB : kSoakA, next.name)) << "switch " << i;
        if (i == kSettled) settled = heapInUse();
    }
    std::size_t last = heapInUse();

    // One game layer at a time: the old scene went each time.
    int layers = 0;
    const engine::RefVector<engine::Node>& children = scene->getChildren();
    for (std::size_t i = 0; i < children.size(); ++i)
        if (children[i]->getName() == "soakA" || children[i]->getName() == "soakB") ++layers;
    EXPECT_EQ(layers, 1);
    engine::HeadlessAudioSink* sink = engine::AudioEngine::getInstance().getHeadlessSink();
    ASSERT_NE(sink, nullptr);
    EXPECT_LE(sink->getEvents().size(), sink->getCapacity());
    EXPECT_GT(sink->getDroppedCount(), 0);

    if (!ORVANE_HEAP_IS_MEASURABLE) GTEST_SKIP() << "the sanitizer's allocator keeps freed memory";
    EXPECT_LE(last, settled + kMostGrowth)
        << "heap at switch " << kSettled << ": " << settled << " bytes, at " << kSwitches << ": " << last;
}

}  // namespace
