/*
 * Checks how actions run on a node are started, stepped, stopped and counted as the harness
 * advances frames. A small recording action keeps the dt of its steps and counts its starts and
 * stops, and its hook lets a test act in the middle of a step, for instance to stop actions or
 * remove a node. The tests hand such an action to a node, step the harness and then read the
 * record. Where the record is read after the action has left its node, a RefPtr holds it, because
 * create() returns it autoreleased.
 */
#include "engine/actions/action_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/actions/action.h"
#include "engine/scene/director.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/testing/harness.h"

namespace engine {
namespace {

using testing::Harness;

// Sums the dt it is stepped with and ends once the sum reaches its duration;
// a hook runs inside each step.
class Timed : public FiniteTimeAction {
  public:
    static Timed* create(float duration, std::function<void(Timed*)> onStep = nullptr) {
        auto* a = new Timed();
        a->setDuration(duration);
        a->_onStep = std::move(onStep);
        a->autorelease();
        return a;
    }
    // The copy takes the duration and the hook; its record and its counters begin empty.
    Timed* clone() const override { return create(_duration, _onStep); }
    // Clears the record of the last run but leaves starts and stops alone, so those two count over
    // all runs of the object.
    void startWithTarget(Node* target) override {
        FiniteTimeAction::startWithTarget(target);
        elapsed = 0;
        steps.clear();
        ++starts;
    }
    void step(float dt) override {
        elapsed += dt;
        steps.push_back(dt);
        // Called after dt is recorded, so a hook already sees the current step in elapsed and
        // steps.
        if (_onStep) _onStep(this);
    }
    // The tolerance absorbs float rounding: three frame intervals added one by one may fall just
    // short of 3 * kFrameInterval, which would cost a fourth step.
    bool isDone() const override { return elapsed >= _duration - 1e-6; }
    void stop() override {
        ++stops;
        FiniteTimeAction::stop();
    }

    float elapsed = 0;
    std::vector<float> steps;
    int starts = 0;
    int stops = 0;

  private:
    std::function<void(Timed*)> _onStep;
};

class ActionManagerTest : public ::testing::Test {
  protected:
    ActionManagerTest() : scene(harness.runEmptyScene()), node(Node::create()) { scene->addChild(node); }

