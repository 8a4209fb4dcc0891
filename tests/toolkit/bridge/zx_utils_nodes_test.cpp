/*
 * Checks the ZXUtils helpers that work on the scene tree: world bounding boxes, changing an anchor
 * without moving the node, values gathered up the parent chain, searches for children, and scene
 * changes. Each test builds a small tree under the harness's running scene and compares results
 * worked out by hand. Scene changes take effect only when a frame runs, so the last test steps the
 * harness between its checks.
 */
#include <gtest/gtest.h>

#include "engine/scene/fade_transition.h"

#include "bridge_test_support.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace {

using bridge_test::BridgeTest;

// Creates a node and attaches it at once, so the parent holds it and tests can nest calls to build
// a branch. The order of calls is the order of the children, which the search test relies on.
engine::Node* child(engine::Node* parent, const std::string& name = "", int tag = -1) {
    engine::Node* node = engine::Node::create();
    node->setName(name);
    node->setTag(tag);
    parent->addChild(node);
    return node;
}

void expectRectNear(const engine::Rect& actual, const engine::Rect& expected) {
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-3f);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-3f);
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-3f);
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-3f);
}

TEST_F(BridgeTest, WorldBoxesGoThroughTheParentsTransform) {
    engine::Node* parent = child(harness.director()->getRunningScene());
    parent->setPosition(100, 50);
    parent->setScale(2);
    engine::Node* node = child(parent);
    node->setContentSize({10, 20});
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition(5, 5);
    // The centred anchor puts the node's lower left corner at (0, -5) in the parent. Doubled and
    // moved by (100, 50) that is (100, 40), and the size 10 by 20 becomes 20 by 40.
    expectRectNear(ZXUtils::calculateAABBInWorld(node), {100, 40, 20, 40});

    engine::Node* other = child(harness.director()->getRunningScene());
    other->setContentSize({5, 5});
    other->setPosition(0, 0);
    // The boxes span 100 to 120 by 40 to 80 and 0 to 5 by 0 to 5, so their union reaches from the
    // origin to (120, 80).
    expectRectNear(ZXUtils::combineAABBInWorld(ZXUtils::calculateAABBInWorld(node), other), {0, 0, 120, 80});
    // A null entry is skipped and does not change the union; an empty list gives a default
    // rectangle.
    expectRectNear(ZXUtils::combineAABBInWorld({node, nullptr, other}), {0, 0, 120, 80});
    EXPECT_EQ(ZXUtils::combineAABBInWorld(std::vector<const engine::Node*>{}), engine::Rect());

    engine::Node* orphan = engine::Node::create();
    orphan->setContentSize({3, 4});
    orphan->setPosition(1, 1);
    // Without a parent the node's own transform is the whole way to the world.
    expectRectNear(ZXUtils::calculateAABBInWorld(orphan), {1, 1, 3, 4});
}

