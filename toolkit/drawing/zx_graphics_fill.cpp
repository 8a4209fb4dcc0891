// The scan-line flood fill of ZXGraphics. Each popped seed fills its row both ways up to
// the boundary colours, then pushes one seed per fillable run of the rows above and below
// within the filled span. A pushed run is filled when its seed is popped, so the fill ends
// after at most one seed per run.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/base/log.h"
#include "engine/render/image.h"
#include "toolkit/drawing/zx_graphics.h"

// The tolerance is for the sum, not for each channel: differences of 3 in all four make 12 and
// miss a tolerance of 10. Channels are promoted to int, so a negative difference is handled
// correctly by abs.
bool ZXGraphics::ccc4BEqual(const engine::Color4B& color, const std::vector<engine::Color4B>& colors,
                            int tolerance) {
    for (const engine::Color4B& c : colors) {
        int difference = std::abs(color.r - c.r) + std::abs(color.g - c.g) + std::abs(color.b - c.b) +
                         std::abs(color.a - c.a);
        if (difference <= tolerance) return true;
    }
    return false;
}

int ZXGraphics::fillLine(engine::Image* image, int x, int y, int step, const engine::Color4B& fill,
                         const std::vector<engine::Color4B>& boundaries, int tolerance) {
    if (step == 0) {
        // It would paint the same pixel for ever.
        engine::log(engine::LogPriority::Warn, "ZXGraphics", "fillLine: a step of 0");
        return 0;
    }
    int count = 0;
    engine::Color4B color;
    // The failed read past the edge ends the loop. The boundary test comes before the write, so
    // boundary pixels keep their colour. Pixels that already have the fill colour do not stop the
    // run and are counted, unless that colour itself matches a boundary.
    for (; getPointColor(image, x, y, color); x += step) {
        if (ccc4BEqual(color, boundaries, tolerance)) break;
        setPointColor(image, x, y, fill);
        ++count;
    }
    return count;
}

void ZXGraphics::searchNewSeed(engine::Image* image, std::vector<engine::Vec2>& seeds, int left, int right,
                               int y, const engine::Color4B& fill,
                               const std::vector<engine::Color4B>& boundaries, int tolerance) {
    // fillColor asks for the rows above and below without checking, so -1 and the image height do
    // arrive here.
    if (!image || y < 0 || y >= image->getHeight()) return;
    left = std::max(left, 0);
    right = std::min(right, image->getWidth() - 1);
    auto fillable = [&](int x) {
        engine::Color4B color = getImagePointColor(image, x, y);
        // Leaving out the fill colour is what lets the fill end: a row already painted yields no
        // new seeds.
        return color != fill && !ccc4BEqual(color, boundaries, tolerance);
    };
    int x = left;
    while (x <= right) {
        if (!fillable(x)) {
            ++x;
            continue;
        }
        while (x <= right && fillable(x))
            ++x;
        // With pixels 2 to 4 fillable and a boundary at 5, the seed is 5: the leftward run then
        // starts at 4 and fills 4, 3 and 2, while the rightward one stops at once. When the run
        // reaches `right`, the seed is its last pixel and the rightward run can go on beyond the
        // span.
        int seedX = x <= right ? x : right;
        seeds.emplace_back(static_cast<float>(seedX), static_cast<float>(y));
    }
}

void ZXGraphics::fillColor(engine::Image* image, const engine::Vec2& seed, const engine::Color4B& fill,
                           const std::vector<engine::Color4B>& boundaries, int tolerance) {
    if (!image || !image->getData()) return;
    int width = image->getWidth(), height = image->getHeight();
    auto clampTo = [](float v, int last) {
        if (!(v >= 0)) return 0;  // NaN too
        // Compared as float first, because converting a float outside int's range is undefined.
        return v >= static_cast<float>(last) ? last : static_cast<int>(v);
    };
    std::vector<engine::Vec2> seeds;
    seeds.emplace_back(static_cast<float>(clampTo(seed.x, width - 1)),
                       static_cast<float>(clampTo(seed.y, height - 1)));
    // An explicit stack, last seed first, so a large region costs heap memory and not call depth.
    while (!seeds.empty()) {
        engine::Vec2 s = seeds.back();
        seeds.pop_back();
        int x = static_cast<int>(s.x), y = static_cast<int>(s.y);
        // Starts one pixel to the left because the rightward run covers x itself; otherwise x
        // would be painted and counted twice.
        int leftCount = fillLine(image, x - 1, y, -1, fill, boundaries, tolerance);
        int rightCount = fillLine(image, x, y, +1, fill, boundaries, tolerance);
        // For x 5 with 3 pixels filled leftwards and none rightwards the span is 2 to 4. When
        // neither run filled anything, right is x - 1, the span is empty and no seeds follow.
        int left = std::max(0, x - leftCount);
        int right = std::min(width - 1, x + rightCount - 1);
        searchNewSeed(image, seeds, left, right, y - 1, fill, boundaries, tolerance);
        searchNewSeed(image, seeds, left, right, y + 1, fill, boundaries, tolerance);
    }
}

void ZXGraphics::fillColor(engine::Image* image, const engine::Vec2& seed, const engine::Color4B& fill,
                           const engine::Color4B& boundary, int tolerance) {
    fillColor(image, seed, fill, std::vector<engine::Color4B>{boundary}, tolerance);
}
