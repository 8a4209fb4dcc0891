/*
 * Tests how a layout file of the newer JSON format becomes live nodes, from single keys and kind
 * names up to nested layouts, widgets, lists and skeletons. Small cases wrap one or two node
 * objects in a minimal document and load it, while larger ones load a shared fixture and look its
 * nodes up by name. The typed lookups are part of what is checked: they return null when a node
 * was skipped or is of another type. Several cases pair a null lookup with a log check, since a
 * node that cannot be built is dropped without failing the whole layout.
 */
#include "toolkit/layout/zx_layer_json_2x.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/events/event_dispatcher.h"
#include "engine/events/event_listener_touch.h"
#include "engine/particles/particle_system.h"
#include "engine/render/nine_slice_sprite.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/color_layer.h"
#include "engine/scene/director.h"
#include "engine/scene/gradient_layer.h"
#include "engine/skeleton/animation_clip.h"
#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/skin.h"
#include "engine/text/label.h"
#include "engine/tilemap/tmx_tiled_map.h"
#include "tests/toolkit/layout/layout_test_support.h"
#include "toolkit/nodes/zx_button.h"
#include "toolkit/nodes/zx_scroll_layer.h"
#include "toolkit/nodes/zx_sprite.h"
#include "toolkit/nodes/zx_sprite_image_view.h"
#include "toolkit/skeleton/zx_skeleton_animation.h"
#include "toolkit/skeleton/zx_skeleton_data_cache.h"

