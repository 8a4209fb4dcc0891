/*
 * Checks the geometry and colours of the layer nodes and the placement done by ParallaxNode, from
 * quads and positions and not from drawn pixels. Each test creates a Harness first, since layers
 * without a size take that of its window, 768 x 1663. The parallax tests also step a frame,
 * because the children are placed when the node is visited.
 */
#include <gtest/gtest.h>

#include "engine/scene/color_layer.h"
#include "engine/scene/gradient_layer.h"
#include "engine/scene/layer.h"
#include "engine/scene/parallax_node.h"
#include "engine/scene/scene.h"
#include "engine/testing/harness.h"

namespace engine {
namespace {

using testing::Harness;

TEST(Layer, IsWindowSizedWithItsAnchorIgnored) {
    Harness harness;
    Layer* layer = Layer::create();
    EXPECT_EQ(layer->getContentSize(), Size(768, 1663));
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    layer->setPosition(10, 20);
    // With the anchor ignored, the position is where the lower left corner goes, so the local
    // origin lands exactly on it.
    EXPECT_EQ(layer->convertToWorldSpace({0, 0}), Vec2(10, 20));
}

TEST(ColorLayer, TheQuadCoversTheContentWithTheDisplayedColourInStraightAlpha) {
    Harness harness;
    ColorLayer* layer = ColorLayer::create(Color4B(10, 20, 30, 128), 100, 50);
    EXPECT_EQ(layer->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
    EXPECT_EQ(layer->getColor(), Color3B(10, 20, 30));
    EXPECT_EQ(layer->getOpacity(), 128);
    const Quad& q = layer->getQuad();
    EXPECT_EQ(q.tl.position, Vec3(0, 50, 0));
    EXPECT_EQ(q.bl.position, Vec3(0, 0, 0));
    EXPECT_EQ(q.tr.position, Vec3(100, 50, 0));
    EXPECT_EQ(q.br.position, Vec3(100, 0, 0));
    // The vertices carry the plain colour. Multiplied by alpha 128, the red of 10 would be 5,
    // which is why the blend function has to be the non-premultiplied one.
    EXPECT_EQ(q.br.color, Color4B(10, 20, 30, 128));

    layer->changeWidthAndHeight(40, 30);
    EXPECT_EQ(layer->getQuad().tr.position, Vec3(40, 30, 0));
    layer->changeHeight(5);
    // Changing the height alone keeps the width of 40 from the call before.
    EXPECT_EQ(layer->getContentSize(), Size(40, 5));
}

TEST(ColorLayer, CascadedOpacityReachesTheVertices) {
    Harness harness;
    Node* parent = Node::create();
    parent->setCascadeOpacityEnabled(true);
    ColorLayer* layer = ColorLayer::create(Color4B(255, 0, 0, 200), 10, 10);
    parent->addChild(layer);
    parent->setOpacity(51);
    // 200 * 51 / 255 = 40. The vertices have to follow a change made on the parent, and a later
    // change of the layer's own colour must not lose the inherited opacity.
    EXPECT_EQ(layer->getQuad().tl.color.a, 40);
    layer->setColor({0, 255, 0});
    EXPECT_EQ(layer->getQuad().tl.color, Color4B(0, 255, 0, 40));
}

TEST(ColorLayer, WithoutSizeItFillsTheWindow) {
    Harness harness;
    EXPECT_EQ(ColorLayer::create(Color4B::BLACK)->getContentSize(), Size(768, 1663));
    EXPECT_EQ(ColorLayer::create()->getQuad().tl.color, Color4B(0, 0, 0, 0));
}

// One direction and the red expected at each corner. As the gradient runs from white to black, red
// alone tells how far along it a corner lies.
struct GradientCase {
    const char* name;
    Vec2 direction;
    bool compressed;
    uint8_t tl, bl, tr, br;  // red of each corner, from white (255) to black (0)
};

// With compression the ramp is fitted to the layer: the first and last corners along the direction
// get the pure colours, and on the diagonal the other two lie halfway, at 128. Without it the ends
// of the ramp fall outside, so 218 and 37, about 85% and 15% of 255, are the extremes that show.
TEST(GradientLayer, CornersMoveFromTheStartToTheEndColourAlongTheDirection) {
    Harness harness;
    const GradientCase cases[] = {
        {"top to bottom", {0, -1}, true, 255, 0, 255, 0},
        {"left to right", {1, 0}, true, 255, 255, 0, 0},
        {"diagonal", {1, 1}, true, 128, 255, 0, 128},
        {"left to right, not compressed", {1, 0}, false, 218, 218, 37, 37},
    };
    for (const auto& c : cases) {
        GradientLayer* layer = GradientLayer::create(Color4B::WHITE, Color4B::BLACK, c.direction);
        layer->setCompressedInterpolation(c.compressed);
        const Quad& q = layer->getQuad();
        EXPECT_EQ(q.tl.color.r, c.tl) << c.name;
        EXPECT_EQ(q.bl.color.r, c.bl) << c.name;
        EXPECT_EQ(q.tr.color.r, c.tr) << c.name;
        EXPECT_EQ(q.br.color.r, c.br) << c.name;
    }
}

TEST(GradientLayer, OpacitiesAndTheVectorAreKeptAsGiven) {
    Harness harness;
    GradientLayer* layer = GradientLayer::create(Color4B(255, 0, 0, 255), Color4B(0, 0, 255, 0), {0, 3});
    // The direction is stored at length one, so {0, 3} reads back as (0, 1). It points up, which
    // puts the start colour on the bottom corners.
    EXPECT_EQ(layer->getVector(), Vec2(0, 1));
    EXPECT_EQ(layer->getStartColor(), Color3B(255, 0, 0));
    EXPECT_EQ(layer->getEndOpacity(), 0);
    EXPECT_EQ(layer->getQuad().bl.color, Color4B(255, 0, 0, 255));
    EXPECT_EQ(layer->getQuad().tl.color, Color4B(0, 0, 255, 0));
    layer->setStartOpacity(100);
    EXPECT_EQ(layer->getQuad().bl.color.a, 100);
    // A zero vector has no direction and cannot be scaled to length one, so the previous one
    // stays.
    layer->setVector({0, 0});
    EXPECT_EQ(layer->getVector(), Vec2(0, 1));
    EXPECT_TRUE(harness.logContains("zero direction", "GradientLayer"));
}

TEST(ParallaxNode, ChildrenMoveAtTheirRatioOfTheNodesMovement) {
    Harness harness;
    Scene* scene = harness.runEmptyScene();
    ParallaxNode* parallax = ParallaxNode::create();
    Node* far = Node::create();
    Node* near = Node::create();
    parallax->addChild(far, 0, {0.5f, 0}, {10, 20});
    parallax->addChild(near, 1, {2, 1}, {0, 0});
    scene->addChild(parallax);
    parallax->setPosition(100, 40);
    harness.step();
    // In world space a child sits at the node's position times its ratio plus its offset: 100 *
    // 0.5 + 10 = 60 and 40 * 0 + 20 = 20. Its own position is relative to the node, so (100, 40)
    // is taken off, leaving (-40, -20).
    EXPECT_EQ(far->getPosition(), Vec2(-40, -20));
    EXPECT_EQ(far->convertToWorldSpace({0, 0}), Vec2(60, 20));
    EXPECT_EQ(near->convertToWorldSpace({0, 0}), Vec2(200, 40));
}

TEST(ParallaxNode, TheProcessWideVisitOffsetShiftsThePlacement) {
    Harness harness;
    Scene* scene = harness.runEmptyScene();
    ParallaxNode* parallax = ParallaxNode::create();
    Node* far = Node::create();
    parallax->addChild(far, 0, {0.5f, 0.5f}, {0, 0});
    scene->addChild(parallax);
    EXPECT_EQ(ParallaxNode::getVisitOffset(), Vec2());
    ParallaxNode::setVisitOffset({100, 0});
    harness.step();
    // The offset counts as movement of the node although the node stays at the origin: 100 * 0.5 -
    // 100 = -50.
    EXPECT_EQ(far->getPosition(), Vec2(-50, 0));
}

TEST(ParallaxNode, ChildrenWithoutARatioAreRefused) {
    Harness harness;
    ParallaxNode* parallax = ParallaxNode::create();
    // The usual ways to add a child carry no ratio, and without one it could not be placed, so
    // both are refused with a log line. The call with ratio and offset is accepted.
    parallax->addChild(Node::create());
    parallax->addChild(Node::create(), 0, 5);
    EXPECT_EQ(parallax->getChildrenCount(), 0u);
    EXPECT_TRUE(harness.logContains("ratio", "ParallaxNode"));
    Node* child = Node::create();
    parallax->addChild(child, 0, {1, 1}, {0, 0});
    parallax->removeChild(child);
    EXPECT_EQ(parallax->getChildrenCount(), 0u);
}

}  // namespace
}  // namespace engine
