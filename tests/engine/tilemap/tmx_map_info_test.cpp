/*
 * Checks that TMX map files are read into plain data: size, tilesets, layers of tile numbers and
 * object groups. The load function takes a file name and logs a failure, while parse takes the
 * text plus the path it belongs to and returns the fault in a string; both give null on failure.
 * The fixtures store the same cells in several encodings, so one table serves to check them all.
 * Tile numbers carry flip flags in their high bits, which lookups must mask off.
 */
#include "engine/tilemap/tmx_map_info.h"

#include <gtest/gtest.h>

#include "engine/platform/file_utils.h"
#include "engine/testing/log_capture.h"
#include "engine/testing/temp_folder.h"

namespace engine {
namespace {

// The 4 x 3 cells row by row from the top: 1 2 3 4, then 0 1 0 2, then 4 3 2 and a flipped 2. Zero
// is an empty cell, and the top bit of the last one is the horizontal flip flag, kept as read.
const std::vector<uint32_t> kCells = {1, 2, 3, 4, 0, 1, 0, 2, 4, 3, 2, 0x80000002u};

TEST(TMXMapInfo, ReadsAnOrthogonalMapWithCsvAndPerTileLayers) {
    std::unique_ptr<TMXMapInfo> map = TMXMapInfo::load("tilemaps/fixtures/csv.tmx");
    ASSERT_TRUE(map);
    EXPECT_EQ(map->width, 4);
    EXPECT_EQ(map->height, 3);
    EXPECT_EQ(map->tileSize, Size(16, 16));
    // In points here, 4 x 16 by 3 x 16; TMXTiledMap::getMapSize counts cells instead.
    EXPECT_EQ(map->getMapSize(), Size(64, 48));
    EXPECT_EQ(map->properties.at("music").asString(), "calm");

    ASSERT_EQ(map->tilesets.size(), 1u);
    const TMXTilesetInfo& tiles = map->tilesets[0];
    // The picture's path is resolved while loading, so users of the data need not know where the
    // map file lies.
    EXPECT_EQ(tiles.imagePath, FileUtils::getInstance().fullPathForFilename("tilemaps/fixtures/tiles.png"));
    EXPECT_EQ(tiles.imageSize, Size(32, 32));

    ASSERT_EQ(map->layers.size(), 2u);
    EXPECT_EQ(map->layers[0].name, "ground");
    EXPECT_EQ(map->layers[0].gids, kCells);
    EXPECT_TRUE(map->layers[0].visible);
    EXPECT_EQ(map->layers[1].gids, kCells);
    // A hidden layer is still read in full, with its cells and opacity.
    EXPECT_FALSE(map->layers[1].visible);
    EXPECT_EQ(map->layers[1].opacity, 128);
    // Column first, then row: 1 x 4 + 3 = index 7, which holds 2.
    EXPECT_EQ(map->layers[0].gidAt(3, 1), 2u);
    EXPECT_EQ(map->layers[0].gidAt(4, 0), 0u) << "outside the layer";

    ASSERT_EQ(map->objectGroups.size(), 1u);
    ASSERT_EQ(map->objectGroups[0].objects.size(), 1u);
    const ValueMap& start = map->objectGroups[0].objects[0];
    EXPECT_EQ(start.at("name").asString(), "start");
    EXPECT_EQ(start.at("type").asString(), "spawn");
    EXPECT_FLOAT_EQ(start.at("y").asFloat(), 24);
    // The object's own properties share one map with built-in attributes such as name and type.
    EXPECT_EQ(start.at("facing").asString(), "left");
}

TEST(TMXMapInfo, ReadsBase64LayersPlainZlibAndGzipWithAnExternalTileset) {
    std::unique_ptr<TMXMapInfo> map = TMXMapInfo::load("tilemaps/fixtures/packed.tmx");
    ASSERT_TRUE(map);
    ASSERT_EQ(map->layers.size(), 3u);
    for (const TMXLayerInfo& layer : map->layers)
        EXPECT_EQ(layer.gids, kCells) << layer.name;
    // Kept with the file's downward y; the scene node built from this layer negates it.
    EXPECT_EQ(map->layers[0].offset, Vec2(2, 3));
    ASSERT_EQ(map->tilesets.size(), 1u);
    EXPECT_EQ(map->tilesets[0].name, "tiles");
    // The same full path as for the tileset written inside csv.tmx, so moving a tileset to its own
    // file does not change where its picture is found.
    EXPECT_EQ(map->tilesets[0].imagePath,
              FileUtils::getInstance().fullPathForFilename("tilemaps/fixtures/tiles.png"));
}

TEST(TMXMapInfo, TileRectanglesFollowColumnsSpacingAndMarginAndIgnoreFlipBits) {
    TMXTilesetInfo t;
    t.firstGid = 5;
    t.tileSize = Size(16, 16);
    // 36 is margin 1 + tile 16 + spacing 2 + tile 16 + margin 1, so two columns fit. The second
    // column starts at 1 + 16 + 2 = 19, and number 7, the third tile, wraps to the second row.
    t.imageSize = Size(36, 36);
    t.spacing = 2;
    t.margin = 1;
    EXPECT_EQ(t.getRectForGid(5), Rect(1, 1, 16, 16));
    EXPECT_EQ(t.getRectForGid(6), Rect(19, 1, 16, 16));
    EXPECT_EQ(t.getRectForGid(7), Rect(1, 19, 16, 16));
    EXPECT_EQ(t.getRectForGid(8 | TMXMapInfo::kFlippedVertically), Rect(19, 19, 16, 16));

    TMXMapInfo map;
    map.tilesets.resize(2);
    map.tilesets[0].firstGid = 1;
    map.tilesets[1].firstGid = 9;
    // The tileset with the highest firstGid not above the number wins: 8 is still below 9 and goes
    // to the first. The result points into the tilesets vector, so resizing that would invalidate
    // it.
    EXPECT_EQ(map.tilesetForGid(8), &map.tilesets[0]);
    EXPECT_EQ(map.tilesetForGid(9 | TMXMapInfo::kFlippedHorizontally), &map.tilesets[1]);
    EXPECT_EQ(map.tilesetForGid(0), nullptr);
}

struct BadMap {
    const char* name;
    std::string text;
    // A part of the expected message, not the whole of it.
    const char* fault;
};

// Wraps layers in a valid map of 2 x 1 cells, so a layer needs exactly two tile numbers.
std::string mapWith(const std::string& inside, const char* orientation = "orthogonal") {
    return std::string("<map orientation=\"") + orientation +
           "\" width=\"2\" height=\"1\" tilewidth=\"8\" tileheight=\"8\">"
           "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"8\" tileheight=\"8\"><image "
           "source=\"tiles.png\"/></tileset>" +
           inside + "</map>";
}

TEST(TMXMapInfo, BadFilesAreRefusedWithTheirFault) {
    testing::TempFolder folder;
    // The picture must exist beside the map's path, or the layer cases would stop at the tileset
    // before reaching their own fault.
    folder.write("tiles.png", FileUtils::getInstance().getStringFromFile("tilemaps/fixtures/tiles.png"));
    // Each text has one fault. 4294967296 is 2^32, the first value beyond 32 bits, and the longer
    // number would not fit in 64 either. "AAAA" is well-formed base64, so those cases get past
    // that step and fail at the compression.
    const BadMap cases[] = {
        {"not XML", "<map", "not XML"},
        {"no map", "<world/>", "no map element"},
        {"isometric", mapWith("", "isometric"), "orientation isometric"},
        {"no size", "<map orientation=\"orthogonal\"/>", "map size"},
        {"csv short", mapWith("<layer name=\"a\"><data encoding=\"csv\">1</data></layer>"),
         "1 tiles for 2 cells"},
        {"csv junk", mapWith("<layer name=\"a\"><data encoding=\"csv\">1,x</data></layer>"), "not a tile"},
        {"csv beyond 32 bits",
         mapWith("<layer name=\"a\"><data encoding=\"csv\">1,4294967296</data></layer>"), "not a tile"},
        {"csv far beyond 64 bits",
         mapWith("<layer name=\"a\"><data encoding=\"csv\">1,99999999999999999999999</data></layer>"),
         "not a tile"},
        {"base64 junk", mapWith("<layer name=\"a\"><data encoding=\"base64\">*</data></layer>"),
         "not base64"},
        {"zlib junk",
         mapWith("<layer name=\"a\"><data encoding=\"base64\" compression=\"zlib\">AAAA</data></layer>"),
         "cannot be unpacked"},
        {"zstd",
         mapWith("<layer name=\"a\"><data encoding=\"base64\" compression=\"zstd\">AAAA</data></layer>"),
         "compression zstd"},
        {"no data", mapWith("<layer name=\"a\"/>"), "without data"},
        {"missing picture",
         "<map orientation=\"orthogonal\" width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\">"
         "<tileset firstgid=\"1\" tilewidth=\"8\" tileheight=\"8\"><image "
         "source=\"gone.png\"/></tileset></map>",
         "gone.png"},
        {"missing tsx",
         "<map orientation=\"orthogonal\" width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\">"
         "<tileset firstgid=\"1\" source=\"gone.tsx\"/></map>",
         "gone.tsx"},
    };
    for (const auto& c : cases) {
        std::string error;
        // The map's path need not exist: map.tmx is not written here, and the path serves to find
        // tiles.png, gone.png and gone.tsx next to it.
        EXPECT_EQ(TMXMapInfo::parse(c.text, folder / "map.tmx", error), nullptr) << c.name;
        EXPECT_NE(error.find(c.fault), std::string::npos) << c.name << ": " << error;
    }
    std::string error;
    // The same frame with two good cells is accepted, which shows that the refusals above come
    // from the parts put into it.
    EXPECT_TRUE(TMXMapInfo::parse(mapWith("<layer name=\"a\"><data encoding=\"csv\">1,0</data></layer>"),
                                  folder / "map.tmx", error))
        << error;

    testing::LogCapture logs;
    EXPECT_EQ(TMXMapInfo::load("tilemaps/none.tmx"), nullptr);
    // Guards the index below as well as checking that a failed load logs a single line.
    ASSERT_EQ(logs.lines().size(), 1u);
    EXPECT_NE(logs.lines()[0].find("tilemaps/none.tmx"), std::string::npos);
}

}  // namespace
}  // namespace engine
