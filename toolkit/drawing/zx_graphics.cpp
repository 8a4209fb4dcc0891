/*
 * Reads, writes and alpha-converts pixels directly in an image's byte buffer. Single-pixel calls
 * go through pixel(), which turns a point into an address or null, so the bounds test sits in one
 * place. The whole-image conversions walk the buffer with forEachPixel instead, and afterwards set
 * the image's premultiplied flag, which they test on entry.
 */
#include "toolkit/drawing/zx_graphics.h"

#include <algorithm>
#include <cstddef>

#include "engine/render/image.h"

namespace {

// The pixel's first byte, or null outside the image.
uint8_t* pixel(engine::Image* image, int x, int y) {
    if (!image || !image->getData() || x < 0 || y < 0 || x >= image->getWidth() || y >= image->getHeight())
        return nullptr;
    // Widened before multiplying, so the offset of a large image does not overflow int.
    return image->getData() + (static_cast<size_t>(y) * image->getWidth() + x) * 4;
}

const uint8_t* pixel(const engine::Image* image, int x, int y) {
    return pixel(const_cast<engine::Image*>(image), x, y);
}

template <class F>
void forEachPixel(engine::Image* image, F f) {
    if (!image || !image->getData()) return;
    uint8_t* p = image->getData();
    uint8_t* end = p + static_cast<size_t>(image->getWidth()) * image->getHeight() * 4;
    for (; p < end; p += 4)
        f(p);
}

}  // namespace

bool ZXGraphics::setPointColor(engine::Image* image, int x, int y, const engine::Color4B& color) {
    uint8_t* p = pixel(image, x, y);
    if (!p) return false;
    p[0] = color.r;
    p[1] = color.g;
    p[2] = color.b;
    p[3] = color.a;
    return true;
}

bool ZXGraphics::getPointColor(const engine::Image* image, int x, int y, engine::Color4B& color) {
    const uint8_t* p = pixel(image, x, y);
    if (!p) {
        // Gives `color` a defined value, which getImagePointColor returns without looking at the
        // result.
        color = engine::Color4B::TRANSPARENT;
        return false;
    }
    color = engine::Color4B(p[0], p[1], p[2], p[3]);
    return true;
}

engine::Color4B ZXGraphics::getImagePointColor(const engine::Image* image, int x, int y) {
    engine::Color4B color;
    getPointColor(image, x, y, color);
    return color;
}

void ZXGraphics::blendAlpha(engine::Image* image) {
    if (!image || image->hasPremultipliedAlpha()) return;
    forEachPixel(image, [](uint8_t* p) {
        // Truncation loses detail: 200 at alpha 128 becomes 100, and unblendAlpha turns that into
        // 199.
        unsigned a = p[3];
        for (int c = 0; c < 3; ++c)
            p[c] = static_cast<uint8_t>(p[c] * a / 255);
    });
    image->setPremultipliedAlpha(true);
}

void ZXGraphics::unblendAlpha(engine::Image* image) {
    if (!image || !image->hasPremultipliedAlpha()) return;
    forEachPixel(image, [](uint8_t* p) {
        // The cap matters for a channel larger than its alpha: 200 at alpha 100 would give 510,
        // which does not fit a byte.
        unsigned a = p[3];
        for (int c = 0; c < 3; ++c)
            p[c] = a == 0 ? 0 : static_cast<uint8_t>(std::min(255u, p[c] * 255u / a));
    });
    image->setPremultipliedAlpha(false);
}
