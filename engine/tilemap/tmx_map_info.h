#pragma once
// The content of a tile-map file in the XML map format: orthogonal maps with their
// tilesets (inline or in external ".tsx" files), tile layers and object groups.
//
// Layer data may be CSV, base64 (plain, zlib or gzip) or one <tile gid> element per
// cell. Gids keep their flip bits (see kFlipped*); 0 is an empty cell. Pictures are
// resolved relative to the file that names them. Read with tinyxml2; a plain object,
// safe on any thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/value.h"
#include "engine/math/vec2.h"

namespace engine {

struct TMXTilesetInfo {
    std::string name;
    uint32_t firstGid = 1;
    Size tileSize;
    float spacing = 0;
    float margin = 0;
    // The picture's resolved path, and its size as the file gives it (0 when it does not).
    std::string imagePath;
    Size imageSize;
    int tileCount = 0;
    int columns = 0;

    // The tile's rectangle in the picture, in pixels from its top-left corner.
    Rect getRectForGid(uint32_t gid) const;
};

struct TMXLayerInfo {
    std::string name;
    int width = 0;
    int height = 0;
    bool visible = true;
    uint8_t opacity = 255;
    Vec2 offset;
    // Row by row from the top-left cell, flip bits kept.
    std::vector<uint32_t> gids;
    ValueMap properties;

    uint32_t gidAt(int column, int row) const;
};

struct TMXObjectGroupInfo {
    std::string name;
    Vec2 offset;
    // One map per object: name, type, x, y, width, height and its properties.
    std::vector<ValueMap> objects;
    ValueMap properties;
};

struct TMXMapInfo {
    static constexpr uint32_t kFlippedHorizontally = 0x80000000u;
    static constexpr uint32_t kFlippedVertically = 0x40000000u;
    static constexpr uint32_t kFlippedDiagonally = 0x20000000u;
    static constexpr uint32_t kFlipMask = 0xE0000000u;

    std::string path;
    int width = 0;   // in tiles
    int height = 0;  // in tiles
    Size tileSize;
    std::vector<TMXTilesetInfo> tilesets;
    std::vector<TMXLayerInfo> layers;
    std::vector<TMXObjectGroupInfo> objectGroups;
    ValueMap properties;

    // The map's size in points.
    Size getMapSize() const { return Size(width * tileSize.width, height * tileSize.height); }
    // The tileset a gid belongs to (the one with the largest first gid not above it), or null.
    const TMXTilesetInfo* tilesetForGid(uint32_t gid) const;

    // A file through the file utilities; null with one log line naming the file and the
    // fault (missing, not XML, not orthogonal, bad layer data, missing tileset file).
    static std::unique_ptr<TMXMapInfo> load(const std::string& fileName);
    // Parses the text of a file whose resolved path is `path`. Null with `error` set.
    static std::unique_ptr<TMXMapInfo> parse(const std::string& text, const std::string& path,
                                             std::string& error);
};

}  // namespace engine
