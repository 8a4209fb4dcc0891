/*
 * Checks the scene node built from a TMX map by drawing it and reading pixels back, and by asking
 * its layers for their data. The fixture starts an empty scene on an offscreen harness; a test
 * adds the map at (20, 20), steps one frame and only then reads the screen. Files count rows from
 * the top while the scene's y grows upward, so much of what is checked is that conversion. The
 * fixture's tiles are told apart by color: 1 red, 2 green and white halves, 3 blue, 4 yellow.
 */
#include "engine/tilemap/tmx_tiled_map.h"

#include <gtest/gtest.h>

#include "engine/platform/file_utils.h"
#include "engine/render/image.h"
#include "engine/render/render_test_util.h"
#include "engine/scene/scene.h"
#include "engine/testing/harness.h"
#include "engine/testing/log_capture.h"
#include "engine/testing/temp_folder.h"

namespace engine {
namespace {

const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255), kYellow(255, 255, 0, 255),
    kWhite(255, 255, 255, 255), kBlack(0, 0, 0, 255);

class TMXTiledMapTest : public ::testing::Test {
  protected:
    // A map of 64 x 48 placed at (20, 20) ends at (84, 68), so the frame leaves black space around
    // it to check.
    TMXTiledMapTest() : _harness(test::pixelFrame(120, 100)) {}
    void SetUp() override { _scene = _harness.runEmptyScene(); }

    // The pixel at (dx, dy) inside cell (column, row) of a map placed at (20, 20): dy from the cell's bottom.
    Color4B cell(const Image& screen, int column, int row, int dx = 8, int dy = 8) {
        // The 2 is the last row of a three-row map, so the helper suits that height alone. For
        // cell (0, 0) the defaults give x = 28 and y = 20 + 32 + 8 = 60, the middle of the tile.
        return test::worldPixel(screen, 20 + column * 16 + dx, 20 + (2 - row) * 16 + dy);
    }

