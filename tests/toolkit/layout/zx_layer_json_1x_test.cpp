/*
 * Tests how a layout file of the older JSON format becomes a tree of live nodes, from placement
 * and options to animations, sprite sheets, widgets and lists. A test loads a fixture or builds
 * its JSON as text, looks nodes up by name through the layer and compares their state with numbers
 * worked out from the file. The animation tests also drive the clock through the harness, where 60
 * steps make one second, so the order of play, step and check matters.
 */
#include "toolkit/layout/zx_layer_json_1x.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/actions/delay_time.h"
#include "engine/platform/file_utils.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/skeleton/animation_clip.h"
#include "engine/skeleton/animation_state.h"
#include "engine/text/label.h"
#include "tests/toolkit/layout/layout_test_support.h"
#include "toolkit/nodes/zx_button.h"
#include "toolkit/nodes/zx_scroll_layer.h"
#include "toolkit/nodes/zx_sprite.h"
#include "toolkit/skeleton/zx_skeleton_animation.h"

namespace {

using engine::Vec2;

// Loads the panel fixture anew for each test, so moved nodes and running actions do not carry
// over. The cast gives null if the loader picks another layer class, and the fatal assertion then
// keeps the test body from running.
class Layout1x : public layout_test::LayoutTest {
  protected:
    void SetUp() override {
        layer = dynamic_cast<ZXLayerJson1x*>(loadFixture("panel_1x.json"));
        ASSERT_NE(layer, nullptr);
    }
    ZXLayerJson1x* layer = nullptr;
};

// File positions count from the parent's anchor point, node positions from its corner, so the
// loader adds the parent's size times its anchor. For pic that is 0 + 200 * 0.5 = 100 and 0 + 100
// * 0.5 = 50. Under the root the addition is zero. The saved position has to hold the converted
// value as well.
TEST_F(Layout1x, ChildrenArePlacedFromTheirParentsAnchorPoint) {
    EXPECT_EQ(layer->getSubNode("box")->getPosition(), Vec2(100, 80)) << "the root is anchored at its corner";
    EXPECT_EQ(layer->getSubNode("pic")->getPosition(), Vec2(100, 50)) << "(0, 0) in a 200 x 100 panel at 0.5";
    EXPECT_EQ(layer->getSubNode("sized")->getPosition(), Vec2(50, 60));
    EXPECT_EQ(ZXBase::convertToZXBase(layer->getSubNode("pic"))->getSavedPosition(), Vec2(100, 50));
}

TEST_F(Layout1x, OptionsAndTheSharedKeysApply) {
    EXPECT_EQ(layer->getContentSize(), engine::Size(400, 300));
    EXPECT_EQ(layer->getTag(), 99);
    EXPECT_EQ(layer->getSubNode("root"), nullptr) << "the root is not registered";

    ZXLayer* box = layer->getSubLayer("box");
    EXPECT_EQ(box->getContentSize(), engine::Size(200, 100));
    EXPECT_EQ(box->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(box->getLocalZOrder(), 3);
    EXPECT_EQ(box->getTag(), 4);
    EXPECT_EQ(box->getClipArea(), engine::Rect(0, 0, 200, 100));
    EXPECT_EQ(box->getChildren().front(), layer->getSubNode("sized")) << "children keep their own z order";

    ZXSprite* pic = layer->getSubSprite("pic");
    EXPECT_EQ(pic->getColor(), engine::Color3B(10, 20, 255));
    EXPECT_EQ(pic->getOpacity(), 128);
    EXPECT_TRUE(pic->isFlippedX());
    EXPECT_EQ(pic->getScaleX(), 2);
    EXPECT_EQ(pic->getScaleY(), 1);
    EXPECT_EQ(pic->getRotation(), 30);
    EXPECT_FALSE(pic->isVisible());
    EXPECT_EQ(pic->getContentSize(), engine::Size(40, 40)) << "ignoreSize keeps the picture's size";

    ZXSprite* sized = layer->getSubSprite("sized");
    EXPECT_EQ(sized->getContentSize(), engine::Size(64, 16));
    EXPECT_EQ(sized->getAnchorPoint(), Vec2(0, 1));
}

// The outer classname picks the node, and the options have no say in it. An unknown kind gives no
// node but a log entry, and the rest of the layout is still built.
TEST_F(Layout1x, TheNodeIsMadeByItsClassnameAndUnknownKindsAreSkipped) {
    EXPECT_EQ(layer->getSubNode("slider"), nullptr);
    EXPECT_EQ(layer->getSubNode("underSlider"), nullptr);
    EXPECT_TRUE(harness.logContains("Slider"));
    EXPECT_NE(layer->getSubLayer("mixed"), nullptr) << "made as a panel, whatever its options say";
}

TEST_F(Layout1x, AnAnimationStepsByFrameDistanceTimesTheUnitTime) {
    EXPECT_FLOAT_EQ(layer->getAnimationDuration("move"), 2.5f)
        << "the later of two equal names, frames 0, 10, 25";
    EXPECT_FALSE(layer->isAnimationLoop("move"));
    EXPECT_TRUE(layer->isAnimationLoop("pulse"));
    EXPECT_FLOAT_EQ(layer->getAnimationDuration("pulse"), 0.5f);
    EXPECT_EQ(layer->getAnimation("empty"), nullptr);
    EXPECT_FLOAT_EQ(layer->getAnimationDuration("nothing"), 0);
    ASSERT_NE(layer->getAnimation("move"), nullptr);
    EXPECT_EQ(layer->getAnimation("move")->getNodeCount(), 1u)
        << "unregistered and frameless entries are left out";

    engine::Node* pic = layer->getSubNode("pic");
    EXPECT_FALSE(layer->isAnimationPlaying("move"));
    // The call returns null although the animation starts, so its result says nothing about
    // success; the playing state and the action under tag 7 do.
    EXPECT_EQ(layer->playAnimation("move"), nullptr);
    EXPECT_TRUE(layer->isAnimationPlaying("move"));
    EXPECT_NE(pic->getActionByTag(7), nullptr);
    harness.stepFrames(60);
    EXPECT_NEAR(pic->getPositionX(), 150, 1e-3);
    EXPECT_NEAR(pic->getPositionY(), 50, 1e-3);
    EXPECT_EQ(pic->getOpacity(), 55);
    // 45 harness steps are 0.75 seconds, half of the 1.5 second step. Quadratic in has covered 0.5
    // * 0.5 = 0.25 of the way from 50 to 80, so y is 57.5, where a linear step would be at 65.
    harness.stepFrames(45);
    EXPECT_NEAR(pic->getPositionY(), 50 + 30 * 0.25, 1e-3) << "quadratic in half way through the last step";
    harness.stepFrames(45);
    EXPECT_NEAR(pic->getPositionY(), 80, 1e-3);
    EXPECT_NEAR(pic->getRotation(), 90, 1e-3);
    EXPECT_FALSE(layer->isAnimationPlaying("move"));
    EXPECT_FALSE(layer->isAnimationPlaying("nothing"));
}

// With false the animation runs beside the node's other actions, here a delay, and with true those
// are stopped. Playing again reuses the same action object and replaces the earlier run, so the
// count stays at two: the delay and one run of move.
TEST_F(Layout1x, PlayingAgainRunsTheSameActionAndStopsWhatTheFlagSays) {
    engine::Node* pic = layer->getSubNode("pic");
    pic->runAction(engine::DelayTime::create(10));
    layer->playAnimation("move", false);
    EXPECT_EQ(pic->getNumberOfRunningActions(), 2u);
    engine::Action* first = pic->getActionByTag(7);
    layer->playAnimation("move", false);
    EXPECT_EQ(pic->getNumberOfRunningActions(), 2u);
    EXPECT_EQ(pic->getActionByTag(7), first);
    layer->playAnimation("move", true);
    EXPECT_EQ(pic->getNumberOfRunningActions(), 1u);

    layer->playAllAnimation();
    EXPECT_TRUE(layer->isAnimationPlaying("pulse"));
    // 200 steps are about 3.3 seconds, past the 2.5 of move and over six rounds of the 0.5 second
    // pulse, so only looping can keep pulse running.
    harness.stepFrames(200);
    EXPECT_TRUE(layer->isAnimationPlaying("pulse")) << "a looping animation goes on";
    layer->stopAnimation("pulse");
    EXPECT_FALSE(layer->isAnimationPlaying("pulse"));
    // Both are started again first, as pulse was stopped and move has run out; otherwise the
    // checks below would hold without stopAllAnimation.
    layer->playAllAnimation();
    layer->stopAllAnimation();
    EXPECT_FALSE(layer->isAnimationPlaying("move"));
    EXPECT_FALSE(layer->isAnimationPlaying("pulse"));
}

using Layout1xFiles = layout_test::LayoutTest;

TEST_F(Layout1xFiles, TheTweenNumbersOfTheOlderFormatPickTheirOwnCurves) {
    // The tween lasts one second, so 30 harness steps reach t = 0.5. Linear gives 50 and code 4
    // gives 0.5 * 0.5 * 100 = 25. Back out overshoots its target and stands at 1.0877 of the way.
    // Bounce in mirrors bounce out: 1 - 0.765625 = 0.234375, so x is about 23.44.
    struct Case {
        int tweenType;
        float halfWay;  // x at half of a 0 -> 100 step
    };
    // 23 is back out here (elastic out in the newer codes); 25 bounce in.
    for (Case c :
         {Case{0, 50}, Case{4, 25}, Case{23, 108.77f}, Case{25, 100 * (1 - 0.765625f)}, Case{28, 50}}) {
        // The root's anchors are 0, so p starts at x = 0. The curve is named on frame 10, the
        // frame the tween runs towards, and no unit time is given, so the timing rests on the
        // default.
        std::string text =
            "{\"widgetTree\": {\"classname\": \"Panel\", \"options\": {\"classname\": \"Panel\", "
            "\"anchorPointX\": 0,"
            " \"anchorPointY\": 0}, \"children\": [{\"classname\": \"Panel\", \"options\": {\"classname\":"
            " \"Panel\", \"name\": \"p\"}}]}, \"animation\": {\"actionlist\": [{\"name\": \"a\", "
            "\"actionnodelist\":"
            " [{\"name\": \"p\", \"actionframelist\": [{\"frameid\": 0}, {\"frameid\": 10, \"positionx\": "
            "100,"
            " \"tweenType\": " +
            std::to_string(c.tweenType) + "}]}]}]}}";
        auto* layer =
            dynamic_cast<ZXLayerJson1x*>(load(text, "tween" + std::to_string(c.tweenType) + ".json"));
        ASSERT_NE(layer, nullptr);
        layer->playAnimation("a");
        harness.stepFrames(30);
        EXPECT_NEAR(layer->getSubNode("p")->getPositionX(), c.halfWay, 0.05) << "tween " << c.tweenType;
    }
}

// A picture path is resolved as a frame name once the sheets listed at the root are loaded. The
// sheet names count from the layout's own folder: the files lie in ui, and the JSON leaves that
// out.
TEST_F(Layout1xFiles, SpriteSheetsListedAtTheRootGiveThePicturesByFrameName) {
    std::ifstream in(engine::FileUtils::getInstance().fullPathForFilename("fixtures/nodes/quads.png"),
                     std::ios::binary);
    std::stringstream picture;
    picture << in.rdbuf();
    folder.write("ui/sheet.png", picture.str());
    // The single frame is the 20 by 20 corner at the sheet's origin. The test writes no file
    // called corner.png, so the sprite depends on this entry for its picture and its size.
    folder.write(
        "ui/sheet.plist",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>frames</key><dict>"
        "<key>corner.png</key><dict><key>frame</key><string>{{0,0},{20,20}}</string><key>offset</key>"
        "<string>{0,0}</string><key>rotated</key><false/><key>sourceColorRect</key>"
        "<string>{{0,0},{20,20}}</string><key>sourceSize</key><string>{20,20}</string></dict></dict>"
        "<key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key>"
        "<string>sheet.png</string></dict></dict></plist>");
    std::string text =
        "{\"textures\": [\"sheet.plist\"], \"texturesPng\": [\"sheet.png\"], \"widgetTree\": {\"classname\":"
        " \"Panel\", \"options\": {\"classname\": \"Panel\"}, \"children\": [{\"classname\": \"ImageView\","
        " \"options\": {\"classname\": \"ImageView\", \"name\": \"corner\", \"fileNameData\": {\"path\":"
        " \"corner.png\"}}}]}}";
    auto* layer =
        dynamic_cast<ZXLayerJson1x*>(add(ZXLayerJson::create(folder.write("ui/sheets.json", text))));
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->isSheetMode());
    EXPECT_NE(engine::SpriteFrameCache::getInstance().getSpriteFrameByName("corner.png"), nullptr);
    ZXSprite* corner = layer->getSubSprite("corner");
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->getContentSize(), engine::Size(20, 20));
    EXPECT_TRUE(corner->isFromSpriteFrame());
}

}  // namespace

