/*
 * Exercises scene-graph nodes: child order and ownership, lifecycle hooks, pausing, coordinate
 * spaces, colour cascade, drawing and the user slots. Each test first builds a Harness, and those
 * that need running nodes or drawn frames ask it for an empty scene and step it by hand. Two
 * helpers make behaviour visible: Probe appends its hook and draw calls to a journal in the order
 * they happen, and Endless counts its steps. Factories leave the first reference with the release
 * pool, so a test that drains the pool retains whatever has to outlive the drain.
 */
#include "engine/scene/node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/action.h"
#include "engine/scene/camera.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/testing/harness.h"

namespace engine {
namespace {

using testing::Harness;

// Reads the names in the order getChildren() holds them, so comparing the result checks sibling
// order as well as membership. Grandchildren are not included.
std::vector<std::string> namesOf(const Node* parent) {
    std::vector<std::string> names;
    for (Node* child : parent->getChildren())
        names.push_back(child->getName());
    return names;
}

Node* named(const std::string& name) {
    Node* node = Node::create();
    node->setName(name);
    return node;
}

// Records its lifecycle hooks and draws into a shared journal.
class Probe : public Node {
  public:
    // The journal is borrowed, not owned. It has to outlive the probe, because exit and cleanup
    // still write to it.
    static Probe* create(const std::string& name, std::vector<std::string>* journal) {
        auto* probe = new Probe();
        probe->setName(name);
        probe->_journal = journal;
        probe->autorelease();
        return probe;
    }
    // The note follows the base call, which enters the children, so a child's line lands in the
    // journal before its parent's.
    void onEnter() override {
        Node::onEnter();
        note("enter");
    }
    void onEnterTransitionDidFinish() override {
        Node::onEnterTransitionDidFinish();
        note("entered");
    }
    // Here the note comes before the base call, the reverse of the enter hooks, so the probe's own
    // line precedes anything the base call sets off.
    void onExitTransitionDidStart() override {
        note("exitStart");
        Node::onExitTransitionDidStart();
    }
    void onExit() override {
        note("exit");
        Node::onExit();
    }
    void cleanup() override {
        note("cleanup");
        Node::cleanup();
    }
    // Replaces the drawing and leaves only a journal line, so the journal shows which nodes were
    // drawn and in what order.
    void draw(Renderer*, const Mat4&, uint32_t) override { note("draw"); }

