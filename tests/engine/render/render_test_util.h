#pragma once
// Small builders shared by the rendering tests.

#include <ostream>
#include <vector>

#include "engine/math/types.h"
#include "engine/render/image.h"
#include "engine/render/texture2d.h"
#include "engine/testing/gl_test_support.h"
#include "engine/testing/harness.h"

namespace engine {
// Colours in failure messages.
inline void PrintTo(const Color4B& c, std::ostream* os) {
    *os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
}  // namespace engine

namespace engine::test {

// A quad over (x, y, w, h) in world units, texture coordinates 0..1 with v = 0 at the top.
inline Quad quadAt(float x, float y, float w, float h, Color4B color = Color4B::WHITE) {
    Quad q;
    q.tl = {Vec3(x, y + h, 0), color, {0, 0}};
    q.bl = {Vec3(x, y, 0), color, {0, 1}};
    q.tr = {Vec3(x + w, y + h, 0), color, {1, 0}};
    q.br = {Vec3(x + w, y, 0), color, {1, 1}};
    return q;
}

// The screen pixel over world point (x, y) of a pixel frame (y up), for a screen read
// top row first: the pixel whose square starts at (x, y).
inline Color4B worldPixel(const Image& screen, int x, int y) {
    const uint8_t* p =
        screen.getData() + (static_cast<size_t>(screen.getHeight() - 1 - y) * screen.getWidth() + x) * 4;
    return Color4B(p[0], p[1], p[2], p[3]);
}

inline bool near(const Color4B& a, const Color4B& b, int tolerance = 2) {
    auto close = [&](int x, int y) { return x - y <= tolerance && y - x <= tolerance; };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b) && close(a.a, b.a);
}

// A harness whose frame and design size are both w x h, so world units are pixels.
inline testing::Harness::Options pixelFrame(float width, float height) {
    testing::Harness::Options options;
    options.frameSize = Size(width, height);
    options.designSize = Size(width, height);
    return options;
}

// A running empty scene on a width x height pixel frame.
class PixelSceneTest : public ::testing::Test {
  protected:
    PixelSceneTest(float width, float height) : _harness(pixelFrame(width, height)) {}
    void SetUp() override { _scene = _harness.runEmptyScene(); }
    // Draws one frame and reads the screen back.
    RefPtr<Image> frame() {
        _harness.step();
        return _harness.readScreen();
    }

    testing::Harness _harness;
    Scene* _scene = nullptr;
};

}  // namespace engine::test
