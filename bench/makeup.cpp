// The makeup scene's frame cost, headless (frames visit the tree and draw nothing), over
// a play-through: entered through the scene switch (the menu's first-run hint), a brush
// held and stroked over the face on each painting page, the cotton on the eye page, the
// skin, eye and hair lists opened and a choice made in each. Each frame's CPU time on the GL thread is taken
// on its own (a tap counts in the frame after it); the counters give the median and the worst frame in
// milliseconds, to stay under 4 ms. The switch's frames (behind the loading overlay, the scene's build among
// them) are reported apart, as their worst. Run tools/make-content first (./test does).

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
#include "scenes/styling/p004_makeup/p004.h"
#include "shell/loading.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/layout/zx_layer_json_preload.h"
#include "toolkit/nodes/zx_scroll_layer.h"
#include "toolkit/nodes/zx_sprite.h"
#include "toolkit/testing/fake_host.h"

namespace {

using scene_bench::cpuMs;

class PlayThrough : public scene_bench::TimedPlay<P004> {
  public:
    using TimedPlay::TimedPlay;

    // The touch is handled between frames: its cost counts in the frame that follows.
    void touch(void (engine::testing::Harness::*event)(int, const engine::Vec2&), const engine::Vec2& point) {
        double start = cpuMs();
        (_harness.*event)(0, point);
        _harness.step();
        times.push_back(cpuMs() - start);
    }
    void page(int index) {
        scene()->getPageScroll()->showPage(index);
        frames(0.6f);
    }
    // Held past the grab delay, stroked across the face and let go.
    void stroke(int page, const char* tool) {
        engine::Node* node = scene()->getPageSprite(scene()->getPage(page), tool);
        engine::Node* face = static_cast<ZXLayerJson*>(scene()->getGirlLayout())->getSubNode("facial");
        if (!node || !face) return;
        touch(&engine::testing::Harness::touchDown, centreOf(node));
        frames(0.3f);
        engine::Vec2 centre = centreOf(face);
        for (int i = -10; i <= 10; ++i) {
            touch(&engine::testing::Harness::touchMove, centre + engine::Vec2(i * 12.0f, (i % 3) * 10.0f));
            frames(0.03f);
        }
        touch(&engine::testing::Harness::touchUp, centre);
        frames(0.5f);
    }
    void tapThumb(const char* list, int index) {
        ZXScrollLayer* scroll = scene()->getSceneJson()->getSubScrollLayer(list);
        if (ZXScrollItem* item = scroll ? scroll->getItem(index) : nullptr) tap(item->getContentNode(), 0.4f);
    }
};

void BM_MakeupPlayThroughFrames(benchmark::State& state) {
    std::vector<double> all;
    double switchWorst = 0;
    scene_bench::forEachFreshGame(state, false, [&](engine::testing::Harness& harness) -> const char* {
        PlayThrough play(harness);
        Loading::gotoScene(GameNumberMakeup, nullptr);
        // The switch's frames, the one that builds the scene among them, on their own.
        if (!scene_bench::stepSwitch<P004>(harness, switchWorst))
            return "the switch did not show the makeup scene: run tools/make-content";
        state.ResumeTiming();
        play.frames(2.0f);
        play.stroke(0, "powderBrush");
        play.tap(play.scene()->getPageSprite(play.scene()->getPage(0), "sponge"), 0.6f);
        play.tapThumb("skinScroll008", 1);
        const char* brushes[] = {"",         "eyeBrowBrush", "eyeLinerBrush", "brush_01",  "brush_02",
                                 "brush_03", "lipMatte_02",  "lipBlink_03",   "pasteBrush"};
        for (int page = 1; page < 9; ++page) {
            play.page(page);
            play.stroke(page, brushes[page]);
            if (page == 2) play.stroke(page, "cotton");
        }
        play.tap(play.scene()->getPageSprite(play.scene()->getPage(8), "comb"), 0.6f);
        play.tapThumb("hairScroll006", 2);
        play.page(1);
        play.tap(play.scene()->getPageSprite(play.scene()->getPage(1), "eyeBox"), 0.6f);
        play.tapThumb("eyeScroll001", 2);
        play.frames(1.0f);
        state.PauseTiming();
        all.insert(all.end(), play.times.begin(), play.times.end());
        return nullptr;
    });
    scene_bench::reportFrames(state, all, switchWorst);
}
BENCHMARK(BM_MakeupPlayThroughFrames)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
