// The toolkit's instant actions and the random delay, inside engine sequences.
#include "toolkit/nodes/zx_action.h"

#include <cstdlib>
#include <set>

#include "engine/actions/actions.h"
#include "nodes_test_support.h"
#include "toolkit/bridge/zx_utils.h"

namespace {

using engine::Rect;
using nodes_test::NodesTest;

// Each test runs an action on a node of the fixture's scene and advances time with harness.step,
// one frame of 1/60 s a call, so a delay becomes an exact frame count. The usual pattern is to
// stop one frame short of the expected moment, check that nothing has changed, then step once more
// and check the effect.
class ActionTest : public NodesTest {
  protected:
    // Frames until the action is done, at most `limit`.
    int framesUntilDone(engine::Node* node, int limit = 1000) {
        int frames = 0;
        // The node counts as done when no action runs on it, so a node without actions gives 0.
        // The limit keeps an action that never ends from hanging the test; the result then equals
        // `limit`.
        while (node->getNumberOfRunningActions() > 0 && frames < limit) {
            harness.step();
            ++frames;
        }
        return frames;
    }
};

TEST_F(ActionTest, SetEnabledSwitchesATouchAwareNodeAndLeavesAPlainNodeAlone) {
    ZXLayer* layer = layerAt(Rect(0, 0, 10, 10));
    ZXLayer* child = layerAt(Rect(0, 0, 5, 5), layer);
    // Both layers start disabled, so that enabling the parent without recursion leaves a visible
    // difference between them.
    layer->setEnabled(false, true);
    layer->runAction(
        engine::Sequence::create(engine::DelayTime::create(0.5f), ZXActionSetEnabled::create(true, false)));
    engine::Node* plain = engine::Node::create();
    scene->addChild(plain);
    // An engine::Node has no enabled state to switch, so what is checked is that the action still
    // finishes.
    plain->runAction(ZXActionSetEnabled::create(true, true));

    // The 0.5 s delay is 30 frames: after 29 the layer must still be disabled, and the 30th step
    // enables it.
    harness.stepFrames(29);
    EXPECT_FALSE(layer->isEnabled());
    harness.step();
    EXPECT_TRUE(layer->isEnabled());
    EXPECT_FALSE(child->isEnabled()) << "not recursive";
    EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, SetZOrderReordersTheTargetAmongItsSiblingsWhenReached) {
    engine::Node* a = engine::Node::create();
    engine::Node* b = engine::Node::create();
    scene->addChild(a, 1);
    scene->addChild(b, 2);
    a->runAction(engine::Sequence::create(engine::DelayTime::create(0.1f), ZXActionSetZOrder::create(5)));
    // 0.1 s is 6 frames, so after 5 the order is still a (1) before b (2).
    harness.stepFrames(5);
    EXPECT_LT(scene->getChildren().indexOf(a), scene->getChildren().indexOf(b));
    harness.step();
    EXPECT_EQ(a->getLocalZOrder(), 5);
    // The child list itself must be re-sorted, not just the stored z value.
    EXPECT_GT(scene->getChildren().indexOf(a), scene->getChildren().indexOf(b));
}

TEST_F(ActionTest, SetUserTagWritesTheTagOfATouchAwareTarget) {
    ZXLayer* layer = layerAt(Rect(0, 0, 10, 10));
    layer->runAction(ZXActionSetUserTag::create(2.5f));
    harness.step();
    EXPECT_EQ(layer->getUserTag(), 2.5f);
}

TEST_F(ActionTest, ShowAndHideChangeTheirOwnNodeNotTheTarget) {
    engine::Node* a = engine::Node::create();
    engine::Node* b = engine::Node::create();
    scene->addChild(a);
    scene->addChild(b);
    a->setVisible(false);
    b->setVisible(false);
    // The action runs on b but holds a, so one that changed its target would fail both checks.
    b->runAction(ZXActionShow::create(a));
    harness.step();
    EXPECT_TRUE(a->isVisible());
    EXPECT_FALSE(b->isVisible());

    // b is shown again so that hiding the wrong node would be noticed.
    b->setVisible(true);
    b->runAction(ZXActionHide::create(a));
    harness.step();
    EXPECT_FALSE(a->isVisible());
    EXPECT_TRUE(b->isVisible());
}

TEST_F(ActionTest, StopEffectStopsThatSound) {
    ZXUtils::addEffect("button", "sound/button.mp3");
    int id = ZXUtils::playEffect("button");
    // The id is cast to unsigned below, so a negative one must stop the test here.
    ASSERT_GE(id, 0);
    ASSERT_TRUE(ZXUtils::isEffectPlayingOrPaused(id));
    scene->runAction(ZXActionStopEffect::create(static_cast<unsigned>(id)));
    harness.step();
    EXPECT_FALSE(ZXUtils::isEffectPlaying(id));
}

TEST_F(ActionTest, ARandomDelayOfEqualBoundsWaitsExactlyThatLong) {
    engine::Node* node = engine::Node::create();
    scene->addChild(node);
    node->runAction(ZXActionDelayTimeRandom::create(1, 1));
    EXPECT_EQ(framesUntilDone(node), 60);
}

TEST_F(ActionTest, ARandomDelayDrawsANewLengthInItsRangeOnEveryRun) {
    srand48(7);
    engine::Node* node = engine::Node::create();
    scene->addChild(node);
    auto* delay = ZXActionDelayTimeRandom::create(0.5f, 1.5f);
    // The node lets go of an action once it is done; this reference keeps the object alive for the
    // next run.
    engine::RefPtr<ZXActionDelayTimeRandom> keep(delay);
    std::set<int> lengths;
    for (int run = 0; run < 5; ++run) {
        node->runAction(delay);
        // The new length is already drawn when runAction returns. The lower bound is included and
        // the upper one is not.
        EXPECT_GE(delay->getDuration(), 0.5f);
        EXPECT_LT(delay->getDuration(), 1.5f);
        int frames = framesUntilDone(node);
        // 0.5 s is 30 frames and 1.5 s is 90, so a draw of 1.2 s would take about 72.
        EXPECT_GE(frames, 30);
        EXPECT_LE(frames, 90);
        lengths.insert(frames);
    }
    // The set drops equal counts, so a length drawn once and reused would leave a single entry.
    EXPECT_GT(lengths.size(), 1u);
}

}  // namespace
