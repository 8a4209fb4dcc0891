// The photo studio's frame time headless over a play-through: entered through the scene
// switch, the story skipped, then frames with the live preview running while the heroine
// is dragged, menus open, backgrounds, a partner and effects are chosen and a photo is
// taken. Reports the median and the worst frame in CPU time of the game's thread; the mark
// is 4 ms of CPU per frame.
// Run tools/make-content first (./test does).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/testing/harness.h"
#include "shell/loading.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/testing/fake_host.h"

namespace {

engine::Node* findByName(engine::Node* node, const std::string& name) {
    if (!node) return nullptr;
    if (node->getName() == name && node->isVisible()) return node;
    for (engine::Node* child : node->getChildren())
        if (engine::Node* found = findByName(child, name)) return found;
    return nullptr;
}

engine::Vec2 centre(engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

// CPU time of this thread (the GL thread of the game), in milliseconds.
double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

void BM_StudioPlayThroughFrame(benchmark::State& state) {
    auto host = toolkit::testing::FakeHost::install();
    engine::testing::Harness harness;
    harness.runEmptyScene();
    Loading::gotoScene(GameNumberStudio, nullptr);
    // Every name the script taps is looked up from the running scene down.
    engine::Node* studio = engine::Director::getInstance()->getRunningScene();
    if (!harness.stepUntil([&] { return findByName(studio, "skip") != nullptr; }, 1800)) {
        state.SkipWithError("the studio did not start: run tools/make-content");
        return;
    }
    harness.stepFrames(150);
    harness.tap(centre(findByName(studio, "skip")));
    harness.stepFrames(60);

    // One touch script, looped: menus, items, a drag of her, a photo.
    std::vector<std::function<void()>> script;
    auto tapName = [&](const char* name) {
        return [&harness, studio, name] {
            if (engine::Node* node = findByName(studio, name)) harness.tap(centre(node));
        };
    };
    for (const char* name : {"bgButton", "bg004", "bg002", "partnerButton", "partner001", "effectsButton",
                             "effects001", "bgButton", "partnerButton", "effectsButton"})
        script.push_back(tapName(name));
    script.push_back([&harness, studio] {
        engine::Node* figure = findByName(studio, "modelRect");
        if (!figure) return;
        engine::Vec2 start = centre(figure);
        harness.touchDown(0, start);
        harness.step();
        for (int i = 1; i <= 20; ++i) {
            harness.touchMove(0, start + engine::Vec2(i * 10.0f, i * 3.0f));
            harness.step();
        }
        harness.touchUp(0, start + engine::Vec2(200, 60));
    });

    std::vector<double> frames;
    std::size_t next = 0;
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % 30 == 0) {
            script[next]();
            next = (next + 1) % script.size();
        }
        double begin = threadCpuMs();
        harness.step();
        frames.push_back(threadCpuMs() - begin);
    }
    std::sort(frames.begin(), frames.end());
    state.counters["median_ms"] = frames[frames.size() / 2];
    state.counters["worst_ms"] = frames.back();
    state.counters["mark_ms"] = 4;
}
BENCHMARK(BM_StudioPlayThroughFrame)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace

BENCHMARK_MAIN();
