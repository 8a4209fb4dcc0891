// The training scene's frame time headless: one run from the countdown to the end of the
// track (or the last life), drawn every frame, with the heroine still in the middle. The
// mark to stay under is 4 ms of CPU a frame; the counters give the median and the worst
// frame's CPU time over the run (the first frames load the pictures).

#include <benchmark/benchmark.h>

#include "scene_bench.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "engine/scene/scene.h"
#include "engine/testing/harness.h"
#include "scenes/contest/p005_train/p005_train.h"
#include "shell/p_loader.h"
#include "toolkit/bridge/zx_utils.h"

namespace {

// The software GL driver's own raster threads (a GPU's work on a device) are not counted.
using scene_bench::cpuMs;

void BM_TrainingRunFrames(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        engine::testing::Harness harness;
        engine::Scene* scene = harness.runEmptyScene();
        ZXUtils::start();
        srand48(3);
        PLoader* loader = PLoader::getLoader(GameNumberTrain);
        auto* train = loader ? static_cast<P005*>(loader->getCreateSceneSelector()(nullptr)) : nullptr;
        if (!train) {
            state.SkipWithError("no training scene: run tools/make-content");
            return;
        }
        scene->addChild(train);
        train->startGame2();
        std::vector<double> frames;
        frames.reserve(8000);
        state.ResumeTiming();
        for (int i = 0; i < 8000 && !train->isGameFinished(); ++i) {
            double start = cpuMs();
            harness.step();
            frames.push_back(cpuMs() - start);
        }
        state.PauseTiming();
        std::sort(frames.begin(), frames.end());
        state.counters["frames"] = static_cast<double>(frames.size());
        state.counters["median_ms"] = frames.empty() ? 0 : frames[frames.size() / 2];
        state.counters["worst_ms"] = frames.empty() ? 0 : frames.back();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TrainingRunFrames)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
