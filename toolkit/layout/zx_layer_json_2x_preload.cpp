// What the preloader's workers collect from a 2.x layout: pictures, skeletons and nested
// layouts. The walk reads the file only; it builds no node.

#include "toolkit/layout/layout_values.h"
#include "toolkit/layout/zx_layer_json_2x.h"
#include "toolkit/layout/zx_layer_json_preload.h"

namespace lv = layout_values;

// The two parts are independent: pictures swapped in by the animation are collected even when the
// file has no "ObjectData".
void ZXLayerJson2x::parseJsonPreloadRoot(PreloadJsonResourceInfo* result, const engine::JsonItem* root) {
    const engine::JsonItem* content = lv::getObject(lv::getObject(root, "Content"), "Content");
    if (const engine::JsonItem* objectData = lv::getObject(content, "ObjectData"))
        parseJsonPreloadNode(result, objectData);
    parseJsonPreloadNodeAnimations(result, content);
}

// Needs only an object and a key, so it serves timeline frames as well as nodes.
void ZXLayerJson2x::parseJsonPreloadNodeFilePath(PreloadJsonResourceInfo* result,
                                                 const engine::JsonItem* node, const char* key) {
    result->addImage(lv::getFilePath(node, key));
}

// Walks depth first and gathers everything into the one result passed down.
void ZXLayerJson2x::parseJsonPreloadNode(PreloadJsonResourceInfo* result, const engine::JsonItem* node) {
    JsonNodeType kind = getJsonNodeType(node);
    // Returning here, ahead of the child loop, is what drops the whole subtree. The two flags are
    // not looked at for other kinds.
    if ((kind == JsonNodeType::Sprite || kind == JsonNodeType::Skeleton) &&
        (lv::getBool(node, "EditorOnly", false) || lv::getBool(node, "LayoutOnly", false)))
        return;
    switch (kind) {
        case JsonNodeType::Layer:
        case JsonNodeType::Sprite:
        case JsonNodeType::ImageView:
            parseJsonPreloadNodeFilePath(result, node, "FileData");
            break;
        case JsonNodeType::Button:
            parseJsonPreloadNodeFilePath(result, node, "NormalFileData");
            parseJsonPreloadNodeFilePath(result, node, "PressedFileData");
            parseJsonPreloadNodeFilePath(result, node, "DisabledFileData");
            break;
        case JsonNodeType::Skeleton: {
            std::string json = lv::getFilePath(node, "JsonFile");
            if (json.empty()) break;
            // Uses the same path rule as the skeleton reader, so both name the same atlas:
            // "hero.json" gives "hero.atlas".
            std::string atlas = atlasPathOf(json);
            ZXLayerJsonPreload::parseAtlasFile(atlas, result);
            result->addSkeleton(json, atlas);
            break;
        }
        case JsonNodeType::BMFont: {
            std::string font = lv::getFilePath(node, "LabelBMFontFile_CNB");
            // The font's picture is expected beside it under the same name: "num.fnt" becomes
            // "num.png", the 4 being the length of ".fnt". A path without ".fnt" is passed on
            // unchanged.
            std::size_t at = font.find(".fnt");
            if (at != std::string::npos) font.replace(at, 4, ".png");
            result->addImage(font);
            break;
        }
        case JsonNodeType::LayerJson: {
            std::string nested = lv::getFilePath(node, "FileData");
            // Only the path is noted and the nested file is not opened, so a layout that includes
            // itself cannot make this walk recurse.
            if (!nested.empty()) result->nestedLayouts.insert(nested);
            break;
        }
        // Other kinds add nothing of their own, but their children are still walked below.
        default:
            break;
    }
    if (const engine::JsonItem* children = lv::getArray(node, "Children"))
        for (const auto& child : *children)
            if (child->isObject()) parseJsonPreloadNode(result, child.get());
}

void ZXLayerJson2x::parseJsonPreloadNodeAnimations(PreloadJsonResourceInfo* result,
                                                   const engine::JsonItem* content) {
    const engine::JsonItem* timelines = lv::getArray(lv::getObject(content, "Animation"), "Timelines");
    if (!timelines) return;
    for (const auto& timeline : *timelines) {
        // Only picture tracks matter here. A "FileData" track with three frames hands over three
        // references; a track of any other property hands over none.
        if (lv::getString(timeline.get(), "Property") != "FileData") continue;
        if (const engine::JsonItem* frames = lv::getArray(timeline.get(), "Frames"))
            for (const auto& frame : *frames)
                parseJsonPreloadNodeFilePath(result, frame.get(), "TextureFile");
    }
}