namespace {

using Layout1xWidgets = layout_test::LayoutTest;

// In this format a pressed picture turns the press effect off even when it equals the normal one.
// The newer format keeps the effect in that case, so the two loaders cannot share this decision.
TEST_F(Layout1xWidgets, AButtonWithAPressedPictureAlwaysLosesThePressLook) {
    ZXLayerJson* layer = loadFixture("widgets_1x.json");
    ASSERT_NE(layer, nullptr);
    ZXButton* same = layer->getSubButton("samePressed");
    ASSERT_NE(same, nullptr);
    EXPECT_FALSE(same->getEffectColorEnabled()) << "even when the pressed picture is the normal one";
    EXPECT_EQ(same->getNormalFileName(), "fixtures/nodes/red.png");
    EXPECT_EQ(same->getDisabledFileName(), "fixtures/nodes/red_d.png");
    ASSERT_NE(same->getTitleControl(), nullptr);
    EXPECT_EQ(same->getTitleControl()->getString(), "OK");
    EXPECT_EQ(same->getTitleControl()->getTTFConfig().fontSize, 18);

    ZXButton* plain = layer->getSubButton("plainButton");
    EXPECT_TRUE(plain->getEffectColorEnabled());
    EXPECT_TRUE(plain->getTitleControl() == nullptr || plain->getTitleControl()->getString().empty())
        << "a title needs both a text and a font name";
}

// With one side missing the dimensions stay 0 by 0 and the label takes its size from its text;
// with both given, fractions are dropped.
TEST_F(Layout1xWidgets, ALabelGetsABoxOnlyWhenBothSidesAreGivenCutToWholeUnits) {
    ZXLayerJson* layer = loadFixture("widgets_1x.json");
    ASSERT_NE(layer, nullptr);
    engine::Label* autoSize = layer->getSubLabel("autoSize");
    ASSERT_NE(autoSize, nullptr);
    EXPECT_EQ(autoSize->getDimensions(), engine::Size(0, 0));
    EXPECT_EQ(autoSize->getSystemFontSize(), 24) << "a font name that is no file still gives the size";
    EXPECT_EQ(autoSize->getHorizontalAlignment(), engine::TextHAlignment::CENTER) << "1 by default";

    engine::Label* boxed = layer->getSubLabel("boxed");
    EXPECT_EQ(boxed->getDimensions(), engine::Size(120, 40));
    EXPECT_EQ(boxed->getFontKind(), engine::Label::FontKind::TTF);
    EXPECT_EQ(boxed->getTTFConfig().fontSize, 20);
    EXPECT_EQ(boxed->getHorizontalAlignment(), engine::TextHAlignment::RIGHT);
    EXPECT_EQ(boxed->getVerticalAlignment(), engine::TextVAlignment::TOP);
    EXPECT_EQ(boxed->getTextColor(), engine::Color4B(50, 255, 255, 255));
    EXPECT_EQ(boxed->getOpacity(), 200);
    EXPECT_EQ(boxed->getString(), "boxed");

    engine::Label* digits = layer->getSubLabel("digits");
    EXPECT_EQ(digits->getFontKind(), engine::Label::FontKind::BMFont);
    EXPECT_EQ(digits->getColor(), engine::Color3B(255, 255, 0));
}

}  // namespace

