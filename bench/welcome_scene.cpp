// The welcome scene's frame: the game launched headless on a fake host, the splash over,
// the title played and the play button popped in, wobbling under its glow particles. One
// step is one frame of the whole game: actions, schedules, particles, skeleton and the
// draw into the headless GL context (or the visit alone, with drawing off).

#include <benchmark/benchmark.h>

#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/testing/harness.h"
#include "scenes/contest/p001_welcome/p001_welcome.h"
#include "shell/app_delegate.h"
#include "toolkit/layout/zx_layer_json_preload.h"
#include "toolkit/nodes/zx_button.h"
#include "toolkit/testing/fake_host.h"

namespace {

P001* runningWelcome(engine::testing::Harness& harness) {
    engine::Scene* scene = harness.director()->getRunningScene();
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren())
        if (auto* welcome = dynamic_cast<P001*>(child)) return welcome;
    return nullptr;
}

void welcomeFrame(benchmark::State& state, bool drawn) {
    engine::setLogSink([](engine::LogPriority, const std::string&, const std::string&) {});
    engine::testing::Harness::Options options;
    options.rendering = drawn;
    engine::testing::Harness harness(options);
    auto host = toolkit::testing::FakeHost::install();
    harness.addBackgroundWait(ZXLayerJsonPreload::waitForWorkers);
    AppDelegate app;
    P001* welcome = nullptr;
    if (harness.launch(app) && harness.stepUntil([&] { return (welcome = runningWelcome(harness)); }, 60 * 4))
        harness.stepUntil([&] { return welcome->getPlayButton()->isEnabled(); }, 60 * 2);
    if (!welcome || !welcome->getPlayButton()->isEnabled()) {
        state.SkipWithError("the welcome scene did not come up");
        return;
    }
    const auto framesBefore = harness.director()->getTotalFrames();
    for (auto _ : state)
        harness.step();
    // Every step ran a frame: a loop that stopped would time nothing.
    state.counters["frames run"] = static_cast<double>(harness.director()->getTotalFrames() - framesBefore) /
                                   static_cast<double>(state.iterations());
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_WelcomeSceneFrameDrawn(benchmark::State& state) {
    welcomeFrame(state, true);
}
void BM_WelcomeSceneFrameNotDrawn(benchmark::State& state) {
    welcomeFrame(state, false);
}

BENCHMARK(BM_WelcomeSceneFrameDrawn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WelcomeSceneFrameNotDrawn)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
