// Pixel-exact hit tests on a sprite's picture.
//
// The picture is decoded from its file (the texture holds no pixels on this side) and one
// decoded image is kept: a run of tests on the same sprite showing the same picture
// decodes once. The cache is keyed by the sprite (weakly, so a new sprite at a freed
// address misses) and by the picture's file. Image rows run from the top, node y from the
// bottom: the row of node y is height - 1 - floor(y), and every index is checked.
#include <cmath>

#include "engine/base/log.h"
#include "engine/events/touch.h"
#include "engine/render/image.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "game/m_utils.h"
#include "toolkit/nodes/zx_touch_event.h"

namespace {

constexpr const char* kTag = "MUtils";
constexpr float kMinPointDistance = 10;

// The pixel's alpha; 0 outside the picture.
int alphaAt(const engine::Image* image, int x, int row) {
    if (x < 0 || row < 0 || x >= image->getWidth() || row >= image->getHeight()) return 0;
    std::size_t index = (static_cast<std::size_t>(row) * static_cast<std::size_t>(image->getWidth()) +
                         static_cast<std::size_t>(x)) *
                            4 +
                        3;
    return image->getData()[index];
}

bool opaqueAt(const engine::Image* image, int x, int row) {
    return alphaAt(image, x, row) > MUtils::kOpaqueAlpha;
}

int rowOf(const engine::Image* image, float y) {
    return image->getHeight() - 1 - static_cast<int>(std::floor(y));
}

std::string pictureFile(engine::Sprite* sprite) {
    engine::Texture2D* texture = sprite->getTexture();
    return texture ? texture->getPath() : "";
}

}  // namespace

engine::Image* MUtils::getSpriteImage(engine::Sprite* sprite) {
    if (!sprite) return nullptr;
    std::string file = pictureFile(sprite);
    if (file.empty()) return nullptr;
    if (s_lastImage && s_lastSprite.get() == sprite && s_lastImageFile == file) return s_lastImage.get();
    s_lastImage.reset();
    s_lastSprite.reset();
    s_lastImageFile.clear();
    ++s_pixelDecodeCount;
    engine::RefPtr<engine::Image> image = engine::Image::make();
    if (!image->initWithImageFile(file) || !image->getData()) {
        engine::log(engine::LogPriority::Warn, kTag, "pixel test: cannot decode the picture %s",
                    file.c_str());
        return nullptr;
    }
    s_lastImage = image;
    s_lastSprite = sprite;
    s_lastImageFile = file;
    return s_lastImage.get();
}

bool MUtils::isTouchInPixel(engine::Sprite* sprite, ZXTouchEvent* event) {
    if (!event || !event->touch) return false;
    return isTouchInPixel(sprite, event->touch->getLocation());
}

bool MUtils::isTouchInPixel(engine::Sprite* sprite, const engine::Vec2& worldPoint) {
    if (!sprite) return false;
    engine::Vec2 point = sprite->convertToNodeSpace(worldPoint);
    const engine::Size& size = sprite->getContentSize();
    if (point.x < 0 || point.y < 0 || point.x >= size.width || point.y >= size.height) return false;
    engine::Image* image = getSpriteImage(sprite);
    if (!image) return false;
    if (point.x >= static_cast<float>(image->getWidth()) || point.y >= static_cast<float>(image->getHeight()))
        return false;
    return opaqueAt(image, static_cast<int>(std::floor(point.x)), rowOf(image, point.y));
}

bool MUtils::isSpriteInSpriteByPixel(const engine::Vec2& point, engine::Sprite* sprite, int dx, int dy) {
    if (!sprite) return false;
    const engine::Size& size = sprite->getContentSize();
    if (point.x < 0 || point.y < 0 || point.x >= size.width || point.y >= size.height) return false;
    engine::Image* image = getSpriteImage(sprite);
    if (!image) return false;
    int x = static_cast<int>(point.x);
    int y = static_cast<int>(point.y);
    int width = image->getWidth();
    int height = image->getHeight();
    if (!(x > dx && x < width - dx && y > dy && y < height - dy)) return false;
    int row = height - 1 - y;
    if (!opaqueAt(image, x, row)) return false;
    return opaqueAt(image, x - dx, row) || opaqueAt(image, x + dx, row) || opaqueAt(image, x, row - dy) ||
           opaqueAt(image, x, row + dy);
}

bool MUtils::isSpriteInSpriteByPixel(engine::Sprite* sprite, engine::Sprite* other, bool byPixel) {
    if (!sprite || !other || !sprite->getParent()) return false;
    engine::Vec2 point =
        other->convertToNodeSpace(sprite->getParent()->convertToWorldSpace(sprite->getPosition()));
    const engine::Size& half = sprite->getContentSize() / 2;
    if (byPixel)
        return isSpriteInSpriteByPixel(point, other, static_cast<int>(half.width),
                                       static_cast<int>(half.height));
    auto width = static_cast<float>(static_cast<int>(other->getContentSize().width));
    auto height = static_cast<float>(static_cast<int>(other->getContentSize().height));
    return point.x > half.width && point.x < width - half.width && point.y > half.height &&
           point.y < height - half.height;
}

std::vector<engine::Vec2> MUtils::getSpritePixelPoints(engine::Sprite* sprite) {
    std::vector<engine::Vec2> points;
    engine::Image* image = getSpriteImage(sprite);
    if (!image) return points;
    int width = image->getWidth();
    int height = image->getHeight();
    for (int x = 0; x < width; x += 2)
        for (int y = 0; y < height; y += 2)
            if (opaqueAt(image, x, y))
                points.emplace_back(static_cast<float>(x), static_cast<float>(height - y));
    engine::log(engine::LogPriority::Debug, kTag, "[1] outlinePoints.size() = [%d]",
                static_cast<int>(points.size()));
    // Each kept point in turn drops its close neighbours; the points before it were kept
    // at 10 or more from it (or on it), so it keeps its index.
    for (std::size_t i = 0; i < points.size(); ++i) {
        std::vector<engine::Vec2> kept;
        kept.reserve(points.size());
        for (std::size_t j = 0; j < points.size(); ++j) {
            float distance = points[i].distance(points[j]);
            if (!(distance > 0 && distance < kMinPointDistance)) kept.push_back(points[j]);
        }
        points.swap(kept);
    }
    engine::log(engine::LogPriority::Debug, kTag, "[2] outlinePoints.size() = [%d]",
                static_cast<int>(points.size()));
    return points;
}
