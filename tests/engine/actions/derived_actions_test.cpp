// Actions that game code derives from the engine's bases, the way the toolkit does.
#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/actions/action_test_stage.h"

namespace engine {
namespace {

using DerivedActions = ActionStage;
using Marks = ActionStage::Marks;

// An instant action with only its own update: moves the target's z order.
class SetZOrder : public ActionInstant {
  public:
    static SetZOrder* create(int z) {
        auto* action = new SetZOrder();
        action->_z = z;
        action->autorelease();
        return action;
    }
    void update(float t) override {
        ++updates;
        if (_target) _target->setLocalZOrder(_z);
    }
    SetZOrder* clone() const override { return create(_z); }
    int updates = 0;

  private:
    int _z = 0;
};

// A delay that takes the next duration from a list when it is made and each time it starts.
class ListedDelay : public DelayTime {
  public:
    static ListedDelay* create(std::vector<float> durations) {
        auto* action = new ListedDelay();
        action->_durations = std::move(durations);
        action->initWithDuration(action->_durations[action->_next++]);
        action->autorelease();
        return action;
    }
    void startWithTarget(Node* target) override {
        setDuration(_durations[_next++ % _durations.size()]);
        DelayTime::startWithTarget(target);
    }
    ListedDelay* clone() const override { return create(_durations); }

  private:
    std::vector<float> _durations;
    std::size_t _next = 0;
};

TEST_F(DerivedActions, AGameInstantActionDoesItsWorkOnceWhenReached) {
    RefPtr<SetZOrder> setZ(SetZOrder::create(5));
    node->runAction(Sequence::create(DelayTime::create(0.5f), setZ.get(), DelayTime::create(0.5f)));
    frames(29);
    EXPECT_EQ(node->getLocalZOrder(), 0);
    step();
    EXPECT_EQ(node->getLocalZOrder(), 5);
    frames(40);
    EXPECT_EQ(setZ->updates, 1);
}

TEST_F(DerivedActions, ADelayThatRedrawsItsDurationOnStartWaitsTheNewDuration) {
    node->runAction(ListedDelay::create({1, 0.25f}));
    frames(15);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(DerivedActions, ASequenceFollowsADelayThatRedrawsItsDuration) {
    RefPtr<Sequence> sequence(
        Sequence::create(mark("start"), ListedDelay::create({1, 0.25f, 0.5f}), mark("after delay")));
    node->runAction(sequence);
    frames(20);
    EXPECT_EQ(marks, (Marks{{"start", 1}, {"after delay", 15}}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // Run again: the delay draws its next duration.
    marks.clear();
    node->runAction(sequence);
    frames(40);
    EXPECT_EQ(marks, (Marks{{"start", 21}, {"after delay", 50}}));
}

TEST_F(DerivedActions, RepeatForeverGivesEachRunItsOwnRedrawnDuration) {
    node->runAction(RepeatForever::create(Sequence::create(ListedDelay::create({0.1f, 0.2f}), mark("tick"))));
    frames(40);
    // Made with 0.1 s, then started with 0.2, 0.1, 0.2, ...
    EXPECT_EQ(marks, (Marks{{"tick", 12}, {"tick", 18}, {"tick", 30}, {"tick", 36}}));
}

TEST_F(DerivedActions, InsideRepeatAndSpawnARedrawnChildGetsThePlannedTime) {
    int runs = 0;
    node->runAction(Repeat::create(
        Sequence::create(Spawn::create(ListedDelay::create({0.1f, 2}), MoveBy::create(0.05f, Vec2())),
                         CallFunc::create([&] { ++runs; })),
        3));
    frames(17);
    EXPECT_EQ(runs, 2);
    step();
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

}  // namespace
}  // namespace engine
