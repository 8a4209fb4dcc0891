#pragma once
// ZXLayerTile: a layer covered by a grid of one picture, columns x rows tiles drawn from
// one sprite batch. The layer's content size is the grid's, and its content rectangle
// covers the grid even though the tiles are plain sprites.

#include <string>

#include "toolkit/nodes/zx_layer.h"

namespace engine {
class SpriteBatchNode;
}

class ZXLayerTile : public ZXLayer {
  public:
    static constexpr int kBatchCapacity = 29;

    // Null (with a log line) when the picture cannot be loaded or the grid is empty.
    static ZXLayerTile* create(const std::string& file, float scale, int columns, int rows);

    // One tile's size after scaling.
    float getOneTileWidth() const { return _tileWidth; }
    float getOneTileHeight() const { return _tileHeight; }
    float getTileWidth() const { return _tileWidth * static_cast<float>(_columns); }
    float getTileHeight() const { return _tileHeight * static_cast<float>(_rows); }
    const std::string& getTileSpriteFileName() const { return _fileName; }
    int getColumns() const { return _columns; }
    int getRows() const { return _rows; }
    float getTileScale() const { return _tileScale; }
    engine::SpriteBatchNode* getBatchNode() const { return _batch; }

    // The grid's world bounds start the content rectangle.
    void initContentRectInWorldEdge(float* minX, float* minY, float* maxX, float* maxY) override;
    ZXBase* clone(bool copyTouch, bool cloneOtherChildren) override;

  protected:
    ZXLayerTile() = default;
    bool initWithFile(const std::string& file, float scale, int columns, int rows);

  private:
    float _tileWidth = 0;
    float _tileHeight = 0;
    engine::SpriteBatchNode* _batch = nullptr;  // a child of the layer
    std::string _fileName;
    float _tileScale = 1;
    int _columns = 0;
    int _rows = 0;
};
