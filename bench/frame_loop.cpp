// The frame loop with 10,000 nodes in a tree, every node running an action:
// one step is the action manager, the scheduler, the visit (nothing drawn)
// and the pool drain of one frame.

#include <benchmark/benchmark.h>

#include "engine/actions/move.h"
#include "engine/actions/repeat.h"
#include "engine/actions/rotate.h"
#include "engine/actions/sequence.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/testing/harness.h"

namespace {

using engine::Node;

engine::Action* endlessAction(int i) {
    if (i % 2) return engine::RepeatForever::create(engine::RotateBy::create(1.0f + (i % 7) * 0.1f, 90));
    return engine::RepeatForever::create(
        engine::Sequence::create({engine::MoveBy::create(0.5f, engine::Vec2(10, 5)),
                                  engine::MoveBy::create(0.5f, engine::Vec2(-10, -5))}));
}

// `fanOut` children per node, `depth` levels below the scene's own child.
int grow(Node* parent, int fanOut, int depth, int& count) {
    if (depth == 0) return 0;
    for (int i = 0; i < fanOut; ++i) {
        Node* node = Node::create();
        node->setPosition(static_cast<float>(i), static_cast<float>(depth));
        node->runAction(endlessAction(count++));
        parent->addChild(node, i % 3 - 1);
        grow(node, fanOut, depth - 1, count);
    }
    return count;
}

void frameLoop(benchmark::State& state, int fanOut, int depth) {
    engine::testing::Harness harness;
    engine::Scene* scene = harness.runEmptyScene();
    int count = 0;
    grow(scene, fanOut, depth, count);
    harness.step();
    for (auto _ : state)
        harness.step();
    state.counters["nodes"] = count;
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// 100 groups of 100 leaves: 10,100 nodes.
void BM_FrameLoopWideTree(benchmark::State& state) {
    frameLoop(state, 100, 2);
}
// Ten children per node, four levels: 11,110 nodes.
void BM_FrameLoopDeepTree(benchmark::State& state) {
    frameLoop(state, 10, 4);
}

BENCHMARK(BM_FrameLoopWideTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameLoopDeepTree)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
