// Feeds arbitrary text to the TMX tile map reader, with the fixtures' tileset picture and
// external tileset beside the input. A map that fails says why; a map that is read has a
// gid for every cell of every layer, and the tile map node is built from it and drawn.

#include <cstddef>
#include <cstdint>

#include "engine/platform/file_utils.h"
#include "engine/render/texture_cache.h"
#include "engine/tilemap/tmx_map_info.h"
#include "engine/tilemap/tmx_tiled_map.h"
#include "fuzz/fuzz_support.h"

namespace {

fuzzing::Stage& stage() {
    static fuzzing::Stage* made = [] {
        auto* stage = new fuzzing::Stage(true);
        engine::FileUtils& files = engine::FileUtils::getInstance();
        for (const char* name : {"tiles.png", "tiles.tsx"})
            stage->folder.write(name, files.getDataFromFile(std::string("tilemaps/fixtures/") + name));
        return stage;
    }();
    return *made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzing::Stage& s = stage();
    std::string path = s.input("input.tmx", data, size);
    std::string error;
    std::unique_ptr<engine::TMXMapInfo> info =
        engine::TMXMapInfo::parse(fuzzing::text(data, size), path, error);
    if (!info) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    for (const engine::TMXLayerInfo& layer : info->layers)
        FUZZ_CHECK(layer.gids.size() == static_cast<std::size_t>(layer.width) * layer.height);

    // Drawing a huge map would make one input the whole run.
    if (static_cast<long>(info->width) * info->height <= 256 * 256) {
        if (engine::TMXTiledMap* map = engine::TMXTiledMap::create(path)) {
            s.scene->addChild(map);
            s.harness.step();
            map->removeFromParent();
        }
    }
    engine::ReleasePool::instance().drain();
    engine::TextureCache::getInstance().removeUnusedTextures();
    return 0;
}
