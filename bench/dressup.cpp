// The dress-up scene's frame cost, headless (frames visit the tree and draw nothing), over
// a play-through: entered through the scene switch, both menu levels opened, lists shown
// (the long ones scroll back from their end), clothes, a tiara and a prop put on and taken
// off. Each frame's CPU time on the GL thread is taken on its own (a tap counts in the
// frame after it); the counters give the median and the worst frame in milliseconds, to
// stay under 4 ms. The switch's frames (behind the loading overlay, the scene's build
// among them) are reported apart, as their worst. Run tools/make-content first (./test
// does).

#include <benchmark/benchmark.h>

#include "scene_bench.h"

#include <algorithm>
#include <ctime>
#include <vector>

#include "engine/base/state_reset.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/testing/harness.h"
#include "game/m_utils.h"
#include "scenes/styling/p006_dressup/p006.h"
#include "shell/loading.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/layout/zx_layer_json_preload.h"
#include "toolkit/nodes/zx_scroll_layer.h"
#include "toolkit/testing/fake_host.h"

namespace {

using scene_bench::cpuMs;

class PlayThrough : public scene_bench::TimedPlay<P006> {
  public:
    using TimedPlay::TimedPlay;

    void tapNamed(const char* name, float settle) { tap(scene()->getSceneJson()->getSubNode(name), settle); }
    void tapItem(const std::string& key, int index) {
        ZXScrollLayer* list = scene()->getScroll(key);
        if (ZXScrollItem* item = list ? list->getItem(index) : nullptr) tap(item->getContentNode(), 0.4f);
    }
};

void BM_DressUpPlayThroughFrames(benchmark::State& state) {
    std::vector<double> all;
    double switchWorst = 0;
    scene_bench::forEachFreshGame(state, false, [&](engine::testing::Harness& harness) -> const char* {
        // Owned, so that its tap puts it on rather than offering the mystery house.
        MUtils::setOtherItemUnlocked("prop:001", true);
        PlayThrough play(harness);
        Loading::gotoScene(GameNumberDressUp, nullptr);
        // The switch's frames, the one that builds the scene among them, on their own.
        if (!scene_bench::stepSwitch<P006>(harness, switchWorst))
            return "the switch did not show the dress-up scene: run tools/make-content";
        state.ResumeTiming();
        play.frames(1.0f);
        play.tapNamed("dressup", 1.5f);
        for (const char* key : {"hair", "dress", "waist", "pants", "shoe", "cloak"}) {
            play.tapNamed(key, 1.5f);
            play.tapItem(key, 1);
            play.tapItem(key, 2);
        }
        play.tapNamed("back01", 0.5f);
        play.tapNamed("jewelry", 1.5f);
        for (const char* key : {"tiara", "earings", "necklace", "prop"}) {
            play.tapNamed(key, 1.5f);
            play.tapItem(key, 0);
            play.tapItem(key, 0);
        }
        play.frames(1.0f);
        state.PauseTiming();
        all.insert(all.end(), play.times.begin(), play.times.end());
        return nullptr;
    });
    scene_bench::reportFrames(state, all, switchWorst);
}
BENCHMARK(BM_DressUpPlayThroughFrames)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
