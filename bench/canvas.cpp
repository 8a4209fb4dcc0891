// Drawing: strokes per second of a 200-point finger stroke with the round pen (32 x 32
// disc, step 1) into a 1024 x 1024 canvas, with the renders queued and acting at once;
// and frames per second of a full-screen picture drawn with the quick blur, next to the
// same picture drawn plainly. Every iteration ends with glFinish, so the software
// rasteriser's work is inside the time.

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/events/touch.h"
#include "engine/render/image.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "engine/scene/scene.h"
#include "engine/testing/harness.h"
#include "toolkit/drawing/zx_canvas.h"
#include "toolkit/drawing/zx_pen.h"
#include "toolkit/effects/zx_sprite_shader_blur.h"

namespace {

constexpr int kCanvas = 1024;
constexpr int kStrokePoints = 200;

engine::testing::Harness::Options frame(float width, float height) {
    engine::testing::Harness::Options options;
    options.frameSize = engine::Size(width, height);
    options.designSize = engine::Size(width, height);
    return options;
}

// A wavy stroke across the canvas, about 6 units between points.
std::vector<engine::Vec2> strokePoints() {
    std::vector<engine::Vec2> points;
    for (int i = 0; i < kStrokePoints; ++i) {
        float x = 100 + 4.0f * i;
        points.emplace_back(x, 512 + 300 * std::sin(static_cast<float>(i) * 0.02f));
    }
    return points;
}

void BM_CanvasStroke(benchmark::State& state) {
    bool queued = state.range(0) != 0;
    engine::testing::Harness harness(frame(256, 256));
    engine::Scene* scene = harness.runEmptyScene();
    ZXCanvas::setUseRenderQueueMode(queued);
    ZXCanvas* canvas = ZXCanvas::create(kCanvas, kCanvas);
    ZXPen* pen = ZXPen::create("fixtures/drawing/round.png");
    if (!canvas || !pen) {
        state.SkipWithError("no canvas or pen (run tools/make-content)");
        return;
    }
    canvas->setPen(pen);
    canvas->setTouchDrawEnabled(false);
    scene->addChild(canvas);
    const std::vector<engine::Vec2> points = strokePoints();
    engine::RefPtr<engine::Touch> touch = engine::Touch::create();
    for (auto _ : state) {
        touch->setTouchInfo(0, points.front(), points.front());
        canvas->doTouchBegan(touch.get());
        for (size_t i = 1; i < points.size(); ++i) {
            touch->moveTo(points[i], points[i]);
            canvas->doTouchMoved(touch.get());
        }
        canvas->doTouchEnded(touch.get());
        glFinish();
    }
    state.counters["strokes/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    ZXCanvas::setUseRenderQueueMode(true);
}

// A full-screen picture with colour everywhere, so every sample reads something.
engine::RefPtr<engine::Texture2D> screenPicture(int width, int height) {
    std::vector<uint8_t> pixels;
    pixels.reserve(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.insert(pixels.end(), {static_cast<uint8_t>(x), static_cast<uint8_t>(y),
                                         static_cast<uint8_t>(x ^ y), 255});
    engine::RefPtr<engine::Image> image = engine::Image::make();
    image->initWithRawData(pixels.data(), width, height, true);
    return engine::RefPtr<engine::Texture2D>(engine::Texture2D::createWithImage(image.get()));
}

void BM_FullScreenPicture(benchmark::State& state) {
    bool blurred = state.range(0) != 0;
    engine::testing::Harness::Options options;  // the game's design screen
    engine::testing::Harness harness(options);
    engine::Scene* scene = harness.runEmptyScene();
    int width = static_cast<int>(options.frameSize.width),
        height = static_cast<int>(options.frameSize.height);
    engine::RefPtr<engine::Texture2D> texture = screenPicture(width, height);
    engine::Sprite* sprite = blurred ? ZXSpriteShaderBlurQuick::createWithTexture(texture.get())
                                     : engine::Sprite::createWithTexture(texture.get());
    sprite->setAnchorPoint(engine::Vec2(0, 0));
    scene->addChild(sprite);
    harness.step();
    for (auto _ : state) {
        harness.step();
        glFinish();
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["pixels"] = static_cast<double>(width) * height;
}

}  // namespace

BENCHMARK(BM_CanvasStroke)->ArgName("queued")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FullScreenPicture)
    ->ArgName("blurred")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
