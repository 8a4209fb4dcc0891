// Feeds arbitrary text to the curve file readers (a property list of points and curves of
// indices). The three readers agree on the number of curves, and the actions made from a
// curve run on a node.

#include <cstddef>
#include <cstdint>

#include "engine/actions/action.h"
#include "engine/scene/node.h"
#include "fuzz/fuzz_support.h"
#include "toolkit/bridge/zx_utils.h"

namespace {

fuzzing::Stage& stage() {
    static fuzzing::Stage* made = new fuzzing::Stage(false);
    return *made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzing::Stage& s = stage();
    std::string path = s.input("input.plist", data, size);

    std::vector<std::vector<ZXBezierPoint>> entries = ZXUtils::preReadBezierPlist(path);
    std::vector<std::vector<engine::Vec2>> points = ZXUtils::readBezierPonitsFromPlist(path, 8.0f, 16);
    bool closed = size > 0 && data[0] % 2 == 1;
    std::vector<engine::RefVector<engine::FiniteTimeAction>> actions =
        ZXUtils::readBezierActionPlist(path, 0.05f, closed);
    FUZZ_CHECK(points.size() == entries.size());
    FUZZ_CHECK(actions.size() == entries.size());

    engine::Node* node = engine::Node::create();
    s.scene->addChild(node);
    for (std::size_t i = 0; i < actions.size() && i < 4; ++i) {
        for (std::size_t j = 0; j < actions[i].size(); ++j) {
            node->runAction(actions[i][j]->clone());
            if (node->getNumberOfRunningActions() >= 16) break;
        }
    }
    s.harness.stepFrames(3, 0.05f);
    node->removeFromParent();
    engine::ReleasePool::instance().drain();
    return 0;
}
