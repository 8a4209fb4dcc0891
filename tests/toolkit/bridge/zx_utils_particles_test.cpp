/*
 * Checks that playParticle loads a particle file, attaches the system to a parent and places it
 * either at a given position or in the parent's centre. When the file or the parent is missing it
 * gives null and attaches nothing. The centre depends on the kind of parent, so plain nodes and
 * ZXLayer are tested apart.
 */
#include <gtest/gtest.h>

#include "bridge_test_support.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/scene.h"
#include "toolkit/nodes/zx_layer.h"
#include "toolkit/nodes/zx_sprite.h"

namespace {

using bridge_test::BridgeTest;

const char* kParticles = "particles/fixtures/gravity.plist";

TEST_F(BridgeTest, AParticleFilePlaysOnItsParentWhereAsked) {
    engine::Node* parent = engine::Node::create();
    parent->setContentSize({40, 20});
    harness.director()->getRunningScene()->addChild(parent);

    // After the z-order come the auto-remove flag and the centring flag, then position, scale and
    // rotation. The file path becomes the node's name.
    engine::ParticleSystem* placed = ZXUtils::playParticle(kParticles, parent, 5, true, false, {3, 4}, 2, 45);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->getParent(), parent);
    EXPECT_EQ(placed->getLocalZOrder(), 5);
    EXPECT_EQ(placed->getName(), kParticles);
    EXPECT_EQ(placed->getPosition(), engine::Vec2(3, 4));
    EXPECT_EQ(placed->getScale(), 2);
    EXPECT_EQ(placed->getRotation(), 45);
    EXPECT_TRUE(placed->isAutoRemoveOnFinish());

    engine::ParticleSystem* centred = ZXUtils::playParticle(kParticles, parent, 0, false, true);
    ASSERT_NE(centred, nullptr);
    // Half of the parent's 40 by 20 content size.
    EXPECT_EQ(centred->getPosition(), engine::Vec2(20, 10));
    EXPECT_FALSE(centred->isAutoRemoveOnFinish());
}

TEST_F(BridgeTest, ATouchAwareParentCentresOnItsContentRectangle) {
    ZXLayer* layer = ZXLayer::create();
    harness.director()->getRunningScene()->addChild(layer);
    ZXSprite* item = ZXSprite::create();
    item->setContentSize({40, 20});
    item->setAnchorPoint({0, 0});
    item->setPosition(100, 100);
    layer->addChild(item);
    engine::ParticleSystem* particles = ZXUtils::playParticle(kParticles, layer, 0, true, true);
    ASSERT_NE(particles, nullptr);
    // The layer is measured by what it contains: the item runs from (100, 100) to (140, 120), so
    // its middle is (120, 110).
    EXPECT_TRUE(particles->getPosition().equalsWithin({120, 110}, 1e-3f));
}

TEST_F(BridgeTest, AMissingParticleFileOrParentPlaysNothing) {
    engine::Node* parent = engine::Node::create();
    EXPECT_EQ(ZXUtils::playParticle("particles/none.plist", parent, 0, true, true), nullptr);
    EXPECT_EQ(ZXUtils::playParticle(kParticles, nullptr, 0, true, true), nullptr);
    EXPECT_TRUE(parent->getChildren().empty());
    // Only the call with the null parent has to leave this line in the log.
    EXPECT_TRUE(harness.logContains("playParticle: no parent"));
}

}  // namespace
