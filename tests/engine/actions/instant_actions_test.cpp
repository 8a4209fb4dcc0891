/*
 * Tests actions that finish within a single step: visibility changes, placing, callbacks and
 * removal of the node. They are run through the node and the stage's frame steps, alone or inside
 * sequences, so the tests also fix when the work happens: on the first step after runAction, not
 * during it. The removal tests depend on who holds references to the node, since leaving the scene
 * can destroy it.
 */
#include "engine/actions/instant_actions.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/engine/actions/action_test_stage.h"

namespace engine {
namespace {

using InstantActions = ActionStage;

// Each row's before puts the node into a state where done is false. The predicate is then asked
// twice, so an action that works too early, inside runAction, fails as clearly as one that does
// nothing.
TEST_F(InstantActions, EachDoesItsWorkOnItsFirstStepAndIsDone) {
    struct Case {
        const char* name;
        std::function<Action*()> make;
        std::function<void(Node*)> before;
        std::function<bool(const Node*)> done;
    };
    const std::vector<Case> cases = {
        {"Show", [] { return Show::create(); }, [](Node* n) { n->setVisible(false); },
         [](const Node* n) { return n->isVisible(); }},
        {"Hide", [] { return Hide::create(); }, [](Node* n) { n->setVisible(true); },
         [](const Node* n) { return !n->isVisible(); }},
        {"ToggleVisibility on a shown node", [] { return ToggleVisibility::create(); },
         [](Node* n) { n->setVisible(true); }, [](const Node* n) { return !n->isVisible(); }},
        {"ToggleVisibility on a hidden node", [] { return ToggleVisibility::create(); },
         [](Node* n) { n->setVisible(false); }, [](const Node* n) { return n->isVisible(); }},
        {"Place", [] { return Place::create(Vec2(7, -3)); }, [](Node* n) { n->setPosition(1, 1); },
         [](const Node* n) { return n->getPosition() == Vec2(7, -3); }},
    };
    for (const auto& c : cases) {
        Node* target = addNode();
        c.before(target);
        target->runAction(c.make());
        EXPECT_FALSE(c.done(target)) << c.name << " acted before its first step";
        harness.step();
        EXPECT_TRUE(c.done(target)) << c.name;
        EXPECT_EQ(target->getNumberOfRunningActions(), 0u) << c.name;
    }
}

TEST_F(InstantActions, ShowAndHideReverseIntoEachOtherAndToggleIntoItself) {
    node->setVisible(false);
    Show* show = Show::create();
    // The delay of 0.1 s is 6 frames. The first step shows the node, and six more reach the
    // reversed action, which hides it.
    node->runAction(Sequence::create(show, DelayTime::create(0.1f), show->reverse()));
    step();
    EXPECT_TRUE(node->isVisible());
    frames(6);
    EXPECT_FALSE(node->isVisible());

    ToggleVisibility* toggle = ToggleVisibility::create();
    // Both toggles take no time, so one step runs the pair. The node was hidden by the sequence
    // above and must be hidden again; a single toggle would leave it visible.
    node->runAction(Sequence::create(toggle, toggle->reverse()));
    step();
    EXPECT_FALSE(node->isVisible());
}

// The two callback signatures, with and without the target, are both tried. Running three frames
// would reveal a second call.
TEST_F(InstantActions, CallFuncCallsOnceAndCanTakeTheTarget) {
    int calls = 0;
    Node* seen = nullptr;
    node->runAction(CallFunc::create([&] { ++calls; }));
    node->runAction(CallFunc::create([&](Node* target) { seen = target; }));
    frames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, node);
}

TEST_F(InstantActions, CallFuncNeedsAFunction) {
    // An empty std::function throws when called, so create refuses it up front, for either
    // signature.
    EXPECT_EQ(CallFunc::create(std::function<void()>()), nullptr);
    EXPECT_EQ(CallFunc::create(std::function<void(Node*)>()), nullptr);
    EXPECT_TRUE(harness.logContains("needs a function"));
}

// The callback stops the very sequence that is calling it, in the middle of its update. The
// sequence must survive that call and not go on to the delay or the last mark.
TEST_F(InstantActions, CallFuncMayStopItsOwnSequence) {
    node->runAction(Sequence::create(mark("a"), CallFunc::create([this] { node->stopAllActions(); }),
                                     DelayTime::create(0.1f), mark("never")));
    frames(20);
    EXPECT_EQ(marks, (std::vector<Mark>{{"a", 1}}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(InstantActions, RemoveSelfTakesTheNodeOutAndCleansItUp) {
    // Watches the node without keeping it alive, which makes its destruction visible to the test.
    WeakRef<Node> weak(node);
    node->runAction(RepeatForever::create(RotateBy::create(1, 90)));
    node->runAction(Sequence::create(DelayTime::create(0.5f), RemoveSelf::create(), DelayTime::create(0.1f),
                                     mark("after removal")));
    // One frame short of the 0.5 s delay, so the node must still be in the scene; the next step
    // removes it.
    frames(29);
    EXPECT_EQ(node->getParent(), scene);
    step();
    // The scene held the only reference: the node is gone after the frame that removed it.
    EXPECT_EQ(weak.get(), nullptr);
    // The node no longer exists here, so the test may not touch it. Further frames show that the
    // rest of its sequence died with it.
    frames(10);
    EXPECT_TRUE(marks.empty());
}

TEST_F(InstantActions, RemoveSelfWithoutCleanupLeavesTheOtherActions) {
    // Removal drops the scene's reference, so without this one the node would be destroyed before
    // the checks below could read it.
    RefPtr<Node> keep(node);
    node->runAction(RepeatForever::create(RotateBy::create(1, 90)));
    node->runAction(RemoveSelf::create(false));
    step();
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_FALSE(node->isRunning());
    // The endless rotation is what remains; the removal itself is finished and gone from the list.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

}  // namespace
}  // namespace engine
