/*
 * Builds a node tree from a map file: the parsed data is loaded first and kept by the map node,
 * then each tile layer becomes a child. Lookups by name return the first match, or null.
 */
#include "engine/tilemap/tmx_tiled_map.h"

namespace engine {

TMXTiledMap* TMXTiledMap::create(const std::string& file) {
    std::unique_ptr<TMXMapInfo> info = TMXMapInfo::load(file);
    if (!info) return nullptr;
    auto* map = new TMXTiledMap();
    map->_info = std::move(info);
    if (!map->init()) {
        delete map;
        return nullptr;
    }
    map->autorelease();
    map->setContentSize(map->_info->getMapSize());
    int z = 0;
    for (const TMXLayerInfo& layerInfo : map->_info->layers) {
        TMXLayer* layer = TMXLayer::create(*map->_info, layerInfo);
        // The map is already autoreleased here, so the pool frees it with the layers added so far;
        // deleting it would free it twice.
        if (!layer) return nullptr;
        map->addChild(layer, z++, layerInfo.name);
    }
    return map;
}

TMXLayer* TMXTiledMap::getLayer(const std::string& name) const {
    for (Node* child : getChildren())
        if (auto* layer = dynamic_cast<TMXLayer*>(child))
            if (layer->getLayerName() == name) return layer;
    return nullptr;
}

const TMXObjectGroupInfo* TMXTiledMap::getObjectGroup(const std::string& name) const {
    for (const TMXObjectGroupInfo& group : _info->objectGroups)
        if (group.name == name) return &group;
    return nullptr;
}

}  // namespace engine