TEST_F(BridgeTest, MovingTheAnchorKeepsTheNodeOnScreen) {
    engine::Node* parent = child(harness.director()->getRunningScene());
    parent->setPosition(30, 40);
    engine::Node* node = child(parent);
    node->setContentSize({100, 50});
    node->setScale(2);
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition(200, 100);
    engine::Rect before = ZXUtils::calculateAABBInWorld(node);
    ZXUtils::setNodeAnchorPoint(node, {0, 1});
    EXPECT_EQ(node->getAnchorPoint(), engine::Vec2(0, 1));
    // At scale 2 the node covers 100 to 300 by 50 to 150 around (200, 100). Anchor (0, 1) is its
    // upper left corner, so the position must become (100, 150).
    EXPECT_EQ(node->getPosition(), engine::Vec2(100, 150));
    expectRectNear(ZXUtils::calculateAABBInWorld(node), before);

    // The second form also holds for a turned node.
    node->setRotation(30);
    // The local origin does not depend on the anchor, which makes its world point a fixed
    // reference for the turned node.
    engine::Vec2 corner = node->convertToWorldSpace({0, 0});
    before = ZXUtils::calculateAABBInWorld(node);
    ZXUtils::setNodeAnchorPoint2(node, {1, 0});
    EXPECT_EQ(node->getAnchorPoint(), engine::Vec2(1, 0));
    expectRectNear(ZXUtils::calculateAABBInWorld(node), before);
    EXPECT_TRUE(node->convertToWorldSpace({0, 0}).equalsWithin(corner, 1e-3f));

    // Here the position does not refer to the anchor, so correcting it would shift the node; only
    // the anchor may change.
    node->setIgnoreAnchorPointForPosition(true);
    engine::Vec2 position = node->getPosition();
    ZXUtils::setNodeAnchorPoint2(node, {0.5f, 0.5f});
    EXPECT_EQ(node->getPosition(), position);
    EXPECT_EQ(node->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
}

TEST_F(BridgeTest, ScaleRotationAndVisibilityUpTheChain) {
    engine::Node* a = child(harness.director()->getRunningScene());
    engine::Node* b = child(a);
    engine::Node* c = child(b);
    a->setScale(2, 3);
    b->setScale(0.5f);
    c->setScaleX(4);
    a->setRotationSkewX(10);
    a->setRotationSkewY(5);
    c->setRotation(20);
    // Scales multiply up the chain: 2 * 0.5 * 4 in x and 3 * 0.5 * 1 in y. Rotations add: 10 + 20
    // in x and 5 + 20 in y, and the single-value form gives the x sum.
    EXPECT_EQ(ZXUtils::getNodeToWorldScale(c), engine::Vec2(4, 1.5f));
    EXPECT_FLOAT_EQ(ZXUtils::getNodeToWorldRotation(c), 30);
    EXPECT_EQ(ZXUtils::getNodeToWorldRotationXY(c), engine::Vec2(30, 25));
    EXPECT_TRUE(ZXUtils::isVisibleInParent(c));
    // Hiding the middle node hides what is below it but not its parent.
    b->setVisible(false);
    EXPECT_FALSE(ZXUtils::isVisibleInParent(c));
    EXPECT_TRUE(ZXUtils::isVisibleInParent(a));
}

TEST_F(BridgeTest, ChildSearchesPreferDirectChildrenThenGoSubtreeBySubtree) {
    engine::Node* root = child(harness.director()->getRunningScene());
    engine::Node* first = child(root, "panel");
    engine::Node* deepInFirst = child(child(first, "row"), "item_b", 7);
    engine::Node* second = child(root, "item_a", 3);
    engine::Node* inSecond = child(second, "item_c", 7);
    EXPECT_EQ(ZXUtils::findChildByTag(root, 3), second);
    // No direct child has tag 7, so the search goes down, and the subtree of the first child is
    // finished before the second child's begins.
    EXPECT_EQ(ZXUtils::findChildByTag(root, 7), deepInFirst);
    EXPECT_EQ(ZXUtils::findChildByTag(second, 7), inSecond);
    EXPECT_EQ(ZXUtils::findChildByTag(root, 99), nullptr);
    // The direct child "item_a" wins although "item_b" sits deeper in an earlier subtree.
    EXPECT_EQ(ZXUtils::findChildByNameStartWith(root, "item_"), second);
    EXPECT_EQ(ZXUtils::findChildByNameStartWith(first, "item_"), deepInFirst);
    EXPECT_EQ(ZXUtils::findChildByNameStartWith(root, "none"), nullptr);
    EXPECT_EQ(ZXUtils::findChildByTag(nullptr, 3), nullptr);
}

TEST_F(BridgeTest, ShowSceneReplacesTheRunningSceneAtTheNextFrameOrThroughAFade) {
    engine::Scene* next = engine::Scene::create();
    engine::Scene* before = harness.director()->getRunningScene();
    ZXUtils::showScene(next);
    EXPECT_EQ(harness.director()->getRunningScene(), before);
    harness.step();
    EXPECT_EQ(harness.director()->getRunningScene(), next);

    engine::Scene* faded = engine::Scene::create();
    ZXUtils::showScene(faded, 0.5f);
    harness.step();
    EXPECT_NE(dynamic_cast<engine::FadeTransition*>(harness.director()->getRunningScene()), nullptr);
    // The fade lasts 30 frames; one more takes it past its end, and the transition has then given
    // way to the new scene.
    harness.stepFrames(31);
    EXPECT_EQ(harness.director()->getRunningScene(), faded);
    // A null scene is ignored and the running one stays.
    ZXUtils::showScene(nullptr);
    harness.step();
    EXPECT_EQ(harness.director()->getRunningScene(), faded);
}

}  // namespace
