// The voting show's frame time, headless (frames visit the tree and draw nothing), over a
// play-through: entered through the scene switch, the host's introduction and the tap
// that ends it, five contestants walking in (each dressed in a new rival's look with a
// new partner) and voted on with one to three stars, the fifth walking off. Each frame's
// CPU time on the GL thread is taken on its own (a touch counts in the frame after it);
// the counters give the median and the worst frame in milliseconds, to stay under 4 ms,
// and the worst of the frames that dress a contestant. The switch's frames (behind the
// loading overlay, the scene's build and the skeleton preloading among them) are reported
// apart, as their worst. Run tools/make-content first (./test does).

#include <benchmark/benchmark.h>

#include "scene_bench.h"

#include <algorithm>
#include <vector>

#include "engine/base/state_reset.h"
#include "engine/testing/harness.h"
#include "game/m_utils.h"
#include "scenes/contest/p009_voting/p009.h"
#include "shell/loading.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/layout/zx_layer_json_preload.h"
#include "toolkit/testing/fake_host.h"

namespace {

using scene_bench::cpuMs;

class PlayThrough {
  public:
    explicit PlayThrough(engine::testing::Harness& harness) : _harness(harness) {}

    P009* scene() const { return scene_bench::runningScene<P009>(); }
    bool waitForScene() { return scene_bench::stepSwitch<P009>(_harness, switchWorst); }
    // One frame; a frame in which a contestant got her new look counts apart too.
    void frame() {
        const ModelInfo before = P009::getLastModelInfo();
        double start = cpuMs();
        _harness.step();
        double ms = cpuMs() - start;
        times.push_back(ms);
        if (P009::getLastModelInfo() != before) dressWorst = std::max(dressWorst, ms);
    }
    void frames(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f) && scene(); ++i)
            frame();
    }
    void tap(engine::Node* node, float settle) {
        if (!node) return;
        const engine::Size& size = node->getContentSize();
        _harness.tap(node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
        frame();
        frames(settle);
    }

    std::vector<double> times;
    double switchWorst = 0;
    double dressWorst = 0;

  private:
    engine::testing::Harness& _harness;
};

void BM_VotingShowPlayThroughFrames(benchmark::State& state) {
    std::vector<double> all;
    double switchWorst = 0;
    double dressWorst = 0;
    scene_bench::forEachFreshGame(state, false, [&](engine::testing::Harness& harness) -> const char* {
        PlayThrough play(harness);
        Loading::gotoScene(GameNumberVoting, nullptr);
        if (!play.waitForScene()) return "the switch did not show the voting show: run tools/make-content";
        state.ResumeTiming();
        // The host speaks, then a tap lets the first contestant in.
        play.frames(3.5f);
        play.tap(play.scene()->getHost(), 1.0f);
        for (int n = 1; n <= P009::kContestants && play.scene(); ++n) {
            int stars = 1 + (n - 1) % P009::kStarCount;
            // The last one walks off 0.5 s after the next call; the switch then starts.
            float settle = n < P009::kContestants ? 0.2f * stars + 1.6f : 0.2f * stars + 1.0f;
            play.tap(play.scene()->getVoteButton(stars), settle);
        }
        state.PauseTiming();
        all.insert(all.end(), play.times.begin(), play.times.end());
        switchWorst = std::max(switchWorst, play.switchWorst);
        dressWorst = std::max(dressWorst, play.dressWorst);
        return nullptr;
    });
    scene_bench::reportFrames(state, all, switchWorst);
    if (!all.empty()) state.counters["dress_worst_ms"] = dressWorst;
}
BENCHMARK(BM_VotingShowPlayThroughFrames)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
