#pragma once
// Test support of the node toolkit: a running scene on the headless harness, touch-aware
// layers placed by their world rectangle, and a journal of the callbacks they report.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/render/image.h"
#include "engine/scene/scene.h"
#include "engine/testing/gl_test_support.h"
#include "engine/testing/harness.h"
#include "toolkit/nodes/zx_layer.h"

namespace nodes_test {

// The callbacks of one or more nodes in the order they ran, as "name:event".
struct Journal {
    std::vector<std::string> lines;
    std::vector<ZXTouchEvent> events;

    void note(const std::string& line) { lines.push_back(line); }
    void note(const std::string& line, const ZXTouchEvent* event) {
        lines.push_back(line);
        events.push_back(*event);
    }
    void clear() {
        lines.clear();
        events.clear();
    }
};

class NodesTest : public ::testing::Test {
  protected:
    explicit NodesTest(const engine::testing::Harness::Options& options = {}) : harness(options) {
        scene = harness.runEmptyScene();
    }

    // A layer covering `rect` in world space, added to `parent` (the scene by default).
    ZXLayer* layerAt(const engine::Rect& rect, engine::Node* parent = nullptr) {
        ZXLayer* layer = ZXLayer::create();
        layer->setContentSize(rect.size);
        layer->setPosition(rect.origin);
        (parent ? parent : scene)->addChild(layer);
        return layer;
    }

    // Every callback of the node journalled under `name`.
    void journalAll(ZXBase* base, const std::string& name) {
        base->setOnClick([this, name](engine::Node*, ZXTouchEvent* e) { journal.note(name + ":click", e); });
        base->setOnDoubleClick(
            [this, name](engine::Node*, ZXTouchEvent* e) { journal.note(name + ":dblclick", e); });
        base->setOnMoving(
            [this, name](engine::Node*, ZXTouchEvent* e) { journal.note(name + ":moving", e); });
        base->setOnMoveEnded(
            [this, name](engine::Node*, ZXTouchEvent* e) { journal.note(name + ":moveEnded", e); });
        base->setOnTouchEnded(
            [this, name](engine::Node*, ZXTouchEvent* e) { journal.note(name + ":ended", e); });
        base->setOnTouchCancelled(
            [this, name](engine::Node*, ZXTouchEvent* e) { journal.note(name + ":cancelled", e); });
    }

    engine::testing::Harness harness;
    engine::Scene* scene = nullptr;
    Journal journal;
};

// A small screen where a design point is a pixel (unless the sizes say otherwise), for
// reading drawn pixels back.
class PixelTest : public NodesTest {
  protected:
    static constexpr int kSide = 200;
    static engine::testing::Harness::Options screen(const engine::Size& frame, const engine::Size& design) {
        engine::testing::Harness::Options options;
        options.frameSize = frame;
        options.designSize = design;
        return options;
    }
    explicit PixelTest(const engine::Size& frame = engine::Size(kSide, kSide),
                       const engine::Size& design = engine::Size(kSide, kSide))
        : NodesTest(screen(frame, design)), _frameHeight(static_cast<int>(frame.height)) {}

    // Draws a frame and reads it back.
    void draw() {
        harness.step();
        frame = harness.readScreen();
        ASSERT_TRUE(frame) << "no frame was drawn";
    }
    // The drawn colour at frame pixel (x, y), counted from the bottom left.
    engine::Color4B at(float x, float y) const {
        return engine::testing::pixelAt(*frame, static_cast<int>(x), _frameHeight - 1 - static_cast<int>(y));
    }
    ::testing::AssertionResult near(float x, float y, const engine::Color4B& expected,
                                    int tolerance = 3) const {
        return engine::testing::pixelNear(*frame, static_cast<int>(x), _frameHeight - 1 - static_cast<int>(y),
                                          expected, tolerance);
    }

    engine::RefPtr<engine::Image> frame;

  private:
    int _frameHeight;
};

}  // namespace nodes_test
