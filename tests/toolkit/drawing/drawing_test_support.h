#pragma once
// Test support of the drawing toolkit: a running scene on a small screen where a design
// point is a pixel, the stamp fixtures, and canvas pixels read back from GL.

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "engine/math/color.h"
#include "engine/render/image.h"
#include "engine/scene/scene.h"
#include "engine/testing/gl_test_support.h"
#include "engine/testing/harness.h"
#include "toolkit/drawing/zx_canvas.h"

namespace engine {
inline void PrintTo(const Color4B& c, std::ostream* os) {
    *os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
}  // namespace engine

namespace drawing_test {

// 4 x 4 opaque white: a stamp at an integer point covers x - 2 .. x + 1 and y - 2 .. y + 1.
inline const char* const kDot = "fixtures/drawing/dot.png";
// 32 x 32 white disc, clear outside.
inline const char* const kRound = "fixtures/drawing/round.png";
// 8 x 8 opaque red and 4 x 4 opaque blue: a double pen's outline and fill.
inline const char* const kOutline = "fixtures/drawing/outline.png";
inline const char* const kFill = "fixtures/drawing/fill.png";

inline const engine::Color4B kWhite(255, 255, 255, 255);
inline const engine::Color4B kClear(0, 0, 0, 0);
inline const engine::Color4B kRed(255, 0, 0, 255);
inline const engine::Color4B kBlue(0, 0, 255, 255);

class DrawingTest : public ::testing::Test {
  protected:
    static constexpr int kScreen = 128;
    static engine::testing::Harness::Options screen() {
        engine::testing::Harness::Options options;
        options.frameSize = engine::Size(kScreen, kScreen);
        options.designSize = engine::Size(kScreen, kScreen);
        return options;
    }
    DrawingTest() : harness(screen()) { scene = harness.runEmptyScene(); }

    // A canvas added to the scene at its origin.
    ZXCanvas* canvasOf(int width, int height) {
        ZXCanvas* canvas = ZXCanvas::create(width, height);
        EXPECT_NE(canvas, nullptr);
        if (canvas) scene->addChild(canvas);
        return canvas;
    }

    // The canvas's picture read back from GL, upright.
    void read(ZXCanvas* canvas) {
        picture = canvas->getCanvasImageNew();
        ASSERT_TRUE(picture) << "the canvas could not be read";
    }
    // The last read's pixel at canvas point (x, y), y up.
    engine::Color4B at(int x, int y) const {
        return engine::testing::pixelAt(*picture, x, picture->getHeight() - 1 - y);
    }
    // Pixels of the last read that are not transparent.
    int paintedCount() const {
        int count = 0;
        for (int y = 0; y < picture->getHeight(); ++y)
            for (int x = 0; x < picture->getWidth(); ++x)
                count += engine::testing::pixelAt(*picture, x, y).a != 0;
        return count;
    }

    engine::testing::Harness harness;
    engine::Scene* scene = nullptr;
    engine::RefPtr<engine::Image> picture;
};

// An RGBA image of the pixels given row by row from the first row; `premultiplied` is
// what its flag says the bytes hold.
inline engine::RefPtr<engine::Image> imageOf(int width, int height,
                                             const std::vector<engine::Color4B>& pixels,
                                             bool premultiplied = false) {
    std::vector<uint8_t> bytes;
    for (const engine::Color4B& c : pixels)
        bytes.insert(bytes.end(), {c.r, c.g, c.b, c.a});
    engine::RefPtr<engine::Image> image = engine::Image::make();
    image->initWithRawData(bytes.data(), width, height, premultiplied);
    return image;
}

}  // namespace drawing_test
