// ZXBase services: saved properties, fades through children, slides and timers, enabling,
// following, cloning and the two-finger zoom.
#include <functional>

#include "engine/render/nine_slice_sprite.h"
#include "engine/scene/director.h"
#include "nodes_test_support.h"
#include "toolkit/nodes/zx_base.h"

namespace {

using engine::Rect;
using engine::Vec2;
using nodes_test::NodesTest;

// Origin (100, 100) and size 200 by 200. layerAt uses the origin as the position, so "back home"
// in the tests below means kBox.origin.
const Rect kBox(100, 100, 200, 200);
// 0.3 s in frames of 1/60 s.
const int kThreeTenths = 18;

// Adds nothing to NodesTest. The tests put their nodes into the fixture's scene and step it by
// frames of 1/60 s, so 0.1 s is 6 steps and 0.3 s is 18. Checks made before the first step cover
// what a call does at once; those made after it cover what its actions do.
class ServicesTest : public NodesTest {};

// ---- saved properties

struct SavedCase {
    const char* name;
    std::function<void(ZXLayer*)> setSavedValue;  // the value to come back to
    std::function<void(ZXLayer*)> save;
    // Must move the property away from the saved value, or the check after restoring would pass
    // without any restore.
    std::function<void(ZXLayer*)> change;
    // Takes the duration in seconds, where 0 restores at once. Properties that cannot animate
    // ignore it.
    std::function<void(ZXLayer*, float)> restore;
    std::function<bool(ZXLayer*)> isRestored;
    // False for properties restored by a plain call, which are then tried with duration 0 only.
    bool animates;
};

TEST_F(ServicesTest, EachSavedPropertyComesBackAtOnceOrThroughAnAction) {
    // Each row saves a value that differs from the node's default and then changes it, so
    // isRestored can only hold if the restore worked. The global z row saves 4.75 and expects 4,
    // because the fraction is lost in saving.
    const SavedCase cases[] = {
        {"position", [](ZXLayer* l) { l->setPosition(40, 50); }, [](ZXLayer* l) { l->saveCurrentPosition(); },
         [](ZXLayer* l) { l->setPosition(0, 0); }, [](ZXLayer* l, float d) { l->restoreSavedPosition(d); },
         [](ZXLayer* l) { return l->getPosition() == Vec2(40, 50); }, true},
        {"scale", [](ZXLayer* l) { l->setScale(2, 3); }, [](ZXLayer* l) { l->saveCurrentScale(); },
         [](ZXLayer* l) { l->setScale(1); }, [](ZXLayer* l, float d) { l->restoreSavedScale(d); },
         [](ZXLayer* l) { return l->getScaleX() == 2 && l->getScaleY() == 3; }, true},
        {"rotation", [](ZXLayer* l) { l->setRotation(30); }, [](ZXLayer* l) { l->saveCurrentRotation(); },
         [](ZXLayer* l) { l->setRotation(0); }, [](ZXLayer* l, float d) { l->restoreSavedRotation(d); },
         [](ZXLayer* l) { return l->getRotation() == 30; }, true},
        {"opacity", [](ZXLayer* l) { l->setOpacity(100); }, [](ZXLayer* l) { l->saveCurrentOpacity(); },
         [](ZXLayer* l) { l->setOpacity(255); }, [](ZXLayer* l, float d) { l->restoreSavedOpacity(d); },
         [](ZXLayer* l) { return l->getOpacity() == 100; }, true},
        {"local z", [](ZXLayer* l) { l->setLocalZOrder(7); }, [](ZXLayer* l) { l->saveCurrentZOrder(); },
         [](ZXLayer* l) { l->setLocalZOrder(0); }, [](ZXLayer* l, float) { l->restoreSavedZOrder(); },
         [](ZXLayer* l) { return l->getLocalZOrder() == 7; }, false},
        {"global z keeps the whole part", [](ZXLayer* l) { l->setGlobalZOrder(4.75f); },
         [](ZXLayer* l) { l->saveCurrentGlobalZOrder(); }, [](ZXLayer* l) { l->setGlobalZOrder(0); },
         [](ZXLayer* l, float) { l->restoreSavedGlobalZOrder(); },
         [](ZXLayer* l) { return l->getGlobalZOrder() == 4; }, false},
        {"visible", [](ZXLayer* l) { l->setVisible(false); }, [](ZXLayer* l) { l->saveCurrentVisible(); },
         [](ZXLayer* l) { l->setVisible(true); }, [](ZXLayer* l, float) { l->restoreSavedVisible(); },
         [](ZXLayer* l) { return !l->isVisible(); }, false},
        {"enabled", [](ZXLayer* l) { l->setEnabled(false); }, [](ZXLayer* l) { l->saveCurrentEnabled(); },
         [](ZXLayer* l) { l->setEnabled(true); }, [](ZXLayer* l, float) { l->restoreSavedEnabled(); },
         [](ZXLayer* l) { return !l->isEnabled(); }, false},
    };
    for (const auto& c : cases) {
        for (float duration : {0.0f, 0.3f}) {
            if (duration > 0 && !c.animates) continue;
            SCOPED_TRACE(std::string(c.name) + (duration > 0 ? ", 0.3 s" : ", at once"));
            // A fresh layer for each run keeps saved values and running actions of one case out of
            // the next.
            ZXLayer* layer = layerAt(kBox);
            c.setSavedValue(layer);
            c.save(layer);
            c.change(layer);
            c.restore(layer, duration);
            if (duration > 0) {
                // An animated restore must not jump to the value when it is called.
                EXPECT_FALSE(c.isRestored(layer));
                // 17 of the 18 frames pass first, so a restore that ends early fails as well as
                // one that ends late.
                harness.stepFrames(kThreeTenths - 1);
                EXPECT_FALSE(c.isRestored(layer)) << "one frame before the end";
                harness.step();
            }
            EXPECT_TRUE(c.isRestored(layer));
            layer->removeFromParent();
        }
    }
}

TEST_F(ServicesTest, SavedValuesStartAtTheNodeDefaults) {
    // Nothing is saved before the getters are read, so these are the values a restore without a
    // save would bring back.
    ZXLayer* layer = layerAt(kBox);
    EXPECT_EQ(layer->getSavedScale(), 1);
    EXPECT_EQ(layer->getSavedScaleY(), 1);
    EXPECT_EQ(layer->getSavedOpacity(), 255);
    EXPECT_TRUE(layer->getSavedEnabled());
    EXPECT_TRUE(layer->getSavedVisible());
}

TEST_F(ServicesTest, SaveCurrentPropertiesTakesEveryValueOfThisNodeOnly) {
    ZXLayer* layer = layerAt(kBox);
    ZXLayer* child = layerAt(Rect(0, 0, 10, 10), layer);
    layer->setRotation(15);
    layer->setScale(0.5f, 0.25f);
    layer->setLocalZOrder(3);
    layer->setGlobalZOrder(2);
    layer->setVisible(false);
    layer->setEnabled(false);
    // The child is disabled before its parent saves. Its saved flag staying true at the end shows
    // that the save did not go down to it.
    child->setEnabled(false);
    layer->setOpacity(90);
    layer->saveCurrentProperties();
    // layerAt placed the layer at kBox.origin and nothing has moved it since, so that is the
    // position saved.
    EXPECT_EQ(layer->getSavedPosition(), kBox.origin);
    EXPECT_EQ(layer->getSavedRotation(), 15);
    EXPECT_EQ(layer->getSavedScaleX(), 0.5f);
    EXPECT_EQ(layer->getSavedScaleY(), 0.25f);
    EXPECT_EQ(layer->getSavedZOrder(), 3);
    EXPECT_EQ(layer->getSavedGlobalZOrder(), 2);
    EXPECT_FALSE(layer->getSavedVisible());
    EXPECT_FALSE(layer->getSavedEnabled());
    EXPECT_EQ(layer->getSavedOpacity(), 90);
    EXPECT_TRUE(child->getSavedEnabled());
}

TEST_F(ServicesTest, SavedEnabledReachesDirectChildrenWhileSavingCurrentReachesEveryLevel) {
    ZXLayer* top = layerAt(kBox);
    ZXLayer* child = layerAt(Rect(0, 0, 10, 10), top);
    ZXLayer* grandchild = layerAt(Rect(0, 0, 5, 5), child);

    // With the recursive flag, setSavedEnabled writes to the layer and its direct children. The
    // grandchild keeps its default of true.
    top->setSavedEnabled(false, true);
    EXPECT_FALSE(top->getSavedEnabled());
    EXPECT_FALSE(child->getSavedEnabled());
    EXPECT_TRUE(grandchild->getSavedEnabled());

    // The two lower levels now hold different current values, and each is the opposite of its
    // saved one, so a level that the save skips would show.
    grandchild->setEnabled(false);
    child->setEnabled(true);
    top->saveCurrentEnabled(true);
    EXPECT_TRUE(child->getSavedEnabled());
    EXPECT_FALSE(grandchild->getSavedEnabled());

    // Everything is switched off first, so the nodes that come back enabled below owe it to their
    // saved flags.
    top->setEnabled(false, true);
    EXPECT_FALSE(grandchild->isEnabled());
    top->restoreSavedEnabled(true);
    EXPECT_TRUE(top->isEnabled());
    EXPECT_TRUE(child->isEnabled());
    EXPECT_FALSE(grandchild->isEnabled()) << "each node restores its own value";
}

TEST_F(ServicesTest, RestoreSavedPositionWithEnablingRunsItsStepsInOrder) {
    ZXLayer* layer = layerAt(kBox);
    ZXLayer* child = layerAt(Rect(0, 0, 10, 10), layer);
    layer->saveCurrentPosition();
    layer->setPosition(0, 0);
    bool called = false;
    // The layer and its child are disabled while the move is pending or running and enabled again
    // when it is over. The 0.1 s delay comes first, then the 0.2 s move.
    layer->restoreSavedPosition(0.2f, false, true, true, 0.1f, [&] {
        // The flag is needed because the check inside the callback would be skipped without a
        // failure if the callback never ran. That check also fixes the order: children are enabled
        // before the callback.
        called = true;
        EXPECT_TRUE(child->isEnabled());
    });
    harness.step();
    EXPECT_FALSE(layer->isEnabled());
    EXPECT_FALSE(child->isEnabled());
    EXPECT_EQ(layer->getPosition(), Vec2(0, 0)) << "still waiting";
    // 6 frames of delay and 12 of movement. With the step already taken this makes 19, one more
    // than the 18 needed.
    harness.stepFrames(6 + 12);
    EXPECT_EQ(layer->getPosition(), kBox.origin);
    EXPECT_TRUE(layer->isEnabled());
    EXPECT_TRUE(called);
}

// ---- fades

TEST_F(ServicesTest, FadeInSavedOpacityStartsFromZeroAndStopsAtTheSavedValue) {
    ZXLayer* layer = layerAt(kBox);
    layer->setOpacity(128);
    layer->saveCurrentOpacity();
    // Opacity is moved off the saved 128, so that ending at 128 cannot come from the current
    // value.
    layer->setOpacity(255);
    layer->runActionFadeInSavedOpacity(0.3f);
    // The drop to 0 happens inside the call, before any frame, so the node does not flash at its
    // old opacity.
    EXPECT_EQ(layer->getOpacity(), 0);
    harness.stepFrames(kThreeTenths / 2);
    // Half of 18 frames should give half of 128; the tolerance of 2 allows for rounding and frame
    // timing.
    EXPECT_NEAR(layer->getOpacity(), 64, 2);
    harness.stepFrames(kThreeTenths / 2);
    EXPECT_EQ(layer->getOpacity(), 128);
}

TEST_F(ServicesTest, ANonCascadingLayerFadesItsChildrenInsteadOfItself) {
    ZXLayer* layer = layerAt(kBox);
    // Without cascading, the layer's opacity does not reach its children, so the fade has to run
    // on each child.
    layer->setCascadeOpacityEnabled(false);
    layer->setOpacity(200);
    engine::Node* plain = engine::Node::create();
    // 40 is neither the start nor the end of the fade, so both checks on this child show a real
    // change.
    plain->setOpacity(40);
    layer->addChild(plain);
    ZXLayer* touchAware = layerAt(Rect(0, 0, 10, 10), layer);
    // The saved 128 differs from the 255 a plain child ends at, which tells the two kinds of
    // children apart.
    touchAware->setOpacity(128);
    touchAware->saveCurrentOpacity();

    layer->runActionFadeInSavedOpacity(0.3f);
    EXPECT_EQ(plain->getOpacity(), 0);
    harness.stepFrames(kThreeTenths);
    EXPECT_EQ(layer->getOpacity(), 200) << "the layer itself is not faded";
    EXPECT_EQ(plain->getOpacity(), 255) << "a plain child has no saved opacity";
    EXPECT_EQ(touchAware->getOpacity(), 128) << "a ZXBase child fades to its own saved value";
}

TEST_F(ServicesTest, FadeToANegativeOpacityStartsFromZeroAndTakesTheLowByte) {
    ZXLayer* layer = layerAt(kBox);
    // A new layer has opacity 255, so the 0 read right after the call shows the reset. The end
    // value is the low byte of -3: 256 - 3 = 253.
    layer->runActionFadeTo(0.3f, -3);
    EXPECT_EQ(layer->getOpacity(), 0);
    harness.stepFrames(kThreeTenths);
    EXPECT_EQ(layer->getOpacity(), 253);
}

TEST_F(ServicesTest, FadeInShowsAHiddenNodeAfterTheDelay) {
    ZXLayer* layer = layerAt(kBox);
    layer->setVisible(false);
    // The opacity is zeroed at once, but the node stays hidden for the 0.1 s delay. Frame 6 shows
    // it, and the 0.3 s fade takes 18 more.
    layer->runActionFadeIn(0.3f, 0.1f, true);
    EXPECT_EQ(layer->getOpacity(), 0);
    harness.stepFrames(5);
    EXPECT_FALSE(layer->isVisible());
    harness.step();
    EXPECT_TRUE(layer->isVisible());
    harness.stepFrames(kThreeTenths);
    EXPECT_EQ(layer->getOpacity(), 255);
}

TEST_F(ServicesTest, FadeOutWithDepthZeroHidesTheNodeButNotItsTouchAwareChildren) {
    ZXLayer* layer = layerAt(kBox);
    // Cascading is off so that the fade is carried out on the children and their own opacities can
    // be read.
    layer->setCascadeOpacityEnabled(false);
    ZXLayer* child = layerAt(Rect(0, 0, 10, 10), layer);
    engine::Node* plain = engine::Node::create();
    layer->addChild(plain);

    // No delay, hide at the end, and a depth of 0. The depth limits hiding of touch-aware
    // children, not their fading: the child ends at opacity 0 yet still visible.
    layer->runActionFadeOut(0.3f, 0, true, 0);
    harness.stepFrames(kThreeTenths);
    EXPECT_FALSE(layer->isVisible());
    EXPECT_EQ(child->getOpacity(), 0);
    EXPECT_TRUE(child->isVisible());
    EXPECT_EQ(plain->getOpacity(), 0);
    EXPECT_FALSE(plain->isVisible()) << "plain children follow the hide flag itself";
}

TEST_F(ServicesTest, OpacityAndColourReachDirectChildrenOnlyWithoutCascade) {
    ZXLayer* layer = layerAt(kBox);
    engine::Node* plain = engine::Node::create();
    layer->addChild(plain);
    // The layer cascades at this point, so writing the value into the child as well would dim it
    // twice. The child's own opacity stays 255.
    layer->setOpacityAndChildren(100);
    EXPECT_EQ(plain->getOpacity(), 255) << "a cascading node passes it on by itself";
    layer->setCascadeOpacityEnabled(false);
    layer->setCascadeColorEnabled(false);
    // With both cascades off, the calls write straight to the direct child. 50 differs from the
    // earlier 100, so a late effect of the first call could not pass for this one.
    layer->setOpacityAndChildren(50);
    layer->setColorAndChildren(engine::Color3B::RED);
    EXPECT_EQ(plain->getOpacity(), 50);
    EXPECT_EQ(plain->getColor(), engine::Color3B::RED);
}

// ---- slides and timers

TEST_F(ServicesTest, MoveOutLeavesTheNodeHiddenAtItsStart) {
    ZXLayer* layer = layerAt(kBox);
    // The vector is an offset from the current position, not a destination: halfway, x is 100 +
    // 500 / 2 = 350.
    layer->runActionMoveOut(0.3f, Vec2(500, 0));
    harness.stepFrames(kThreeTenths / 2);
    EXPECT_NEAR(layer->getPositionX(), 350, 1);
    // The second half of the slide, plus one frame for the steps after it: hiding the node and
    // putting it back at its start.
    harness.stepFrames(kThreeTenths / 2 + 1);
    EXPECT_FALSE(layer->isVisible());
    EXPECT_EQ(layer->getPosition(), kBox.origin);
}

TEST_F(ServicesTest, MoveInStartsHiddenAtTheOffsetAndComesHome) {
    ZXLayer* layer = layerAt(kBox);
    // The node is hidden and displaced within the call: (100, 100) + (0, -300) = (100, -200). The
    // delay then passes before it appears.
    layer->runActionMoveIn(0.3f, Vec2(0, -300), 0.1f);
    EXPECT_FALSE(layer->isVisible());
    EXPECT_EQ(layer->getPosition(), Vec2(100, -200));
    // 0.1 s is 6 frames; the node is shown when the delay ends, and the 18 frames of sliding
    // follow.
    harness.stepFrames(6);
    EXPECT_TRUE(layer->isVisible());
    harness.stepFrames(kThreeTenths);
    EXPECT_EQ(layer->getPosition(), kBox.origin);
}

TEST_F(ServicesTest, DelaysAndRepeatsCallOnTime) {
    ZXLayer* layer = layerAt(kBox);
    int delayed = 0, repeated = 0, forever = 0;
    layer->runActionDelay(0.5f, [&] { ++delayed; });
    layer->runActionRepeat(0.25f, 3, [&] { ++repeated; });
    layer->runActionRepeatForever(0.5f, [&] { ++forever; });
    // The repeat of 0.25 s fires every 15 frames, so once by frame 29, while both 0.5 s timers are
    // due at frame 30.
    harness.stepFrames(29);
    EXPECT_EQ(delayed, 0);
    EXPECT_EQ(repeated, 1);
    harness.stepFrames(1);
    EXPECT_EQ(delayed, 1);
    EXPECT_EQ(repeated, 2);
    // This reaches frame 120. The repeat fired at 15, 30 and 45 and then stopped at its count of
    // 3; the endless one fired at 30, 60, 90 and 120.
    harness.stepFrames(90);
    EXPECT_EQ(delayed, 1);
    EXPECT_EQ(repeated, 3);
    EXPECT_EQ(forever, 4);
}

TEST_F(ServicesTest, DelayRemoveSelfTakesTheNodeOffItsParent) {
    ZXLayer* layer = layerAt(kBox);
    // The scene's reference is what keeps the layer alive, so the weak reference turns empty once
    // removal destroys it. The raw pointer must not be used after that.
    engine::WeakRef<ZXLayer> weak(layer);
    layer->runActionDelayRemoveSelf(0.5f);
    harness.stepFrames(29);
    EXPECT_EQ(layer->getParent(), scene);
    // Frame 30 ends the delay and frame 31 leaves room for the removal.
    harness.stepFrames(2);
    EXPECT_FALSE(weak);
}

// ---- following

TEST_F(ServicesTest, AFollowerTracksItsTargetAcrossParentsWithTheOffset) {
    engine::Node* holder = engine::Node::create();
    holder->setPosition(50, 0);
    holder->setScale(2);
    scene->addChild(holder);
    engine::Node* target = engine::Node::create();
    target->setPosition(10, 10);
    holder->addChild(target);
    ZXLayer* follower = layerAt(Rect(0, 0, 10, 10));

    // The target's world position is (50 + 2 * 10, 2 * 10) = (70, 20). The offset of 5 is added
    // unscaled, giving (75, 20). The last argument makes the follower take over the scale of 2 as
    // well.
    follower->followNode(target, Vec2(5, 0), true);
    harness.step();
    EXPECT_EQ(follower->getPosition(), Vec2(75, 20));
    EXPECT_EQ(follower->getScaleX(), 2);
    target->setPosition(20, 10);
    harness.step();
    // The target's x of 20 becomes 50 + 2 * 20 + 5 = 95.
    EXPECT_EQ(follower->getPosition(), Vec2(95, 20));

    // A null target ends the following: the follower stays where it last was, and its scheduled
    // update is removed.
    follower->followNode(nullptr);
    target->setPosition(0, 0);
    harness.step();
    EXPECT_EQ(follower->getPosition(), Vec2(95, 20));
    EXPECT_FALSE(follower->isScheduled("ZXBaseFollowNode"));
}

TEST_F(ServicesTest, FollowingStopsByItselfWhenTheTargetIsDestroyed) {
    engine::Node* target = engine::Node::create();
    target->setPosition(30, 40);
    scene->addChild(target);
    ZXLayer* follower = layerAt(Rect(0, 0, 10, 10));
    follower->followNode(target);
    harness.step();
    EXPECT_EQ(follower->getPosition(), Vec2(30, 40));

    // The scene held the last reference, so this destroys the target. The follower's next update
    // has to notice that and must not read the dead node; the follower keeps its last position.
    target->removeFromParent();
    harness.step();
    EXPECT_EQ(follower->getFollowingNode(), nullptr);
    EXPECT_FALSE(follower->isScheduled("ZXBaseFollowNode"));
    EXPECT_EQ(follower->getPosition(), Vec2(30, 40));
}

// ---- cloning

TEST_F(ServicesTest, CloneToNodeKeepsTheOnScreenPlaceAndItsOwnZOrderForMinus99999) {
    engine::Node* other = engine::Node::create();
    other->setPosition(100, 0);
    other->setScale(0.5f);
    scene->addChild(other);
    ZXLayer* layer = layerAt(kBox);
    layer->setLocalZOrder(4);
    layer->setName("copied");

    // kOwnZOrder asks for the layer's own z order, 4, in place of a given one.
    ZXBase* copy = layer->cloneToNode(other, ZXBase::kOwnZOrder, false, false);
    ASSERT_NE(copy, nullptr);
    engine::Node* node = copy->nodeInstance();
    EXPECT_EQ(node->getParent(), other);
    EXPECT_EQ(node->getLocalZOrder(), 4);
    EXPECT_EQ(node->getName(), "copied");
    // In the space of `other`, the world point (100, 100) is ((100 - 100) / 0.5, 100 / 0.5) = (0,
    // 200). The scale becomes 1 / 0.5 = 2 to keep the size on screen.
    EXPECT_EQ(node->getPosition(), Vec2(0, 200));
    EXPECT_EQ(node->getScaleX(), 2);
    EXPECT_EQ(other->convertToWorldSpace(node->getPosition()), kBox.origin);
}

TEST_F(ServicesTest, CopyPropertiesWithoutTouchSettingsStillCopiesTheSelectedState) {
    ZXLayer* source = layerAt(kBox);
    ZXLayer* target = layerAt(kBox);
    // An empty handler is enough, since setting one is what makes the source clickable.
    source->setOnClick([](engine::Node*, ZXTouchEvent*) {});
    source->setIsSelected(true);
    source->setUserTag(3.5f);
    source->setEnabled(false);
    bool reported = false;
    // Set on the target before copying, so the test sees that the selected state is applied with
    // its callback and not just stored.
    target->setOnSelected([&](engine::Node*, bool selected) { reported = selected; });

    ZXBase::copyProperties(source, target, false);
    EXPECT_TRUE(target->isSelected());
    EXPECT_TRUE(reported);
    EXPECT_FALSE(target->isClickAble()) << "touch settings stay behind";
    EXPECT_EQ(target->getUserTag(), 3.5f);
    EXPECT_FALSE(target->isEnabled());

    // A fresh target is used, so a clickable result can only come from this copy.
    ZXLayer* withTouch = layerAt(kBox);
    ZXBase::copyProperties(source, withTouch, true);
    EXPECT_TRUE(withTouch->isClickAble());
}

TEST_F(ServicesTest, ALayerCloneCopiesItsTouchAwareChildrenAndItsProtectedNode) {
    ZXLayer* layer = layerAt(kBox);
    ZXLayer* child = layerAt(Rect(5, 5, 10, 10), layer);
    // The tag and z order identify the child's copy and show that they are carried over.
    child->setTag(12);
    child->setLocalZOrder(2);
    layer->getProtectedNode()->addChild(ZXLayer::create());
    engine::Node* plain = engine::Node::create();
    layer->addChild(plain);

    ZXBase* copy = layer->clone(true, true);
    ASSERT_NE(copy, nullptr);
    engine::Node* node = copy->nodeInstance();
    EXPECT_EQ(node->getContentSize(), kBox.size);
    ASSERT_EQ(node->getChildrenCount(), 1u) << "a plain node is not one of the cloned kinds";
    // The count must be asserted before indexing, and with one child left, tag 12 shows that the
    // touch-aware one was copied.
    EXPECT_EQ(node->getChildren()[0]->getTag(), 12);
    EXPECT_EQ(node->getChildren()[0]->getLocalZOrder(), 2);
    EXPECT_EQ(node->getChildren()[0]->getPosition(), Vec2(5, 5));
    auto* copiedLayer = static_cast<ZXLayer*>(node);
    // hasProtectedNode is asked first because getProtectedNode gives a usable node even on a fresh
    // layer, as above, so calling it alone would not show that one was copied.
    ASSERT_TRUE(copiedLayer->hasProtectedNode());
    EXPECT_EQ(copiedLayer->getProtectedNode()->getChildrenCount(), 1u);
}

TEST_F(ServicesTest, AClonedTreeCopiesPlainNineSliceSpritesWithTheirInsetsAndSize) {
    ZXLayer* layer = layerAt(kBox);
    engine::NineSliceSprite* frame = engine::NineSliceSprite::create("fixtures/nodes/frame.png");
    ASSERT_NE(frame, nullptr);
    // The insets, size, switched-off scale-9 mode, position, z order and tag are all set
    // explicitly, so a clone that just loads the same texture would fail the checks.
    frame->setCapInsets(Rect(10, 10, 10, 10));
    frame->setContentSize(engine::Size(90, 60));
    frame->setScale9Enabled(false);
    frame->setPosition(30, 40);
    layer->addChild(frame, 3, 77);

    ZXBase* copy = layer->clone(false, true);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->nodeInstance()->getChildrenCount(), 1u);
    // The cast gives null for a plain sprite, so a clone that lost the nine-slice type stops the
    // test at the next assertion.
    auto* cloned = dynamic_cast<engine::NineSliceSprite*>(copy->nodeInstance()->getChildren()[0]);
    ASSERT_NE(cloned, nullptr) << "a nine-slice sprite clones as one";
    EXPECT_EQ(cloned->getTexture(), frame->getTexture());
    EXPECT_EQ(cloned->getTextureRect(), frame->getTextureRect());
    EXPECT_EQ(cloned->getCapInsets(), Rect(10, 10, 10, 10));
    EXPECT_EQ(cloned->getContentSize(), engine::Size(90, 60));
    EXPECT_FALSE(cloned->isScale9Enabled());
    EXPECT_EQ(cloned->getPosition(), Vec2(30, 40));
    EXPECT_EQ(cloned->getLocalZOrder(), 3);
    EXPECT_EQ(cloned->getTag(), 77);
}

