// The mask scene's frame cost, headless with the software renderer (the laser's cut and the
// capture go through the drawing surfaces, which need it), over a play-through: the type choice with its
// story, the switch to the workbench, the laser cut along the whole outline, the arm carrying each scrap to
// the can, a colour, a pen stroke, a sticker and the finish with its capture. Each frame's CPU time on the GL
// thread is taken on its own (a touch counts in the frame after it); the counters give the median and the
// worst frame in milliseconds, to stay under 4 ms. The switches' frames (behind the loading overlay, the
// scene's build among them) are reported apart, as their worst. Run tools/make-content first (./test does).

#include <benchmark/benchmark.h>

#include "scene_bench.h"

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "engine/base/state_reset.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/testing/harness.h"
#include "game/m_public_ui.h"
#include "game/m_utils.h"
#include "scenes/styling/p008_mask/p008.h"
#include "shell/loading.h"
#include "shell/qv_modal_dialog.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/layout/zx_layer_json_preload.h"
#include "toolkit/nodes/zx_button.h"
#include "toolkit/nodes/zx_scroll_item.h"
#include "toolkit/nodes/zx_scroll_layer.h"
#include "toolkit/testing/fake_host.h"

namespace {

using engine::Vec2;

using scene_bench::cpuMs;

class PlayThrough : public scene_bench::TimedPlay<P008> {
  public:
    using TimedPlay::TimedPlay;

    engine::Node* node(const std::string& name) const { return scene()->getSceneJson()->getSubNode(name); }
    engine::Node* item(const std::string& list, const std::string& name) const {
        ZXScrollLayer* scroll = scene()->getSceneJson()->getSubScrollLayer(list);
        if (!scroll) return nullptr;
        for (ZXScrollItem* entry : scroll->getItems())
            if (entry->getContentNode()->getName() == name) return entry->getContentNode();
        return nullptr;
    }
    bool dialogShown() const {
        for (engine::Node* child : scene()->getChildren())
            if (dynamic_cast<QVModalDialog*>(child)) return true;
        return false;
    }
    engine::Node* button(int tag) const { return scene()->getPublicUI()->getButtonByTag(tag); }

    // The touch is handled between frames: its cost counts in the frame that follows.
    void touch(void (engine::testing::Harness::*event)(int, const Vec2&), const Vec2& point) {
        double start = cpuMs();
        (_harness.*event)(0, point);
        _harness.step();
        times.push_back(cpuMs() - start);
    }
    // Picks the tool up at its centre, drags it through the world points, lets go.
    void drag(engine::Node* tool, const std::vector<Vec2>& points, int framesPerPoint) {
        if (!tool) return;
        touch(&engine::testing::Harness::touchDown, centreOf(tool));
        frames(0.2f);
        Vec2 last = centreOf(tool);
        for (const Vec2& point : points) {
            touch(&engine::testing::Harness::touchMove, point);
            frames(framesPerPoint / 60.0f);
            last = point;
        }
        touch(&engine::testing::Harness::touchUp, last);
        frames(0.5f);
    }
};

// Plays the scene from the type choice to the finish prompt; says where it stopped short.
const char* playMask(PlayThrough& play) {
    std::size_t masks = MUtils::getAllMasks().size();
    Loading::gotoScene(GameNumberMask, nullptr);
    if (!play.waitForScene()) return "the switch did not show the type choice: run tools/make-content";
    // The opening story: its lines are tapped on.
    for (int i = 0; i < 8 && play.dialogShown(); ++i) {
        play.frames(3.0f);
        play.tapAt(Vec2(384, 300), 0.05f);
    }
    play.frames(1.5f);
    play.tap(play.node("mask_type002"), 1.0f);
    if (!play.waitForScene() || P008::s_maskKey != 2) return "the type choice did not open the workbench";
    play.frames(1.5f);

    std::vector<Vec2> outline;
    engine::Node* cut = play.node("outline02");
    for (const Vec2& p : play.scene()->getOutlinePoints())
        outline.push_back(cut->convertToWorldSpace(p));
    play.drag(play.node("laser"), outline, 2);
    play.frames(2.0f);

    if (!play.scene()->isCutDone()) return "the laser did not finish the cut";
    engine::Node* arm = play.node("arm");
    engine::Node* can = play.node("can");
    std::vector<Vec2> scraps;
    for (engine::Node* scrap : play.node("materials002")->getChildren())
        scraps.push_back(play.centreOf(scrap));
    for (const Vec2& scrap : scraps) {
        play.drag(arm, {scrap, scrap + Vec2(1, 1)}, 4);
        play.frames(0.8f);
        play.drag(arm, {play.centreOf(can), play.centreOf(can) + Vec2(1, 1)}, 4);
    }
    play.frames(2.0f);

    if (!play.node("materials002")->getChildren().empty()) return "scraps were left after the arm";
    play.tap(play.item("colorScrollView", "002"), 0.3f);
    play.tap(play.button(509), 1.5f);
    Vec2 middle = play.centreOf(play.node("bcolor"));
    play.drag(play.node("pen"), {middle, middle + Vec2(60, 0), middle + Vec2(60, 40), middle + Vec2(-60, 20)},
              6);
    play.tap(play.button(509), 1.5f);
    play.tap(play.item("decoScrollView", "001"), 1.5f);
    if (play.node("deco_layer")->getChildren().empty()) return "the sticker tap placed nothing";
    play.tap(play.button(507), 1.5f);
    play.frames(1.0f);
    // The finish saved the mask: the play-through reached its end.
    return MUtils::getAllMasks().size() == masks + 1 ? nullptr : "the finish saved no mask";
}

void BM_MaskPlayThroughFrames(benchmark::State& state) {
    std::vector<double> all;
    double switchWorst = 0;
    scene_bench::forEachFreshGame(state, true, [&](engine::testing::Harness& harness) {
        PlayThrough play(harness);
        state.ResumeTiming();
        const char* failed = playMask(play);
        state.PauseTiming();
        all.insert(all.end(), play.times.begin(), play.times.end());
        switchWorst = std::max(switchWorst, play.switchWorst);
        return failed;
    });
    scene_bench::reportFrames(state, all, switchWorst);
}
BENCHMARK(BM_MaskPlayThroughFrames)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
