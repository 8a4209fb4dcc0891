/*
 * Covers a layer with equal tiles of one picture, all drawn through a single batch node. The first
 * tile is measured after scaling, and that size places the other tiles and sets the layer's
 * content size. File name, scale and grid are kept so that a clone can be built afresh from them.
 */
#include "toolkit/nodes/zx_layer_tile.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/math/mat4.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_batch_node.h"

ZXLayerTile* ZXLayerTile::create(const std::string& file, float scale, int columns, int rows) {
    auto* layer = new ZXLayerTile();
    // A failed init gives back the only reference here, so a half-built layer never reaches the
    // autorelease pool.
    if (!layer->initWithFile(file, scale, columns, rows)) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool ZXLayerTile::initWithFile(const std::string& file, float scale, int columns, int rows) {
    if (!ZXLayer::init()) return false;
    if (columns < 1 || rows < 1) {
        engine::log(engine::LogPriority::Warn, "ZXUtils", "ZXLayerTile: no tiles in %d x %d (%s)", columns,
                    rows, file.c_str());
        return false;
    }
    // The texture cache logs a picture it cannot load.
    engine::SpriteBatchNode* batch = engine::SpriteBatchNode::create(file, kBatchCapacity);
    if (!batch) return false;
    addChild(batch);
    _batch = batch;
    _fileName = file;
    _tileScale = scale;
    _columns = columns;
    _rows = rows;

    auto tile = [&](float x, float y) {
        engine::Sprite* sprite = engine::Sprite::createWithTexture(batch->getTexture());
        // With the anchor in the lower left corner, a tile's position is simply column times width
        // and row times height.
        sprite->setAnchorPoint(engine::Vec2());
        sprite->setScale(scale);
        sprite->setPosition(x, y);
        batch->addChild(sprite);
        return sprite;
    };
    // A 64 x 32 picture at scale 0.5 measures 32 x 16 here, so a grid of 3 x 2 makes the layer 96
    // x 32.
    engine::Size size = tile(0, 0)->getBoundingBox().size;
    _tileWidth = size.width;
    _tileHeight = size.height;
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            if (i == 0 && j == 0) continue;
            tile(static_cast<float>(i) * _tileWidth, static_cast<float>(j) * _tileHeight);
        }
    }
    setContentSize(engine::Size(getTileWidth(), getTileHeight()));
    return true;
}

void ZXLayerTile::initContentRectInWorldEdge(float* minX, float* minY, float* maxX, float* maxY) {
    // The bounds are only widened, so whatever the caller has gathered so far is kept.
    engine::Rect world =
        engine::transformRect(engine::Rect(0, 0, getTileWidth(), getTileHeight()), getNodeToWorldTransform());
    *minX = std::min(*minX, world.getMinX());
    *minY = std::min(*minY, world.getMinY());
    *maxX = std::max(*maxX, world.getMaxX());
    *maxY = std::max(*maxY, world.getMaxY());
}

ZXBase* ZXLayerTile::clone(bool copyTouch, bool cloneOtherChildren) {
    // Goes through the whole of create, so the result is null when the picture does not load.
    ZXLayerTile* copy = create(_fileName, _tileScale, _columns, _rows);
    if (!copy) return nullptr;
    copy->setIgnoreAnchorPointForPosition(isIgnoreAnchorPointForPosition());
    copyProperties(this, copy, copyTouch);
    if (hasProtectedNode())
        cloneSubNodes(getProtectedNode(), copy->getProtectedNode(), copyTouch, cloneOtherChildren);
    // The copy builds its own batch; cloning the children passes over this one's.
    cloneSubNodes(this, copy, copyTouch, cloneOtherChildren);
    return copy;
}
