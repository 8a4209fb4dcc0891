#pragma once
// Test support of the game tests that need a running scene: the headless harness (drawing
// off, the engine clock manual) with a fake host and an empty running scene, and a picture
// written from pixels so that a test states the alpha of every pixel it hits.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/image.h"
#include "engine/scene/scene.h"
#include "engine/testing/harness.h"
#include "toolkit/testing/fake_host.h"

namespace gametest {

inline engine::testing::Harness::Options quietOptions() {
    engine::testing::Harness::Options options;
    options.rendering = false;
    return options;
}

class GameSceneTest : public ::testing::Test {
  protected:
    GameSceneTest() : GameSceneTest(quietOptions()) {}
    // With other options, as real drawing for tests that read pixels back.
    explicit GameSceneTest(const engine::testing::Harness::Options& options) : harness(options) {
        host = toolkit::testing::FakeHost::install();
        scene = harness.runEmptyScene();
    }

    void stepSeconds(float seconds) { harness.stepFrames(static_cast<int>(seconds * 60 + 0.5f)); }

    // A PNG in the writable folder: `rows` from the top, '#' opaque (alpha 255), '+' alpha
    // 51, '-' alpha 50, anything else clear. Every row must be as long as the first.
    std::string writePicture(const std::string& name, const std::vector<std::string>& rows) {
        int width = static_cast<int>(rows.at(0).size());
        int height = static_cast<int>(rows.size());
        std::vector<uint8_t> rgba;
        for (const auto& row : rows)
            for (char c : row) {
                uint8_t alpha = c == '#' ? 255 : c == '+' ? 51 : c == '-' ? 50 : 0;
                rgba.insert(rgba.end(), {255, 0, 0, alpha});
            }
        engine::RefPtr<engine::Image> image = engine::Image::make();
        image->initWithRawData(rgba.data(), width, height, false);
        std::string path = harness.writableFolder() + name;
        image->saveToFile(path);
        return path;
    }

    engine::testing::Harness harness;
    std::shared_ptr<toolkit::testing::FakeHost> host;
    engine::Scene* scene = nullptr;
};

}  // namespace gametest
