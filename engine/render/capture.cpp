/*
 * Copies rendered pixels into images by two routes. captureNode draws a node into a temporary
 * render texture, flushes the queued commands and reads the texture, while captureScreenPixels
 * draws nothing and reads the screen framebuffer directly.
 */
#include "engine/render/capture.h"

#include "engine/base/log.h"
#include "engine/render/pixel_readback.h"
#include "engine/render/render_system.h"
#include "engine/render/render_texture.h"
#include "engine/scene/director.h"

namespace engine {

RefPtr<Image> captureNode(Node* node, const Rect& rect) {
    // The casts drop the fraction, so a width of 10.9 gives 10 pixels and one of 0.5 gives 0,
    // which is refused below.
    auto width = static_cast<int>(rect.size.width), height = static_cast<int>(rect.size.height);
    Renderer* renderer = Director::getInstance()->getRenderer();
    if (!node || width <= 0 || height <= 0 || !renderer) {
        log(LogPriority::Error, "render", "capture: nothing to capture (%d x %d%s)", width, height,
            renderer ? "" : ", no renderer");
        return nullptr;
    }
    RefPtr<RenderTexture> target(RenderTexture::create(width, height, true));
    if (!target) return nullptr;
    Director* director = Director::getInstance();
    target->beginWithClear(0, 0, 0, 0, 1, 0);
    // With an origin of (30, 20), a point at (30, 20) moves to (0, 0).
    director->loadMatrix(MatrixStackType::MODELVIEW, Mat4::translation(-rect.origin.x, -rect.origin.y));
    node->visit();
    target->end();
    // Queued drawing has to run before the pixels are read, or the image would lack it.
    renderer->flush();
    return target->newImage(true);
}

RefPtr<Image> captureScreenPixels(const Rect& pixels) {
    GLContext* context = RenderSystem::getContext();
    if (!context) {
        log(LogPriority::Error, "render", "capture: no screen to read");
        return nullptr;
    }
    return readFramebufferPixels(context->getScreenFramebuffer(), static_cast<int>(pixels.origin.x),
                                 static_cast<int>(pixels.origin.y), static_cast<int>(pixels.size.width),
                                 static_cast<int>(pixels.size.height), true, true);
}

}  // namespace engine
