// The stage design's frame cost, headless with the software renderer, over a play-through:
// the switch in, the host's line and his dismissal, the panel sliding in, every tab opened
// and one item of each picked (the stage's sprites re-imaged, their particle layers
// swapped, the bursts and the selection sparkles running, the show music changed), then
// the finish. Each frame's CPU time on the GL thread is taken on its own (a touch counts in
// the frame after it); the counters give the median and the worst frame in milliseconds,
// to stay under 4 ms. The switch's frames (behind the loading overlay, the scene's build
// among them) are reported apart, as their worst. Run tools/make-content first (./test does).

#include <benchmark/benchmark.h>

#include "scene_bench.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/state_reset.h"
#include "engine/testing/harness.h"
#include "game/m_public_ui.h"
#include "game/m_utils.h"
#include "scenes/contest/p011_stage/p011_stage.h"
#include "shell/loading.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/layout/zx_layer_json_preload.h"
#include "toolkit/nodes/zx_button.h"
#include "toolkit/nodes/zx_sprite.h"
#include "toolkit/testing/fake_host.h"

namespace {

using engine::Vec2;

using scene_bench::cpuMs;

class PlayThrough : public scene_bench::TimedPlay<P011> {
  public:
    using TimedPlay::TimedPlay;

    engine::Node* node(const std::string& name) const { return scene()->getSceneJson()->getSubNode(name); }
    engine::Node* button(int tag) const { return scene()->getPublicUI()->getButtonByTag(tag); }
};

// Plays the scene from the host to the finish; says where it stopped short.
const char* playStage(PlayThrough& play) {
    Loading::gotoScene(GameNumberStage, nullptr);
    if (!play.waitForScene()) return "the switch did not show the stage design: run tools/make-content";
    play.frames(5.0f);
    if (play.scene()->getHost()->getTag() != P011::kHostWaiting) return "the host's voice did not end";
    play.tapAt(Vec2(384, 1200), 0.6f);
    if (!play.scene()->getPanel()->isEnabled()) return "the panel did not come in";
    for (const char* tab : P011::kTabs) {
        play.tap(play.node(std::string(tab) + "for"), 0.3f);
        play.tap(play.node(std::string(tab) + "003"), 1.0f);
    }
    const StageInfo& stage = MUtils::getStageInfo();
    if (stage.floor != "03" || stage.gate != "03" || stage.wall != "03" || stage.light != "03" ||
        stage.music != "BGM:bgm_show03")
        return "the picks did not reach the stored stage";
    play.tap(play.button(MPublicUI::UITagFinish), 0.1f);
    return Loading::getRunningOverlay() ? nullptr : "the finish did not leave for the voting show";
}

void BM_StagePlayThroughFrames(benchmark::State& state) {
    std::vector<double> all;
    double switchWorst = 0;
    scene_bench::forEachFreshGame(state, true, [&](engine::testing::Harness& harness) {
        PlayThrough play(harness);
        state.ResumeTiming();
        const char* failed = playStage(play);
        state.PauseTiming();
        all.insert(all.end(), play.times.begin(), play.times.end());
        switchWorst = std::max(switchWorst, play.switchWorst);
        return failed;
    });
    scene_bench::reportFrames(state, all, switchWorst);
}
BENCHMARK(BM_StagePlayThroughFrames)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
