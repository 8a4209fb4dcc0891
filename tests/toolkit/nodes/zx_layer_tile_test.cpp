// ZXLayerTile: a grid of one picture in one batch.
#include "toolkit/nodes/zx_layer_tile.h"

#include <algorithm>
#include <vector>

#include "engine/render/sprite.h"
#include "engine/render/sprite_batch_node.h"
#include "nodes_test_support.h"

namespace {

using engine::Rect;
using engine::Vec2;
using nodes_test::NodesTest;

const char* const kTile = "fixtures/sprites/frame_01.png";  // 16 x 16

class LayerTileTest : public NodesTest {};

TEST_F(LayerTileTest, AGridOfThreeByTwoHoldsSixSpritesOfOneBatchFromTheOrigin) {
    // The arguments after the file are scale, columns and rows. A tile of 16 at scale 2 takes 32,
    // so the grid is 3 * 32 = 96 wide and 2 * 32 = 64 high.
    ZXLayerTile* layer = ZXLayerTile::create(kTile, 2, 3, 2);
    ASSERT_NE(layer, nullptr);
    engine::SpriteBatchNode* batch = layer->getBatchNode();
    ASSERT_NE(batch, nullptr);
    ASSERT_EQ(batch->getChildrenCount(), 6u);
    EXPECT_EQ(batch->getChildren()[0]->getPosition(), Vec2());
    std::vector<Vec2> cells;
    for (engine::Node* child : batch->getChildren()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        ASSERT_NE(sprite, nullptr);
        // A batch draws its sprites with one texture, so each tile has to share the batch's own.
        EXPECT_EQ(sprite->getTexture(), batch->getTexture());
        EXPECT_EQ(sprite->getAnchorPoint(), Vec2());
        EXPECT_EQ(sprite->getScale(), 2);
        cells.push_back(sprite->getPosition());
    }
    // The cells are searched for rather than compared in order: apart from the first tile at the
    // origin, the order of creation is left open.
    for (float x : {0.0f, 32.0f, 64.0f})
        for (float y : {0.0f, 32.0f})
            EXPECT_NE(std::find(cells.begin(), cells.end(), Vec2(x, y)), cells.end()) << x << ", " << y;
    EXPECT_EQ(layer->getOneTileWidth(), 32);
    EXPECT_EQ(layer->getOneTileHeight(), 32);
    EXPECT_EQ(layer->getTileWidth(), 96);
    EXPECT_EQ(layer->getTileHeight(), 64);
    EXPECT_EQ(layer->getTileSpriteFileName(), kTile);
}

TEST_F(LayerTileTest, TheContentRectangleCoversTheGridInTheWorld) {
    engine::Node* parent = engine::Node::create();
    parent->setPosition(10, 20);
    parent->setScale(0.5f);
    scene->addChild(parent);
    ZXLayerTile* layer = ZXLayerTile::create(kTile, 1, 4, 1);
    layer->setPosition(40, 0);
    parent->addChild(layer);
    // The layer's 40 is halved by the parent's scale and added to its 10, giving x 30; the 64 x 16
    // grid shrinks to 32 x 8. The content size stays unscaled.
    EXPECT_EQ(layer->getContentRectInWorld(), Rect(30, 20, 32, 8));
    EXPECT_EQ(layer->getContentSize(), engine::Size(64, 16));

    ZXBase* copy = layer->clone(false, false);
    auto* tiled = dynamic_cast<ZXLayerTile*>(copy);
    ASSERT_NE(tiled, nullptr);
    // Four tiles in a single child show that the copy built its own batch once.
    EXPECT_EQ(tiled->getBatchNode()->getChildrenCount(), 4u);
    EXPECT_EQ(tiled->getChildrenCount(), 1u) << "the batch is not cloned on top of its own";
    EXPECT_EQ(tiled->getPosition(), Vec2(40, 0));
}

TEST_F(LayerTileTest, AMissingPictureOrAnEmptyGridGivesNull) {
    EXPECT_EQ(ZXLayerTile::create("fixtures/sprites/missing.png", 1, 2, 2), nullptr);
    // A count of zero or less on either axis gives null even though the picture exists.
    EXPECT_EQ(ZXLayerTile::create(kTile, 1, 0, 2), nullptr);
    EXPECT_TRUE(harness.logContains("ZXLayerTile: no tiles in 0 x 2"));
    EXPECT_EQ(ZXLayerTile::create(kTile, 1, 2, -1), nullptr);
}

}  // namespace
