#pragma once
// Shared by the scene benchmarks: the GL thread's CPU clock, the running game scene, a
// fresh game per iteration, the timed scene switch and the frame-time counters.

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <vector>

#include "engine/base/state_reset.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/testing/harness.h"
#include "game/m_utils.h"
#include "shell/loading.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json_preload.h"
#include "toolkit/testing/fake_host.h"

namespace scene_bench {

// The GL thread's own CPU time: what a frame costs, whatever else the machine runs.
inline double cpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// The game scene of type T in the running engine scene; null while none is there.
template <class T>
T* runningScene() {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (!running) return nullptr;
    for (engine::Node* child : running->getChildren())
        if (auto* found = dynamic_cast<T*>(child)) return found;
    return nullptr;
}

// Steps the running scene switch until the scene of type T runs with no overlay left (at
// most 1,200 frames), keeping the worst frame's CPU time: the frame that builds the scene
// is among them. False when the scene never came.
template <class T>
bool stepSwitch(engine::testing::Harness& harness, double& switchWorst) {
    for (int i = 0; i < 1200; ++i) {
        if (runningScene<T>() && !Loading::getRunningOverlay()) return true;
        harness.waitForBackgroundWork();
        double start = cpuMs();
        harness.step();
        switchWorst = std::max(switchWorst, cpuMs() - start);
    }
    return false;
}

// A play-through's driver: each frame's CPU time goes to `times`, the switch's frames to
// `switchWorst`. A touch is handled between frames: its cost counts in the frame after it.
template <class T>
class TimedPlay {
  public:
    explicit TimedPlay(engine::testing::Harness& harness) : _harness(harness) {}

    T* scene() const { return runningScene<T>(); }
    bool waitForScene() { return stepSwitch<T>(_harness, switchWorst); }
    void frames(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) {
            double start = cpuMs();
            _harness.step();
            times.push_back(cpuMs() - start);
        }
    }
    static engine::Vec2 centreOf(engine::Node* node) {
        const engine::Size& size = node->getContentSize();
        return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    }
    void tapAt(const engine::Vec2& point, float settle) {
        double start = cpuMs();
        _harness.tap(point);
        _harness.step();
        times.push_back(cpuMs() - start);
        frames(settle);
    }
    void tap(engine::Node* node, float settle) {
        if (node) tapAt(centreOf(node), settle);
    }

    std::vector<double> times;
    double switchWorst = 0;

  protected:
    engine::testing::Harness& _harness;
};

// Each iteration on a fresh game: a new harness (drawing or not) with the fake host, the
// layout preloader waited for, the saved game loaded, and the process state reset after.
// `play` (harness) runs with the timer paused, resumes it around what it measures, and
// returns an error text or null; an error skips the benchmark.
template <class Play>
void forEachFreshGame(benchmark::State& state, bool rendering, Play play) {
    for (auto _ : state) {
        state.PauseTiming();
        engine::testing::Harness::Options options;
        options.rendering = rendering;
        const char* failed = nullptr;
        {
            engine::testing::Harness harness(options);
            auto host = toolkit::testing::FakeHost::install();
            harness.addBackgroundWait(ZXLayerJsonPreload::waitForWorkers);
            harness.runEmptyScene();
            ZXUtils::start();
            MUtils::initAllData();
            failed = play(harness);
        }
        engine::resetProcessState();
        if (failed) {
            state.SkipWithError(failed);
            return;
        }
        state.ResumeTiming();
    }
}

// The counters the scene benchmarks are judged by: frames, median and worst frame, and the
// worst frame of the switch that brought the scene in.
inline void reportFrames(benchmark::State& state, std::vector<double> frames, double switchWorst) {
    if (frames.empty()) return;
    std::sort(frames.begin(), frames.end());
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["median_ms"] = frames[frames.size() / 2];
    state.counters["worst_ms"] = frames.back();
    state.counters["switch_worst_ms"] = switchWorst;
}

}  // namespace scene_bench
