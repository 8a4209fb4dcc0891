// The map hub's frame time headless over a play-through: entered through the scene
// switch, the chain's letter shown and closed, the town panned to the party and the
// mystery house, the ranking, the phone feed and the album opened and closed. Reports
// the median and the worst frame (GL finished); the mark is 4 ms of CPU per frame. Run tools/make-content
// first (./test does).

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "engine/base/state_reset.h"
#include "engine/platform/settings_store.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/testing/harness.h"
#include "game/m_utils.h"
#include "scenes/contest/p015_map/p015_map.h"
#include "shell/loading.h"
#include "shell/qv_modal_dialog.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json_preload.h"
#include "toolkit/testing/fake_host.h"

namespace {

P015* runningMap() {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (!running) return nullptr;
    for (engine::Node* child : running->getChildren())
        if (auto* map = dynamic_cast<P015*>(child)) return map;
    return nullptr;
}

void BM_MapPlayThroughFrames(benchmark::State& state) {
    std::vector<double> frames;
    for (auto _ : state) {
        state.PauseTiming();
        auto host = toolkit::testing::FakeHost::install();
        engine::testing::Harness::Options options;
        options.rendering = state.range(0) != 0;
        engine::testing::Harness harness(options);
        harness.runEmptyScene();
        harness.addBackgroundWait(ZXLayerJsonPreload::waitForWorkers);
        ZXUtils::start();
        engine::SettingsStore::getInstance().setBoolForKey(P015::kStoryKey, false);
        MUtils::initAllData();
        MUtils::s_stars = 7;
        Loading::gotoScene(GameNumberMap, nullptr);
        harness.stepUntil([] { return runningMap() && !Loading::getRunningOverlay(); }, 1200);
        P015* map = runningMap();
        if (!map) {
            state.SkipWithError("the map did not come up: run tools/make-content");
            return;
        }
        state.ResumeTiming();

        auto timed = [&](int count) {
            for (int i = 0; i < count; ++i) {
                auto start = std::chrono::steady_clock::now();
                harness.step();
                glFinish();
                frames.push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                        .count());
            }
        };
        timed(60);
        if (QVModalDialog* letter = map->getLetterDialog()) letter->close();
        timed(60);
        map->moveScrollToRoom("room007", nullptr);
        timed(60);
        map->moveScrollToRoom("room012", nullptr);
        timed(60);
        map->showRankList();
        timed(60);
        if (QVModalDialog* rank = map->getRankDialog()) rank->close();
        timed(60);
        map->showBlog();
        timed(60);
        if (QVModalDialog* blog = map->getBlogDialog()) blog->close();
        timed(60);
        map->showAchievement(false);
        timed(90);
        if (QVModalDialog* album = map->getAlbumDialog()) album->close();
        timed(60);

        state.PauseTiming();
        engine::resetProcessState();
        state.ResumeTiming();
    }
    if (frames.empty()) return;
    std::sort(frames.begin(), frames.end());
    state.counters["median_ms"] = frames[frames.size() / 2];
    state.counters["worst_ms"] = frames.back();
    state.counters["frames"] = static_cast<double>(frames.size());
}
// 0: the scene's own work (update and visit, nothing drawn); 1: drawn by the software GL
// driver as well, which a device's GPU does instead.
BENCHMARK(BM_MapPlayThroughFrames)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
