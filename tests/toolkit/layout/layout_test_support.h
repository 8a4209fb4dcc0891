#pragma once
// Test support of the layout readers: a running scene on the headless harness, layouts
// from the content pack's fixtures or written on the spot, and a 2.x document around
// a few node objects.

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/scene.h"
#include "engine/testing/harness.h"
#include "engine/testing/temp_folder.h"
#include "toolkit/layout/zx_layer_json.h"

namespace layout_test {

// A 2.x document whose root (of a kind outside the table) holds `children`, a
// comma-separated list of node objects, and the given animation section.
inline std::string document2x(const std::string& children, const std::string& animation = "",
                              const std::string& ranges = "[]") {
    std::string section = animation.empty() ? "" : "\"Animation\": " + animation + ", ";
    return "{\"Content\": {\"Content\": {" + section + "\"AnimationList\": " + ranges +
           ", \"ObjectData\": {\"ctype\": \"GameLayerObjectData\", \"Name\": \"Root\", \"Children\": [" +
           children + "]}}}}";
}

class LayoutTest : public ::testing::Test {
  protected:
    LayoutTest() { scene = harness.runEmptyScene(); }

    // Writes the text as a file of the temporary folder; the absolute path.
    std::string writeLayout(const std::string& name, const std::string& text) {
        return folder.write(name, text);
    }
    // A layout made from the text, added to the scene; null when creation fails.
    ZXLayerJson* load(const std::string& text, const std::string& name = "layout.json") {
        return add(ZXLayerJson::create(writeLayout(name, text)));
    }
    ZXLayerJson* loadFixture(const std::string& name) {
        return add(ZXLayerJson::create("fixtures/layout/" + name));
    }
    ZXLayerJson* add(ZXLayerJson* layer) {
        if (layer) scene->addChild(layer);
        return layer;
    }

    engine::testing::Harness harness;
    engine::testing::TempFolder folder;
    engine::Scene* scene = nullptr;
};

}  // namespace layout_test