    testing::Harness _harness;
    // Not owned here; it is set anew in SetUp for each test.
    Scene* _scene = nullptr;
};

TEST_F(TMXTiledMapTest, DrawsEveryCellFromItsTilesetWithRowZeroAtTheTop) {
    TMXTiledMap* map = TMXTiledMap::create("tilemaps/fixtures/csv.tmx");
    ASSERT_TRUE(map);
    EXPECT_EQ(map->getContentSize(), Size(64, 48));
    EXPECT_EQ(map->getMapSize(), Size(4, 3));
    map->setPosition(20, 20);
    _scene->addChild(map);
    // The screen holds the map only after a frame has been drawn.
    _harness.step();
    RefPtr<Image> screen = _harness.readScreen();
    EXPECT_EQ(cell(*screen, 0, 0), kRed);
    // Tile 2 has two colors, so it is sampled at 4 and 12, on either side of its middle; this is
    // what makes a flip visible.
    EXPECT_EQ(cell(*screen, 1, 0, 4), kGreen);
    EXPECT_EQ(cell(*screen, 1, 0, 12), kWhite);
    EXPECT_EQ(cell(*screen, 2, 0), kBlue);
    EXPECT_EQ(cell(*screen, 3, 0), kYellow);
    EXPECT_EQ(cell(*screen, 0, 1), kBlack) << "an empty cell";
    EXPECT_EQ(cell(*screen, 1, 1), kRed);
    EXPECT_EQ(cell(*screen, 0, 2), kYellow);
    EXPECT_EQ(cell(*screen, 2, 2, 4), kGreen);
    // The last cell is tile 2 flipped horizontally: white on the left, green on the right.
    EXPECT_EQ(cell(*screen, 3, 2, 4), kWhite);
    EXPECT_EQ(cell(*screen, 3, 2, 12), kGreen);
    // Cell edges: nothing past the map.
    EXPECT_EQ(test::worldPixel(*screen, 20 + 64, 30), kBlack);
    // The map covers x from 20 up to but not including 84, so 84 and 19 are the first columns
    // outside. At y = 30 both lie beside the bottom row, where the cells are filled.
    EXPECT_EQ(test::worldPixel(*screen, 19, 30), kBlack);
}

TEST_F(TMXTiledMapTest, LayersAreNamedChildrenWithTheirVisibilityOffsetAndCells) {
    TMXTiledMap* map = TMXTiledMap::create("tilemaps/fixtures/csv.tmx");
    ASSERT_TRUE(map);
    TMXLayer* ground = map->getLayer("ground");
    TMXLayer* hidden = map->getLayer("hidden");
    ASSERT_TRUE(ground && hidden);
    EXPECT_EQ(map->getLayer("none"), nullptr);
    EXPECT_EQ(map->getChildByName("ground"), ground);
    // Layers later in the file are drawn above earlier ones.
    EXPECT_LT(ground->getLocalZOrder(), hidden->getLocalZOrder());
    EXPECT_TRUE(ground->isVisible());
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_EQ(hidden->getOpacity(), 128);
    // The flip flag stays in the number, so callers that want the bare tile must mask it.
    EXPECT_EQ(ground->getTileGIDAt(3, 2), 0x80000002u);
    // The cell's bottom left corner within the layer: two rows of 16 lie below the top row.
    EXPECT_EQ(ground->getPositionAt(0, 0), Vec2(0, 32));
    EXPECT_EQ(map->getProperties().at("music").asString(), "calm");
    ASSERT_TRUE(map->getObjectGroup("spots"));
    EXPECT_EQ(map->getObjectGroup("spots")->objects.size(), 1u);

    TMXTiledMap* packed = TMXTiledMap::create("tilemaps/fixtures/packed.tmx");
    ASSERT_TRUE(packed);
    // The file's offset is (2, 3) with y downward, so the node moves down by 3.
    EXPECT_EQ(packed->getLayer("zlib")->getPosition(), Vec2(2, -3));
}

TEST_F(TMXTiledMapTest, ChangingACellRedrawsIt) {
    TMXTiledMap* map = TMXTiledMap::create("tilemaps/fixtures/csv.tmx");
    ASSERT_TRUE(map);
    map->setPosition(20, 20);
    _scene->addChild(map);
    TMXLayer* ground = map->getLayer("ground");
    // The arguments are tile number, column, row: an empty cell in the second row gets tile 3.
    ground->setTileGID(3, 0, 1);
    // Number 0 empties the cell, so the background shows where red was.
    ground->setTileGID(0, 0, 0);
    _harness.step();
    RefPtr<Image> screen = _harness.readScreen();
    EXPECT_EQ(cell(*screen, 0, 1), kBlue);
    EXPECT_EQ(cell(*screen, 0, 0), kBlack);
}

TEST_F(TMXTiledMapTest, ABadMapGivesNullAndOneLine) {
    testing::TempFolder folder;
    std::string text = FileUtils::getInstance().getStringFromFile("tilemaps/fixtures/csv.tmx");
    // Half of the text leaves the map element unclosed, so the file exists but is not valid XML.
    std::string broken = folder.write("broken.tmx", text.substr(0, text.size() / 2));
    std::size_t at = text.find("tiles.png");
    // Works on a copy, since replace edits in place. The 9 is the length of "tiles.png"; the new
    // name may differ in length.
    std::string noPicture = folder.write("nopicture.tmx", std::string(text).replace(at, 9, "gone.png"));
    for (const std::string& file : {std::string("tilemaps/none.tmx"), broken, noPicture}) {
        // A new capture per file, so the count starts at zero. One line is expected whether the
        // file, its XML or its picture fails, so a fault must not be logged again on its way up.
        testing::LogCapture logs;
        EXPECT_EQ(TMXTiledMap::create(file), nullptr) << file;
        EXPECT_EQ(logs.lines().size(), 1u) << file;
    }
}

}  // namespace
}  // namespace engine
