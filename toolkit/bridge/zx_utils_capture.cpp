// Screen capture and the kept last screenshot.
//
// The kept image stays premultiplied, as its texture needs it: saving with un-blending
// works on a copy, so saving twice never un-premultiplies twice.
#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/gl_view.h"
#include "engine/render/image.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/director.h"
#include "engine/scene/node.h"
#include "engine/scene/parallax_node.h"
#include "toolkit/bridge/host_actions.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/bridge/zx_utils_state.h"

namespace {

// Draws a node tree off screen, or takes over a render texture or an image file, and keeps the
// result as the one last screenshot that can be fetched, saved or put into the host's album. What
// is kept is either an image or a file path, and each successful capture releases the former one
// first. The save methods read that kept state, so a capture has to come before them. The album
// save builds on the plain save and tells the host afterwards.
const char* kTag = "ZXUtils";
const char* kScreenShotKey = "_K_ZX_SC";

// At most one of the two is set: image after drawing or reading a render texture, path when the
// screenshot is a file. Readers test image first, then path; with both empty nothing is kept.
struct CaptureState {
    engine::RefPtr<engine::Image> image;
    std::string path;
};
CaptureState s;

engine::TextureCache& textures() {
    return engine::TextureCache::getInstance();
}

// A straight-alpha copy of the kept image.
engine::RefPtr<engine::Image> unblendedCopy(const engine::Image& image) {
    auto copy = engine::Image::make();
    // The premultiplied flag goes along with the bytes, so the copy starts in the same alpha state
    // as the kept image before it is un-blended.
    if (!copy->initWithRawData(image.getData(), image.getWidth(), image.getHeight(),
                               image.hasPremultipliedAlpha()))
        return nullptr;
    copy->unpremultiplyAlpha();
    return copy;
}

// The image becomes the kept last screenshot; its texture is cached under the key.
engine::Texture2D* keepScreenShot(engine::RefPtr<engine::Image> image) {
    // Each kept image uses the same cache key, so the old texture leaves the cache before the new
    // one is added. A null image still drops the former screenshot.
    ZXUtils::releaseLastScreenShot();
    if (!image) return nullptr;
    s.image = image;
    return textures().addImage(image.get(), kScreenShotKey);
}

// The node's placement, put back after a capture moved it.
struct Placement {
    // Reads the values when built, so it must exist before the capture changes the node. The node
    // pointer is not owned.
    explicit Placement(engine::Node* node)
        : node(node),
          scaleX(node->getScaleX()),
          scaleY(node->getScaleY()),
          position(node->getPosition()),
          anchor(node->getAnchorPoint()) {}
    // Nothing calls this on its own: each way out of captureScreen after the node has moved has to
    // call it.
    void restore() const {
        node->setAnchorPoint(anchor);
        node->setPosition(position);
        node->setScaleX(scaleX);
        node->setScaleY(scaleY);
    }
    engine::Node* node;
    float scaleX, scaleY;
    engine::Vec2 position, anchor;
};

// The picture a file holds, decoded straight from the disk.
engine::RefPtr<engine::Image> loadImage(const std::string& path) {
    auto image = engine::Image::make();
    if (!image->initWithImageFile(path)) return nullptr;
    return image;
}

}  // namespace

bool ZXUtils::s_isCaptureScreen = false;
// This and the offset keep their values after a capture, so they mean something only while
// s_isCaptureScreen is true.
bool ZXUtils::s_isCaptureScreenFrameSize = false;
engine::Vec2 ZXUtils::s_isCaptureScreenOffset;

// Forgets the kept screenshot but leaves the texture cache alone; releaseLastScreenShot also
// removes the texture.
void zx_utils_detail::resetCapture() {
    s = CaptureState();
    ZXUtils::s_isCaptureScreen = false;
    ZXUtils::s_isCaptureScreenFrameSize = false;
    ZXUtils::s_isCaptureScreenOffset = engine::Vec2();
}

// The empty rectangle has no width, which the overload below takes as the whole visible area.
engine::Texture2D* ZXUtils::captureScreen(engine::Node* node, bool frameSize) {
    return captureScreen(node, engine::Rect(), frameSize);
}