namespace {

using Layout1xLists = layout_test::LayoutTest;

// Direction 1 is vertical, while 2 and a missing key are horizontal. A vertical list lowers its
// items until the first one's top meets its own: rowA reached 130 in a list 100 high, so it moves
// by 30, from 110 to 80.
TEST_F(Layout1xLists, ListsTakeTheirDirectionClipAndPagesAndVerticalOnesAlignTheirTop) {
    ZXLayerJson* layer = loadFixture("lists_1x.json");
    ASSERT_NE(layer, nullptr);
    ZXScrollLayer* column = layer->getSubScrollLayer("column");
    ASSERT_NE(column, nullptr);
    EXPECT_FALSE(column->isHScrollbox()) << "direction 1";
    EXPECT_TRUE(column->isClipAreaEnabled());
    EXPECT_EQ(column->getItemCount(), 1);
    EXPECT_EQ(layer->getSubNode("rowA")->getPositionY(), 80) << "its top at 130 was 30 above the list's 100";
    EXPECT_TRUE(layer->getSubScrollLayer("sideways")->isHScrollbox()) << "no direction";
    EXPECT_TRUE(layer->getSubScrollLayer("two")->isHScrollbox()) << "direction 2";
    EXPECT_EQ(layer->getSubNode("cell")->getPosition(), engine::Vec2(20, 20));
    EXPECT_FALSE(layer->getSubScrollLayer("scroller")->isHScrollbox());
    EXPECT_TRUE(layer->getSubScrollLayer("pages")->isPagedMode());
    EXPECT_FALSE(layer->getSubScrollLayer("two")->isPagedMode());
}

// A skeleton whose custom property lacks one of the two files gives no node, and the log names the
// node that was dropped.
TEST_F(Layout1xLists, ASkeletonNeedsBothFilesInItsCustomProperty) {
    ZXLayerJson* layer = loadFixture("lists_1x.json");
    ASSERT_NE(layer, nullptr);
    ZXSkeletonAnimation* doll = layer->getSubSkeleton("doll");
    ASSERT_NE(doll, nullptr);
    ASSERT_NE(doll->getCurrent(0), nullptr);
    EXPECT_EQ(doll->getCurrent(0)->animation()->name(), "steps");
    EXPECT_FALSE(doll->getCurrent(0)->loop) << "AniLoop is false by default";
    bool inNodeSpace = false, on = false;
    EXPECT_EQ(doll->getCustomizeTouchRect(&inNodeSpace, &on).size, engine::Size(30, 60));
    EXPECT_TRUE(on);
    EXPECT_EQ(layer->getSubNode("halfDoll"), nullptr);
    EXPECT_TRUE(harness.logContains("halfDoll"));
}

}  // namespace
