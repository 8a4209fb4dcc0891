// The match's frame cost, headless with the software renderer, over a play-through: the
// switch into the match, the announcement, the five rounds with their icons, counting
// scores and rising bars, the result with the winner's banner, the account panel sliding
// in, the tap that takes the reward, and (after a loss) the host's tip and the tap that
// leaves for the map. Each frame's CPU time on the GL thread is taken on its own (a touch
// counts in the frame after it); the counters give the median and the worst frame in
// milliseconds, to stay under 4 ms. The switch's frames (behind the loading overlay, the
// scene's build among them) are reported apart, as their worst. Run tools/make-content
// first (./test does).

#include <benchmark/benchmark.h>

#include "scene_bench.h"

#include <algorithm>
#include <vector>

#include "engine/base/state_reset.h"
#include "engine/testing/harness.h"
#include "game/m_utils.h"
#include "scenes/contest/p010_match/p010.h"
#include "shell/loading.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/layout/zx_layer_json_preload.h"
#include "toolkit/testing/fake_host.h"

namespace {

using engine::Vec2;
using scene_bench::cpuMs;

using PlayThrough = scene_bench::TimedPlay<P010>;

// Plays the match to the map; says where it stopped short.
const char* playMatch(PlayThrough& play) {
    Loading::gotoScene(GameNumberMatch, nullptr);
    if (!play.waitForScene()) return "the switch did not show the match: run tools/make-content";
    P010* match = play.scene();
    // The announcement, six ticks 0.8 s apart, the panel's arrival and its touch layer.
    play.frames(11);
    if (match->getRound() != 6 || !match->getAccount()) return "the rounds did not reach the account";
    bool won = match->isWinner();
    play.tapAt(Vec2(384, 150), 1.5f);
    if (match->getAccount()) return "the tap did not take the reward";
    if (!won) {
        play.frames(1.5f);
        play.tapAt(Vec2(384, 150), 0.1f);
    }
    return Loading::getRunningOverlay() && Loading::getRunningOverlay()->getNextSceneNumber() == GameNumberMap
               ? nullptr
               : "the match did not leave for the map";
}

void BM_MatchPlayThroughFrames(benchmark::State& state) {
    std::vector<double> all;
    double switchWorst = 0;
    scene_bench::forEachFreshGame(state, true, [&](engine::testing::Harness& harness) {
        PlayThrough play(harness);
        state.ResumeTiming();
        const char* failed = playMatch(play);
        state.PauseTiming();
        all.insert(all.end(), play.times.begin(), play.times.end());
        switchWorst = std::max(switchWorst, play.switchWorst);
        return failed;
    });
    scene_bench::reportFrames(state, all, switchWorst);
}
BENCHMARK(BM_MatchPlayThroughFrames)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
