/*
 * Recognises what a screenshot shows by sampling a few pixels instead of comparing whole pictures.
 * Sample points are fractions of the width and height, so the window size may vary, and each
 * colour has a tolerance. A picture that fails to load or is under 16 pixels on a side is never
 * sampled.
 */
#include "host/runner_pixels.h"

#include <cstdlib>

#include "engine/render/image.h"

namespace runner_test {
namespace {

struct Rgb {
    int r, g, b;
};

// The tolerance is inclusive and applies to each channel alone: a red of 40 with tolerance 24
// accepts 16 to 64.
bool near(const Rgb& a, const Rgb& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

Rgb pixel(const engine::Image& image, int x, int y) {
    // Rows are stored one after another with four bytes per pixel: at width 100, pixel (2, 1)
    // starts at byte 408. The fourth byte is ignored, and x and y must lie inside the image.
    const uint8_t* p = image.getData() + (static_cast<size_t>(y) * image.getWidth() + x) * 4;
    return {p[0], p[1], p[2]};
}

// At a fraction of the width and height, from the top left.
Rgb pixelAt(const engine::Image& image, float fx, float fy) {
    // Scaling by the size minus one keeps a fraction of 1 on the last pixel; at width 768, 0.5
    // gives 383.
    return pixel(image, static_cast<int>(fx * (image.getWidth() - 1)),
                 static_cast<int>(fy * (image.getHeight() - 1)));
}

}  // namespace

std::ostream& operator<<(std::ostream& out, Look look) {
    switch (look) {
        case Look::Unreadable:
            return out << "unreadable";
        case Look::Splash:
            return out << "the splash picture";
        case Look::Welcome:
            return out << "the welcome scene";
        case Look::Switch:
            return out << "the scene switch's overlay";
        case Look::Other:
            return out << "something else";
    }
    return out;
}

Look lookOf(const std::string& png) {
    engine::RefPtr<engine::Image> image = engine::Image::make();
    if (!image->initWithImageFile(png) || image->getWidth() < 16 || image->getHeight() < 16)
        return Look::Unreadable;
    const Rgb violet{40, 16, 84}, gold{255, 200, 60}, pink{255, 170, 210}, frame{120, 70, 190},
        overlay{255, 214, 230};
    const Rgb corner = pixelAt(*image, 0.02f, 0.01f);
    // Each look needs two matching points, as a corner alone can be ambiguous: a green of 199 fits
    // both the pink and the overlay range. The first match wins.
    if (near(corner, violet, 24) && near(pixelAt(*image, 0.5f, 0.42f), gold, 24)) return Look::Splash;
    if (near(corner, pink, 30) && near(pixelAt(*image, 0.25f, 0.93f), frame, 30)) return Look::Welcome;
    if (near(corner, overlay, 16) && near(pixelAt(*image, 0.5f, 0.8f), overlay, 16)) return Look::Switch;
    return Look::Other;
}

bool isPlayShown(const std::string& png) {
    engine::RefPtr<engine::Image> image = engine::Image::make();
    if (!image->initWithImageFile(png) || image->getWidth() < 16 || image->getHeight() < 16) return false;
    // An unreadable picture gives the same false as one without the button's colour at this point.
    return near(pixelAt(*image, 0.5f, 0.72f), Rgb{255, 210, 60}, 30);
}

bool isHeroineDressed(const std::string& png) {
    engine::RefPtr<engine::Image> image = engine::Image::make();
    if (!image->initWithImageFile(png) || image->getWidth() < 16 || image->getHeight() < 16) return false;
    return near(pixelAt(*image, 0.336f, 0.583f), Rgb{224, 93, 234}, 30);
}

}  // namespace runner_test
