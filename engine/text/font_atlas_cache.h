#pragma once
// The shared font atlases, one per TrueType (file, size, outline) and one per bitmap
// font file, and the measuring faces that shrink-to-fit tries sizes with.
//
// The cache holds one reference to each atlas; labels hold their own. Purging drops
// the atlases no label uses. Process-wide, rebuilt by the state reset. GL thread only.

#include <map>
#include <memory>
#include <string>

#include "engine/base/ref.h"
#include "engine/text/font_atlas.h"

namespace engine {

class FontAtlasCache {
  public:
    static FontAtlasCache& getInstance();
    static void destroyInstance();

    // Null, with one log line, when the file cannot be opened or the size is not above 0.
    FontAtlas* getFontAtlasTTF(const std::string& fontFile, int size, int outlineWidth);
    FontAtlas* getFontAtlasFNT(const std::string& fntFile);
    // A face for measuring only (no pictures); owned by the cache until the next purge.
    FontFace* getMeasuringFace(const std::string& fontFile, int size, int outlineWidth);

    // Drops every atlas no label holds, the measuring faces and unused font files.
    void removeUnusedFontAtlases();
    std::size_t getAtlasCount() const { return _atlases.size(); }

  private:
    FontAtlasCache() = default;
    std::shared_ptr<FontFile> fontFile(const std::string& fontFile);

    std::map<std::string, RefPtr<FontAtlas>> _atlases;
    std::map<std::string, std::unique_ptr<FontFace>> _measuring;
    std::map<std::string, std::shared_ptr<FontFile>> _files;  // by resolved path
};

}  // namespace engine