namespace {

using engine::Vec2;
using layout_test::document2x;
using Layout2xKeys = layout_test::LayoutTest;

// Builds a fresh layout for each row with one sprite node named n and hands that node to the row's
// check. A row with no keys tests the defaults. To cover a new key, add a row; the loop needs no
// change.
TEST_F(Layout2xKeys, EveryKeyTakesItsDefaultOrTheFilesValue) {
    struct Case {
        const char* keys;  // of a "SpriteObjectData" node named "n"
        std::function<void(engine::Node*)> check;
    };
    using N = engine::Node*;
    // Positions are cut to two decimals towards zero, not rounded: 10.129 becomes 10.12 and -3.339
    // becomes -3.33. The 0.29 row guards the way the cut is made, because 0.29 * 100 in double is
    // slightly below 29 and a plain cut would give 0.28. A missing axis takes its own default
    // without touching the other, so only Y given leaves X at 0, and only ScaleX given leaves
    // ScaleY at 1.
    const Case cases[] = {
        {"",
         [](N n) {
             EXPECT_EQ(n->getTag(), -1);
             EXPECT_EQ(n->getAnchorPoint(), Vec2(0, 0));
             EXPECT_EQ(n->getPosition(), Vec2(0, 0));
             EXPECT_EQ(n->getScaleX(), 1);
             EXPECT_EQ(n->getScaleY(), 1);
             EXPECT_EQ(n->getRotationSkewX(), 0);
             EXPECT_EQ(n->getColor(), engine::Color3B::WHITE);
             EXPECT_TRUE(n->isVisible());
             EXPECT_EQ(n->getOpacity(), 255);
             EXPECT_EQ(ZXBase::convertToZXBase(n)->getAnimationActionTag(), 0);
             EXPECT_TRUE(n->isCascadeColorEnabled());
             EXPECT_TRUE(n->isCascadeOpacityEnabled());
         }},
        {"\"Position\": {\"X\": 10.129, \"Y\": -3.339}",
         [](N n) { EXPECT_EQ(n->getPosition(), Vec2(10.12f, -3.33f)); }},
        {"\"Position\": {\"X\": 12.349, \"Y\": -0.555}",
         [](N n) { EXPECT_EQ(n->getPosition(), Vec2(12.34f, -0.55f)); }},
        {"\"Position\": {\"X\": 0.29, \"Y\": 1.1}",
         [](N n) { EXPECT_EQ(n->getPosition(), Vec2(0.29f, 1.1f)); }},
        {"\"Position\": {\"Y\": 5}", [](N n) { EXPECT_EQ(n->getPosition(), Vec2(0, 5)); }},
        {"\"Scale\": {\"ScaleX\": 1.555, \"ScaleY\": -2.019}",
         [](N n) {
             EXPECT_FLOAT_EQ(n->getScaleX(), 1.55f);
             EXPECT_FLOAT_EQ(n->getScaleY(), -2.01f);
         }},
        {"\"Scale\": {\"ScaleX\": 2}", [](N n) { EXPECT_EQ(n->getScaleY(), 1); }},
        {"\"AnchorPoint\": {\"ScaleX\": 0.5, \"ScaleY\": 1}",
         [](N n) { EXPECT_EQ(n->getAnchorPoint(), Vec2(0.5f, 1)); }},
        {"\"RotationSkewX\": 30, \"RotationSkewY\": 30.2",
         [](N n) {
             // A skew Y less than 0.25 away from skew X snaps to it, so that nearly equal skews
             // become a pure rotation. The rows mark the limit from both sides: 30.2 and 29.76 are
             // 0.2 and 0.24 away and become 30, while 30.3 and 29.75 are 0.3 and exactly 0.25 away
             // and stay as given.
             EXPECT_FLOAT_EQ(n->getRotationSkewX(), 30);
             EXPECT_FLOAT_EQ(n->getRotationSkewY(), 30);
         }},
        {"\"RotationSkewX\": 30, \"RotationSkewY\": 30.3",
         [](N n) { EXPECT_FLOAT_EQ(n->getRotationSkewY(), 30.3f); }},
        {"\"RotationSkewX\": 30, \"RotationSkewY\": 29.76",
         [](N n) { EXPECT_FLOAT_EQ(n->getRotationSkewY(), 30); }},
        {"\"RotationSkewX\": 30, \"RotationSkewY\": 29.75",
         [](N n) { EXPECT_FLOAT_EQ(n->getRotationSkewY(), 29.75f); }},
        // The skews are read after the rotation and win over it.
        {"\"Rotation\": 45", [](N n) { EXPECT_EQ(n->getRotationSkewX(), 0); }},
        {"\"Rotation\": 45, \"RotationSkewX\": 45, \"RotationSkewY\": 45",
         [](N n) { EXPECT_EQ(n->getRotation(), 45); }},
        {"\"Tag\": 7", [](N n) { EXPECT_EQ(n->getTag(), 7); }},
        {"\"Alpha\": 300", [](N n) { EXPECT_EQ(n->getOpacity(), 300 & 0xff); }},
        {"\"Alpha\": 128", [](N n) { EXPECT_EQ(n->getOpacity(), 128); }},
        {"\"VisibleForFrame\": false", [](N n) { EXPECT_FALSE(n->isVisible()); }},
        {"\"CColor\": {\"R\": 10}", [](N n) { EXPECT_EQ(n->getColor(), engine::Color3B(10, 255, 255)); }},
        {"\"ActionTag\": 42",
         [](N n) { EXPECT_EQ(ZXBase::convertToZXBase(n)->getAnimationActionTag(), 42); }},
        {"\"UserData\": \"hello\"",
         [](N n) { EXPECT_EQ(ZXBase::convertToZXBase(n)->getUserString(), "hello"); }},
        {"\"FlipY\": true", [](N n) { EXPECT_TRUE(static_cast<ZXSprite*>(n)->isFlippedY()); }},
        {"",
         [](N n) {
             EXPECT_EQ(static_cast<ZXSprite*>(n)->getBlendFunc(), engine::BlendFunc::ALPHA_PREMULTIPLIED);
         }},
        {"\"BlendFunc\": {\"Src\": 770}",
         [](N n) {
             // Only Src is given, yet the whole blend pair is compared, so the destination factor
             // must come from its default.
             EXPECT_EQ(static_cast<ZXSprite*>(n)->getBlendFunc(), engine::BlendFunc::ALPHA_NON_PREMULTIPLIED);
         }},
        {"\"LayoutOnly\": true, \"ActionTag\": 9",
         [](N n) {
             // LayoutOnly turns the sprite into a plain node, hence the dynamic cast here. The
             // static casts in the other rows rely on SpriteObjectData making a ZXSprite whenever
             // this key is absent.
             EXPECT_EQ(dynamic_cast<ZXSprite*>(n), nullptr);
             EXPECT_EQ(n->getUserDataAsInt(), 9) << "a node without a ZXBase face keeps its tag as user data";
         }},
    };
    for (const Case& c : cases) {
        // The comma is added only when the row has keys, since a trailing comma before the closing
        // brace would make the JSON invalid.
        std::string node = std::string("{\"ctype\": \"SpriteObjectData\", \"Name\": \"n\"") +
                           (*c.keys ? ", " : "") + c.keys + "}";
        ZXLayerJson* layer = load(document2x(node));
        ASSERT_NE(layer, nullptr) << c.keys;
        engine::Node* n = layer->getSubNode("n");
        ASSERT_NE(n, nullptr) << c.keys;
        // Adds the row's keys to failures reported from inside the check, which would otherwise
        // show only a line in the table.
        SCOPED_TRACE(c.keys);
        c.check(n);
        // Takes the layer out of the scene before the next row, so that layouts do not pile up.
        // Neither layer nor n may be used after this.
        layer->removeFromParent();
    }
}

// The match is on the exact name, case included: the lower case spelling and the empty name give
// Unknown. Several names share one kind, such as the three that make a Layer. The lookup is static
// and needs only the parsed node, so no layer is created here.
TEST_F(Layout2xKeys, EveryEditorKindNameMapsToItsKindAndAnyOtherToNone) {
    using T = JsonNodeType;
    const std::pair<const char*, T> kinds[] = {
        {"SpriteObjectData", T::Sprite},
        {"QVSpriteObjectData", T::Sprite},
        {"ImageViewObjectData", T::ImageView},
        {"PanelObjectData", T::Layer},
        {"LayerObjectData", T::Layer},
        {"SingleNodeObjectData", T::Layer},
        {"QVSpineObjectData", T::Skeleton},
        {"ButtonObjectData", T::Button},
        {"TextObjectData", T::Label},
        {"TextBMFontObjectData", T::BMFont},
        {"ScrollViewObjectData", T::ScrollView},
        {"ListViewObjectData", T::ListView},
        {"PageViewObjectData", T::PageView},
        {"ParticleObjectData", T::Particle},
        {"ProjectNodeObjectData", T::LayerJson},
        {"GameMapObjectData", T::TMXTiledMap},
        {"GameLayerObjectData", T::Unknown},
        {"spriteobjectdata", T::Unknown},
        {"", T::Unknown},
    };
    for (const auto& [ctype, kind] : kinds) {
        engine::JsonDocument node =
            engine::JsonDocument::parse(std::string("{\"ctype\": \"") + ctype + "\"}");
        EXPECT_EQ(ZXLayerJson2x::getJsonNodeType(node.root()), kind) << ctype;
    }
}

// The presence of the CallBackName key is what counts, as the value here is empty. It gives the
// node a touch rect over its content, makes it clickable and lets it swallow touches, all before a
// callback is set. The node without the key stays unclickable.
TEST_F(Layout2xKeys, ACallBackNameMakesTheNodeCatchTouchesOverItsContentAtOnce) {
    ZXLayerJson* layer = load(document2x(
        "{\"ctype\": \"SpriteObjectData\", \"Name\": \"hit\", \"CallBackName\": \"\","
        " \"FileData\": {\"Path\": \"fixtures/nodes/red.png\"}, \"Position\": {\"X\": 100, \"Y\": 100},"
        " \"AnchorPoint\": {\"ScaleX\": 0, \"ScaleY\": 0}},"
        "{\"ctype\": \"SpriteObjectData\", \"Name\": \"quiet\", \"FileData\": {\"Path\": "
        "\"fixtures/nodes/red.png\"}}"));
    ASSERT_NE(layer, nullptr);
    ZXBase* hit = layer->getSubBase("hit");
    bool inNodeSpace = false, on = false;
    EXPECT_EQ(hit->getCustomizeTouchRect(&inNodeSpace, &on), engine::Rect(0, 0, 40, 40));
    EXPECT_TRUE(inNodeSpace && on);
    EXPECT_TRUE(hit->isClickAble());
    EXPECT_TRUE(hit->isTouchSwallowsTouches());
    EXPECT_FALSE(hit->getClickEffect());
    EXPECT_FALSE(layer->getSubBase("quiet")->isClickAble());

    // No click callback yet, and the touch is still taken: nothing below hears it.
    bool below = false;
    auto* listener = engine::EventListenerTouchOneByOne::create();
    // The assignment is also the return value, so the listener both records the touch and claims
    // it.
    listener->onTouchBegan = [&](engine::Touch*, engine::Event*) { return below = true; };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 10);
    harness.step();
    // The picture is 40 by 40 with its corner at (100, 100), so it covers 100 to 140 on both axes.
    // The tap at (120, 120) lands on it and must not reach the listener. The one at (300, 300)
    // misses, which proves that the listener does work and that the first result was not an
    // accident.
    harness.tap(Vec2(120, 120));
    EXPECT_FALSE(below);
    harness.tap(Vec2(300, 300));
    EXPECT_TRUE(below);
}

