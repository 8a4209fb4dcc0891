/*
 * Checks the helpers that rework nodes of a loaded layout: turning a sprite into a button, adding
 * a clipping area to a sprite, and widening a sprite's touch area. The tests load the same layout
 * file, look nodes up by name, call the helper, and then look them up again, since the layout's
 * name table has to follow the change in the node tree.
 */
#include <gtest/gtest.h>

#include "engine/render/clipping_node.h"
#include "engine/text/label.h"
#include "game/m_utils.h"
#include "game_scene_test_support.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_button.h"
#include "toolkit/nodes/zx_sprite.h"

namespace {

using gametest::GameSceneTest;

class LayoutNodesTest : public GameSceneTest {
  protected:
    ZXLayerJson* layout() {
        ZXLayerJson* made = ZXLayerJson::create("fixtures/game/nodes_2x.json");
        EXPECT_NE(made, nullptr);
        scene->addChild(made);
        return made;
    }
};

TEST_F(LayoutNodesTest, ASpriteBecomesAButtonInItsPlaceWithItsLookAndTitle) {
    ZXLayerJson* nodes = layout();
    ZXSprite* sprite = nodes->getSubSprite("play");
    ASSERT_NE(sprite, nullptr);
    // Parent, position and order are read before the conversion, because it takes the sprite out
    // of the tree.
    engine::Node* parent = sprite->getParent();
    engine::Vec2 at = sprite->getPosition();
    int z = sprite->getLocalZOrder();

    ZXButton* button = MUtils::getButtonFromJson(nodes, "play");
    ASSERT_NE(button, nullptr);
    // The name now leads to the button, so later lookups do not reach the detached sprite.
    EXPECT_EQ(nodes->getSubNode("play"), button);
    EXPECT_EQ(button->getParent(), parent);
    EXPECT_EQ(sprite->getParent(), nullptr);
    EXPECT_EQ(button->getPosition(), at);
    EXPECT_EQ(button->getLocalZOrder(), z);
    EXPECT_FLOAT_EQ(button->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(button->getRotation(), 10);
    EXPECT_EQ(button->getOpacity(), 200);
    // The sprite has one picture, and the button uses it for all three states.
    EXPECT_EQ(button->getNormalFileName(), "fixtures/nodes/red.png");
    EXPECT_EQ(button->getSelectedFileName(), "fixtures/nodes/red.png");
    EXPECT_EQ(button->getDisabledFileName(), "fixtures/nodes/red.png");
    ASSERT_NE(button->getTitleControl(), nullptr);
    EXPECT_EQ(button->getTitleControl()->getString(), "Play");

    // A second call finds a button under the name and returns it unchanged, so asking twice is
    // harmless.
    EXPECT_EQ(MUtils::getButtonFromJson(nodes, "play"), button) << "now a button of the layout";
    EXPECT_EQ(MUtils::getButtonFromJson(nodes, "nothing"), nullptr);
    EXPECT_EQ(MUtils::getButtonFromJson(nullptr, "play"), nullptr);
}

TEST_F(LayoutNodesTest, AClippingAreaOfTheSpritesPictureIsRegisteredBesideIt) {
    ZXLayerJson* nodes = layout();
    // The return value is the sprite itself. The new clipping node is its child and is found in
    // the layout under the sprite's name with Clipping added.
    engine::Sprite* window = MUtils::createClippingArea(nodes, "window");
    ASSERT_NE(window, nullptr);
    auto* clip = dynamic_cast<engine::ClippingNode*>(nodes->getSubNode("windowClipping"));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->getParent(), window);
    EXPECT_EQ(clip->getLocalZOrder(), 10);
    EXPECT_FLOAT_EQ(clip->getAlphaThreshold(), 0.95f);
    EXPECT_EQ(clip->getContentSize(), window->getContentSize());
    EXPECT_EQ(clip->getPosition(), engine::Vec2(20, 20));
    EXPECT_NE(clip->getStencil(), nullptr);
    EXPECT_EQ(MUtils::createClippingArea(nodes, "nothing"), nullptr);
}

TEST_F(LayoutNodesTest, ATouchRectCoversTheSpriteAndItsUserNode) {
    ZXLayerJson* nodes = layout();
    ZXSprite* badge = nodes->getSubSprite("badge");
    ASSERT_NE(badge, nullptr);
    EXPECT_FALSE(MUtils::setSpriteTouchRect(badge)) << "no user node yet";

    engine::Node* pin = badge->getChildByName("pin");
    ASSERT_NE(pin, nullptr);
    // Being a child is not enough: the pin counts only once it is set as the user object.
    badge->setUserObject(pin);
    ASSERT_TRUE(MUtils::setSpriteTouchRect(badge));
    engine::Rect own = ZXUtils::calculateAABBInWorld(badge);
    engine::Rect both = own.unionWithRect(ZXUtils::calculateAABBInWorld(pin));
    // Both flags are filled in by the call. Starting from false, a true value can only come from
    // there.
    bool inNode = false;
    bool on = false;
    const engine::Rect& rect = badge->getCustomizeTouchRect(&inNode, &on);
    EXPECT_TRUE(on);
    // The rectangle is kept relative to the badge's own lower corner. If the badge began at x =
    // 100 and the pin at x = 90, the origin would be -10.
    EXPECT_EQ(rect.origin, both.origin - own.origin);
    EXPECT_EQ(rect.size, both.size);
    // If the pin lay inside the badge, the union would equal the badge's own box and the checks
    // above would pass without it.
    EXPECT_GT(rect.size.width, own.size.width) << "the pin reaches out of the badge";
}

}  // namespace
