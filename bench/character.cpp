// The character model: what dressing the generated heroine completely from a look costs
// (skin, captured rival face, hair, clothes written into and replaced on their slots,
// cloak, bows and props made and bound), and what one frame of a dressed heroine costs,
// updated, posed and drawn with everything she wears, in the headless context.
//
// The dress figure alternates two looks, so every dress changes every part. Run
// tools/make-character first (./test does).

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/base/state_reset.h"
#include "engine/scene/scene.h"
#include "engine/testing/harness.h"
#include "game/m_utils.h"
#include "toolkit/layout/zx_layer_json_2x.h"
#include "toolkit/skeleton/zx_skeleton_animation.h"

namespace {

class BenchLayout : public ZXLayerJson2x {
  public:
    static BenchLayout* create() {
        BenchLayout* layer = createEmptyOf<BenchLayout>();
        if (layer) layer->autorelease();
        return layer;
    }
};

ModelInfo lookOf(const char* name, const char* n, const char* prop2, const char* prop3) {
    ModelInfo look = ModelInfo::playerDefault();
    look.name = name;
    look.skin = n;
    look.hair = n;
    look.dress = n;
    look.shoe = n;
    look.cloak = n;
    look.tiara = n;
    look.necklace = n;
    look.earrings = n;
    look.prop1 = n;
    look.prop2 = prop2;
    look.prop3 = prop3;
    return look;
}

// The heroine in a layout holding every placeholder; null when the content is missing.
ZXSkeletonAnimation* standHeroine(engine::Scene* scene) {
    MUtils::initAllData();
    BenchLayout* layout = BenchLayout::create();
    scene->addChild(layout);
    engine::Node* container = engine::Node::create();
    layout->addChild(container);
    ZXSkeletonAnimation* model = ZXSkeletonAnimation::createWithFile("game/skeleton/model/model");
    if (!model) return nullptr;
    model->setPosition(384, 100);
    container->addChild(model);
    for (const char* name : {"cloak", "deco01", "deco02", "deco03", "h", "ga", "gb", "gb_up", "gc", "a_up",
                             "a_down", "b_up", "b_down", "c", "d"}) {
        engine::Node* placeholder = engine::Node::create();
        container->addChild(placeholder);
        layout->addSubNode(name, placeholder);
    }
    return model;
}

engine::testing::Harness::Options screen() {
    engine::testing::Harness::Options options;
    options.frameSize = engine::Size(768, 1024);
    options.designSize = engine::Size(768, 1024);
    return options;
}

void BM_DressCompletely(benchmark::State& state) {
    engine::testing::Harness harness(screen());
    ZXSkeletonAnimation* model = standHeroine(harness.runEmptyScene());
    if (!model) {
        state.SkipWithError("no heroine: run tools/make-character");
        return;
    }
    const ModelInfo looks[2] = {lookOf("npc003", "002", "019", "022"), lookOf("npc005", "004", "011", "024")};
    int i = 0;
    for (auto _ : state) {
        MUtils::setDressInfo(model, looks[i++ % 2]);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations());
    engine::resetProcessState();
}
BENCHMARK(BM_DressCompletely)->Unit(benchmark::kMillisecond);

void BM_FrameOfADressedHeroine(benchmark::State& state) {
    engine::testing::Harness harness(screen());
    ZXSkeletonAnimation* model = standHeroine(harness.runEmptyScene());
    if (!model) {
        state.SkipWithError("no heroine: run tools/make-character");
        return;
    }
    MUtils::setDressInfo(model, lookOf("zazo", "003", "019", "022"));
    model->playAnimation("aniIdle", true);
    harness.step();
    glFinish();
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        harness.step();
        glFinish();
    }
    double frame = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                   static_cast<double>(state.iterations());
    state.counters["frame_ms"] = frame * 1000;
    engine::resetProcessState();
}
BENCHMARK(BM_FrameOfADressedHeroine)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