// The root's position and size in the file are ignored. Direct children get z orders in steps of
// ten in file order, and the counter moves on only for nodes that were built: the skipped second
// child leaves no gap, so the third one gets 20 and not 30.
TEST_F(Layout2xKeys, TheRootsOwnKeysAreLeftAloneAndChildrenCountTheirZInTens) {
    ZXLayerJson* layer = loadFixture("kinds_2x.json");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getPosition(), Vec2());
    EXPECT_NE(layer->getContentSize(), engine::Size(11, 22));
    std::vector<int> z;
    for (engine::Node* child : layer->getChildren())
        z.push_back(child->getLocalZOrder());
    EXPECT_EQ(z, (std::vector<int>{10, 20, 30, 40, 50, 60, 70}))
        << "the unknown second child takes no number";
    EXPECT_EQ(layer->getSubNode("twin")->getParent(), layer->getSubNode("panel"));
}

using Layout2xKinds = layout_test::LayoutTest;

// The background can be a plain colour, a gradient or a nine slice picture. In each form it hangs
// under the layer's protected node with kBackgroundTag, apart from the ordinary children, so code
// that walks getChildren does not meet it.
TEST_F(Layout2xKinds, ALayerTakesItsSizeClipAndColourBackground) {
    ZXLayerJson* layer = loadFixture("kinds_2x.json");
    ASSERT_NE(layer, nullptr);
    ZXLayer* panel = layer->getSubLayer("panel");
    EXPECT_EQ(panel->getContentSize(), engine::Size(200, 100));
    EXPECT_TRUE(panel->isClipAreaEnabled());
    EXPECT_EQ(panel->getClipArea(), engine::Rect(0, 0, 200, 100));
    EXPECT_FALSE(panel->isIgnoreAnchorPointForPosition()) << "a layer anchored off its corner";
    EXPECT_EQ(ZXBase::convertToZXBase(panel)->getAnimationActionTag(), 11);
    ASSERT_TRUE(panel->hasProtectedNode());
    auto* background = dynamic_cast<engine::ColorLayer*>(
        panel->getProtectedNode()->getChildByTag(ZXLayerJson2x::kBackgroundTag));
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getColor(), engine::Color3B(0, 128, 255));
    EXPECT_EQ(background->getOpacity(), 100);
    EXPECT_EQ(background->getContentSize(), engine::Size(200, 100));
    // The background is anchored at its middle and placed at half the panel's size: 200 * 0.5 =
    // 100 and 100 * 0.5 = 50. It must not ignore its anchor for positioning, or its corner would
    // sit at that point and it would cover only a quarter of the panel.
    EXPECT_EQ(background->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(background->getPosition(), Vec2(100, 50));
    EXPECT_FALSE(background->isIgnoreAnchorPointForPosition());

    ZXLayer* gradientLayer = layer->getSubLayer("gradient");
    // The flag follows the anchor: this layer is anchored at its corner and ignores the anchor,
    // while panel above is anchored elsewhere and has to respect it.
    EXPECT_TRUE(gradientLayer->isIgnoreAnchorPointForPosition());
    auto* gradient = dynamic_cast<engine::GradientLayer*>(
        gradientLayer->getProtectedNode()->getChildByTag(ZXLayerJson2x::kBackgroundTag));
    ASSERT_NE(gradient, nullptr);
    EXPECT_EQ(gradient->getStartColor(), engine::Color3B(255, 0, 0));
    EXPECT_EQ(gradient->getEndColor(), engine::Color3B(0, 0, 255));
    EXPECT_EQ(gradient->getVector(), Vec2(0, 1));
    EXPECT_EQ(gradient->getContentSize(), engine::Size(30, 20));

    ZXLayer* picturePanel = layer->getSubLayer("picturePanel");
    auto* slices = dynamic_cast<engine::NineSliceSprite*>(
        picturePanel->getProtectedNode()->getChildByTag(ZXLayerJson2x::kBackgroundTag));
    ASSERT_NE(slices, nullptr);
    EXPECT_TRUE(slices->isScale9Enabled());
    EXPECT_EQ(slices->getContentSize(), engine::Size(60, 40));
    EXPECT_EQ(slices->getCapInsets(), engine::Rect(10, 10, 10, 10));
    EXPECT_EQ(slices->getPosition(), Vec2(30, 20));
}