// Moves the node so that the area's origin falls on the corner of the target, draws it there and
// puts it back. A missing node, renderer or target gives nullptr and leaves the former screenshot
// kept.
engine::Texture2D* ZXUtils::captureScreen(engine::Node* node, const engine::Rect& area, bool frameSize) {
    engine::Director* director = engine::Director::getInstance();
    engine::Renderer* renderer = director->getRenderer();
    if (!node || !renderer) {
        engine::log(engine::LogPriority::Debug, kTag, "captureScreen: %s",
                    node ? "nothing to draw with" : "no node");
        return nullptr;
    }
    engine::Rect rect = area;
    // Only the width is tested: a zero width selects the visible area even if a height was given.
    if (rect.size.width == 0) rect = engine::Rect(director->getVisibleOrigin(), director->getVisibleSize());

    Placement placement(node);
    float viewScaleX = 1, viewScaleY = 1;
    if (frameSize) {
        if (const engine::GLView* view = director->getOpenGLView()) {
            viewScaleX = view->getScaleX();
            viewScaleY = view->getScaleY();
        }
        node->setScaleX(placement.scaleX * viewScaleX);
        node->setScaleY(placement.scaleY * viewScaleY);
    }
    // With frameSize the target and the node grow by the same factor, so the framing stays the
    // same: a 960 x 640 area at view scale 1.5 needs a 1440 x 960 target.
    engine::Size size(rect.size.width * viewScaleX, rect.size.height * viewScaleY);
    // For an area at (100, 50) and view scale 1 the node goes to (-100, -50), which brings that
    // point of an unscaled node to (0, 0).
    node->setPosition(-rect.origin.x * viewScaleX, -rect.origin.y * viewScaleY);
    // With a zero anchor the position refers to the node's own origin, so the offset does not
    // depend on its size.
    node->setAnchorPoint(engine::Vec2());

    engine::RefPtr<engine::RenderTexture> target(
        engine::RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height), true));
    if (!target) {
        placement.restore();
        engine::log(engine::LogPriority::Debug, kTag, "captureScreen: no render texture of %d x %d",
                    static_cast<int>(size.width), static_cast<int>(size.height));
        return nullptr;
    }

    // Layers shift their scissor boxes and parallax nodes stay where they were on screen
    // while the node is drawn away from its place.
    s_isCaptureScreen = true;
    s_isCaptureScreenFrameSize = frameSize;
    // Read after the move, so it holds the capture offset, (-100, -50) in the example above;
    // parallax nodes get the opposite, (100, 50).
    s_isCaptureScreenOffset = node->getPosition();
    engine::ParallaxNode::setVisitOffset(-node->getPosition());

    target->beginWithClear(0, 0, 0, 0, 1, 0);
    node->visit();
    target->end();
    // Queued drawing has to finish before the node is put back and the pixels are read. The
    // capture flag stays up until then, so drawing done as late as this still sees it.
    renderer->flush();

    placement.restore();
    engine::RefPtr<engine::Image> image = target->newImage(true);
    s_isCaptureScreen = false;
    engine::ParallaxNode::setVisitOffset(engine::Vec2());
    return keepScreenShot(image);
}

engine::Texture2D* ZXUtils::captureScreenFromRender(engine::RenderTexture* renderTexture) {
    if (!renderTexture) return nullptr;
    if (engine::Renderer* renderer = engine::Director::getInstance()->getRenderer()) renderer->flush();
    return keepScreenShot(renderTexture->newImage(true));
}

// The former screenshot goes before the load, so a failed load leaves nothing kept. Only the path
// is remembered, and getLastScreenShotImage then returns nullptr.
engine::Texture2D* ZXUtils::captureScreenFromFile(const std::string& path) {
    releaseLastScreenShot();
    engine::Texture2D* texture = textures().addImage(path);
    if (!texture) {
        engine::log(engine::LogPriority::Debug, kTag, "captureScreenFromFile: cannot load %s", path.c_str());
        return nullptr;
    }
    s.path = path;
    return texture;
}

