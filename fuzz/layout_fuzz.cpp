// Feeds arbitrary bytes to the layout readers of both formats: the layer is built, every
// node it registered must carry the name it read, its animations are played for a few
// frames, and the preloader's walkers run over the same document. Anything but a null
// layer or a log line (a crash, a hang, a sanitizer report, a broken name) is a fault.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/log.h"
#include "engine/base/ref.h"
#include "engine/readers/json.h"
#include "engine/scene/scene.h"
#include "engine/testing/harness.h"
#include "engine/testing/temp_folder.h"
#include "fuzz/fuzz_support.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/layout/zx_layer_json_1x.h"
#include "toolkit/layout/zx_layer_json_2x.h"
#include "toolkit/layout/zx_layer_json_preload.h"

namespace {

struct Stage {
    Stage() {
        engine::setLogSink([](engine::LogPriority, const std::string&, const std::string&) {});
        scene = harness.runEmptyScene();
        path = folder.write("input.json", "");
    }
    engine::testing::Harness harness;
    engine::testing::TempFolder folder;
    engine::Scene* scene = nullptr;
    std::string path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static Stage* stage = new Stage();
    std::string bytes(reinterpret_cast<const char*>(data), size);
    stage->folder.write("input.json", bytes);

    if (ZXLayerJson* layer = ZXLayerJson::create(stage->path)) {
        // Every node the reader registered carries the name it was registered under, and a
        // look-up by that name finds a node of that name.
        for (int i = 0; i < layer->getSubNodeCount(); ++i) {
            engine::Node* node = layer->getSubNodeByIndex(i);
            std::string name = layer->getSubKeyByIndex(i);
            FUZZ_CHECK(node != nullptr);
            FUZZ_CHECK(node->getName() == name);
            engine::Node* found = layer->getSubNode(name);
            FUZZ_CHECK(found != nullptr && found->getName() == name);
        }
        stage->scene->addChild(layer);
        layer->playAllAnimation(true, true);
        stage->harness.stepFrames(3);
        layer->playAnimation("a", true, false, layer);
        stage->harness.step();
        layer->removeFromParent();
    }

    engine::JsonDocument document = engine::JsonDocument::parse(bytes);
    if (document.ok()) {
        PreloadJsonResourceInfo result;
        if (ZXLayerJson::isJson1x(document.root()))
            ZXLayerJson1x::parseJsonPreloadRoot(&result, document.root(), stage->path);
        else
            ZXLayerJson2x::parseJsonPreloadRoot(&result, document.root());
    }
    engine::ReleasePool::instance().drain();
    return 0;
}
