/*
 * Reads sprite sheets into named frames that share the sheet's texture, and hands them out by name
 * or alias. The file loaders find the sheet and picture, then pass the parsed map to
 * addSpriteFramesWithDictionary, which fills three tables: frames by name, aliases, and the names
 * each sheet added. Lookups try frames first and aliases second. Removing single frames leaves the
 * sheet table as it was, so a sheet can count as loaded while some of its frames are gone.
 */
#include "engine/render/sprite_frame_cache.h"

#include "engine/base/content_miss.h"
#include "engine/base/log.h"
#include "engine/base/state_reset.h"
#include "engine/math/geometry_text.h"
#include "engine/platform/file_utils.h"
#include "engine/readers/plist.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/director.h"

namespace engine {

namespace {

// A function-local static is built on first use, so other static initialisers can reach it
// whatever order they run in.
std::unique_ptr<SpriteFrameCache>& instance() {
    static std::unique_ptr<SpriteFrameCache> cache;
    return cache;
}

// The initialiser runs for its side effects, hooking the cache into state reset and the director's
// purge.
[[maybe_unused]] const bool registered = [] {
    addStateReset("sprite frame cache", SpriteFrameCache::destroyInstance);
    Director::addPurgeHook("sprite frame cache", [] {
        // Tests the pointer instead of calling getInstance, which would create a cache just to
        // purge it.
        if (instance()) instance()->removeUnusedSpriteFrames();
    });
    return true;
}();

float number(const ValueMap& map, const char* key) {
    return map.at(key).asFloat();
}
std::string text(const ValueMap& map, const char* key) {
    return map.at(key).asString();
}

// "a/b/sheet.plist" and "picture.png" give "a/b/picture.png".
std::string besideSheet(const std::string& sheetPath, const std::string& file) {
    // Only the folder is reused: with no slash in the sheet's name, the picture's name is returned
    // as it is.
    size_t slash = sheetPath.rfind('/');
    return slash == std::string::npos ? file : sheetPath.substr(0, slash + 1) + file;
}

}  // namespace

SpriteFrameCache& SpriteFrameCache::getInstance() {
    auto& cache = instance();
    if (!cache) cache.reset(new SpriteFrameCache());
    return *cache;
}

// References from getInstance dangle after this; the next getInstance starts an empty cache.
void SpriteFrameCache::destroyInstance() {
    instance().reset();
}

std::string SpriteFrameCache::sheetKey(const std::string& sheet) const {
    std::string full = FileUtils::getInstance().fullPathForFilename(sheet);
    // Falls back to the name as given, so a sheet added from a dictionary under a name that is no
    // file can still be found.
    return full.empty() ? sheet : full;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& sheet) const {
    return _sheets.count(sheetKey(sheet)) > 0;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheet) {
    std::string fullPath = FileUtils::getInstance().fullPathForFilename(sheet);
    if (fullPath.empty()) {
        logContentMissText(LogPriority::Error, "sprite frames: cannot find %s", sheet.c_str());
        return false;
    }
    ValueMap dictionary = readPlistMap(fullPath);
    std::string picture = text(dictionary.at("metadata").asMap(), "textureFileName");
    // The picture's name is tried in order: textureFileName, realTextureFileName, then the sheet's
    // own name. For "ui/icons.plist", metadata naming "a.png" gives "ui/a.png", and no name gives
    // "ui/icons.png".
    if (picture.empty()) picture = text(dictionary.at("metadata").asMap(), "realTextureFileName");
    if (picture.empty()) {
        size_t dot = sheet.rfind('.');
        picture = (dot == std::string::npos ? sheet : sheet.substr(0, dot)) + ".png";
    } else {
        picture = besideSheet(sheet, picture);
    }
    Texture2D* texture = TextureCache::getInstance().addImage(picture);
    if (!texture) {
        log(LogPriority::Error, "render", "sprite frames: cannot load the picture %s of %s", picture.c_str(),
            sheet.c_str());
        return false;
    }
    // Registers under the full path, the same key that sheetKey computes for later checks and
    // removals.
    return addSpriteFramesWithDictionary(dictionary, texture, fullPath);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheet, const std::string& pictureFile) {
    Texture2D* texture = TextureCache::getInstance().addImage(pictureFile);
    if (!texture) {
        log(LogPriority::Error, "render", "sprite frames: cannot load the picture %s of %s",
            pictureFile.c_str(), sheet.c_str());
        return false;
    }
    return addSpriteFramesWithFile(sheet, texture);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheet, Texture2D* texture) {
    std::string fullPath = FileUtils::getInstance().fullPathForFilename(sheet);
    if (fullPath.empty()) {
        logContentMissText(LogPriority::Error, "sprite frames: cannot find %s", sheet.c_str());
        return false;
    }
    return addSpriteFramesWithDictionary(readPlistMap(fullPath), texture, fullPath);
}

bool SpriteFrameCache::addSpriteFramesWithDictionary(const ValueMap& sheet, Texture2D* texture,
                                                     const std::string& sheetName) {
    const Value* framesValue = sheet.find("frames");
    if (!texture || !framesValue || !framesValue->isMap()) {
        log(LogPriority::Error, "render", "sprite frames: %s has no frames%s", sheetName.c_str(),
            texture ? "" : " (or no picture)");
        return false;
    }
    int format = sheet.at("metadata").asMap().at("format").asInt();
    if (format < 0 || format > 3) {
        log(LogPriority::Error, "render", "sprite frames: %s has format %d; 0 to 3 are read",
            sheetName.c_str(), format);
        return false;
    }
    // Creates the entry only after the checks have passed, so a rejected sheet does not count as
    // loaded. It is created even if every frame below is skipped.
    std::set<std::string>& names = _sheets[sheetName];
    for (const auto& [name, value] : framesValue->asMap()) {
        // A skipped name is not recorded for this sheet either, so removing the sheet leaves
        // another sheet's frame in place. Loading a sheet again only fills in the frames that were
        // removed.
        if (_frames.at(name)) continue;
        const ValueMap& f = value.asMap();
        SpriteFrame* frame = nullptr;
        if (format == 0) {
            Rect rect(number(f, "x"), number(f, "y"), number(f, "width"), number(f, "height"));
            Vec2 offset(number(f, "offsetX"), number(f, "offsetY"));
            Size original(std::abs(number(f, "originalWidth")), std::abs(number(f, "originalHeight")));
            frame = SpriteFrame::createWithTexture(texture, rect, false, offset, original);
        } else if (format == 1 || format == 2) {
            Rect rect = rectFromString(text(f, "frame"));
            // The flag is read for format 2 alone; format 1 frames are taken as upright.
            bool rotated = format == 2 && f.at("rotated").asBool();
            Vec2 offset = pointFromString(text(f, "offset"));
            Size original = sizeFromString(text(f, "sourceSize"));
            frame = SpriteFrame::createWithTexture(texture, rect, rotated, offset, original);
        } else {
            Size size = sizeFromString(text(f, "spriteSize"));
            Rect textureRect = rectFromString(text(f, "textureRect"));
            // spriteSize wins for the rectangle's size, and textureRect supplies it only when
            // spriteSize is zero; the origin is from textureRect in both cases.
            Rect rect(textureRect.origin, size.isZero() ? textureRect.size : size);
            Vec2 offset = pointFromString(text(f, "spriteOffset"));
            Size original = sizeFromString(text(f, "spriteSourceSize"));
            frame = SpriteFrame::createWithTexture(texture, rect, f.at("textureRotated").asBool(), offset,
                                                   original);
            for (const Value& alias : f.at("aliases").asVector())
                _aliases[alias.asString()] = name;
        }
        // A zero original size would give the sprite a zero content size and centre its quad on
        // the node's origin, so the frame is treated as untrimmed.
        if (frame->getOriginalSize().isZero()) frame->setOriginalSize(frame->getRect().size);
        _frames.insert(name, frame);
        names.insert(name);
    }
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    // The first frame under a name stays, and a null frame is ignored. No sheet entry is written.
    if (frame && !_frames.at(name)) _frames.insert(name, frame);
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    if (SpriteFrame* frame = _frames.at(name)) return frame;
    auto alias = _aliases.find(name);
    // Aliases are followed one step. One whose frame has been removed gives null.
    return alias == _aliases.end() ? nullptr : _frames.at(alias->second);
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto alias = _aliases.find(name);
    if (alias != _aliases.end()) {
        // Removing by alias drops the frame it points to, so the real name stops working too. The
        // frame goes first because the name is read from the alias entry erased next.
        _frames.erase(alias->second);
        _aliases.erase(alias);
        return;
    }
    _frames.erase(name);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& sheet) {
    auto it = _sheets.find(sheetKey(sheet));
    if (it == _sheets.end()) return;
    for (const std::string& name : it->second)
        _frames.erase(name);
    // Erased last, since the loop reads its set of names; from here on the sheet counts as not
    // loaded.
    _sheets.erase(it);
}

void SpriteFrameCache::removeSpriteFramesFromTexture(Texture2D* texture) {
    // Goes over keys() rather than the map itself because the body erases from it. The sheet still
    // counts as loaded afterwards.
    for (const std::string& name : _frames.keys())
        if (_frames.at(name)->getTexture() == texture) _frames.erase(name);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    // A count of 1 is the cache's own reference. Sprites copy a frame's values and retain just its
    // texture, so a frame on screen can be dropped here while the sprite goes on drawing.
    for (const std::string& name : _frames.keys())
        if (_frames.at(name)->getReferenceCount() == 1) _frames.erase(name);
}

void SpriteFrameCache::removeSpriteFrames() {
    _frames.clear();
    _aliases.clear();
    _sheets.clear();
}

}  // namespace engine
