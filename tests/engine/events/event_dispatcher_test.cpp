/*
 * Drives an event dispatcher through a test harness and compares the callbacks, written to a
 * journal, with the expected sequence. Listeners are ordered by a fixed priority or by the place
 * of their node in the scene graph, and that order is brought up to date before a dispatch. Touch
 * listeners first claim a touch as it begins, and later phases go to the claimers. Several tests
 * add, remove or destroy listeners from within a callback, where the dispatcher must keep removed
 * ones alive until it has finished.
 */
#include "engine/events/event_dispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/events/event_custom.h"
#include "engine/events/event_listener_custom.h"
#include "engine/events/event_listener_keyboard.h"
#include "engine/events/event_listener_touch.h"
#include "engine/events/touch.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/testing/harness.h"

namespace engine {
namespace {

using testing::Harness;
using Journal = std::vector<std::string>;

class DispatcherTest : public ::testing::Test {
  protected:
    // The initializers use the harness, so it must stay declared before the scene and the
    // dispatcher: members are built in declaration order, not in the order written here.
    DispatcherTest() : scene(harness.runEmptyScene()), dispatcher(harness.director()->getEventDispatcher()) {}

    // The parent holds the node once it is added. The returned pointer is not an owning one and
    // fails once the node has left the tree and been released.
    Node* child(Node* parent, const std::string& name, int z = 0) {
        Node* node = Node::create();
        node->setName(name);
        parent->addChild(node, z);
        return node;
    }

    // A one-by-one listener that records every phase and claims when told.
    EventListenerTouchOneByOne* touchListener(const std::string& name, bool claims, bool swallows) {
        // The callbacks copy the name and the claim but reach the journal through the fixture, so
        // they must not run after the journal is gone. The touch id is added to the entry to tell
        // fingers apart.
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallows);
        l->onTouchBegan = [this, name, claims](Touch* t, Event*) {
            journal.push_back(name + ":began" + std::to_string(t->getId()));
            return claims;
        };
        l->onTouchMoved = [this, name](Touch* t, Event*) {
            journal.push_back(name + ":moved" + std::to_string(t->getId()));
        };
        l->onTouchEnded = [this, name](Touch* t, Event*) {
            journal.push_back(name + ":ended" + std::to_string(t->getId()));
        };
        l->onTouchCancelled = [this, name](Touch* t, Event*) {
            journal.push_back(name + ":cancelled" + std::to_string(t->getId()));
        };
        return l;
    }

    EventListenerCustom* customListener(const std::string& name, const std::string& event = "ping") {
        // The callback leaves the event's data alone and records just the name, so a journal of
        // names is the order of delivery.
        return EventListenerCustom::create(event, [this, name](EventCustom*) { journal.push_back(name); });
    }