TEST_F(Layout2xKinds, SpritesAndImageViewsTakeTheirPicturesAndFlags) {
    ZXLayerJson* layer = loadFixture("kinds_2x.json");
    ASSERT_NE(layer, nullptr);
    ZXSprite* twin = layer->getSubSprite("twin");
    ASSERT_NE(twin->getTexture(), nullptr);
    EXPECT_EQ(twin->getContentSize(), engine::Size(40, 40));
    EXPECT_TRUE(twin->isFlippedX());
    EXPECT_EQ(twin->getBlendFunc(), engine::BlendFunc::ALPHA_NON_PREMULTIPLIED);
    EXPECT_EQ(ZXBase::convertToZXBase(twin)->getSavedPosition(), twin->getPosition());

    ZXSpriteImageView* image = layer->getSubImageView("image");
    // The image view is stretched to the size in the file, 90 by 60, whereas the sprite above
    // keeps the 40 by 40 of its picture.
    EXPECT_EQ(image->getContentSize(), engine::Size(90, 60));
    EXPECT_TRUE(image->isScale9Enabled());
    EXPECT_EQ(image->getCapInsets(), engine::Rect(10, 10, 10, 10));

    EXPECT_EQ(layer->getSubNode("layoutOnly")->getParent(), layer->getSubNode("group"));
    // An editor only node is dropped together with what lies under it, while a layout only node is
    // built and keeps its place in the tree.
    EXPECT_EQ(layer->getSubNode("editorOnly"), nullptr);
    EXPECT_EQ(layer->getSubNode("underEditorOnly"), nullptr);
}