// ---- two fingers

TEST_F(ServicesTest, ASecondFingerZoomsAZoomAbleNodeWithinItsLimits) {
    // The layer is large enough to hold every touch point below, and its width of 768 is the
    // divisor in the zoom arithmetic.
    ZXLayer* layer = layerAt(Rect(0, 0, 768, 1663));
    bool clicked = false;
    layer->setOnClick([&](engine::Node*, ZXTouchEvent*) { clicked = true; });
    layer->setZoomAble(true);
    harness.touchDown(0, Vec2(200, 200));
    harness.touchDown(1, Vec2(300, 200));
    harness.touchMove(1, Vec2(350, 200));  // the first distance: 150
    harness.touchMove(1, Vec2(446, 200));  // 246: 1 + 2 * 96 / 768
    EXPECT_FLOAT_EQ(layer->getScale(), 1.25f);
    // The distance is now 560, which is 410 more than the first 150: 1 + 2 * 410 / 768 is about
    // 2.07, above the maximum of 2.
    harness.touchMove(1, Vec2(760, 200));
    EXPECT_FLOAT_EQ(layer->getScale(), 2.0f) << "clamped to the zoom maximum";
    harness.touchUp(1, Vec2(760, 200));
    harness.touchUp(0, Vec2(200, 200));
    EXPECT_FALSE(clicked) << "a two-finger touch is no click";
    // This id is a static of ZXBase, shared between nodes, so a value left behind after both
    // fingers lift would reach later touches.
    EXPECT_EQ(ZXBase::globalMovingTouchId, -1);
}

