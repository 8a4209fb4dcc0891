// What the preloader's workers collect from a 1.x layout: sheet and node pictures and
// skeletons. The walk reads the file only; it builds no node.

#include "toolkit/layout/layout_values.h"
#include "toolkit/layout/zx_layer_json_1x.h"
#include "toolkit/layout/zx_layer_json_preload.h"

namespace lv = layout_values;

// Picks one of two ways to collect pictures for the whole layout. If the root lists sheets, their
// pictures are added here and the tree walk adds no node pictures. Otherwise the walk gathers them
// node by node. The tree is walked in both cases, because skeletons are still needed.
void ZXLayerJson1x::parseJsonPreloadRoot(PreloadJsonResourceInfo* result, const engine::JsonItem* root,
                                         const std::string& path) {
    const engine::JsonItem* sheets = lv::getArray(root, "textures");
    const engine::JsonItem* pictures = lv::getArray(root, "texturesPng");
    // Both lists must exist, be equally long and not be empty. Two sheets with one picture, for
    // example, count as no sheets, and the node pictures are collected instead.
    bool sheetMode = sheets && pictures && sheets->size() == pictures->size() && sheets->size() > 0;
    if (sheetMode) {
        // The slash stays in the folder: "ui/main/shop.json" gives "ui/main/", and a path with no
        // slash gives an empty folder, so names are used as they stand.
        std::size_t slash = path.rfind('/');
        std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
        for (const auto& picture : *pictures)
            if (picture->isString()) result->addImage(folder + picture->asString());
    }
    if (const engine::JsonItem* tree = lv::getObject(root, "widgetTree"))
        parseJsonPreloadNode(result, tree, sheetMode);
}

// Recurses through "children", handing sheetMode down unchanged.
void ZXLayerJson1x::parseJsonPreloadNode(PreloadJsonResourceInfo* result, const engine::JsonItem* node,
                                         bool sheetMode) {
    JsonNodeType kind = getJsonNodeType(node);
    const engine::JsonItem* options = lv::getObject(node, "options");
    if (!sheetMode) {
        if (kind == JsonNodeType::Sprite) {
            result->addImage(getJsonOptionsPath(options, "fileNameData"));
        } else if (kind == JsonNodeType::BMFont) {
            std::string font = getJsonOptionsPath(options, "fileNameData");
            // The picture is taken to lie beside the font under the same name: "fonts/num.fnt"
            // adds "fonts/num.png". Only the first ".fnt" is replaced, and a path without it is
            // added unchanged.
            std::size_t at = font.find(".fnt");
            if (at != std::string::npos) font.replace(at, 4, ".png");
            result->addImage(font);
        } else if (kind == JsonNodeType::Button) {
            for (const char* key : {"normalData", "pressedData", "disabledData"})
                result->addImage(getJsonOptionsPath(options, key));
        }
    }
    if (kind == JsonNodeType::Skeleton) {
        engine::JsonDocument custom = engine::JsonDocument::parse(lv::getString(options, "customProperty"));
        std::string json = lv::getString(custom.root(), "JsonFile");
        std::string atlas = lv::getString(custom.root(), "AtlasFile");
        // A skeleton is collected only when both files are named.
        if (!json.empty() && !atlas.empty()) {
            ZXLayerJsonPreload::parseAtlasFile(atlas, result);
            result->addSkeleton(json, atlas);
        }
    }
    if (const engine::JsonItem* children = lv::getArray(node, "children"))
        for (const auto& child : *children)
            if (child->isObject()) parseJsonPreloadNode(result, child.get(), sheetMode);
}