engine::Texture2D* ZXUtils::getLastScreenShotTexture() {
    if (s.image) return textures().getTextureForKey(kScreenShotKey);
    // Going through addImage rather than a key lookup lets a texture that has left the cache be
    // loaded again.
    if (!s.path.empty()) return textures().addImage(s.path);
    return nullptr;
}

engine::Image* ZXUtils::getLastScreenShotImage() {
    // The pointer is borrowed: the next release drops the kept reference, so a caller that holds
    // on to the image needs its own.
    return s.image.get();
}

void ZXUtils::releaseLastScreenShot() {
    s.image = nullptr;
    textures().removeTextureForKey(kScreenShotKey);
    if (!s.path.empty()) {
        // The texture is removed under the resolved full path, or under the path as given when it
        // cannot be resolved.
        std::string full = engine::FileUtils::getInstance().fullPathForFilename(s.path);
        textures().removeTextureForKey(full.empty() ? s.path : full);
        s.path.clear();
    }
}

// Un-blending applies only to a kept image; a file screenshot is converted or copied without it.
bool ZXUtils::saveLastScreenShot(const std::string& path, bool jpg, bool unblend) {
    if (s.image) {
        engine::RefPtr<engine::Image> picture = s.image;
        if (unblend) picture = unblendedCopy(*s.image);
        bool saved = picture && picture->saveToFile(path, jpg);
        if (!saved)
            engine::log(engine::LogPriority::Debug, kTag, "saveLastScreenShot: cannot write %s",
                        path.c_str());
        return saved;
    }
    if (!s.path.empty()) {
        // Only a .png wanted as JPEG is decoded and encoded again; otherwise the file's bytes are
        // copied unchanged.
        if (jpg && endWith(s.path, ".png")) {
            engine::RefPtr<engine::Image> picture = loadImage(s.path);
            bool saved = picture && picture->saveToFile(path, true);
            if (!saved)
                engine::log(engine::LogPriority::Debug, kTag, "saveLastScreenShot: cannot convert %s to %s",
                            s.path.c_str(), path.c_str());
            return saved;
        }
        std::string full = engine::FileUtils::getInstance().fullPathForFilename(s.path);
        return copyFile(full.empty() ? s.path : full, path);
    }
    engine::log(engine::LogPriority::Debug, kTag, "saveLastScreenShot: no screenshot is kept");
    return false;
}

std::string ZXUtils::saveLastScreenShot(bool jpg, bool unblend) {
    // The name is fixed, so a later save of the same type replaces this file.
    std::string path = getTemporaryFolderPath() + "screenshot" + (jpg ? ".jpg" : ".png");
    return saveLastScreenShot(path, jpg, unblend) ? path : "";
}

std::string ZXUtils::saveLastScreenShotToSystemAlbum(const std::string& album, bool jpg, bool unblend) {
    // The name is only the start of the file name, so slashes are taken out: "a/b" becomes "ab".
    // The host still gets the album text unchanged.
    std::string name = album;
    replaceAll(name, "/", "");
    // A NUL would cut the path: saves would share one file and the host hear of paths that do not exist.
    if (!zx_utils_detail::isFileNameText(name)) {
        engine::log(engine::LogPriority::Debug, kTag,
                    "saveLastScreenShotToSystemAlbum: refused album name \"%s\": not usable in a file name",
                    zx_utils_detail::printableName(album).c_str());
        return "";
    }
    std::string folder = callaction_retstr(HostAction::AlbumFolder, album);
    if (!zx_utils_detail::isSafeHostFolder(folder)) {
        engine::log(engine::LogPriority::Debug, kTag,
                    "saveLastScreenShotToSystemAlbum: unusable album folder \"%.200s\"", folder.c_str());
        return "";
    }
    if (folder.back() != '/') folder += '/';
    std::string path = folder + name + getSystemYMDHMS() + (jpg ? ".jpg" : ".png");
    if (!saveLastScreenShot(path, jpg, unblend)) return "";
    // The host hears of the picture only once it is written; a failed save returns before both
    // calls.
    callaction_void(HostAction::AlbumAdd, path);
    callaction_void(HostAction::AlbumScan, "");
    return path;
}
