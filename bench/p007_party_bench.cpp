// The party's frame cost, headless (frames visit the tree and draw nothing), over a
// play-through: entered through the scene switch, the hall sliding to its first page, each
// partner chosen in turn (the hall scrolled to him) and put back, one talk left to run
// through its steps on its own and one skipped to the ways on. Each frame's CPU time on
// the GL thread is taken on its own (a tap counts in the frame after it); the counters give
// the median and the worst frame in milliseconds, to stay under 4 ms. The switch's frames
// (behind the loading overlay, the scene's build among them) are reported apart, as their
// worst. Run tools/make-content first (./test does).

#include <benchmark/benchmark.h>

#include "scene_bench.h"

#include <algorithm>
#include <vector>

#include "engine/base/state_reset.h"
#include "engine/scene/director.h"
#include "engine/testing/harness.h"
#include "game/m_utils.h"
#include "scenes/contest/p007_party/p007_party.h"
#include "shell/loading.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json_preload.h"
#include "toolkit/nodes/zx_layer.h"
#include "toolkit/nodes/zx_scroll_layer.h"
#include "toolkit/testing/fake_host.h"

namespace {

using scene_bench::cpuMs;

class PlayThrough : public scene_bench::TimedPlay<P007> {
  public:
    using TimedPlay::TimedPlay;

    // Scrolls the hall as a drag would, so that the partner stands on the screen, and taps him.
    void tapPartner(int number, float settle) {
        ZXScrollLayer* scroll = scene()->getHallScroll();
        ZXLayer* partner = scene()->getPartner(number);
        if (!scroll || !partner) return;
        const engine::Size& size = partner->getContentSize();
        float x = partner->convertToWorldSpace(engine::Vec2(size.width / 2, 0)).x;
        float offset = engine::Director::getInstance()->getWinSize().width / 2 - x;
        scroll->setPositionX(
            std::clamp(scroll->getPositionX() + offset, scroll->getMinPosition(), scroll->getMaxPosition()));
        tap(partner, settle);
    }
    // Below the first partner's feet: the hall, clear of every button.
    void tapHall(float settle) {
        ZXLayer* first = scene()->getPartner(1);
        if (!first) return;
        engine::Vec2 feet = first->convertToWorldSpace(engine::Vec2(first->getContentSize().width / 2, 0));
        tapAt(feet - engine::Vec2(0, 80), settle);
    }
};

void BM_PartyPlayThroughFrames(benchmark::State& state) {
    std::vector<double> all;
    double switchWorst = 0;
    scene_bench::forEachFreshGame(state, false, [&](engine::testing::Harness& harness) -> const char* {
        MUtils::s_levelEx = 1400;  // level 4: every partner opens
        MUtils::s_stars = 10;
        PlayThrough play(harness);
        Loading::gotoScene(GameNumberParty, nullptr);
        // The switch's frames, the one that builds the scene among them, on their own.
        if (!scene_bench::stepSwitch<P007>(harness, switchWorst))
            return "the switch did not show the party: run tools/make-content";
        state.ResumeTiming();
        play.frames(2.0f);
        for (int number = 1; number <= P007::kPartnerCount; ++number) {
            play.tapPartner(number, 0.8f);
            play.tap(play.scene()->getDialog(), 0.3f);
            play.tapHall(0.5f);
        }
        play.tapPartner(2, 7.0f);
        play.tapHall(0.5f);
        play.tapPartner(3, 0.8f);
        play.tap(play.scene()->getDialog(), 0.3f);
        play.tap(play.scene()->getDialog(), 1.0f);
        state.PauseTiming();
        all.insert(all.end(), play.times.begin(), play.times.end());
        return nullptr;
    });
    scene_bench::reportFrames(state, all, switchWorst);
}
BENCHMARK(BM_PartyPlayThroughFrames)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