  private:
    void note(const std::string& what) { _journal->push_back(getName() + ":" + what); }
    std::vector<std::string>* _journal = nullptr;
};

// A finite action that counts its steps and never ends by itself.
class Endless : public FiniteTimeAction {
  public:
    // Hands the creation reference to the pool, so whoever runs the action has to hold a reference
    // of its own.
    static Endless* create() {
        auto* a = new Endless();
        a->autorelease();
        return a;
    }
    // Gives a fresh action whose step count starts at 0; the count is not carried over.
    Endless* clone() const override { return create(); }
    // Since it never reports completion, the action can only leave a node by being stopped. A
    // count of zero running actions therefore proves that something removed it.
    bool isDone() const override { return false; }
    void step(float) override { ++steps; }
    int steps = 0;
};

// ---- children and order

TEST(NodeChildren, EqualZKeepsArrivalOrderAndLowerZComesFirst) {
    Harness harness;
    Node* parent = Node::create();
    parent->addChild(named("a"), 0);
    parent->addChild(named("b"), -1);
    parent->addChild(named("c"), 0);
    parent->addChild(named("d"), 5);
    parent->addChild(named("e"), -1);
    // The two at -1 come first as b, e, then the two at 0 as a, c, then d at 5. Within one z the
    // order of the addChild calls decides.
    EXPECT_EQ(namesOf(parent), (std::vector<std::string>{"b", "e", "a", "c", "d"}));
}

TEST(NodeChildren, SetLocalZOrderReordersAtOnceAndGoesLastAmongEquals) {
    Harness harness;
    Node* parent = Node::create();
    Node* a = named("a");
    parent->addChild(a, 10);
    parent->addChild(named("b"), 10);
    parent->addChild(named("c"), 20);
    // The value equals b's z, and a moves behind b rather than keeping its earlier place: a later
    // change of z counts as a later arrival.
    a->setLocalZOrder(10);
    EXPECT_EQ(namesOf(parent), (std::vector<std::string>{"b", "a", "c"}));
    a->setLocalZOrder(30);
    EXPECT_EQ(namesOf(parent), (std::vector<std::string>{"b", "c", "a"}));
    // Going through the parent has to change both the position in the list and the child's stored
    // z, which the last check reads back.
    parent->reorderChild(a, -5);
    EXPECT_EQ(namesOf(parent), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(a->getLocalZOrder(), -5);
}

TEST(NodeChildren, LookUpsFindTheFirstDirectChildOnly) {
    Harness harness;
    Node* parent = Node::create();
    Node* first = named("x");
    Node* second = named("x");
    Node* grandchild = named("deep");
    // Both children share the name and the tag, so the look-ups have to choose between them, and
    // the earlier one wins.
    parent->addChild(first, 0, 7);
    parent->addChild(second, 0, 7);
    first->addChild(grandchild, 0, 9);
    EXPECT_EQ(parent->getChildByName("x"), first);
    EXPECT_EQ(parent->getChildByTag(7), first);
    EXPECT_EQ(parent->getChildByName("deep"), nullptr);
    EXPECT_EQ(parent->getChildByTag(9), nullptr);
    // Removes one match only. The second child with tag 7 stays and becomes the result of the next
    // look-up.
    parent->removeChildByTag(7);
    EXPECT_EQ(parent->getChildByTag(7), second);
    parent->removeChildByName("x");
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST(NodeChildren, BadAdditionsAreRefusedWithALogLine) {
    Harness harness;
    Node* parent = Node::create();
    Node* child = Node::create();
    Node* other = Node::create();
    parent->addChild(child);
    // The child keeps its first parent: moving a node takes an explicit removal before the new
    // addChild.
    other->addChild(child);
    EXPECT_EQ(child->getParent(), parent);
    EXPECT_EQ(other->getChildrenCount(), 0u);
    // The parent has no parent of its own here, so this call gets past that rule and tests the
    // cycle check instead. Accepting it would make the two nodes each other's ancestor.
    child->addChild(parent);
    EXPECT_EQ(parent->getParent(), nullptr);
    parent->addChild(nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    EXPECT_TRUE(harness.logContains("already has a parent", "Node"));
    EXPECT_TRUE(harness.logContains("own descendant", "Node"));
    EXPECT_TRUE(harness.logContains("null", "Node"));
}

TEST(NodeChildren, ParentsRetainChildrenAndReleaseThemOnRemoval) {
    Harness harness;
    Node* parent = Node::create();
    // The drain below drops the pool's reference to the parent too, so without this one the parent
    // would be destroyed along with its child list.
    parent->retain();
    WeakRef<Node> child(Node::create());
    parent->addChild(child.get());
    ReleasePool::instance().drain();
    ASSERT_TRUE(child);
    // After the drain the one reference left is the parent's, so removing the child must destroy
    // it and empty the weak reference.
    EXPECT_EQ(child->getReferenceCount(), 1u);
    parent->removeAllChildren();
    EXPECT_FALSE(child);
    parent->release();
}

TEST(NodeChildren, WalkingACopyAllowsRemovalDuringTheWalk) {
    Harness harness;
    Node* parent = Node::create();
    for (int i = 0; i < 4; ++i)
        parent->addChild(Node::create(), 0, i);
    // The copy holds its own list and references. Looping over getChildren() directly would have
    // removeFromParent() change the list under the iterator.
    RefVector<Node> copy = parent->getChildren();
    for (Node* child : copy)
        child->removeFromParent();
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

// ---- lifecycle

TEST(NodeLifecycle, AddingToARunningParentEntersAndFinishesAtOnceChildrenFirst) {
    std::vector<std::string> journal;  // outlives the harness, which exits the probes
    Harness harness;
    Scene* scene = harness.runEmptyScene();
    Probe* parent = Probe::create("p", &journal);
    parent->addChild(Probe::create("c", &journal));
    scene->addChild(parent);
    // All enter hooks finish before the first transition hook, and in both rounds the child
    // precedes its parent.
    EXPECT_EQ(journal, (std::vector<std::string>{"c:enter", "p:enter", "c:entered", "p:entered"}));
    EXPECT_TRUE(parent->isRunning());
}

TEST(NodeLifecycle, RemovalExitsThenCleansUpOnlyWhenAsked) {
    std::vector<std::string> journal;  // outlives the harness, which exits the probes
    Harness harness;
    Scene* scene = harness.runEmptyScene();
    Probe* kept = Probe::create("k", &journal);
    Probe* dropped = Probe::create("d", &journal);
    scene->addChild(kept);
    scene->addChild(dropped);
    // Drops the lines written while entering, so only the removal shows up below.
    journal.clear();

    // Keeps the node alive once the parent lets go, so isRunning() can still be read after the
    // removal.
    kept->retain();
    kept->removeFromParentAndCleanup(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"k:exitStart", "k:exit"}));
    EXPECT_FALSE(kept->isRunning());
    kept->release();

    journal.clear();
    // The plain form cleans up as well, and cleanup comes last, after both exit hooks.
    dropped->removeFromParent();
    EXPECT_EQ(journal, (std::vector<std::string>{"d:exitStart", "d:exit", "d:cleanup"}));
}

TEST(NodeLifecycle, ExitPausesFirstAndEnterResumesLast) {
    Harness harness;
    Scene* scene = harness.runEmptyScene();
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    // Starts as true so that the later false proves the watcher's hook really ran and wrote its
    // result.
    bool parentRunningWhenChildEntered = true;
    // Looks at its parent from inside its own enter hook, the one moment when the child has
    // entered and the parent has not yet started running.
    struct Watcher : Node {
        bool* seen = nullptr;
        void onEnter() override {
            Node::onEnter();
            *seen = getParent()->isRunning();
        }
    };
    auto* watcher = new Watcher();
    watcher->seen = &parentRunningWhenChildEntered;
    watcher->autorelease();
    parent->addChild(watcher);
    scene->addChild(parent);
    EXPECT_FALSE(parentRunningWhenChildEntered);
    EXPECT_TRUE(parent->isRunning());
    EXPECT_TRUE(child->isRunning());
}

TEST(NodeLifecycle, CleanupCancelsPendingOneShotsAndActionsDownTheSubtree) {
    Harness harness;
    Scene* scene = harness.runEmptyScene();
    Node* parent = Node::create();
    // Held by the test because the checks read the child after its parent has been removed and
    // many frames have passed.
    RefPtr<Node> child = Node::create();
    parent->addChild(child);
    scene->addChild(parent);
    int fired = 0;
    child->scheduleOnce([&](float) { ++fired; }, 0.1f, "EndTouchId1");
    child->runAction(Endless::create());
    parent->removeFromParent();
    // 30 frames are half a second, well past the 0.1 s delay, so a one-shot that survived the
    // cleanup would have fired by now.
    harness.stepFrames(30);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
}

TEST(NodeLifecycle, ReparentingWithoutCleanupKeepsActionsAndSchedules) {
    Harness harness;
    Scene* scene = harness.runEmptyScene();
    Node* from = Node::create();
    Node* to = Node::create();
    scene->addChild(from);
    scene->addChild(to);
    Node* node = Node::create();
    from->addChild(node);
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, "tick");
    auto* action = Endless::create();
    node->runAction(action);
    harness.step();
    EXPECT_EQ(ticks, 1);

    // Nothing else is sure to hold the node between the removal and the second addChild, with
    // frames running in between. The reference is given back once the new parent has taken its
    // own.
    node->retain();
    node->removeFromParentAndCleanup(false);
    harness.stepFrames(3);  // detached: not running, so paused
    EXPECT_EQ(ticks, 1);
    to->addChild(node);
    node->release();
    harness.step();
    // One tick before the detachment and one after: the three detached frames neither ran the
    // schedule nor were made up for later.
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(action->steps, 2);
}

// ---- pause model

TEST(NodePause, SchedulesAndActionsAddedBeforeEnteringWaitForTheScene) {
    Harness harness;
    Scene* scene = harness.runEmptyScene();
    Node* node = Node::create();
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, "tick");
    auto* action = Endless::create();
    node->runAction(action);
    // The node has no place in the scene yet, so its schedule and action exist but stay paused for
    // these frames.
    harness.stepFrames(3);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(action->steps, 0);
    scene->addChild(node);
    harness.step();
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(action->steps, 1);
}

TEST(NodePause, AnExplicitPauseSurvivesEnteringAndHoldsNewWork) {
    Harness harness;
    Scene* scene = harness.runEmptyScene();
    Node* node = Node::create();
    node->pause();
    scene->addChild(node);
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, "tick");
    auto* action = Endless::create();
    node->runAction(action);
    harness.stepFrames(3);
    // Running means being in the active scene and says nothing about pausing: the node is running,
    // yet its schedule and action stand still until resume().
    EXPECT_TRUE(node->isRunning());
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(action->steps, 0);
    node->resume();
    harness.step();
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(action->steps, 1);
}

// ---- geometry and spaces

struct SpaceCase {
    const char* name;
    Vec2 position, anchor;
    Size size;
    float scaleX, scaleY, rotation;
    bool ignoreAnchor;
    Vec2 local, expectedWorld;
};

TEST(NodeSpaces, ConvertToWorldSpaceFollowsPositionAnchorScaleAndClockwiseRotation) {
    Harness harness;
    // With the anchor at half of 10 by 20, the origin lies at 100 - 5 = 95 and 50 - 10 = 40. In
    // the last row the corner (10, 10) is (5, 5) away from the anchor, and half a turn makes that
    // (-5, -5), giving (45, 45).
    const SpaceCase cases[] = {
        {"translate", {100, 50}, {0, 0}, {10, 10}, 1, 1, 0, false, {1, 2}, {101, 52}},
        {"anchor", {100, 50}, {0.5f, 0.5f}, {10, 20}, 1, 1, 0, false, {0, 0}, {95, 40}},
        {"ignored anchor", {100, 50}, {0.5f, 0.5f}, {10, 20}, 1, 1, 0, true, {0, 0}, {100, 50}},
        {"scale", {0, 0}, {0, 0}, {10, 10}, 2, 3, 0, false, {1, 1}, {2, 3}},
        {"clockwise 90", {0, 0}, {0, 0}, {10, 10}, 1, 1, 90, false, {1, 0}, {0, -1}},
        {"rotate about anchor", {50, 50}, {0.5f, 0.5f}, {10, 10}, 1, 1, 180, false, {10, 10}, {45, 45}},
    };
    for (const auto& c : cases) {
        Node* parent = Node::create();
        // A parent far from the origin shows that the conversion covers the whole chain of
        // ancestors, not just the node's own transform.
        parent->setPosition(1000, 2000);
        Node* node = Node::create();
        parent->addChild(node);
        node->setPosition(c.position);
        node->setAnchorPoint(c.anchor);
        node->setContentSize(c.size);
        node->setScale(c.scaleX, c.scaleY);
        node->setRotation(c.rotation);
        node->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
        Vec2 world = node->convertToWorldSpace(c.local);
        Vec2 expected = c.expectedWorld + Vec2(1000, 2000);
        // Floats near 2000 are spaced about 0.0001 to 0.0002 apart, so an exact comparison could
        // fail on rounding alone.
        EXPECT_NEAR(world.x, expected.x, 1e-3) << c.name;
        EXPECT_NEAR(world.y, expected.y, 1e-3) << c.name;
        // The way back must undo the way out, so each row also tests the inverse transform.
        Vec2 back = node->convertToNodeSpace(world);
        EXPECT_NEAR(back.x, c.local.x, 1e-3) << c.name;
        EXPECT_NEAR(back.y, c.local.y, 1e-3) << c.name;
    }
}

TEST(NodeSpaces, RotationSkewXTiltsTheYAxisAndSkewYTheXAxis) {
    Harness harness;
    Node* node = Node::create();
    node->setRotationSkewX(90);
    Vec2 xAxis = node->convertToWorldSpace({1, 0});
    Vec2 yAxis = node->convertToWorldSpace({0, 1});
    EXPECT_NEAR(xAxis.x, 1, 1e-5);
    EXPECT_NEAR(xAxis.y, 0, 1e-5);
    EXPECT_NEAR(yAxis.x, 1, 1e-5);
    EXPECT_NEAR(yAxis.y, 0, 1e-5);
    // With the two skews apart, getRotation() reports the X skew, so it does not show that the Y
    // skew is still 0.
    EXPECT_EQ(node->getRotation(), 90);
    EXPECT_EQ(node->getRotationSkewY(), 0);
}

TEST(NodeSpaces, AnchorRelativeConversionsMeasureFromTheAnchor) {
    Harness harness;
    Node* node = Node::create();
    node->setContentSize({40, 20});
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition(200, 100);
    EXPECT_EQ(node->convertToWorldSpaceAR({0, 0}), Vec2(200, 100));
    EXPECT_EQ(node->convertToNodeSpaceAR({210, 105}), Vec2(10, 5));
    // The anchor is (20, 10) inside the node, so the node's origin sits at (180, 90). The point
    // (210, 105) is then (30, 15) from the origin but (10, 5) from the anchor.
    EXPECT_EQ(node->convertToNodeSpace({210, 105}), Vec2(30, 15));
}

TEST(NodeSpaces, BoundingBoxIsTheAxisAlignedHullInTheParent) {
    Harness harness;
    Node* node = Node::create();
    node->setContentSize({20, 10});
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition(100, 100);
    node->setScale(2);
    Rect box = node->getBoundingBox();
    // Scaled to 40 by 20 around (100, 100), the box spans 80 to 120 and 90 to 110. The quarter
    // turn below swaps the sides, which moves its origin to (90, 80).
    EXPECT_EQ(box, Rect(80, 90, 40, 20));
    node->setRotation(90);
    box = node->getBoundingBox();
    EXPECT_NEAR(box.origin.x, 90, 1e-3);
    EXPECT_NEAR(box.origin.y, 80, 1e-3);
    EXPECT_NEAR(box.size.width, 20, 1e-3);
    EXPECT_NEAR(box.size.height, 40, 1e-3);
}

TEST(NodeSpaces, WorldTransformSeesAChangeOfAnAncestor) {
    Harness harness;
    Node* root = Node::create();
    Node* middle = Node::create();
    Node* leaf = Node::create();
    root->addChild(middle);
    middle->addChild(leaf);
    leaf->setPosition(1, 1);
    // Converting once before the change matters: a world matrix remembered from this call must not
    // be used again after the ancestors move.
    EXPECT_EQ(leaf->convertToWorldSpace({0, 0}), Vec2(1, 1));
    middle->setPosition(10, 0);
    root->setScale(2);
    // The leaf's (1, 1) plus the middle's (10, 0) is (11, 1), and the root's scale of 2 doubles
    // it.
    EXPECT_EQ(leaf->convertToWorldSpace({0, 0}), Vec2(22, 2));
}

// ---- colour and opacity

TEST(NodeColor, CascadeMultipliesAndSwitchingItOffGivesChildrenWhite) {
    Harness harness;
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    child->setColor({200, 100, 50});
    child->setOpacity(200);
    parent->setCascadeColorEnabled(true);
    parent->setCascadeOpacityEnabled(true);
    parent->setColor({128, 255, 0});
    parent->setOpacity(51);
    // Channels multiply as fractions of 255: 200 * 128 / 255 is about 100.4 and is shown as 100,
    // 100 * 255 / 255 stays 100, and the zero wipes out blue. Opacity is 200 * 51 / 255 = 40.
    EXPECT_EQ(child->getDisplayedColor(), Color3B(100, 100, 0));
    EXPECT_EQ(child->getDisplayedOpacity(), 40);
    EXPECT_EQ(child->getColor(), Color3B(200, 100, 50));

    // The parent keeps its colour and opacity, but the child now multiplies by white and full
    // opacity, so its own values show again.
    parent->setCascadeColorEnabled(false);
    parent->setCascadeOpacityEnabled(false);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(200, 100, 50));
    EXPECT_EQ(child->getDisplayedOpacity(), 200);
}

