// Screen capture and the kept last screenshot.
//
// The kept image stays premultiplied, as its texture needs it: saving with un-blending
// works on a copy, so saving twice never un-premultiplies twice.
#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "engine/render/image.h"
#include "engine/render/texture_cache.h"
#include "toolkit/bridge/host_actions.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/bridge/zx_utils_state.h"

namespace {

const char* kTag = "ZXUtils";
const char* kScreenShotKey = "_K_ZX_SC";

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
    if (!copy->initWithRawData(image.getData(), image.getWidth(), image.getHeight(),
                               image.hasPremultipliedAlpha()))
        return nullptr;
    copy->unpremultiplyAlpha();
    return copy;
}

// The picture a file holds, decoded straight from the disk.
engine::RefPtr<engine::Image> loadImage(const std::string& path) {
    auto image = engine::Image::make();
    if (!image->initWithImageFile(path)) return nullptr;
    return image;
}

}  // namespace

bool ZXUtils::s_isCaptureScreen = false;
bool ZXUtils::s_isCaptureScreenFrameSize = false;
engine::Vec2 ZXUtils::s_isCaptureScreenOffset;

void zx_utils_detail::resetCapture() {
    s = CaptureState();
    ZXUtils::s_isCaptureScreen = false;
    ZXUtils::s_isCaptureScreenFrameSize = false;
    ZXUtils::s_isCaptureScreenOffset = engine::Vec2();
}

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
    if (!s.path.empty()) return textures().addImage(s.path);
    return nullptr;
}

engine::Image* ZXUtils::getLastScreenShotImage() {
    return s.image.get();
}

void ZXUtils::releaseLastScreenShot() {
    s.image = nullptr;
    textures().removeTextureForKey(kScreenShotKey);
    if (!s.path.empty()) {
        std::string full = engine::FileUtils::getInstance().fullPathForFilename(s.path);
        textures().removeTextureForKey(full.empty() ? s.path : full);
        s.path.clear();
    }
}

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
    std::string path = getTemporaryFolderPath() + "screenshot" + (jpg ? ".jpg" : ".png");
    return saveLastScreenShot(path, jpg, unblend) ? path : "";
}

std::string ZXUtils::saveLastScreenShotToSystemAlbum(const std::string& album, bool jpg, bool unblend) {
    std::string folder = callaction_retstr(HostAction::AlbumFolder, album);
    if (!zx_utils_detail::isSafeHostFolder(folder)) {
        engine::log(engine::LogPriority::Debug, kTag,
                    "saveLastScreenShotToSystemAlbum: unusable album folder \"%.200s\"", folder.c_str());
        return "";
    }
    if (folder.back() != '/') folder += '/';
    std::string name = album;
    replaceAll(name, "/", "");
    std::string path = folder + name + getSystemYMDHMS() + (jpg ? ".jpg" : ".png");
    if (!saveLastScreenShot(path, jpg, unblend)) return "";
    callaction_void(HostAction::AlbumAdd, path);
    callaction_void(HostAction::AlbumScan, "");
    return path;
}