// The nested layer loads its own file and keeps its own names, so dot is found through nested and
// not through layer. Code that needs an inner node has to go through getSubLayerJson first. The
// action tag comes from the outer file, which lets an outer timeline address the nested layer as
// one node.
TEST_F(Layout2xKinds, ANestedLayoutBuildsItsOwnTreeRegistryAndTimeline) {
    ZXLayerJson* layer = loadFixture("kinds_2x.json");
    ASSERT_NE(layer, nullptr);
    ZXLayerJson* nested = layer->getSubLayerJson("nested");
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->getJsonFileName(), "fixtures/layout/inner_2x.json");
    EXPECT_NE(nested->getSubSprite("dot"), nullptr);
    EXPECT_EQ(layer->getSubNode("dot"), nullptr) << "the outer registry holds the nested layer only";
    ASSERT_NE(nested->getActionTimeline(), nullptr);
    EXPECT_EQ(nested->getActionTimeline()->getDuration(), 40);
    EXPECT_EQ(ZXBase::convertToZXBase(nested)->getAnimationActionTag(), 13);
    EXPECT_EQ(layer->getActionTimeline(), nullptr) << "a duration of 0 gives no timeline";
}

// Two cases that look alike end differently. A file reference that cannot be opened drops the node
// and logs the path. No reference at all is legal and gives an empty layer that can still be found
// by name.
TEST_F(Layout2xKinds, ANestedLayoutWhoseFileIsMissingIsSkipped) {
    ZXLayerJson* layer =
        load(document2x("{\"ctype\": \"ProjectNodeObjectData\", \"Name\": \"gone\", \"FileData\": {\"Path\": "
                        "\"nowhere.json\"}},"
                        "{\"ctype\": \"ProjectNodeObjectData\", \"Name\": \"empty\"}"));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getSubNode("gone"), nullptr);
    EXPECT_TRUE(harness.logContains("nowhere.json"));
    ASSERT_NE(layer->getSubLayerJson("empty"), nullptr) << "without a file reference it stays an empty layer";
    EXPECT_EQ(layer->getSubLayerJson("empty")->getChildrenCount(), 0u);
}

// Unlike a nested layout, a sprite without its picture is still built, so lookups by name keep
// working. It shows the placeholder texture but remembers the path that was asked for and reports
// itself as not loaded. Comparing texture pointers works because the texture cache hands out the
// same object for the same file.
TEST_F(Layout2xKinds, ASpriteWhosePictureIsMissingShowsThePlaceholder) {
    ZXLayerJson* layer = load(
        document2x("{\"ctype\": \"SpriteObjectData\", \"Name\": \"gone\", \"AnchorPoint\": {\"ScaleX\": 0.5, "
                   "\"ScaleY\": 0.5}, \"FileData\": {\"Path\": \"fixtures/nodes/missing.png\"}}"));
    ASSERT_NE(layer, nullptr);
    ZXSprite* gone = layer->getSubSprite("gone");
    ASSERT_NE(gone, nullptr);
    engine::Texture2D* placeholder = engine::TextureCache::getInstance().addImage(ZXSprite::kPlaceholderFile);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(gone->getTexture(), placeholder);
    EXPECT_EQ(gone->getAnchorPoint(), Vec2(0.5f, 0.5f)) << "the layout's keys still apply";
    EXPECT_FALSE(gone->isSpriteLoaded());
    EXPECT_EQ(gone->getSpriteFileName(), "fixtures/nodes/missing.png");
    EXPECT_TRUE(harness.logContains("missing.png"));
}

}  // namespace