TEST_F(ServicesTest, ASecondFingerTurnsARotateAbleNode) {
    ZXLayer* layer = layerAt(Rect(0, 0, 768, 1663));
    layer->setRotateAble(true);
    harness.touchDown(0, Vec2(200, 200));
    harness.touchDown(1, Vec2(300, 200));
    harness.touchMove(1, Vec2(300, 201));  // stores the distance
    harness.touchMove(1, Vec2(300, 200));  // stores the angle: 0 reads as "none yet"
    harness.touchMove(1, Vec2(300, 300));  // 45 degrees
    harness.touchMove(1, Vec2(200, 300));  // 90 degrees: turns by -45
    // The kept angle goes from 45 to 90. A counter-clockwise turn of the fingers lowers the
    // rotation, so 0 becomes -45, which reads as 315.
    EXPECT_NEAR(layer->getRotation(), 315, 0.01f);
    harness.touchMove(1, Vec2(200, 200));  // onto the first finger
    EXPECT_NEAR(layer->getRotation(), 315, 0.01f) << "no angle, no turn";
    // Finger 1 now stands at 135 degrees, but this move neither turns the node nor replaces the
    // kept angle of 90.
    harness.touchMove(1, Vec2(100, 300));  // a distance of 0 before it: stores the distance again
    harness.touchMove(1, Vec2(100, 100));  // 225 degrees, from the 90 kept: turns by -135
    // 225 - 90 = 135, and 315 - 135 = 180. Had the 135 degrees of the previous move been kept, the
    // turn would be 90 and the result 225.
    EXPECT_NEAR(layer->getRotation(), 180, 0.01f);
}

}  // namespace