    Journal journal;  // declared first so it outlives the harness's teardown
    Harness harness;
    Scene* scene;
    EventDispatcher* dispatcher;
};

// ---- order

enum class Kind { CUSTOM, KEYBOARD, TOUCH };

// Runs the same order tests for three kinds of listener, with the kind as the test parameter, so
// that the kinds cannot drift apart in how they sort.
class DispatchOrderTest : public DispatcherTest, public ::testing::WithParamInterface<Kind> {
  protected:
    EventListener* listener(const std::string& name) {
        switch (GetParam()) {
            case Kind::CUSTOM:
                return customListener(name);
            case Kind::KEYBOARD: {
                auto* l = EventListenerKeyboard::create();
                l->onKeyPressed = [this, name](EventKeyboard::KeyCode, Event*) { journal.push_back(name); };
                return l;
            }
            case Kind::TOUCH: {
                auto* l = EventListenerTouchOneByOne::create();
                l->onTouchBegan = [this, name](Touch*, Event*) {
                    journal.push_back(name);
                    // Declining the touch lets the next listener be asked too. A claim with
                    // swallowing would end the journal at the first entry.
                    return false;
                };
                return l;
            }
        }
        return nullptr;
    }
    void bind(const std::string& name, Node* node) {
        dispatcher->addEventListenerWithSceneGraphPriority(listener(name), node);
    }
    void fixed(const std::string& name, int priority) {
        dispatcher->addEventListenerWithFixedPriority(listener(name), priority);
    }
    void dispatch() {
        // Cleared first, so a journal holds the calls of one dispatch and tests can dispatch
        // repeatedly.
        journal.clear();
        switch (GetParam()) {
            case Kind::CUSTOM:
                dispatcher->dispatchCustomEvent("ping");
                break;
            case Kind::KEYBOARD:
                harness.keyDown(EventKeyboard::KeyCode::KEY_BACK);
                break;
            case Kind::TOUCH:
                harness.touchDown(1, {10, 10});
                // Ends the touch so that the next dispatch can begin id 1 afresh. These listeners
                // have no ended callback, so the journal gets nothing from it.
                harness.touchUp(1, {10, 10});
                break;
        }
    }
};

TEST_P(DispatchOrderTest, FixedBelowZeroThenSceneGraphFrontMostFirstThenFixedAboveZero) {
    Node* back = child(scene, "back", -1);
    Node* parent = child(scene, "parent", 0);
    Node* under = child(parent, "under", -1);
    Node* front = child(parent, "front", 1);
    Node* top = child(scene, "top", 2);
    Node* lifted = child(scene, "lifted", -5);
    // A global z of 5 outranks the local z, so this node comes first in the scene graph although
    // its local -5 is the lowest.
    lifted->setGlobalZOrder(5);

    fixed("f3", 3);
    bind("parent", parent);
    fixed("f-1a", -1);
    bind("back", back);
    bind("top", top);
    fixed("f1", 1);
    bind("under", under);
    fixed("f-2", -2);
    bind("front", front);
    fixed("f-1b", -1);
    bind("top2", top);
    bind("lifted", lifted);

    // Listeners with equal fixed priority keep the order they were added, as do two on the same
    // node. In the graph, "front" comes before its parent and "under" after it, because their
    // local z is 1 and -1; the whole subtree lies between "top" at 2 and "back" at -1.
    dispatch();
    EXPECT_EQ(journal, (Journal{"f-2", "f-1a", "f-1b", "lifted", "top", "top2", "front", "parent", "under",
                                "back", "f1", "f3"}));
}

TEST_P(DispatchOrderTest, TheOrderFollowsTreeAndZChangesSinceTheLastDispatch) {
    Node* a = child(scene, "a", 0);
    Node* b = child(scene, "b", 0);
    bind("a", a);
    bind("b", b);
    dispatch();
    // Both nodes have z 0, so the one added later is in front and hears first.
    EXPECT_EQ(journal, (Journal{"b", "a"}));
    b->setLocalZOrder(-1);
    dispatch();
    EXPECT_EQ(journal, (Journal{"a", "b"}));
    // A child with z 0 is drawn over its parent, so it comes before "a" here.
    Node* c = child(a, "c", 0);
    bind("c", c);
    dispatch();
    EXPECT_EQ(journal, (Journal{"c", "a", "b"}));
    // Without cleanup the node keeps its listener through the move. Under its new parent, z 5 puts
    // it in front of "c" with z 0.
    b->removeFromParentAndCleanup(false);
    a->addChild(b, 5);
    dispatch();
    EXPECT_EQ(journal, (Journal{"b", "c", "a"}));
}

std::string kindName(const ::testing::TestParamInfo<Kind>& info) {
    switch (info.param) {
        case Kind::CUSTOM:
            return "Custom";
        case Kind::KEYBOARD:
            return "Keyboard";
        case Kind::TOUCH:
            return "Touch";
    }
    return "";
}

INSTANTIATE_TEST_SUITE_P(EveryKind, DispatchOrderTest,
                         ::testing::Values(Kind::CUSTOM, Kind::KEYBOARD, Kind::TOUCH), kindName);

TEST_F(DispatcherTest, SetPriorityMovesAFixedListenerAndZeroIsRefused) {
    EventListener* a = customListener("a");
    EventListener* b = customListener("b");
    dispatcher->addEventListenerWithFixedPriority(a, 1);
    dispatcher->addEventListenerWithFixedPriority(b, 2);
    // Moves "b" from after "a" to before it, across the scene graph listeners that lie between
    // negative and positive priorities.
    dispatcher->setPriority(b, -1);
    dispatcher->dispatchCustomEvent("ping");
    EXPECT_EQ(journal, (Journal{"b", "a"}));
    // Zero is the place of the scene graph listeners, so it is refused both when adding and when
    // changing. The new listener stays out, and "a" keeps its priority of 1.
    dispatcher->addEventListenerWithFixedPriority(customListener("zero"), 0);
    dispatcher->setPriority(a, 0);
    journal.clear();
    dispatcher->dispatchCustomEvent("ping");
    EXPECT_EQ(journal, (Journal{"b", "a"}));
    EXPECT_TRUE(harness.logContains("other than 0", "EventDispatcher"));
}

// ---- one-by-one touches

TEST_F(DispatcherTest, ASwallowingClaimerKeepsTheTouchToItself) {
    Node* behind = child(scene, "behind", 0);
    Node* front = child(scene, "front", 1);
    // This listener would claim if asked. Its absence from the journal shows that the swallowed
    // touch stopped at the front, for the began phase and for those after it.
    dispatcher->addEventListenerWithSceneGraphPriority(touchListener("behind", true, false), behind);
    dispatcher->addEventListenerWithSceneGraphPriority(touchListener("front", true, true), front);
    harness.touchDown(1, {5, 5});
    harness.touchMove(1, {6, 6});
    harness.touchUp(1, {6, 6});
    EXPECT_EQ(journal, (Journal{"front:began1", "front:moved1", "front:ended1"}));
}

TEST_F(DispatcherTest, ANonSwallowingClaimerLetsTheListenersBehindAskToo) {
    Node* behind = child(scene, "behind", 0);
    Node* middle = child(scene, "middle", 1);
    Node* front = child(scene, "front", 2);
    dispatcher->addEventListenerWithSceneGraphPriority(touchListener("behind", true, true), behind);
    // The middle listener is set to swallow but declines, and without a claim the flag has no
    // effect. It is asked once and hears neither the move nor the cancel.
    dispatcher->addEventListenerWithSceneGraphPriority(touchListener("middle", false, true), middle);
    dispatcher->addEventListenerWithSceneGraphPriority(touchListener("front", true, false), front);
    harness.touchDown(1, {5, 5});
    harness.touchMove(1, {6, 6});
    harness.touchCancel(1, {6, 6});
    EXPECT_EQ(journal, (Journal{"front:began1", "middle:began1", "behind:began1", "front:moved1",
                                "behind:moved1", "front:cancelled1", "behind:cancelled1"}));
}

TEST_F(DispatcherTest, EndingATouchDropsItsClaims) {
    Node* node = child(scene, "n");
    auto* listener = touchListener("n", true, true);
    dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
    harness.touchDown(3, {1, 1});
    // Claims are kept on the listener by touch id, and the end of the touch must clear them. A
    // stale claim on id 3 would send it the moves of a later touch with the same id.
    EXPECT_TRUE(listener->hasClaimed(3));
    harness.touchUp(3, {1, 1});
    EXPECT_FALSE(listener->hasClaimed(3));
    journal.clear();
    // This move has no began before it, so no listener holds a claim and nothing is delivered.
    harness.touchMove(3, {2, 2});
    EXPECT_TRUE(journal.empty());
}

TEST_F(DispatcherTest, TheSwallowFlagMayChangeAfterTheListenerWasAdded) {
    Node* behind = child(scene, "behind", 0);
    Node* front = child(scene, "front", 1);
    dispatcher->addEventListenerWithSceneGraphPriority(touchListener("behind", true, true), behind);
    auto* frontListener = touchListener("front", true, true);
    dispatcher->addEventListenerWithSceneGraphPriority(frontListener, front);
    // The flag is read when the touch is dispatched, not stored at registration, so "behind" is
    // asked as well.
    frontListener->setSwallowTouches(false);
    harness.touchDown(1, {5, 5});
    EXPECT_EQ(journal, (Journal{"front:began1", "behind:began1"}));
}

TEST_F(DispatcherTest, FingersAreDispatchedEachOnItsOwnClaims) {
    Node* node = child(scene, "n");
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Claims the first finger and declines the second, although both arrive in the same event.
    listener->onTouchBegan = [](Touch* t, Event*) { return t->getId() == 1; };
    listener->onTouchMoved = [this](Touch* t, Event*) {
        journal.push_back("moved" + std::to_string(t->getId()));
    };
    dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
    std::vector<std::vector<int>> allAtOnce;
    // This listener gets its touches as one list. Finger 1 was claimed and swallowed by the other
    // listener, so the list holds finger 2 alone.
    auto* all = EventListenerTouchAllAtOnce::create();
    all->onTouchesMoved = [&](const std::vector<Touch*>& touches, Event*) {
        std::vector<int> ids;
        for (Touch* t : touches)
            ids.push_back(t->getId());
        allAtOnce.push_back(ids);
    };
    dispatcher->addEventListenerWithFixedPriority(all, 1);
    harness.touchesDown({{1, {1, 1}}, {2, {50, 50}}});
    harness.touchesMove({{1, {2, 2}}, {2, {51, 51}}});
    EXPECT_EQ(journal, (Journal{"moved1"}));
    EXPECT_EQ(allAtOnce, (std::vector<std::vector<int>>{{2}}));
}

// ---- activity follows the node

TEST_F(DispatcherTest, AListenerHearsOnlyWhileItsNodeRunsAndIsNotPaused) {
    Node* node = Node::create();
    node->setName("n");
    dispatcher->addEventListenerWithSceneGraphPriority(customListener("n"), node);
    // The node is not in the running scene yet, so its listener is registered but silent.
    dispatcher->dispatchCustomEvent("ping");
    EXPECT_TRUE(journal.empty());
    scene->addChild(node);
    dispatcher->dispatchCustomEvent("ping");
    EXPECT_EQ(journal, (Journal{"n"}));
    node->pause();
    dispatcher->dispatchCustomEvent("ping");
    // Visibility does not affect delivery: the second "n" comes from the dispatch after the
    // resume, while the node is hidden. The dispatch during the pause added none.
    node->setVisible(false);
    node->resume();
    dispatcher->dispatchCustomEvent("ping");
    EXPECT_EQ(journal, (Journal{"n", "n"}));
    // Cleanup is off, so the listener is not removed with the node. It falls silent because the
    // node no longer runs.
    node->removeFromParentAndCleanup(false);
    dispatcher->dispatchCustomEvent("ping");
    EXPECT_EQ(journal, (Journal{"n", "n"}));
}

TEST_F(DispatcherTest, DisabledListenersAndADisabledDispatcherDeliverNothing) {
    EventListener* listener = customListener("a");
    dispatcher->addEventListenerWithFixedPriority(listener, 1);
    // The two switches are independent: first the listener is off with the dispatcher on, then the
    // reverse. Events sent meanwhile are dropped, not queued, so the journal ends with one entry.
    listener->setEnabled(false);
    dispatcher->dispatchCustomEvent("ping");
    listener->setEnabled(true);
    dispatcher->setEnabled(false);
    dispatcher->dispatchCustomEvent("ping");
    EXPECT_TRUE(journal.empty());
    dispatcher->setEnabled(true);
    dispatcher->dispatchCustomEvent("ping");
    EXPECT_EQ(journal, (Journal{"a"}));
}

TEST_F(DispatcherTest, ANodeTakesItsListenersAlongWhenItDies) {
    {
        Node* node = child(scene, "n");
        dispatcher->addEventListenerWithSceneGraphPriority(touchListener("n", true, true), node);
        node->removeFromParent();
        // The step drains the pool, which gives up the last reference to the detached node. Its
        // destruction is what takes the listener out of the dispatcher.
        harness.step();
    }
    EXPECT_FALSE(dispatcher->hasEventListener(EventListenerTouchOneByOne::LISTENER_ID));
    harness.touchDown(1, {1, 1});
    EXPECT_TRUE(journal.empty());
}

TEST_F(DispatcherTest, RemovalByTargetByNameAndAll) {
    Node* parent = child(scene, "p");
    Node* kid = child(parent, "k");
    dispatcher->addEventListenerWithSceneGraphPriority(customListener("p"), parent);
    dispatcher->addEventListenerWithSceneGraphPriority(customListener("k"), kid);
    dispatcher->addEventListenerWithFixedPriority(customListener("other", "pong"), 1);
    // Without the second argument the children are left alone, so "k" still hears the event.
    dispatcher->removeEventListenersForTarget(parent);
    dispatcher->dispatchCustomEvent("ping");
    EXPECT_EQ(journal, (Journal{"k"}));
    // The parent has no listeners left by now, so this call matters for the child it reaches by
    // recursion.
    dispatcher->removeEventListenersForTarget(parent, true);
    dispatcher->removeCustomEventListeners("pong");
    EXPECT_FALSE(dispatcher->hasEventListener("ping"));
    EXPECT_FALSE(dispatcher->hasEventListener("pong"));
}

// ---- changes during a dispatch

TEST_F(DispatcherTest, AListenerRemovedDuringADispatchIsNotCalledAndFreedAfterIt) {
    // A weak reference can watch the listener without keeping it alive, which a retained pointer
    // would do.
    WeakRef<EventListener> victim(customListener("victim"));
    bool aliveInsideTheDispatch = false;
    dispatcher->addEventListenerWithFixedPriority(
        EventListenerCustom::create("ping",
                                    [&](EventCustom*) {
                                        // The victim has priority 2 and is still waiting for its
                                        // turn at this point. The dispatcher must skip it, yet
                                        // keep the object until the dispatch is over because its
                                        // list still refers to it.
                                        dispatcher->removeEventListener(victim.get());
                                        aliveInsideTheDispatch = static_cast<bool>(victim);
                                    }),
        1);
    dispatcher->addEventListenerWithFixedPriority(victim.get(), 2);
    // Gives up the pool's reference, leaving the dispatcher as the owner. Without this the victim
    // would outlive the dispatch and the last check would fail.
    ReleasePool::instance().drain();
    dispatcher->dispatchCustomEvent("ping");
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(aliveInsideTheDispatch);
    EXPECT_FALSE(victim);
}

TEST_F(DispatcherTest, ANodeDestroyedByAnEarlierListenerIsSkippedSafely) {
    Node* front = child(scene, "front", 1);
    WeakRef<Node> doomed(child(scene, "doomed", 0));
    dispatcher->addEventListenerWithSceneGraphPriority(touchListener("doomed", true, true), doomed.get());
    auto* killer = EventListenerTouchOneByOne::create();
    killer->onTouchBegan = [&](Touch*, Event*) {
        // This destroys the node whose listener is next in order, in the middle of the touch.
        doomed->removeFromParent();
        // Declining matters here: a claim that swallowed the touch would hide whether the dead
        // node's listener is skipped.
        return false;
    };
    dispatcher->addEventListenerWithSceneGraphPriority(killer, front);
    harness.step();  // nothing but the parent holds the doomed node now
    harness.touchDown(1, {1, 1});
    EXPECT_FALSE(doomed);
    EXPECT_TRUE(journal.empty());
}

TEST_F(DispatcherTest, AListenerAddedDuringADispatchTakesPartFromTheNextOne) {
    // Without this flag the second dispatch would register another "late" listener.
    bool added = false;
    dispatcher->addEventListenerWithFixedPriority(
        EventListenerCustom::create("ping",
                                    [&](EventCustom*) {
                                        if (added) return;
                                        added = true;
                                        dispatcher->addEventListenerWithFixedPriority(customListener("late"),
                                                                                      5);
                                    }),
        1);
    dispatcher->dispatchCustomEvent("ping");
    // Priority 5 lies after the running listener, so a dispatcher that walked its live list would
    // have called the new one already.
    EXPECT_TRUE(journal.empty());
    dispatcher->dispatchCustomEvent("ping");
    EXPECT_EQ(journal, (Journal{"late"}));
}

TEST_F(DispatcherTest, ACustomEventRaisedInsideATouchHandlerIsDeliveredAndTheTouchGoesOn) {
    Node* behind = child(scene, "behind", 0);
    Node* front = child(scene, "front", 1);
    auto* raiser = EventListenerTouchOneByOne::create();
    raiser->onTouchBegan = [this](Touch*, Event*) {
        journal.push_back("front:began");
        // Runs a complete dispatch inside the current one, so "nested" is recorded before the
        // touch reaches the listener behind. The end of the inner dispatch must not be taken for
        // the end of the outer one.
        dispatcher->dispatchCustomEvent("nested");
        return false;
    };
    dispatcher->addEventListenerWithSceneGraphPriority(raiser, front);
    dispatcher->addEventListenerWithSceneGraphPriority(touchListener("behind", true, true), behind);
    dispatcher->addEventListenerWithFixedPriority(customListener("nested", "nested"), 1);
    harness.touchDown(1, {1, 1});
    EXPECT_EQ(journal, (Journal{"front:began", "nested", "behind:began1"}));
}

TEST_F(DispatcherTest, StopPropagationEndsTheDispatch) {
    dispatcher->addEventListenerWithFixedPriority(
        EventListenerCustom::create("ping",
                                    [this](EventCustom* e) {
                                        journal.push_back("stopper");
                                        // The stop takes effect after this callback returns, so
                                        // the listener with priority 2 is not reached.
                                        e->stopPropagation();
                                    }),
        1);
    dispatcher->addEventListenerWithFixedPriority(customListener("after"), 2);
    dispatcher->dispatchCustomEvent("ping");
    EXPECT_EQ(journal, (Journal{"stopper"}));
}

TEST_F(DispatcherTest, CustomEventsCarryTheirUserDataAndTheCurrentTarget) {
    Node* node = child(scene, "n");
    std::string received;
    Node* target = nullptr;
    dispatcher->addEventListenerWithSceneGraphPriority(
        EventListenerCustom::create("qvMoreGameEvent",
                                    [&](EventCustom* e) {
                                        // The data is an untyped pointer that the event does not
                                        // own. The text is copied into a string while the caller's
                                        // buffer is still alive.
                                        received = static_cast<const char*>(e->getUserData());
                                        // The current target is the node the listener is bound to,
                                        // which lets one callback serve several nodes.
                                        target = e->getCurrentTarget();
                                    }),
        node);
    char text[] = "show";
    harness.dispatchCustomEvent("qvMoreGameEvent", text);
    EXPECT_EQ(received, "show");
    EXPECT_EQ(target, node);
    // This shortcut creates and registers the listener in one call, with a fixed priority of 1.
    EventListenerCustom* returned = dispatcher->addCustomEventListener("x", [](EventCustom*) {});
    ASSERT_NE(returned, nullptr);
    EXPECT_EQ(returned->getFixedPriority(), 1);
}

TEST_F(DispatcherTest, KeysReachEveryKeyboardListenerPressedAndReleased) {
    std::vector<std::pair<int, bool>> keys;
    // Two listeners with priorities 1 and 2 share one list. Both entries for a press come before
    // those for the release, which shows that the first listener does not use the key up.
    for (int i = 0; i < 2; ++i) {
        auto* l = EventListenerKeyboard::create();
        l->onKeyPressed = [&](EventKeyboard::KeyCode k, Event*) {
            keys.emplace_back(static_cast<int>(k), true);
        };
        l->onKeyReleased = [&](EventKeyboard::KeyCode k, Event*) {
            keys.emplace_back(static_cast<int>(k), false);
        };
        dispatcher->addEventListenerWithFixedPriority(l, 1 + i);
    }
    harness.pressBack();
    harness.pressMenu();
    EXPECT_EQ(
        keys,
        (std::vector<std::pair<int, bool>>{
            {6, true}, {6, true}, {6, false}, {6, false}, {18, true}, {18, true}, {18, false}, {18, false}}));
}

TEST_F(DispatcherTest, ListenersWithoutCallbacksOrTwiceRegisteredAreRefused) {
    // A touch listener without a began callback could not claim anything, so it is not registered
    // at all.
    dispatcher->addEventListenerWithFixedPriority(EventListenerTouchOneByOne::create(), 1);
    EXPECT_FALSE(dispatcher->hasEventListener(EventListenerTouchOneByOne::LISTENER_ID));
    EventListener* l = customListener("a");
    dispatcher->addEventListenerWithFixedPriority(l, 1);
    // The second registration is refused instead of moving the listener, so "a" is recorded once.
    // The next line is refused too, because a scene graph listener needs a node to take its place
    // from.
    dispatcher->addEventListenerWithFixedPriority(l, 2);
    dispatcher->addEventListenerWithSceneGraphPriority(customListener("b"), nullptr);
    dispatcher->dispatchCustomEvent("ping");
    EXPECT_EQ(journal, (Journal{"a"}));
    EXPECT_TRUE(harness.logContains("already registered", "EventDispatcher"));
}

}  // namespace
}  // namespace engine
