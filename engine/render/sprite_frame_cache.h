#pragma once
// Sprite frames by name, mostly from property-list sprite sheets.
//
// A sheet has "frames" (name to frame description) and "metadata" (format, and the
// picture's file name). Formats 0 to 3 of the description are read: 0 has x, y,
// width, height, offsetX, offsetY, originalWidth, originalHeight; 1 and 2 have frame,
// offset, sourceSize (and 2 rotated and sourceColorRect); 3 has textureRect,
// spriteOffset, spriteSourceSize, textureRotated and aliases. Rotated frames are
// supported. A frame name already cached keeps its first frame.
// GL thread only.

#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/base/ref_vector.h"
#include "engine/base/value.h"
#include "engine/render/sprite_frame.h"

namespace engine {

class SpriteFrameCache {
  public:
    static SpriteFrameCache& getInstance();
    static void destroyInstance();

    // The picture is named by the sheet's metadata (textureFileName), else it is the
    // sheet's name with ".png". False with a log line when the sheet or picture fails.
    bool addSpriteFramesWithFile(const std::string& sheet);
    bool addSpriteFramesWithFile(const std::string& sheet, const std::string& pictureFile);
    bool addSpriteFramesWithFile(const std::string& sheet, Texture2D* texture);
    // From an already parsed sheet.
    bool addSpriteFramesWithDictionary(const ValueMap& sheet, Texture2D* texture,
                                       const std::string& sheetName);
    bool isSpriteFramesWithFileLoaded(const std::string& sheet) const;

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null when absent (an alias names another frame).
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;

    void removeSpriteFrameByName(const std::string& name);
    // The frames the sheet added.
    void removeSpriteFramesFromFile(const std::string& sheet);
    void removeSpriteFramesFromTexture(Texture2D* texture);
    // Drops the frames only the cache holds.
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();
    std::size_t getSpriteFrameCount() const { return _frames.size(); }

  private:
    SpriteFrameCache() = default;
    std::string sheetKey(const std::string& sheet) const;

    RefMap<SpriteFrame> _frames;
    std::map<std::string, std::string> _aliases;           // alias to frame name
    std::map<std::string, std::set<std::string>> _sheets;  // sheet full path to its frame names
};

}  // namespace engine