namespace {

using layout_test::document2x;
using Layout2xWidgets = layout_test::LayoutTest;

// The press effect goes off only when the pressed picture differs from the normal one, unlike in
// the older format, where a pressed picture alone is enough. DisplayState false disables the
// button, and without that the button is enabled.
TEST_F(Layout2xWidgets, ButtonsTakeTheirLooksTitleAndState) {
    ZXLayerJson* layer = loadFixture("widgets_2x.json");
    ASSERT_NE(layer, nullptr);
    ZXButton* same = layer->getSubButton("samePressed");
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->getContentSize(), engine::Size(40, 40));
    EXPECT_EQ(same->getNormalFileName(), "fixtures/nodes/red.png");
    EXPECT_EQ(same->getSelectedFileName(), "fixtures/nodes/red.png");
    EXPECT_EQ(same->getDisabledFileName(), "fixtures/nodes/red_d.png");
    EXPECT_TRUE(same->getEffectColorEnabled()) << "the same pressed picture keeps the default press look";
    ASSERT_NE(same->getTitleControl(), nullptr);
    EXPECT_EQ(same->getTitleControl()->getString(), "Go");
    EXPECT_EQ(same->getTitleControl()->getSystemFontSize(), 22);
    EXPECT_TRUE(same->isEnabled());

    ZXButton* other = layer->getSubButton("otherPressed");
    EXPECT_FALSE(other->getEffectColorEnabled());
    EXPECT_FALSE(other->getEffectOpacityEnabled());
    EXPECT_EQ(other->getTitleControl()->getFontKind(), engine::Label::FontKind::TTF);
    EXPECT_FALSE(other->isEnabled()) << "DisplayState false";
    // A button is also a sprite, so the sprite lookup finds it too and gives the same object.
    EXPECT_EQ(layer->getSubSprite("otherPressed"), static_cast<ZXSprite*>(other));
}