TEST(NodeColor, AChildJoiningACascadingParentTakesItsDisplayedValues) {
    Harness harness;
    Node* parent = Node::create();
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(128);
    Node* child = Node::create();
    parent->addChild(child);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    // Leaving the parent also ends its influence, and the displayed opacity returns to the child's
    // own 255.
    child->removeFromParentAndCleanup(false);
    EXPECT_EQ(child->getDisplayedOpacity(), 255);
}

// ---- visit

TEST(NodeVisit, DrawsNegativeZChildrenBeforeTheParentAndSkipsHiddenSubtrees) {
    std::vector<std::string> journal;  // outlives the harness, which exits the probes
    Harness harness;
    Scene* scene = harness.runEmptyScene();
    Probe* parent = Probe::create("p", &journal);
    parent->addChild(Probe::create("front", &journal), 1);
    parent->addChild(Probe::create("back", &journal), -1);
    Probe* hidden = Probe::create("hidden", &journal);
    hidden->addChild(Probe::create("underHidden", &journal));
    hidden->setVisible(false);
    parent->addChild(hidden, 2);
    scene->addChild(parent);
    // Entering the scene filled the journal; from here on it holds only what one frame draws.
    journal.clear();
    harness.step();
    EXPECT_EQ(journal, (std::vector<std::string>{"back:draw", "p:draw", "front:draw"}));
}

