// Labels: building a 40-character TrueType label with an outline and drawing it
// (glyphs already in the shared atlas after the first round, as in a running game),
// laying out text again on a label, and drawing many labels every frame. The drawing
// benchmarks count in wall time: GL work runs off this thread's CPU clock.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/scene/scene.h"
#include "engine/testing/harness.h"
#include "engine/text/label.h"
#include "engine/text/system_font.h"

namespace {

using engine::Label;

const std::string kForty = "The prom contest starts: dress up now 42";  // 40 characters

engine::testing::Harness::Options frame() {
    engine::testing::Harness::Options options;
    options.frameSize = engine::Size(768, 1024);
    options.designSize = engine::Size(768, 1024);
    return options;
}

Label* outlined(const std::string& text) {
    Label* label = Label::createWithTTF(engine::TTFConfig(engine::systemFontPath(), 32, 2), text);
    label->setTextColor(engine::Color4B(255, 255, 255, 255));
    label->enableOutline(engine::Color4B(72, 42, 147, 255), 2);
    return label;
}

// One label made, drawn in one frame and removed, per iteration.
void BM_LabelBuildAndDrawWithOutline(benchmark::State& state) {
    engine::testing::Harness harness(frame());
    engine::Scene* scene = harness.runEmptyScene();
    for (auto _ : state) {
        Label* label = outlined(kForty);
        label->setPosition(384, 512);
        scene->addChild(label);
        harness.step();
        label->removeFromParent();
    }
    state.counters["labels/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// A new text on an existing label: layout and quads only, nothing drawn.
void BM_LabelSetString(benchmark::State& state) {
    engine::testing::Harness harness(frame());
    harness.runEmptyScene();
    engine::RefPtr<Label> label = outlined(kForty);
    label->setDimensions(300, 0);
    const std::string texts[2] = {kForty, "Stars, fans and candy for the winner 123"};
    int i = 0;
    for (auto _ : state) {
        label->setString(texts[i ^= 1]);
        benchmark::DoNotOptimize(label->getContentSize());
    }
    state.counters["layouts/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Frames of a screen full of outlined labels that do not change.
void BM_FrameWithOutlinedLabels(benchmark::State& state) {
    engine::testing::Harness harness(frame());
    engine::Scene* scene = harness.runEmptyScene();
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        Label* label = outlined(kForty);
        label->setPosition(384, static_cast<float>(20 + (i * 37) % 1000));
        scene->addChild(label);
    }
    harness.step();
    for (auto _ : state)
        harness.step();
    state.counters["labels"] = count;
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_LabelBuildAndDrawWithOutline)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_LabelSetString)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithOutlinedLabels)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