// The font decides the label's kind: a font file gives TTF, otherwise the label uses a system
// font. The colour key of a text sets its text colour and leaves the node's colour white, so
// outline and shadow are not tinted by it. A bitmap font label takes the key as its node colour
// instead.
TEST_F(Layout2xWidgets, TextsTakeFontBoxAlignmentEffectsAndColour) {
    ZXLayerJson* layer = loadFixture("widgets_2x.json");
    ASSERT_NE(layer, nullptr);
    engine::Label* text = layer->getSubLabel("text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "Hello");
    EXPECT_EQ(text->getFontKind(), engine::Label::FontKind::TTF);
    EXPECT_EQ(text->getTTFConfig().fontSize, 30);
    EXPECT_EQ(text->getOutlineSize(), 3);
    EXPECT_EQ(text->getOutlineColor(), engine::Color4B(0, 0, 255, 255));
    EXPECT_TRUE(text->isShadowEnabled());
    EXPECT_EQ(text->getShadowOffset(), engine::Size(2, -2));
    EXPECT_EQ(text->getDimensions(), engine::Size(120, 40));
    EXPECT_EQ(text->getHorizontalAlignment(), engine::TextHAlignment::CENTER);
    EXPECT_EQ(text->getVerticalAlignment(), engine::TextVAlignment::BOTTOM);
    EXPECT_EQ(text->getTextColor(), engine::Color4B(200, 100, 0, 255));
    EXPECT_EQ(text->getColor(), engine::Color3B::WHITE) << "a text's colour key is its text colour";

    engine::Label* plain = layer->getSubLabel("plainText");
    EXPECT_EQ(plain->getFontKind(), engine::Label::FontKind::System);
    EXPECT_EQ(plain->getSystemFontSize(), 14);
    EXPECT_EQ(plain->getHorizontalAlignment(), engine::TextHAlignment::LEFT);
    EXPECT_EQ(plain->getVerticalAlignment(), engine::TextVAlignment::TOP);
    EXPECT_FALSE(plain->isShadowEnabled());
    EXPECT_EQ(layer->getSubSprite("text"), nullptr);

    engine::Label* digits = layer->getSubLabel("digits");
    EXPECT_EQ(digits->getFontKind(), engine::Label::FontKind::BMFont);
    EXPECT_EQ(digits->getString(), "AB1");
    EXPECT_EQ(digits->getColor(), engine::Color3B(0, 255, 0));
}

// A missing key and an unknown value are not the same. Without the key the text sits left and top,
// but a value that matches neither of the first two names, be it a strange string or a number,
// ends up right and bottom.
TEST_F(Layout2xWidgets, AlignmentNamesMapToTheirSidesAndAnyOtherValueToTheFarSide) {
    struct Case {
        const char* keys;
        engine::TextHAlignment h;
        engine::TextVAlignment v;
    };
    using H = engine::TextHAlignment;
    using V = engine::TextVAlignment;
    for (const Case& c :
         {Case{"", H::LEFT, V::TOP},
          Case{"\"HorizontalAlignmentType\": \"HT_Left\", \"VerticalAlignmentType\": \"VT_Top\"", H::LEFT,
               V::TOP},
          Case{"\"HorizontalAlignmentType\": \"HT_Center\", \"VerticalAlignmentType\": \"VT_Center\"",
               H::CENTER, V::CENTER},
          Case{"\"HorizontalAlignmentType\": \"HT_Right\", \"VerticalAlignmentType\": \"VT_Bottom\"",
               H::RIGHT, V::BOTTOM},
          Case{"\"HorizontalAlignmentType\": \"sideways\", \"VerticalAlignmentType\": 3", H::RIGHT,
               V::BOTTOM}}) {
        ZXLayerJson* layer = load(document2x(std::string("{\"ctype\": \"TextObjectData\", \"Name\": \"t\"") +
                                             (*c.keys ? ", " : "") + c.keys + "}"));
        ASSERT_NE(layer, nullptr) << c.keys;
        EXPECT_EQ(layer->getSubLabel("t")->getHorizontalAlignment(), c.h) << c.keys;
        EXPECT_EQ(layer->getSubLabel("t")->getVerticalAlignment(), c.v) << c.keys;
        layer->removeFromParent();
    }
}

// A particle or tile map whose file cannot be used leaves no node behind. The last check shows
// that a typed lookup gives null for an existing node of another type, so null alone does not mean
// that the node is missing.
TEST_F(Layout2xWidgets, ParticlesAndTileMapsComeFromTheirFilesOrAreSkipped) {
    ZXLayerJson* layer = loadFixture("widgets_2x.json");
    ASSERT_NE(layer, nullptr);
    engine::ParticleSystem* sparks = layer->getSubParticle("sparks");
    ASSERT_NE(sparks, nullptr);
    EXPECT_EQ(sparks->getBlendFunc().dst, 1u);
    EXPECT_TRUE(sparks->isCascadeOpacityEnabled());
    EXPECT_EQ(layer->getSubNode("noSparks"), nullptr);
    EXPECT_TRUE(harness.logContains("missing.plist"));
    ASSERT_NE(layer->getSubTMXTiledMap("map"), nullptr);
    EXPECT_EQ(layer->getSubNode("noMap"), nullptr);
    EXPECT_EQ(layer->getSubParticle("map"), nullptr);
}

}  // namespace

namespace {

using engine::Vec2;
using Layout2xLists = layout_test::LayoutTest;

// The three scroll kinds all become a ZXScrollLayer and differ in direction and paging. Their
// children in the file turn into the items of the list. The background of pages sits under the
// protected node, which keeps it out of the item count of 2.
TEST_F(Layout2xLists, ScrollKindsBecomeListsOfTheirDirectionWithTheirChildrenAsItems) {
    ZXLayerJson* layer = loadFixture("lists_2x.json");
    ASSERT_NE(layer, nullptr);
    ZXScrollLayer* strip = layer->getSubScrollLayer("strip");
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->isHScrollbox()) << "a scroll view without a direction is horizontal";
    EXPECT_TRUE(strip->isSubNodesMode());
    EXPECT_EQ(strip->getItemCount(), 2);
    EXPECT_TRUE(strip->isClipAreaEnabled());
    EXPECT_FALSE(strip->isPagedMode());
    EXPECT_EQ(layer->getSubLayer("strip"), static_cast<ZXLayer*>(strip));

    ZXScrollLayer* row = layer->getSubScrollLayer("row");
    EXPECT_TRUE(row->isHScrollbox());
    EXPECT_EQ(layer->getSubNode("cellA")->getPositionY(), 100)
        << "only vertical lists are aligned to their top";

