// The hair salon's frame cost, headless (frames visit the tree and draw nothing), over a
// play-through: entered through the scene switch, the story tapped away, the hair washed,
// rinsed and dried, the hood put on, a style set with the perm, dyed, and two bows put on.
// Each frame's CPU time on the GL thread is taken on its own (an injected touch counts in
// the frame after it); the counters give the median and the worst frame in milliseconds,
// to stay under 4 ms. The switch's frames are reported apart, as their worst. Run
// tools/make-content first (./test does).

#include <benchmark/benchmark.h>

#include "scene_bench.h"

#include <algorithm>
#include <ctime>
#include <vector>

#include "engine/base/state_reset.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/testing/harness.h"
#include "game/m_public_ui.h"
#include "game/m_utils.h"
#include "scenes/styling/p003_hair/p003.h"
#include "shell/loading.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/layout/zx_layer_json_preload.h"
#include "toolkit/nodes/zx_button.h"
#include "toolkit/nodes/zx_scroll_item.h"
#include "toolkit/nodes/zx_scroll_layer.h"
#include "toolkit/nodes/zx_sprite.h"
#include "toolkit/testing/fake_host.h"

namespace {

using engine::Vec2;

using scene_bench::cpuMs;

class PlayThrough {
  public:
    explicit PlayThrough(engine::testing::Harness& harness) : _harness(harness) {}

    P003* scene() const { return scene_bench::runningScene<P003>(); }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            double start = cpuMs();
            _harness.step();
            times.push_back(cpuMs() - start);
        }
    }
    void seconds(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }
    engine::Node* node(const char* name) const { return scene()->getSceneJson()->getSubNode(name); }
    static Vec2 centreOf(engine::Node* node) {
        const engine::Size& size = node->getContentSize();
        return node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    }
    void tap(engine::Node* target, float settle) {
        if (!target) return;
        _harness.tap(centreOf(target));
        frames(1);
        seconds(settle);
    }
    // A drag whose goals are for `tool`'s point `tip`: each step moves the finger by what
    // still separates that point from the goal.
    void drag(const Vec2& from, const std::vector<Vec2>& goals, engine::Node* tip, int step = 4) {
        Vec2 finger = from;
        _harness.touchDown(0, finger);
        frames(10);
        for (const Vec2& goal : goals) {
            Vec2 at = tip ? tip->convertToWorldSpace(Vec2()) : finger;
            finger = finger + (goal - at);
            _harness.touchMove(0, finger);
            frames(step);
        }
        _harness.touchUp(0, finger);
        frames(1);
    }
    std::vector<Vec2> overTheHair(int n) const {
        Vec2 centre = centreOf(node("washhair"));
        std::vector<Vec2> points;
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c)
                points.emplace_back(centre.x - 120 + 240.0f * c / (n - 1),
                                    centre.y - 130 + 260.0f * r / (n - 1));
        return points;
    }
    void tapItem(const std::string& list, const std::string& name) {
        if (ZXScrollLayer* scroll = scene()->getScroll(list))
            for (ZXScrollItem* item : scroll->getItems())
                if (item->getContentNode()->getName() == name) tap(item->getContentNode(), 0.4f);
    }
    void tapButton(int tag) {
        if (ZXButton* button = scene()->getPublicUI()->getButtonByTag(tag)) tap(button, 2.5f);
    }

    std::vector<double> times;

  private:
    engine::testing::Harness& _harness;
};

void BM_HairSalonPlayThroughFrames(benchmark::State& state) {
    std::vector<double> all;
    double switchWorst = 0;
    scene_bench::forEachFreshGame(state, false, [&](engine::testing::Harness& harness) -> const char* {
        PlayThrough play(harness);
        Loading::gotoScene(GameNumberHair, nullptr);
        // The switch's frames, the one that builds the scene among them, on their own.
        if (!scene_bench::stepSwitch<P003>(harness, switchWorst))
            return "the switch did not show the hair salon: run tools/make-content";
        state.ResumeTiming();
        for (int line = 0; line < 8 && !play.scene()->getPublicUI()->isVisible(); ++line) {
            play.seconds(2.5f);
            harness.tap(Vec2(384, 300));
            play.frames(2);
        }
        play.seconds(1.0f);
        play.tap(play.node("shampoo001"), 0.3f);
        play.drag(play.centreOf(play.node("washhair")), play.overTheHair(9), nullptr, 3);
        play.seconds(0.5f);
        engine::Node* shower = play.node("shower");
        play.drag(play.centreOf(shower->getChildByName("touch")), play.overTheHair(6),
                  shower->getChildByName("draw"));
        play.seconds(1.8f);
        std::vector<Vec2> dry;
        for (int pass = 0; pass < 3; ++pass)
            for (const Vec2& point : play.overTheHair(4))
                dry.push_back(point);
        play.drag(play.centreOf(play.node("blower001")), dry, nullptr);
        play.seconds(0.5f);
        Vec2 target = play.centreOf(play.node("hood002")) + Vec2(0, 50);
        play.drag(play.centreOf(play.node("hood")), {target + Vec2(0, -200), target}, nullptr);
        play.seconds(2.0f);
        play.tapItem("hair", "002");
        play.seconds(1.6f);
        play.tap(play.node("permOff"), 3.0f);
        play.tapButton(509);
        play.tapItem("color", "003");
        play.seconds(0.5f);
        engine::Node* brush = play.node("hairbrush");
        Vec2 hood = play.centreOf(play.node("hood002"));
        std::vector<Vec2> strokes;
        for (int i = 0; i < 8; ++i)
            strokes.push_back(hood + Vec2(-60.0f + 20.0f * (i % 7), 0));
        play.drag(play.centreOf(brush), strokes, brush->getChildByName("draw"));
        play.seconds(0.5f);
        play.tapButton(509);
        play.tapItem("deco", "001");
        play.tapItem("deco", "002");
        play.seconds(1.0f);
        state.PauseTiming();
        all.insert(all.end(), play.times.begin(), play.times.end());
        return nullptr;
    });
    scene_bench::reportFrames(state, all, switchWorst);
}
BENCHMARK(BM_HairSalonPlayThroughFrames)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
