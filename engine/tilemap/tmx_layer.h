#pragma once
// One tile layer of a tile map: every non-empty cell drawn as a quad of its tileset's
// picture, batched per tileset texture (one draw per tileset).
//
// Cells are addressed by (column, row) with row 0 at the top, as the file stores
// them; the layer's own space has y up, so row 0 is drawn highest. Tiles taller than
// the map's cells stand on their cell's bottom edge. Flip bits mirror the picture
// (horizontal, vertical, and the diagonal that turns it a quarter). GL thread only.

#include <string>
#include <vector>

#include "engine/math/types.h"
#include "engine/render/texture2d.h"
#include "engine/scene/node.h"
#include "engine/tilemap/tmx_map_info.h"

namespace engine {

class TMXLayer : public Node {
  public:
    // Null (with a log line) when a tileset picture the layer uses cannot be loaded.
    static TMXLayer* create(const TMXMapInfo& map, const TMXLayerInfo& layer);

    const std::string& getLayerName() const { return _info.name; }
    // In cells.
    Size getLayerSize() const { return Size(float(_info.width), float(_info.height)); }
    const Size& getMapTileSize() const { return _tileSize; }
    const ValueMap& getProperties() const { return _info.properties; }

    // The gid of a cell with its flip bits; 0 for an empty cell or one outside the layer.
    uint32_t getTileGIDAt(int column, int row) const { return _info.gidAt(column, row); }
    // Changes a cell (0 empties it); ignored outside the layer.
    void setTileGID(uint32_t gid, int column, int row);
    // The bottom-left corner of a cell in the layer's space.
    Vec2 getPositionAt(int column, int row) const;

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

  protected:
    TMXLayer() = default;
    void updateColor() override;

  private:
    struct Batch {
        RefPtr<Texture2D> texture;
        const TMXTilesetInfo* tileset = nullptr;
        std::vector<Quad> quads;
    };
    bool build();
    Batch* batchFor(uint32_t gid);

    TMXMapInfo _map;  // tilesets and sizes; its layers are not used
    TMXLayerInfo _info;
    Size _tileSize;
    std::vector<Batch> _batches;
};

}  // namespace engine
