/*
 * Tests how layout files are turned into trees of nodes, and the registry of names through which a
 * layer finds them. The registry is an ordered list of names and nodes filled during the build; a
 * look-up by name takes the first match, and an entry does not keep its node alive. Many tests
 * rely on the order of kinds_2x.json, where "twin" stands at indexes 1 and 2, so a change to that
 * fixture reaches many of them. The second group loads broken input and expects either null or a
 * layer without the bad parts, mostly with a log line. Tests that watch a node being destroyed
 * drain the release pool first.
 */
#include "toolkit/layout/zx_layer_json.h"

#include <gtest/gtest.h>

#include "engine/testing/log_capture.h"
#include "tests/toolkit/layout/layout_test_support.h"
#include "toolkit/layout/zx_layer_json_1x.h"
#include "toolkit/layout/zx_layer_json_2x.h"
#include "toolkit/nodes/zx_sprite.h"
#include "toolkit/nodes/zx_sprite_image_view.h"

namespace {

using layout_test::document2x;
using LayoutRegistry = layout_test::LayoutTest;

TEST_F(LayoutRegistry, AWidgetTreeMakesTheFileOneXEvenWithContent) {
    // The file carries both formats, so the class of the result shows which key decides:
    // widgetTree wins over Content.
    ZXLayerJson* layer = load(
        "{\"Content\": {\"Content\": {\"ObjectData\": {\"ctype\": \"GameLayerObjectData\"}}},"
        " \"widgetTree\": {\"classname\": \"Panel\", \"options\": {\"classname\": \"Panel\"}, \"children\": ["
        "{\"classname\": \"Panel\", \"options\": {\"classname\": \"Panel\", \"name\": \"old\"}}]}}");
    ASSERT_NE(layer, nullptr);
    EXPECT_NE(dynamic_cast<ZXLayerJson1x*>(layer), nullptr);
    EXPECT_NE(layer->getSubLayer("old"), nullptr);

    ZXLayerJson* newer = load(document2x("{\"ctype\": \"PanelObjectData\", \"Name\": \"new\"}"), "new.json");
    ASSERT_NE(newer, nullptr);
    EXPECT_NE(dynamic_cast<ZXLayerJson2x*>(newer), nullptr);
    EXPECT_EQ(newer->getJsonFileName(), folder / "new.json");
}

TEST_F(LayoutRegistry, EveryBuiltNodeButTheRootIsRegisteredParentsFirstAndTheFirstOfANameWins) {
    ZXLayerJson* layer = loadFixture("kinds_2x.json");
    ASSERT_NE(layer, nullptr);
    std::vector<std::string> names;
    for (int i = 0; i < layer->getSubNodeCount(); ++i)
        names.push_back(layer->getSubKeyByIndex(i));
    EXPECT_EQ(names, (std::vector<std::string>{"panel", "twin", "twin", "picturePanel", "gradient", "group",
                                               "layoutOnly", "image", "nested"}));
    EXPECT_EQ(layer->getSubNode("twin")->getTag(), 1) << "the one inside the panel comes first depth first";
    // The index is the position in the whole list, counted from 0, and with two equal names it is
    // that of the first.
    EXPECT_EQ(layer->getSubNodeIndexByKey("twin"), 1);
    EXPECT_EQ(layer->getSubNodeIndexByKey("twi"), -1) << "names match as whole strings";
    EXPECT_EQ(layer->getSubKeyByNode(layer->getSubNodeByIndex(2)), "twin");
    // A node that is not registered gives the empty name. So does a registered node without a
    // name, so an empty result does not prove that the node is unknown.
    EXPECT_EQ(layer->getSubKeyByNode(layer), "");
    EXPECT_EQ(layer->getSubNode("Layer"), nullptr) << "the root is not registered";
}

TEST_F(LayoutRegistry, IndexesOutOfRangeGiveNullAndAnEmptyName) {
    ZXLayerJson* layer = loadFixture("kinds_2x.json");
    ASSERT_NE(layer, nullptr);
    int count = layer->getSubNodeCount();
    // The count itself is the first invalid index: with nine entries 0 to 8 are valid, and -1, 9
    // and 14 are tried here.
    for (int index : {-1, count, count + 5}) {
        EXPECT_EQ(layer->getSubNodeByIndex(index), nullptr) << index;
        EXPECT_EQ(layer->getSubKeyByIndex(index), "") << index;
    }
}

TEST_F(LayoutRegistry, TypedLookUpsGiveNullForANodeOfAnotherClass) {
    ZXLayerJson* layer = loadFixture("kinds_2x.json");
    ASSERT_NE(layer, nullptr);
    EXPECT_NE(layer->getSubLayer("panel"), nullptr);
    EXPECT_EQ(layer->getSubSprite("panel"), nullptr);
    EXPECT_NE(layer->getSubSprite("twin"), nullptr);
    EXPECT_EQ(layer->getSubImageView("twin"), nullptr);
    EXPECT_NE(layer->getSubImageView("image"), nullptr);
    EXPECT_NE(layer->getSubSprite("image"), nullptr) << "an image view is a sprite too";
    EXPECT_NE(layer->getSubLayerJson("nested"), nullptr);
    EXPECT_NE(layer->getSubLayer("nested"), nullptr);
    EXPECT_EQ(layer->getSubLayerJson("panel"), nullptr);
    EXPECT_NE(layer->getSubNode("layoutOnly"), nullptr);
    EXPECT_EQ(layer->getSubBase("layoutOnly"), nullptr) << "a plain node has no ZXBase face";
    // The ZXBase part of a layer may lie at another address than the layer itself, so the layer is
    // cast and both sides are compared as ZXBase pointers.
    EXPECT_EQ(layer->getSubBase("panel"), static_cast<ZXBase*>(layer->getSubLayer("panel")));
    EXPECT_EQ(layer->getSubSprite("missing"), nullptr);
}

TEST_F(LayoutRegistry, AnEntryReadsNullOnceItsNodeIsDestroyedButADetachedNodeIsStillFound) {
    ZXLayerJson* layer = loadFixture("kinds_2x.json");
    ASSERT_NE(layer, nullptr);
    // Newly created nodes are still held by the release pool. Without draining it, removal from
    // the parent would not destroy the node and its entry would not read null.
    engine::ReleasePool::instance().drain();
    int count = layer->getSubNodeCount();
    layer->getSubNode("gradient")->removeFromParent();
    EXPECT_EQ(layer->getSubNode("gradient"), nullptr);
    EXPECT_EQ(layer->getSubLayer("gradient"), nullptr);
    // The entry of a destroyed node stays in the list, so the count is unchanged and later indexes
    // do not move. Code that walks the registry by index must expect null.
    EXPECT_EQ(layer->getSubNodeCount(), count);

    // The strong reference keeps the node alive once its parent lets go. A look-up depends on the
    // node being alive, not on its being in the tree.
    engine::RefPtr<engine::Node> kept = layer->getSubNode("image");
    kept->removeFromParent();
    EXPECT_EQ(layer->getSubNode("image"), kept.get());
    EXPECT_NE(layer->getSubImageView("image"), nullptr);
}

TEST_F(LayoutRegistry, RemovingANameTakesTheFirstNodeOutAndLaterEntriesMoveUp) {
    ZXLayerJson* layer = loadFixture("kinds_2x.json");
    ASSERT_NE(layer, nullptr);
    engine::Node* panel = layer->getSubNode("panel");
    // Held weakly, so the test can see the node's destruction without preventing it.
    engine::WeakRef<engine::Node> first = layer->getSubNode("twin");
    engine::Node* second = layer->getSubNodeByIndex(2);
    int count = layer->getSubNodeCount();
    // The pool has to give up its references first, or the removed node would outlive
    // removeSubNode and the weak reference would still be set.
    engine::ReleasePool::instance().drain();

    layer->removeSubNode("twin");
    EXPECT_FALSE(first) << "removed with clean-up and released";
    EXPECT_EQ(panel->getChildrenCount(), 0u);
    EXPECT_EQ(layer->getSubNode("twin"), second);
    // The second twin moves from index 2 to index 1. Unlike the destruction of a node, removal by
    // name closes the gap, so indexes noted earlier are no longer valid.
    EXPECT_EQ(layer->getSubNodeIndexByKey("twin"), 1);
    EXPECT_EQ(layer->getSubNodeCount(), count - 1);

    layer->removeSubNode("never there");
    EXPECT_EQ(layer->getSubNodeCount(), count - 1);
}

TEST_F(LayoutRegistry, ReplacingPutsTheNewNodeWhereTheOldStoodAndDropsTheOld) {
    ZXLayerJson* layer = loadFixture("kinds_2x.json");
    ASSERT_NE(layer, nullptr);
    engine::WeakRef<engine::Node> old = layer->getSubNode("image");
    // The values set here differ from what a new sprite starts with, so the checks below can tell
    // a copied value from a default.
    old->setPosition(12, 34);
    old->setScale(2, 3);
    old->setRotation(15);
    old->setOpacity(90);
    old->setColor(engine::Color3B(1, 2, 3));
    old->setTag(77);
    int z = old->getLocalZOrder();

    // The drain must come before the new sprite is created. That sprite is held only by the pool
    // until it is put into the tree, so draining later would destroy it.
    engine::ReleasePool::instance().drain();
    ZXSprite* fresh = ZXSprite::create();
    layer->replaceSubNode("image", fresh, true);
    EXPECT_FALSE(old);
    EXPECT_EQ(layer->getSubNode("image"), fresh);
    EXPECT_EQ(fresh->getParent(), layer);
    EXPECT_EQ(fresh->getLocalZOrder(), z);
    EXPECT_EQ(fresh->getTag(), 77);
    EXPECT_EQ(fresh->getName(), "image");
    EXPECT_EQ(fresh->getPosition(), engine::Vec2(12, 34));
    // The two scales differ, 2 and 3, so checking the vertical one shows that they are copied
    // separately and not as one value.
    EXPECT_EQ(fresh->getScaleY(), 3);
    EXPECT_EQ(fresh->getRotationSkewX(), 15);
    EXPECT_EQ(fresh->getOpacity(), 90);
    EXPECT_EQ(fresh->getColor(), engine::Color3B(1, 2, 3));

    ZXSprite* plain = ZXSprite::create();
    layer->replaceSubNode("twin", plain, false);
    EXPECT_EQ(plain->getPosition(), engine::Vec2()) << "without copy look only the place is taken";
    // The tag belongs to the place rather than the look: the twin's tag 1 is carried over even
    // though the position is not.
    EXPECT_EQ(plain->getTag(), 1);

    // The registered node itself, or a name that is not there: nothing happens.
    layer->replaceSubNode("image", fresh, true);
    EXPECT_EQ(fresh->getParent(), layer);
    ZXSprite* stray = ZXSprite::create();
    layer->replaceSubNode("never there", stray, true);
    EXPECT_EQ(stray->getParent(), nullptr);
    EXPECT_EQ(layer->getSubNodeIndexByKey("never there"), -1);
}

TEST_F(LayoutRegistry, SetAndAddChangeOnlyTheRegistry) {
    ZXLayerJson* layer = loadFixture("kinds_2x.json");
    ASSERT_NE(layer, nullptr);
    int count = layer->getSubNodeCount();
    // The node gets no parent and no strong reference, and the registry does not hold it either.
    // It lives on because the pool is not drained in this test.
    engine::Node* extra = engine::Node::create();
    // An existing name has its first entry pointed at the new node, so the count stays the same. A
    // name not yet there is appended by the same method, as "fresh" shows.
    layer->setSubNode("twin", extra);
    EXPECT_EQ(layer->getSubNode("twin"), extra);
    EXPECT_EQ(layer->getSubNodeCount(), count);
    EXPECT_EQ(extra->getParent(), nullptr);
    layer->setSubNode("fresh", extra);
    // addSubNode appends even when the name exists. With "fresh" that makes two new entries, and
    // "twin" still finds the first of its now three.
    layer->addSubNode("twin", layer);
    EXPECT_EQ(layer->getSubNodeCount(), count + 2);
    EXPECT_EQ(layer->getSubNode("twin"), extra);
}

TEST_F(LayoutRegistry, SetSubNodeOnClickSetsTheCallbackPressLookSwallowAndPriority) {
    ZXLayerJson* layer = loadFixture("kinds_2x.json");
    ASSERT_NE(layer, nullptr);
    ZXBase* twin = layer->getSubBase("twin");
    // Gives the node a press look beforehand, so that the two calls below can show effect 5
    // leaving it on and effect 0 turning it off.
    twin->defaultClickMoveEffect();
    ZXBase* result = layer->setSubNodeOnClick(
        "twin", [](engine::Node*, ZXTouchEvent*) {}, 5, -3, false);
    EXPECT_EQ(result, twin);
    EXPECT_TRUE(twin->isClickAble());
    EXPECT_TRUE(twin->getClickEffect()) << "effect 5 keeps the press look";
    EXPECT_FALSE(twin->isTouchSwallowsTouches());
    EXPECT_EQ(twin->getTouchPriority(), -3);
    layer->setSubNodeOnClick(
        "twin", [](engine::Node*, ZXTouchEvent*) {}, 0, 0, true);
    EXPECT_FALSE(twin->getClickEffect());

    // Without a ZXBase face there is nothing to set the callback on, so the result is null, the
    // same as for a missing name. Callers that use the returned pointer must check it.
    EXPECT_EQ(layer->setSubNodeOnClick("layoutOnly", [](engine::Node*, ZXTouchEvent*) {}), nullptr);
    EXPECT_EQ(layer->setSubNodeOnClick("missing", [](engine::Node*, ZXTouchEvent*) {}), nullptr);
}

using LayoutBadInput = layout_test::LayoutTest;

TEST_F(LayoutBadInput, FilesThatCannotBeReadOrHaveNoTreeGiveNullWithALogLine) {
    struct Case {
        const char* what;
        const char* text;  // null: no file at all
    };
    // The cases fail at successive stages: no file, no text, text that is not JSON or is cut off,
    // then valid JSON in which a needed object is missing or of the wrong kind.
    const Case cases[] = {
        {"missing", nullptr},
        {"empty", ""},
        {"not JSON", "this is not a layout"},
        {"truncated", "{\"Content\": {\"Content\": {\"ObjectData\": {\"ctype\": \"PanelObj"},
        {"no Content", "{\"ObjectData\": {}}"},
        {"Content of the wrong kind", "{\"Content\": 5}"},
        {"no ObjectData", "{\"Content\": {\"Content\": {\"Animation\": {}}}}"},
        {"1.x without a tree object", "{\"widgetTree\": []}"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that a line logged by an earlier one cannot satisfy the check.
        engine::testing::clearCapturedLog();
        // Only a null text means no file. The empty text is not null, so it writes an empty file,
        // which is a case of its own.
        std::string path = c.text ? writeLayout("bad.json", c.text) : folder / "absent.json";
        EXPECT_EQ(ZXLayerJson::create(path), nullptr) << c.what;
        EXPECT_FALSE(engine::testing::capturedLog().empty()) << c.what;
    }
}

TEST_F(LayoutBadInput, ANodeOfUnknownKindIsSkippedWithItsSubtreeAndTheRestLoads) {
    ZXLayerJson* layer = loadFixture("kinds_2x.json");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getSubNode("unknown"), nullptr);
    EXPECT_EQ(layer->getSubNode("underUnknown"), nullptr);
    EXPECT_TRUE(harness.logContains("CheckBoxObjectData"));
    // "nested" is the last entry of the fixture, so finding it shows that the build went on past
    // the skipped node.
    EXPECT_NE(layer->getSubNode("nested"), nullptr);
}

TEST_F(LayoutBadInput, ALayoutThatIncludesItselfSkipsTheInnerCopyWithALogLine) {
    ZXLayerJson* layer = loadFixture("self_2x.json");
    ASSERT_NE(layer, nullptr);
    // The two neighbours of the self-including node are both built, so only that node is dropped
    // and not the rest of the list.
    EXPECT_NE(layer->getSubNode("before"), nullptr);
    EXPECT_NE(layer->getSubNode("after"), nullptr);
    EXPECT_EQ(layer->getSubNode("again"), nullptr);
    EXPECT_TRUE(harness.logContains("includes itself"));
    // Through another file the cycle is cut where it comes back.
    ZXLayerJson* other = layer->getSubLayerJson("other");
    // Here self_2x.json includes the other file, which includes self_2x.json back through "back".
    // That file is still being loaded at this point, so only "back" is dropped and its neighbour
    // "inCycle" is built.
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other->getSubNode("inCycle"), nullptr);
    EXPECT_EQ(other->getSubNode("back"), nullptr);
    // The guard is released: the same file loads again afterwards.
    EXPECT_NE(loadFixture("self_2x.json"), nullptr);
}

