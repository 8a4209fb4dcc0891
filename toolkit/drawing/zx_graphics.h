#pragma once
// ZXGraphics: static helpers on RGBA engine images (8 bits a channel, rows from the first
// row of the data, pixel (x, y) at byte offset (x + y x width) x 4).
//
// Pixel access, alpha premultiply and un-premultiply, and a scan-line flood fill with a
// colour tolerance. Every accessor checks its point against the image: outside it (or on
// an image without pixels) a read gives transparent black and reports false, a write
// changes nothing and reports false. The pixel helpers live in zx_graphics.cpp, the
// flood fill in zx_graphics_fill.cpp. No state; any thread for images nobody else uses.

#include <vector>

#include "engine/math/color.h"
#include "engine/math/vec2.h"

namespace engine {
class Image;
}

class ZXGraphics {
  public:
    ZXGraphics() = delete;

    // ---- pixels
    static bool setPointColor(engine::Image* image, int x, int y, const engine::Color4B& color);
    static bool setImagePointColor(engine::Image* image, int x, int y, const engine::Color4B& color) {
        return setPointColor(image, x, y, color);
    }
    // `color` receives the pixel, or transparent black outside the image.
    static bool getPointColor(const engine::Image* image, int x, int y, engine::Color4B& color);
    static bool getImagePointColor(const engine::Image* image, int x, int y, engine::Color4B& color) {
        return getPointColor(image, x, y, color);
    }
    // Transparent black outside the image.
    static engine::Color4B getImagePointColor(const engine::Image* image, int x, int y);

    // ---- alpha, on every pixel, in place; the image's premultiplied flag follows, so
    // a second call does nothing (a picture saved twice is un-premultiplied once).
    // Each colour channel becomes channel x alpha / 255, truncated; nothing for an image
    // that is already premultiplied.
    static void blendAlpha(engine::Image* image);
    // Each colour channel becomes channel x 255 / alpha, truncated and at most 255; every
    // channel of a pixel whose alpha is 0 becomes 0. Nothing for an image whose flag says
    // its colour is straight already.
    static void unblendAlpha(engine::Image* image);

    // ---- flood fill
    // True when some entry's summed absolute difference of R, G, B and A is at most
    // `tolerance`; false for an empty list.
    static bool ccc4BEqual(const engine::Color4B& color, const std::vector<engine::Color4B>& colors,
                           int tolerance);
    // One horizontal run from (x, y): leftwards (step -1) or rightwards (step +1), each pixel
    // set to `fill` until one matches a boundary colour or the image's edge is passed.
    // Returns the number of pixels filled; a step of 0 fills nothing.
    static int fillLine(engine::Image* image, int x, int y, int step, const engine::Color4B& fill,
                        const std::vector<engine::Color4B>& boundaries, int tolerance);
    // Pushes one seed for every run of fillable pixels (not the fill colour, no boundary
    // colour) of row y between left and right (inclusive): the first pixel after the run,
    // or the run's last pixel when it reaches `right`. Rows outside the image push nothing.
    static void searchNewSeed(engine::Image* image, std::vector<engine::Vec2>& seeds, int left, int right,
                              int y, const engine::Color4B& fill,
                              const std::vector<engine::Color4B>& boundaries, int tolerance);
    // Fills the region around `seed` (clamped into the image) that boundary colours enclose,
    // the whole image from column 0 to the last and from row 0 to the last included.
    static void fillColor(engine::Image* image, const engine::Vec2& seed, const engine::Color4B& fill,
                          const std::vector<engine::Color4B>& boundaries, int tolerance);
    static void fillColor(engine::Image* image, const engine::Vec2& seed, const engine::Color4B& fill,
                          const engine::Color4B& boundary, int tolerance);
};
