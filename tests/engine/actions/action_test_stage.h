#pragma once
// A running scene with one node in it, stepped at 1/60 s on the manual clock,
// and a way to see on which frame the calls of a sequence came.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/actions/actions.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/testing/harness.h"

namespace engine {

class ActionStage : public ::testing::Test {
  public:
    using Mark = std::pair<std::string, int>;  // what was called, on which frame
    using Marks = std::vector<Mark>;

  protected:
    void SetUp() override {
        scene = harness.runEmptyScene();
        node = addNode();
    }

    Node* addNode() {
        Node* other = Node::create();
        scene->addChild(other);
        return other;
    }
    // Frames are counted from 1 after set-up.
    void step() {
        ++frame;
        harness.step();
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i)
            step();
    }
    // A call that notes its name and the frame it came on.
    CallFunc* mark(const std::string& name) {
        return CallFunc::create([this, name] { marks.emplace_back(name, frame); });
    }

    testing::Harness harness;
    Scene* scene = nullptr;
    Node* node = nullptr;
    int frame = 0;
    std::vector<Mark> marks;
};

}  // namespace engine