    ZXScrollLayer* pages = layer->getSubScrollLayer("pages");
    EXPECT_TRUE(pages->isPagedMode());
    EXPECT_EQ(pages->getItemCount(), 2);
    ASSERT_TRUE(pages->hasProtectedNode());
    EXPECT_NE(pages->getProtectedNode()->getChildByTag(ZXLayerJson2x::kBackgroundTag), nullptr);
}

// The shift is measured once, on the first item, and applied to the whole list. The top of rowA is
// at 240 in a list 200 high, so the items move down by 40: rowA from 200 to 160 and rowB from 150
// to 110, with the gap of 50 between them kept. The saved position has to move along, or putting
// the item back to it would undo the alignment.
TEST_F(Layout2xLists, AVerticalListMovesItsItemsDownByWhatTheFirstSticksOutOfItsTop) {
    ZXLayerJson* layer = loadFixture("lists_2x.json");
    ASSERT_NE(layer, nullptr);
    ZXScrollLayer* column = layer->getSubScrollLayer("column");
    ASSERT_NE(column, nullptr);
    EXPECT_FALSE(column->isHScrollbox());
    engine::Node* rowA = layer->getSubNode("rowA");
    engine::Node* rowB = layer->getSubNode("rowB");
    EXPECT_EQ(rowA->getPositionY(), 160) << "its top at 240 was 40 above the list's 200";
    EXPECT_EQ(rowB->getPositionY(), 110);
    EXPECT_EQ(ZXBase::convertToZXBase(rowA)->getSavedPosition(), rowA->getPosition());
}

// Loading through a layout also fills the skeleton cache, so the data pointer of the node and that
// of the cache entry are the same. With AutoPlay false the skeleton is built but track 0 stays
// empty, so getCurrent(0) must be tested for null before use. Without a usable file no node is
// made.
TEST_F(Layout2xLists, SkeletonsTakeTheirSkinAndAnimationOrAreSkippedWithoutAFile) {
    ZXLayerJson* layer = loadFixture("lists_2x.json");
    ASSERT_NE(layer, nullptr);
    ZXSkeletonAnimation* doll = layer->getSubSkeleton("doll");
    ASSERT_NE(doll, nullptr);
    EXPECT_EQ(doll->getSkeletonDataFile(), "skeletons/fixtures/doll.json");
    EXPECT_EQ(doll->getAtlasFile(), "skeletons/fixtures/doll.atlas");
    EXPECT_EQ(doll->getZXSkeletonData(),
              ZXSkeletonDataCache::getInstance()->getSkeletonData("skeletons/fixtures/doll.json"))
        << "data read for a layout is kept in the cache";
    ASSERT_NE(doll->getSkeleton()->skin(), nullptr);
    EXPECT_EQ(doll->getSkeleton()->skin()->name(), "default");
    ASSERT_NE(doll->getCurrent(0), nullptr);
    EXPECT_EQ(doll->getCurrent(0)->animation()->name(), "swing");
    EXPECT_FALSE(doll->getCurrent(0)->loop);
    EXPECT_EQ(doll->getAnimationActionTag(), 21);
    EXPECT_EQ(layer->getSubSprite("doll"), nullptr);

    EXPECT_EQ(layer->getSubSkeleton("quietDoll")->getCurrent(0), nullptr) << "AutoPlay false";
    EXPECT_EQ(layer->getSubNode("noFile"), nullptr);
    EXPECT_EQ(layer->getSubNode("lostDoll"), nullptr);
    EXPECT_TRUE(harness.logContains("lost.json"));
}

// The data is put into the cache before the layout is loaded, and the node must then point to that
// very object and not to a second copy. The atlas path has to be right on this route too, although
// the files are not read for this node.
TEST_F(Layout2xLists, ASkeletonWhoseDataIsCachedIsMadeFromTheCache) {
    ZXSkeletonData* data = ZXSkeletonDataCache::getInstance()->addSkeletonData(
        "skeletons/fixtures/doll.json", "skeletons/fixtures/doll.atlas");
    ASSERT_NE(data, nullptr);
    ZXLayerJson* layer = loadFixture("lists_2x.json");
    ASSERT_NE(layer, nullptr);
    ZXSkeletonAnimation* doll = layer->getSubSkeleton("doll");
    EXPECT_EQ(doll->getZXSkeletonData(), data);
    EXPECT_EQ(doll->getAtlasFile(), "skeletons/fixtures/doll.atlas");
}

}  // namespace