TEST(NodeVisit, ANodeOutsideTheCameraMaskIsNotDrawnButItsChildrenAre) {
    std::vector<std::string> journal;  // outlives the harness, which exits the probes
    Harness harness;
    Scene* scene = harness.runEmptyScene();
    Probe* parent = Probe::create("p", &journal);
    Probe* child = Probe::create("c", &journal);
    parent->addChild(child);
    scene->addChild(parent);
    // The false limits the mask to this node, so the child stays visible to the scene's camera.
    // The later call leaves the argument out and the mask reaches the child too, after which
    // neither is drawn.
    parent->setCameraMask(static_cast<unsigned short>(CameraFlag::USER1), false);
    journal.clear();
    harness.step();
    EXPECT_EQ(journal, (std::vector<std::string>{"c:draw"}));
    parent->setCameraMask(static_cast<unsigned short>(CameraFlag::USER1));
    journal.clear();
    harness.step();
    EXPECT_TRUE(journal.empty());
}

TEST(NodeVisit, VisitKeepsTheWorldTransformOfEachNode) {
    Harness harness;
    Scene* scene = harness.runEmptyScene();
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    scene->addChild(parent);
    parent->setPosition(10, 20);
    child->setPosition(1, 2);
    // The stored transform is brought up to date by the visit, so a frame has to run after each
    // move before it is read.
    harness.step();
    EXPECT_EQ(child->getModelViewTransform().transformPoint(Vec2(0, 0)), Vec2(11, 22));
    parent->setPosition(30, 40);
    harness.step();
    EXPECT_EQ(child->getModelViewTransform().transformPoint(Vec2(0, 0)), Vec2(31, 42));
}

// ---- slots

TEST(NodeSlots, UserDataCarriesAnIntegerAndTheUserObjectIsRetained) {
    Harness harness;
    Node* node = Node::create();
    node->setUserDataAsInt(1234);
    EXPECT_EQ(node->getUserDataAsInt(), 1234);
    WeakRef<Node> object(Node::create());
    node->setUserObject(object.get());
    // Protects the node from the drain. The object gets no such help, so its survival shows that
    // the slot holds a reference.
    node->retain();
    ReleasePool::instance().drain();
    EXPECT_TRUE(object);
    node->setUserObject(nullptr);
    EXPECT_FALSE(object);
    node->release();
}

}  // namespace
}  // namespace engine
