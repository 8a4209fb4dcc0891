#pragma once
// A tile map node from a map file: one child layer node per tile layer, in the
// file's order (local z 0, 1, ...), named by the layer; its content size is the map's.
// Object groups and properties are kept as the file gives them. GL thread only.

#include <memory>
#include <string>

#include "engine/scene/node.h"
#include "engine/tilemap/tmx_layer.h"
#include "engine/tilemap/tmx_map_info.h"

namespace engine {

class TMXTiledMap : public Node {
  public:
    // Null, with one log line naming the file, when it cannot be read or a tileset
    // picture cannot be loaded.
    static TMXTiledMap* create(const std::string& file);

    // The layer of that name, or null.
    TMXLayer* getLayer(const std::string& name) const;
    // In cells.
    Size getMapSize() const { return Size(float(_info->width), float(_info->height)); }
    const Size& getTileSize() const { return _info->tileSize; }
    const ValueMap& getProperties() const { return _info->properties; }
    // The object group of that name, or null.
    const TMXObjectGroupInfo* getObjectGroup(const std::string& name) const;
    const TMXMapInfo& getMapInfo() const { return *_info; }

  protected:
    TMXTiledMap() = default;

  private:
    std::unique_ptr<TMXMapInfo> _info;
};

}  // namespace engine