    // Must stay declared before scene and node: members are initialised in this order, and the
    // constructor gets the scene from the harness.
    Harness harness;
    Scene* scene;
    Node* node;
};

TEST_F(ActionManagerTest, AnActionFirstStepsOnTheFrameAfterItWasRun) {
    auto* action = Timed::create(1);
    node->runAction(action);
    EXPECT_EQ(action->getTarget(), node);
    EXPECT_TRUE(action->steps.empty());
    harness.step(0.25f);
    EXPECT_EQ(action->steps, (std::vector<float>{0.25f}));
}

TEST_F(ActionManagerTest, ActionsRunDuringAStepStartOnTheNextFrame) {
    Timed* late = Timed::create(1);
    node->runAction(Timed::create(1, [&](Timed*) {
        // The hook runs on both frames; by the second one late has a target, and running it again
        // would be refused.
        if (!late->getTarget()) node->runAction(late);
    }));
    harness.step();
    EXPECT_TRUE(late->steps.empty());
    harness.step();
    EXPECT_EQ(late->steps.size(), 1u);
}

TEST_F(ActionManagerTest, ADoneActionIsStoppedOnceAndRemoved) {
    // Held here so that the counters can still be read once the finished action has been removed.
    RefPtr<Timed> action = Timed::create(3 * Harness::kFrameInterval);
    node->runAction(action);
    harness.stepFrames(2);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    harness.step();
    EXPECT_EQ(action->stops, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(action->getTarget(), nullptr);
    // Three more frames add nothing: the steps stay at 3, not 6.
    harness.stepFrames(3);
    EXPECT_EQ(action->steps.size(), 3u);
}

TEST_F(ActionManagerTest, AStoppedActionCanRunAgainFromAFreshStart) {
    RefPtr<Timed> action = Timed::create(10);
    node->runAction(action);
    harness.stepFrames(5);
    node->stopAction(action);
    // stopAction() takes the action off the node without calling its stop(); in the test above,
    // reaching the end did call it.
    EXPECT_EQ(action->stops, 0);
    node->runAction(action);
    EXPECT_EQ(action->starts, 2);
    EXPECT_EQ(action->elapsed, 0);
    harness.step();
    EXPECT_EQ(action->steps.size(), 1u);
}

TEST_F(ActionManagerTest, RunningTheSameActionTwiceIsRefused) {
    auto* action = Timed::create(1);
    node->runAction(action);
    Node* other = Node::create();
    scene->addChild(other);
    other->runAction(action);
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(action->getTarget(), node);
    EXPECT_TRUE(harness.logContains("already running", "ActionManager"));
}

TEST_F(ActionManagerTest, TagLookUpsAndRemovalsWorkOnTheTargetsActions) {
    Timed* first = Timed::create(1);
    Timed* second = Timed::create(1);
    Timed* untagged = Timed::create(1);
    first->setTag(6387);
    second->setTag(6387);
    node->runAction(first);
    node->runAction(second);
    node->runAction(untagged);
    // With two actions under one tag, the look-up gives the one that was run first, and
    // stopActionByTag() removes just that one.
    EXPECT_EQ(node->getActionByTag(6387), first);
    EXPECT_EQ(node->getActionByTag(1), nullptr);
    node->stopActionByTag(6387);
    EXPECT_EQ(node->getActionByTag(6387), second);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    // runAction() returns the action, so the tag can be set on it afterwards. Two actions now
    // carry the tag again, and removing both leaves the untagged one.
    node->runAction(Timed::create(1))->setTag(6387);
    node->stopAllActionsByTag(6387);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->stopAllActions();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionManagerTest, APausedTargetsActionsDoNotStep) {
    auto* action = Timed::create(1);
    node->runAction(action);
    node->pause();
    harness.stepFrames(10);
    EXPECT_TRUE(action->steps.empty());
    node->resume();
    harness.step();
    EXPECT_EQ(action->steps.size(), 1u);
}

TEST_F(ActionManagerTest, ANodeThatAnActionRemovesLivesUntilTheEndOfTheFrame) {
    WeakRef<Node> doomed(Node::create());
    scene->addChild(doomed.get());
    bool aliveAfterRemoval = false;
    doomed->runAction(Timed::create(1, [&](Timed* self) {
        self->getTarget()->removeFromParent();
        // Noted inside the hook, because the node is gone by the time step() returns. The scene
        // has let go of it here, yet the running action can still use its target.
        aliveAfterRemoval = static_cast<bool>(doomed) && doomed->getParent() == nullptr;
    }));
    harness.step();
    EXPECT_TRUE(aliveAfterRemoval);
    EXPECT_FALSE(doomed);
}

TEST_F(ActionManagerTest, ActionsMayRunOnAnotherNodeThanTheOneTheyAnimate) {
    Node* animated = Node::create();
    scene->addChild(animated);
    auto* action = Timed::create(1, [&](Timed* self) { self->setTarget(animated); });
    node->runAction(action);
    harness.step();
    EXPECT_EQ(action->getOriginalTarget(), node);
    EXPECT_EQ(action->getTarget(), animated);
    // The action is still found under the node it was run on, although its target has changed. It
    // was never given a tag, so it answers to INVALID_TAG.
    EXPECT_EQ(node->getActionByTag(Action::INVALID_TAG), action);
}

TEST_F(ActionManagerTest, AStepThatStopsEveryActionOfItsTargetIsSafe) {
    // Run second, so its turn has not come when the first action's hook stops both, itself
    // included.
    RefPtr<Timed> victim = Timed::create(1);
    node->runAction(Timed::create(1, [&](Timed*) { node->stopAllActions(); }));
    node->runAction(victim);
    harness.step();
    EXPECT_TRUE(victim->steps.empty());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionManagerTest, CountsDuringAStepLeaveOutTheActionsStoppedInIt) {
    ActionManager* manager = harness.director()->getActionManager();
    RefPtr<Timed> victim = Timed::create(1);
    std::size_t total = 0, onNode = 0;
    node->runAction(Timed::create(1, [&](Timed*) {
        node->stopAction(victim);
        // Read in the middle of the step: of three actions the victim is already stopped, which
        // leaves 2 before the step has ended.
        total = manager->getNumberOfRunningActions();
        onNode = node->getNumberOfRunningActions();
    }));
    node->runAction(victim);
    node->runAction(Timed::create(1));
    harness.step();
    EXPECT_EQ(total, 2u);
    EXPECT_EQ(onNode, 2u);
    EXPECT_EQ(manager->getNumberOfRunningActions(), 2u);
}

TEST_F(ActionManagerTest, ActionsAreSteppedBeforeTheFramesUpdates) {
    std::vector<std::string> order;
    node->runAction(Timed::create(1, [&](Timed*) { order.push_back("action"); }));
    node->schedule([&](float) { order.push_back("schedule"); }, "k");
    // Registered last, yet called before the keyed callback; the action still comes ahead of both.
    harness.director()->getScheduler()->scheduleUpdate(
        node, [&](float) { order.push_back("update"); }, -100, false);
    harness.step();
    EXPECT_EQ(order, (std::vector<std::string>{"action", "update", "schedule"}));
}

}  // namespace
}  // namespace engine
