// Capturing a node: what the photo studio's live preview does every 200 ms. A scene-sized
// picture (a background layer, a clipped portrait of 200 sprites over four textures, and
// an outlined label) is drawn off screen into a render texture with depth and stencil
// and read back upright. The figure is "budget_share": the time of one capture over the
// 200 ms between two previews (below 1 leaves the rest of that time to the game).

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "engine/render/capture.h"
#include "engine/render/clipping_node.h"
#include "engine/render/image.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "engine/scene/color_layer.h"
#include "engine/scene/scene.h"
#include "engine/testing/gl_test_support.h"
#include "engine/testing/harness.h"
#include "engine/text/label.h"
#include "engine/text/system_font.h"

namespace {

using namespace engine;

constexpr float kPreviewSeconds = 0.2f;

// The preview's subject, `width` x `height` points from the origin; not in any scene.
Node* studioPicture(float width, float height, const std::vector<RefPtr<Texture2D>>& textures) {
    Node* picture = Node::create();
    picture->addChild(ColorLayer::create(Color4B(240, 220, 230, 255), width, height));

    Sprite* frame = Sprite::createWithTexture(textures[0].get());
    frame->setScale(width * 0.8f / 32, height * 0.8f / 32);
    ClippingNode* portrait = ClippingNode::create(frame);
    portrait->setAlphaThreshold(0.5f);
    portrait->setPosition(width / 2, height / 2);
    for (int i = 0; i < 200; ++i) {
        Sprite* part = Sprite::createWithTexture(textures[static_cast<size_t>(i % textures.size())].get());
        part->setPosition(static_cast<float>((i * 37) % 400) - 200, static_cast<float>((i * 91) % 600) - 300);
        part->setRotation(static_cast<float>(i * 7));
        part->setScale(2);
        portrait->addChild(part);
    }
    picture->addChild(portrait);

    Label* title = Label::createWithTTF(TTFConfig(systemFontPath(), 36, 2), "Prom night portrait");
    if (title) {
        title->setPosition(width / 2, height - 60);
        picture->addChild(title);
    }
    return picture;
}

void BM_CaptureStudioPreview(benchmark::State& state) {
    const float width = static_cast<float>(state.range(0)), height = static_cast<float>(state.range(1));
    engine::testing::Harness::Options options;
    options.frameSize = options.designSize = Size(768, 1024);
    engine::testing::Harness harness(options);
    harness.runEmptyScene();
    std::vector<RefPtr<Texture2D>> textures = {
        engine::testing::solidTexture(32, 32, Color4B(255, 0, 0, 255)),
        engine::testing::solidTexture(32, 32, Color4B(0, 200, 0, 255)),
        engine::testing::solidTexture(32, 32, Color4B(0, 0, 255, 255)),
        engine::testing::solidTexture(32, 32, Color4B(255, 255, 0, 200))};
    RefPtr<Node> picture = studioPicture(width, height, textures);
    harness.step();
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        RefPtr<Image> image = captureNode(picture.get(), Rect(0, 0, width, height));
        if (!image) {
            state.SkipWithError("the capture failed");
            break;
        }
        benchmark::DoNotOptimize(image->getData());
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double perCapture = state.iterations() > 0 ? seconds / static_cast<double>(state.iterations()) : 0;
    state.counters["captures/s"] = perCapture > 0 ? 1 / perCapture : 0;
    // One capture's time over the 200 ms between previews.
    state.counters["budget_share"] = perCapture / kPreviewSeconds;
}

BENCHMARK(BM_CaptureStudioPreview)
    ->Args({384, 512})
    ->Args({768, 1024})
    ->ArgNames({"w", "h"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
