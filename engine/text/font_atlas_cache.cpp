/*
 * Keeps the shared atlases, measuring faces and open font files in maps and builds an entry when a
 * lookup misses. A TrueType request resolves the name to a path, looks for an atlas under that
 * path, size and outline, and otherwise goes from font file to face to atlas. Failures return null
 * and are not stored, so the next request tries again. A purge drops the measuring faces and
 * whatever only the cache still holds.
 */
#include "engine/text/font_atlas_cache.h"

#include "engine/base/log.h"
#include "engine/base/state_reset.h"
#include "engine/platform/file_utils.h"
#include "engine/scene/director.h"
#include "engine/text/system_font.h"

namespace engine {
namespace {

std::unique_ptr<FontAtlasCache>& slot() {
    static std::unique_ptr<FontAtlasCache> instance;
    return instance;
}

const bool kRegistered = [] {
    addStateReset("FontAtlasCache", [] { FontAtlasCache::destroyInstance(); });
    // Sorted before the texture cache's hook, so the textures of dropped atlases go too.
    Director::addPurgeHook("font atlas cache", [] {
        // Tests the slot itself, since getInstance() would build a cache just to purge it.
        if (slot()) slot()->removeUnusedFontAtlases();
    });
    return true;
}();

// Path a.ttf at size 24 with outline 2 gives "ttf|a.ttf|24|2"; the prefix keeps these keys apart
// from the "fnt|" ones in the same map.
std::string ttfKey(const std::string& path, int size, int outline) {
    return "ttf|" + path + "|" + std::to_string(size) + "|" + std::to_string(outline);
}

}  // namespace

FontAtlasCache& FontAtlasCache::getInstance() {
    if (!slot()) slot().reset(new FontAtlasCache());
    return *slot();
}

void FontAtlasCache::destroyInstance() {
    slot().reset();
}

std::shared_ptr<FontFile> FontAtlasCache::fontFile(const std::string& name) {
    std::string path = resolveFontFile(name);
    if (!path.empty()) {
        auto found = _files.find(path);
        if (found != _files.end()) return found->second;
    }
    std::shared_ptr<FontFile> file = FontFile::open(path.empty() ? name : path);
    if (file) _files[file->getPath()] = file;
    return file;
}

FontAtlas* FontAtlasCache::getFontAtlasTTF(const std::string& name, int size, int outlineWidth) {
    // Clamped before the key is made, so widths -1 and 0 share one atlas.
    if (outlineWidth < 0) outlineWidth = 0;
    std::string path = resolveFontFile(name);
    if (!path.empty()) {
        auto found = _atlases.find(ttfKey(path, size, outlineWidth));
        if (found != _atlases.end()) return found->second.get();
    }
    std::shared_ptr<FontFile> file = fontFile(name);
    if (!file) return nullptr;
    FontAtlas* atlas = FontAtlas::createWithFace(FontFace::create(file, size, outlineWidth));
    if (!atlas) return nullptr;
    _atlases[ttfKey(file->getPath(), size, outlineWidth)] = atlas;
    return atlas;
}

FontAtlas* FontAtlasCache::getFontAtlasFNT(const std::string& name) {
    std::string path = FileUtils::getInstance().fullPathForFilename(name);
    if (!path.empty()) {
        auto found = _atlases.find("fnt|" + path);
        if (found != _atlases.end()) return found->second.get();
    }
    FontAtlas* atlas = FontAtlas::createWithBitmapFont(BitmapFont::load(name));
    if (!atlas) return nullptr;
    _atlases["fnt|" + atlas->getBitmapFont()->getPath()] = atlas;
    return atlas;
}

FontFace* FontAtlasCache::getMeasuringFace(const std::string& name, int size, int outlineWidth) {
    if (outlineWidth < 0) outlineWidth = 0;
    std::string path = resolveFontFile(name);
    std::string key = ttfKey(path.empty() ? name : path, size, outlineWidth);
    auto found = _measuring.find(key);
    if (found != _measuring.end()) return found->second.get();
    std::unique_ptr<FontFace> face = FontFace::create(fontFile(name), size, outlineWidth);
    if (!face) return nullptr;
    return (_measuring[key] = std::move(face)).get();
}

void FontAtlasCache::removeUnusedFontAtlases() {
    // Measuring faces and atlases go first because their faces share ownership of the font files;
    // only then can a file's use count fall to the cache's own 1.
    _measuring.clear();
    for (auto it = _atlases.begin(); it != _atlases.end();) {
        // A count of 1 is the map's own reference: no label holds this atlas.
        if (it->second->getReferenceCount() <= 1)
            it = _atlases.erase(it);
        else
            ++it;
    }
    for (auto it = _files.begin(); it != _files.end();) {
        if (it->second.use_count() <= 1)
            it = _files.erase(it);
        else
            ++it;
    }
}

}  // namespace engine
