// The mystery house's frame time, headless (frames visit the tree and draw nothing), over a
// play-through: entered through the scene switch, each area's list opened (the first
// showing slides back from its end), a prop bought in each, one refused, each list closed.
// Every frame is timed on its own; the counters give the median and the worst frame in
// milliseconds, to stay under 4 ms of CPU. The switch's frames (behind the loading
// overlay, the scene's build among them) are reported apart, as their worst. Run
// tools/make-content first (./test does).

#include <benchmark/benchmark.h>

#include "scene_bench.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "engine/base/state_reset.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/testing/harness.h"
#include "game/m_utils.h"
#include "scenes/contest/p012_mystery_house/p012.h"
#include "shell/loading.h"
#include "shell/qv_modal_dialog.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/layout/zx_layer_json_preload.h"
#include "toolkit/nodes/zx_scroll_item.h"
#include "toolkit/nodes/zx_scroll_layer.h"
#include "toolkit/testing/fake_host.h"

namespace {

class PlayThrough {
  public:
    explicit PlayThrough(engine::testing::Harness& harness) : _harness(harness) {}

    P012* scene() const { return scene_bench::runningScene<P012>(); }
    ZXLayerJson* store() const {
        QVModalDialog* dialog = scene()->getStoreDialog();
        return dialog ? dynamic_cast<ZXLayerJson*>(dialog->getContentNode()) : nullptr;
    }
    void frames(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) {
            auto start = std::chrono::steady_clock::now();
            _harness.step();
            times.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }
    void tap(engine::Node* node, float settle) {
        if (!node) return;
        const engine::Size& size = node->getContentSize();
        // The touch is handled between frames: its cost counts in the frame that follows.
        auto start = std::chrono::steady_clock::now();
        _harness.tap(node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
        _harness.step();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        frames(settle);
    }
    // The first item's buy button (the list rests at its first page).
    void tapFirstExchange(float settle) {
        ZXLayerJson* layout = store();
        ZXScrollLayer* list = layout ? layout->getSubScrollLayer("scroll") : nullptr;
        ZXScrollItem* item = list ? list->getItem(0) : nullptr;
        auto* content = item ? dynamic_cast<ZXLayerJson*>(item->getContentNode()) : nullptr;
        if (content) tap(content->getSubNode("exchange"), settle);
    }
    // Closes the newest dialog other than the list (the item prompt, the not-enough prompt).
    void closeTopDialog() {
        engine::Node* close = nullptr;
        for (engine::Node* child : scene()->getChildren()) {
            auto* dialog = dynamic_cast<QVModalDialog*>(child);
            auto* layout = dialog ? dynamic_cast<ZXLayerJson*>(dialog->getContentNode()) : nullptr;
            if (layout && dialog != scene()->getStoreDialog() && layout->hasSubNode("no"))
                close = layout->getSubNode("no");
        }
        tap(close, 1.0f);
    }
    void closeStore() {
        if (ZXLayerJson* layout = store()) tap(layout->getSubNode("close"), 1.0f);
    }

    std::vector<double> times;

  private:
    engine::testing::Harness& _harness;
};

void BM_MysteryHousePlayThroughFrames(benchmark::State& state) {
    std::vector<double> all;
    double switchWorst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine::testing::Harness::Options options;
        options.rendering = false;
        {
            engine::testing::Harness harness(options);
            auto host = toolkit::testing::FakeHost::install();
            harness.addBackgroundWait(ZXLayerJsonPreload::waitForWorkers);
            harness.runEmptyScene();
            ZXUtils::start();
            MUtils::initAllData();
            for (int kind = 1; kind <= 3; ++kind)
                MUtils::refreshUnlockItemNum(kind, 60);
            PlayThrough play(harness);
            Loading::gotoScene(GameNumberMysteryHouse, nullptr);
            // The switch's frames, the one that builds the scene among them, on their own.
            for (int i = 0; i < 1200 && !(play.scene() && !Loading::getRunningOverlay()); ++i) {
                harness.waitForBackgroundWork();
                auto start = std::chrono::steady_clock::now();
                harness.step();
                double ms =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                        .count();
                switchWorst = std::max(switchWorst, ms);
            }
            if (!play.scene()) {
                state.SkipWithError("the switch did not show the mystery house: run tools/make-content");
                return;
            }
            state.ResumeTiming();
            play.frames(1.0f);
            for (const char* area : {"cane", "ground", "special"}) {
                play.tap(play.scene()->getSceneJson()->getSubNode(std::string(area) + "_area"), 2.0f);
                play.tapFirstExchange(1.0f);
                play.closeTopDialog();
                play.closeStore();
            }
            // Twice more in the special area: the balances run out, and the second is refused.
            play.tap(play.scene()->getSceneJson()->getSubNode("special_area"), 1.0f);
            play.tapFirstExchange(0.5f);
            play.closeTopDialog();
            play.closeStore();
            play.frames(1.0f);
            state.PauseTiming();
            all.insert(all.end(), play.times.begin(), play.times.end());
        }
        engine::resetProcessState();
        state.ResumeTiming();
    }
    scene_bench::reportFrames(state, all, switchWorst);
}
BENCHMARK(BM_MysteryHousePlayThroughFrames)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