TEST_F(LayoutBadInput, AValueOfTheWrongKindTakesTheDefaultWithALogLine) {
    // Each bad value is replaced on its own: the text "seven" gives tag -1 and the array gives
    // position (0, 0), while "big" gives a horizontal scale of 1 and the valid vertical 2 beside
    // it is kept.
    ZXLayerJson* layer = load(document2x(
        "{\"ctype\": \"SpriteObjectData\", \"Name\": \"odd\", \"Tag\": \"seven\", \"Position\": [1, 2],"
        " \"Scale\": {\"ScaleX\": \"big\", \"ScaleY\": 2}, \"VisibleForFrame\": 0, \"Children\": {}},"
        "{\"ctype\": 12, \"Name\": \"numberKind\"}, {\"Name\": [\"not text\"], \"ctype\": "
        "\"SpriteObjectData\"}"));
    ASSERT_NE(layer, nullptr);
    engine::Node* odd = layer->getSubNode("odd");
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->getTag(), -1);
    EXPECT_EQ(odd->getPosition(), engine::Vec2());
    EXPECT_EQ(odd->getScaleX(), 1);
    EXPECT_EQ(odd->getScaleY(), 2);
    EXPECT_FALSE(odd->isVisible()) << "only the JSON value true is true";
    EXPECT_TRUE(harness.logContains("\"Tag\" holds a text"));
    EXPECT_TRUE(harness.logContains("\"Position\" holds a array"));
    EXPECT_EQ(layer->getSubNodeCount(), 2) << "the node of a numeric kind is skipped";
    // The third node has an array for a name, so it is registered under the empty default. It
    // stands at index 1, right after "odd", because the skipped node in between takes no entry.
    EXPECT_EQ(layer->getSubNodeIndexByKey(""), 1);
}

}  // namespace
