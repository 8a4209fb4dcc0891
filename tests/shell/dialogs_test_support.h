#pragma once
// Test support of the dialog, toolbar and menu tests: a running scene on the headless
// harness (drawing off) with a fake host, touch-aware layers placed by their world
// rectangle, and a journal of what ran.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/scene.h"
#include "engine/testing/harness.h"
#include "toolkit/nodes/zx_layer.h"
#include "toolkit/testing/fake_host.h"

namespace dialogs_test {

inline engine::testing::Harness::Options quietOptions() {
    engine::testing::Harness::Options options;
    options.rendering = false;
    return options;
}

class DialogsTest : public ::testing::Test {
  protected:
    explicit DialogsTest(const engine::testing::Harness::Options& options = quietOptions())
        : harness(options) {
        host = toolkit::testing::FakeHost::install();
        scene = harness.runEmptyScene();
    }

    // A layer covering `rect` in world space, added to `parent` (the scene by default).
    ZXLayer* layerAt(const engine::Rect& rect, engine::Node* parent = nullptr, int z = 0) {
        ZXLayer* layer = ZXLayer::create();
        layer->setContentSize(rect.size);
        layer->setPosition(rect.origin);
        (parent ? parent : scene)->addChild(layer, z);
        return layer;
    }

    void stepSeconds(float seconds) { harness.stepFrames(static_cast<int>(seconds * 60 + 0.5f)); }

    void note(const std::string& line) { journal.push_back(line); }

    engine::testing::Harness harness;
    std::shared_ptr<toolkit::testing::FakeHost> host;
    engine::Scene* scene = nullptr;
    std::vector<std::string> journal;
};

}  // namespace dialogs_test
