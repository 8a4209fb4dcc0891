#pragma once
// Test support of the shared in-scene widgets: a running scene on the headless harness
// (a 768 x 1663 window where a design point is a pixel, drawing off) with a fake host,
// and helpers to step seconds and tap nodes where they stand.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/testing/harness.h"
#include "toolkit/testing/fake_host.h"

namespace widgets_test {

inline engine::testing::Harness::Options quietOptions() {
    engine::testing::Harness::Options options;
    options.rendering = false;
    return options;
}

class WidgetsTest : public ::testing::Test {
  protected:
    explicit WidgetsTest(const engine::testing::Harness::Options& options = quietOptions())
        : harness(options) {
        host = toolkit::testing::FakeHost::install();
        scene = harness.runEmptyScene();
    }

    void stepSeconds(float seconds) { harness.stepFrames(static_cast<int>(seconds * 60 + 0.5f)); }

    // The node's anchor point in world space.
    static engine::Vec2 worldOf(engine::Node* node) {
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }
    void tapOn(engine::Node* node) { harness.tap(worldOf(node)); }

    void note(const std::string& line) { journal.push_back(line); }

    engine::testing::Harness harness;
    std::shared_ptr<toolkit::testing::FakeHost> host;
    engine::Scene* scene = nullptr;
    std::vector<std::string> journal;
};

}  // namespace widgets_test
