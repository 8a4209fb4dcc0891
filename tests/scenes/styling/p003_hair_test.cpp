// The hair salon, entered as the game enters it (through the scene switch, with the real
// content pack), played with injected touches on the virtual clock: washing, rinsing,
// drying, the hood, the perm, the dye brush and the bows, to the finish.
#include <gtest/gtest.h>

#include <cstdlib>

#include <string>
#include <vector>

#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/testing/harness.h"
#include "game/m_model_manager.h"
#include "game/m_public_ui.h"
#include "game/m_utils.h"
#include "game/records/diy_hair_info.h"
#include "scenes/styling/p003_hair/p003.h"
#include "shell/loading.h"
#include "shell/qv_modal_dialog.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_button.h"
#include "toolkit/nodes/zx_layer.h"
#include "toolkit/nodes/zx_scroll_item.h"
#include "toolkit/nodes/zx_scroll_layer.h"
#include "toolkit/nodes/zx_sprite.h"
#include "toolkit/skeleton/zx_skeleton_animation.h"
#include "toolkit/testing/fake_host.h"

namespace {

using engine::Vec2;

// Plays the salon from outside: the fixture starts a harness and a fake host, enters the scene,
// turns sprite positions into touches and steps frames until their effects have played out. The
// helpers follow the order of play, because later tools come in only once the earlier step is
// done: bottle, foam, rinse, dry hair, hood, style, colour, bows. Results are read back from the
// scene, its model, the sprites and the data held by MUtils. Two plain tests check the brush
// numbering and a model with no skeleton, and a last fixture replays the salon with rendering on
// to save pictures.
engine::testing::Harness::Options optionsFor(bool rendering) {
    engine::testing::Harness::Options options;
    options.rendering = rendering;
    return options;
}

class HairSalonTest : public ::testing::Test {
  protected:
    // The rendering flag has to come in through the constructor because the harness is built in
    // the initialiser list, before any body runs. The order inside the body matters too: the fake
    // host is installed and a scene is running before the toolkit starts and the game data is set
    // up.
    explicit HairSalonTest(bool rendering = false) : harness(optionsFor(rendering)) {
        host = toolkit::testing::FakeHost::install();
        harness.runEmptyScene();
        ZXUtils::start();
        MUtils::initAllData();
    }

    // Adding 0.5 rounds to the nearest whole frame; without it a quotient just under 18, for 0.3 s
    // at 1/60, would be cut to 17.
    void stepSeconds(float seconds) { harness.stepFrames(static_cast<int>(seconds / dt + 0.5f), dt); }

    // Searched afresh on each call, among the direct children of the running scene only, so it is
    // null before the switch has happened and after the game has moved on to another scene.
    P003* scene() const {
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        if (!running) return nullptr;
        for (engine::Node* child : running->getChildren())
            if (auto* found = dynamic_cast<P003*>(child)) return found;
        return nullptr;
    }

    // Through the switch and the opening story, until the wash tray is in.
    P003* enter() {
        Loading::gotoScene(GameNumberHair, nullptr);
        // Both conditions are needed: the salon may already be in the running scene while the
        // loading overlay is still up. The limit keeps a failed switch from hanging the test.
        EXPECT_TRUE(harness.stepUntil([this] { return scene() && !Loading::getRunningOverlay(); }, 1200));
        P003* salon = scene();
        // gtest's ASSERT macros work only in functions returning void, so a missing scene goes
        // back as null and the calling test stops on its own ASSERT_TRUE.
        if (!salon) return nullptr;
        // The visible public UI is the sign that the story is over. Each round waits 150 frames,
        // 2.5 s at 1/60, before its tap, and after eight taps the loop gives up and the check
        // below reports it.
        for (int tap = 0; tap < 8 && !salon->getPublicUI()->isVisible(); ++tap) {
            harness.stepFrames(150, dt);
            harness.tap(Vec2(384, 300));
            harness.stepFrames(2, dt);
        }
        EXPECT_TRUE(salon->getPublicUI()->isVisible()) << "the story did not close";
        stepSeconds(1.0f);
        return salon;
    }

    // Uses scene() without a null check, as do the helpers built on it, so they may be called only
    // after enter() has returned a scene.
    ZXLayerJson* layout() const { return scene()->getSceneJson(); }
    ZXSprite* sprite(const std::string& name) const { return layout()->getSubSprite(name); }
    // Half the content size is the centre in the node's own coordinates; converting it to world
    // space takes in the parents' position and scale, which gives the point a touch needs.
    static Vec2 centreOf(engine::Node* node) {
        const engine::Size& size = node->getContentSize();
        return node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    }
    ZXSprite* foam() const { return sprite("washhair"); }
    // Counts every direct child: bubbles, foam particles and the child named "water" alike. That
    // is why a rinsed head is checked as at most 1, not 0.
    int foamChildren() const { return static_cast<int>(foam()->getChildrenCount()); }

    // A drag from `from` through the points, `frames` frames apart, released at the last.
    void drag(const Vec2& from, const std::vector<Vec2>& points, int frames = 3, bool release = true) {
        harness.touchDown(0, from);
        harness.stepFrames(frames, dt);
        for (const Vec2& point : points) {
            harness.touchMove(0, point);
            harness.stepFrames(frames, dt);
        }
        // With no points the finger lifts where it went down.
        if (release) harness.touchUp(0, points.empty() ? from : points.back());
        harness.stepFrames(2, dt);
    }
    // Points over the foam hair, row by row.
    std::vector<Vec2> overTheHair(int rows, int columns) const {
        // A grid 240 wide and 260 high around the foam's centre. Both counts must be at least 2,
        // since the steps divide by count minus one. Nine columns give x offsets of -120, -90 and
        // so on to 120; nine rows lie 32.5 apart.
        Vec2 centre = centreOf(foam());
        std::vector<Vec2> points;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                points.emplace_back(centre.x - 120 + 240.0f * c / (columns - 1),
                                    centre.y - 130 + 260.0f * r / (rows - 1));
        return points;
    }

    // The same tap takes a bottle up or puts it back, depending on which one is active at the
    // time.
    void pickBottle(int number) {
        harness.tap(centreOf(sprite(ZXUtils::stringAddInt("shampoo", number, 3))));
    }
    // Needs a bottle in use. The default grid is 81 points at 3 frames each, about 4 s of rubbing
    // at 1/60.
    void wash(int rows = 9, int columns = 9) { drag(centreOf(foam()), overTheHair(rows, columns)); }
    // Sweeps the shower's spray point over the whole head: each step moves the finger by
    // what still separates the spray point from the next point.
    void rinse() {
        ZXSprite* shower = sprite("shower");
        // The finger holds the shower by its "touch" child, while the water comes from its "draw"
        // child, so the two points have to be tracked apart.
        Vec2 finger = centreOf(shower->getChildByName("touch"));
        harness.touchDown(0, finger);
        // Gives the shower time to settle under the finger before the spray point is first read.
        harness.stepFrames(10, dt);
        for (const Vec2& point : overTheHair(6, 6)) {
            Vec2 spray = shower->getChildByName("draw")->convertToWorldSpace(Vec2());
            // Correcting by the remaining gap needs no fixed offset between finger and spray, and
            // a lag in one step is made up in the next. With the spray at (300, 400), the goal at
            // (330, 380) and the finger at (420, 250), the finger goes to (450, 230).
            finger = finger + (point - spray);
            harness.touchMove(0, finger);
            harness.stepFrames(4, dt);
        }
        harness.touchUp(0, finger);
        stepSeconds(0.3f);
    }
    void dry() {
        ZXSprite* blower = sprite("blower001");
        std::vector<Vec2> points;
        // Three passes over a 4 by 4 grid make 48 points in a single drag. Here the finger itself
        // follows the grid, with no correction for where the blower's air comes out.
        for (int pass = 0; pass < 3; ++pass)
            for (const Vec2& point : overTheHair(4, 4))
                points.push_back(point);
        drag(centreOf(blower), points, 4);
        stepSeconds(0.5f);
    }
    // Measured from the worn hood's picture, which has a position even while it is hidden.
    Vec2 hoodTarget() const { return centreOf(sprite("hood002")) + Vec2(0, 50); }
    void putHoodOn() {
        // Comes up from 200 below and lets go on the target. The same drag is used on wet hair,
        // where the hood has to return to the tray.
        drag(centreOf(sprite("hood")), {hoodTarget() + Vec2(0, -200), hoodTarget()}, 4);
        stepSeconds(2.0f);
    }
    // Washed, rinsed, dried and the hood on: the hair list is in.
    P003* enterWithHoodOn() {
        P003* salon = enter();
        if (!salon) return nullptr;
        pickBottle(1);
        wash();
        // The shower comes in shortly after enough foam is on, and rinse() reads its position at
        // once, so it must be there first.
        stepSeconds(0.5f);
        rinse();
        // The change to the hood phase follows the rinse with a delay; only then are the blower
        // and the hood on the tray.
        stepSeconds(1.5f);
        dry();
        putHoodOn();
        return salon;
    }
    // Null when the list is not there or has no entry of that name, so callers must check.
    engine::Node* item(const std::string& list, const std::string& name) const {
        ZXScrollLayer* scroll = scene()->getScroll(list);
        if (!scroll) return nullptr;
        for (ZXScrollItem* entry : scroll->getItems())
            if (entry->getContentNode()->getName() == name) return entry->getContentNode();
        return nullptr;
    }
    // Names come in the list's own order, so front() is the first entry; the result is empty when
    // the list is not there.
    std::vector<std::string> itemNames(const std::string& list) const {
        std::vector<std::string> names;
        if (ZXScrollLayer* scroll = scene()->getScroll(list))
            for (ZXScrollItem* entry : scroll->getItems())
                names.push_back(entry->getContentNode()->getName());
        return names;
    }
    void tapItem(const std::string& list, const std::string& name) {
        engine::Node* target = item(list, name);
        // A failed ASSERT leaves only this helper, not the test, so the checks that follow still
        // run and may fail as well.
        ASSERT_TRUE(target) << list << " has no " << name;
        harness.tap(centreOf(target));
        stepSeconds(0.3f);
    }
    void choosePermStyle(const std::string& hair) {
        tapItem("hair", hair);
        // The perm has to run before "permOff" can be tapped; the longer wait after that tap lets
        // the new style reach the model.
        stepSeconds(1.6f);
        harness.tap(centreOf(sprite("permOff")));
        stepSeconds(3.0f);
    }
    ZXButton* button(int tag) const { return scene()->getPublicUI()->getButtonByTag(tag); }
    // A button that does not exist counts as not shown, so tests can ask about any tag.
    bool buttonShown(int tag) const { return button(tag) && button(tag)->isVisible(); }
    void tapButton(int tag) {
        // Stops here if the button is hidden, instead of tapping an empty spot and failing later
        // for a less clear reason.
        ASSERT_TRUE(buttonShown(tag));
        harness.tap(centreOf(button(tag)));
        // Out, in again, and a first showing scrolls back from the list's end for 1 s.
        stepSeconds(2.5f);
    }
    // Brush strokes: `moves` steps of the brush tip over the hood picture, `frames` frames
    // apart, in one drag (each step moves the finger by what separates the tip from its goal).
    void brush(int moves, int frames = 4) {
        ZXSprite* brushNode = sprite("hairbrush");
        Vec2 finger = centreOf(brushNode);
        harness.touchDown(0, finger);
        harness.stepFrames(10, dt);
        Vec2 centre = centreOf(sprite("hood002"));
        for (int i = 0; i < moves; ++i) {
            // Goals run from -60 to 60 in steps of 20 and then start again on the left: i = 6
            // gives 60, i = 7 gives -60.
            Vec2 goal = centre + Vec2(-60.0f + 20.0f * (i % 7), 0);
            Vec2 tip = brushNode->getChildByName("draw")->convertToWorldSpace(Vec2());
            finger = finger + (goal - tip);
            harness.touchMove(0, finger);
            harness.stepFrames(frames, dt);
        }
        // Lifting the finger ends the drag, and the count of strokes towards a dye ends with it.
        harness.touchUp(0, finger);
        stepSeconds(0.4f);
    }
    static int switchTarget() {
        Loading* overlay = Loading::getRunningOverlay();
        return overlay ? overlay->getNextSceneNumber() : 0;
    }

    float dt = 1.0f / 60;  // the frame interval
    engine::testing::Harness harness;
    // Declared last, so this reference is let go before the harness is destroyed.
    std::shared_ptr<toolkit::testing::FakeHost> host;
};

TEST_F(HairSalonTest, APlayThroughWashesStylesDyesDecoratesAndUnlocksTheCustomHair) {
    P003* salon = enter();
    ASSERT_TRUE(salon);
    EXPECT_EQ(salon->getPhase(), "shampoo");
    EXPECT_TRUE(sprite("bottom_bar")->isVisible());
    EXPECT_FALSE(sprite("hood")->isVisible()) << "only the bottles are on the tray while washing";

    pickBottle(2);
    EXPECT_EQ(salon->getActiveShampoo(), 2);
    wash();
    // The shower comes in only when the foam holds more children than this limit.
    EXPECT_GT(foamChildren(), P003::kShowerBubbles);
    stepSeconds(0.5f);
    EXPECT_TRUE(sprite("shower")->isVisible());

    rinse();
    EXPECT_LE(foamChildren(), 1);
    EXPECT_TRUE(sprite("water")->isVisible());
    EXPECT_GT(sprite("water")->getOpacity(), 0);
    stepSeconds(1.5f);
    EXPECT_EQ(salon->getPhase(), "hood");
    EXPECT_TRUE(sprite("hood")->isVisible());
    EXPECT_TRUE(sprite("blower001")->isVisible());
    EXPECT_FALSE(sprite("blower002")->isVisible());

    dry();
    EXPECT_FALSE(sprite("water")->isVisible()) << "dry";
    EXPECT_FALSE(sprite("blower001")->isVisible()) << "the used blower gives way to the second";
    EXPECT_TRUE(sprite("blower002")->isVisible());

    // Read before the hood goes on; both star checks below count from here.
    int stars = salon->getStarsCollected();
    putHoodOn();
    EXPECT_TRUE(sprite("hood002")->isVisible());
    EXPECT_EQ(salon->getStarsCollected(), stars + 1);
    EXPECT_TRUE(sprite("slide_bar")->isVisible());
    EXPECT_EQ(sprite("slide_bar")->getUserString(), "hair");

    choosePermStyle("002");
    EXPECT_EQ(salon->getModel().getHairId(), 2);
    // A new style starts in colour 1.
    EXPECT_EQ(salon->getModel().getColorId(), 1);
    EXPECT_TRUE(buttonShown(509));

    tapButton(509);
    EXPECT_EQ(sprite("slide_bar")->getUserString(), "color");
    tapItem("color", "003");
    stepSeconds(0.5f);
    // Style 2 with colour 3 is picture 5 * (2 - 1) + 3 = 8, the same number that names the custom
    // hair "008" below.
    EXPECT_EQ(sprite("hairbrush")->getSpriteFileName(), "game/03_hairsalon/brush008.png");
    brush(8);
    EXPECT_EQ(salon->getModel().getColorId(), 3);
    // The 2 is the hood's one star plus these two halves.
    EXPECT_EQ(salon->getStarsCollected(), stars + 2) << "the perm and the dye, a half star each";

    // Must be locked at this point, or the check after the tap would prove nothing.
    ASSERT_FALSE(MUtils::isDiyHairUnlocked("008"));
    tapButton(509);
    EXPECT_TRUE(MUtils::isDiyHairUnlocked("008"));
    EXPECT_EQ(MUtils::getModelInfo().diyHair, "008");
    EXPECT_EQ(sprite("slide_bar")->getUserString(), "deco");
    EXPECT_EQ(itemNames("deco").front(), "000");

    EXPECT_FALSE(buttonShown(507));
    tapItem("deco", "002");
    DiyHairInfo* hair = MUtils::getDiyHairInfo("008");
    ASSERT_TRUE(hair);
    EXPECT_EQ(hair->decoStyles.at(0), 2) << "a tap goes to the first free place";
    EXPECT_TRUE(buttonShown(507));

    tapButton(507);
    EXPECT_EQ(MUtils::s_lastGetLevelEx, 10);
    EXPECT_EQ(switchTarget(), GameNumberMap);
}

TEST_F(HairSalonTest, TheBottleInUseIsPutBackByASecondTapAndAnotherBottleSwapsIn) {
    P003* salon = enter();
    ASSERT_TRUE(salon);
    struct Step {
        int bottle;
        int activeAfter;
    };
    // Zero means no bottle in use. The last step goes from bottle 3 straight to 2, without putting
    // 3 back first.
    const Step steps[] = {{1, 1}, {1, 0}, {3, 3}, {2, 2}};
    for (const Step& step : steps) {
        pickBottle(step.bottle);
        stepSeconds(0.3f);
        EXPECT_EQ(salon->getActiveShampoo(), step.activeAfter) << "after a tap on bottle " << step.bottle;
    }
    wash();
    ASSERT_GT(foamChildren(), 1);
    for (engine::Node* child : foam()->getChildren()) {
        // Skips the wet-hair child, so that the sprites left are bubbles, whose picture must carry
        // the number of the bottle in use.
        if (child->getName() == "water") continue;
        auto* bubble = dynamic_cast<ZXSprite*>(child);
        if (!bubble) continue;  // the foam particles
        EXPECT_EQ(bubble->getSpriteFileName(), "game/03_hairsalon/bubble002.png");
    }
    // Put back, washing stops: a drag over the hair adds nothing.
    pickBottle(2);
    stepSeconds(0.3f);
    ASSERT_EQ(salon->getActiveShampoo(), 0);
    int before = foamChildren();
    wash();
    EXPECT_LE(foamChildren(), before) << "no new bubble (a finished foam particle may have gone)";
}

TEST_F(HairSalonTest, BubblesStopOnceTheFoamHairHoldsMoreThanThreeHundredChildren) {
    P003* salon = enter();
    ASSERT_TRUE(salon);
    // Plain nodes will do as filler because the limit looks at the number of children, not their
    // kind. Starting from 1 child, i runs from 1 to 300 and leaves 301, one over the limit.
    for (int i = foamChildren(); i <= P003::kMaxBubbles; ++i)
        foam()->addChild(engine::Node::create());
    ASSERT_EQ(foamChildren(), P003::kMaxBubbles + 1);
    pickBottle(1);
    wash();
    EXPECT_EQ(foamChildren(), P003::kMaxBubbles + 1);
}

TEST_F(HairSalonTest, AFewBubblesBringNoShowerAndAPartRinseKeepsTheShampooPhase) {
    P003* salon = enter();
    ASSERT_TRUE(salon);
    pickBottle(1);
    // Three touch points within 20 units leave too little foam to call the shower.
    drag(centreOf(foam()), {centreOf(foam()) + Vec2(10, 0), centreOf(foam()) + Vec2(20, 0)});
    stepSeconds(0.5f);
    EXPECT_LE(foamChildren(), P003::kShowerBubbles);
    EXPECT_FALSE(sprite("shower")->isVisible());

    // The bottle is still in use, so this adds to the foam already there.
    wash();
    stepSeconds(0.5f);
    ASSERT_TRUE(sprite("shower")->isVisible());
    // One touch of the shower far from the head removes nothing.
    ZXSprite* shower = sprite("shower");
    harness.tap(centreOf(shower->getChildByName("touch")));
    stepSeconds(1.5f);
    EXPECT_GT(foamChildren(), 1);
    EXPECT_EQ(salon->getPhase(), "shampoo");
    EXPECT_TRUE(shower->isVisible());
}

TEST_F(HairSalonTest, TheHoodDroppedOnWetHairDoesNothingAndTheWetHairStopsAtFullOpacity) {
    P003* salon = enter();
    ASSERT_TRUE(salon);
    pickBottle(1);
    wash();
    stepSeconds(0.5f);
    // Only 5 below full, so the rinse would soon pass 255 if the growth were not capped.
    sprite("water")->setOpacity(250);
    sprite("water")->setVisible(true);
    rinse();
    EXPECT_EQ(sprite("water")->getOpacity(), 255) << "never above 255";
    stepSeconds(1.5f);
    ASSERT_EQ(salon->getPhase(), "hood");
    int stars = salon->getStarsCollected();
    // dry() is left out on purpose: the hair is still wet when the hood is dropped.
    putHoodOn();
    EXPECT_FALSE(sprite("hood002")->isVisible());
    EXPECT_TRUE(sprite("hood")->isVisible()) << "back on the tray";
    EXPECT_EQ(salon->getStarsCollected(), stars);
    EXPECT_FALSE(sprite("slide_bar")->isVisible());
}

TEST_F(HairSalonTest, DyeingNeedsFiveStrokesInOneDragAndColourOneAfterANewStyleIsANoOp) {
    P003* salon = enterWithHoodOn();
    ASSERT_TRUE(salon);
    choosePermStyle("003");
    ASSERT_EQ(salon->getModel().getHairId(), 3);
    tapButton(509);
    int stars = salon->getStarsCollected();

    tapItem("color", "001");
    stepSeconds(0.5f);
    brush(8);
    EXPECT_EQ(salon->getModel().getColorId(), 1);
    EXPECT_EQ(salon->getStarsCollected(), stars) << "colour 1 is already on";

    tapItem("color", "004");
    stepSeconds(0.3f);
    brush(3);
    EXPECT_EQ(salon->getModel().getColorId(), 1) << "three strokes dye nothing";
    // Together the two short drags make six strokes, enough for a dye if the count carried over
    // from one to the next.
    brush(3);
    EXPECT_EQ(salon->getModel().getColorId(), 1) << "the count starts again with each drag";
    brush(7);
    EXPECT_EQ(salon->getModel().getColorId(), 4);
}

// The custom hair unlocked and worn is the one on her head, not the last colour clicked.
TEST_F(HairSalonTest, NextUnlocksTheCombinationOnTheModelNotAClickedButUnusedColour) {
    P003* salon = enterWithHoodOn();
    ASSERT_TRUE(salon);
    choosePermStyle("004");
    tapButton(509);
    tapItem("color", "003");
    brush(8);
    ASSERT_EQ(salon->getModel().getColorId(), 3);
    // Clicked but never brushed on, so the model keeps colour 3.
    tapItem("color", "005");
    // Both keys share the style and differ only in colour, so the checks show which colour the
    // button took.
    const std::string clicked = MUtils::getDiyHairKey("004", "005");
    const std::string worn = MUtils::getDiyHairKey("004", "003");
    ASSERT_FALSE(MUtils::isDiyHairUnlocked(clicked));
    tapButton(509);
    EXPECT_FALSE(MUtils::isDiyHairUnlocked(clicked));
    EXPECT_TRUE(MUtils::isDiyHairUnlocked(worn));
    EXPECT_EQ(MUtils::getModelInfo().diyHair, worn);
}

TEST_F(HairSalonTest, ABowDroppedNearAPlaceSitsThereAFarDropFliesBackAndTheClearItemTakesAllOff) {
    P003* salon = enterWithHoodOn();
    ASSERT_TRUE(salon);
    choosePermStyle("002");
    tapButton(509);
    tapItem("color", "002");
    brush(8);
    tapButton(509);
    ASSERT_EQ(sprite("slide_bar")->getUserString(), "deco");
    const std::string key = salon->diyKey();
    DiyHairInfo* hair = MUtils::getDiyHairInfo(key);
    ASSERT_TRUE(hair);
    ZXSkeletonAnimation* skeleton = salon->getModel().getAnimation();
    // The place is a bone of the skeleton, so its position is asked of the animation in world
    // space, the space in which the drops are given.
    const Vec2 place = skeleton->getBoneWorldPosition(hair->decoNames.at(1));

    struct Drop {
        Vec2 offset;
        bool placed;
    };
    // The far drop, about 424 units off, must come first: it expects the place to be still empty,
    // which would fail once the near drop, about 28 off, has put style 3 there.
    const Drop drops[] = {{Vec2(300, 300), false}, {Vec2(20, 20), true}};
    for (const Drop& drop : drops) {
        EXPECT_EQ(salon->addDecoByPoint("003", place + drop.offset), drop.placed);
        EXPECT_EQ(hair->decoStyles.at(1), drop.placed ? 3 : 0);
    }
    EXPECT_TRUE(buttonShown(507));

    tapItem("deco", "000");
    // Zero marks a free place, so every place must be free again, not just the one filled above.
    for (int style : hair->decoStyles)
        EXPECT_EQ(style, 0);
}

TEST(HairSalonBrush, TheBrushPictureNumberRunsFiveColoursPerStyle) {
    struct Case {
        int hair, colour, variant;
    };
    // The number is 5 * (style - 1) + colour, checked at the first, a middle and the last
    // combination: 1, 8 and 25.
    for (const Case& c : {Case{1, 1, 1}, Case{2, 3, 8}, Case{5, 5, 25}})
        EXPECT_EQ(P003::brushVariant(c.hair, c.colour), c.variant) << c.hair << "," << c.colour;
}

TEST(HairModelTest, WithoutASkeletonOrOverlaysEveryOperationIsSafeAndNothingChanges) {
    HairModel model;
    // These calls return nothing to check; getting past them without a crash is the test.
    for (int mode : {10, 11, 12, 13, 99})
        model.setDisplayMode(mode);
    model.openEye();
    model.closeEye();
    EXPECT_FALSE(model.setHairId(2)) << "no skeleton, no style";
    EXPECT_EQ(model.getHairId(), 0);
    EXPECT_EQ(model.getColorId(), 0);
    EXPECT_EQ(model.setColorId(3), nullptr);
    EXPECT_EQ(model.getColorId(), 0);
    // With no bone to look up, the position comes back as the zero vector.
    EXPECT_EQ(model.showDeco("guadian1_hairdiy1", 1), Vec2());
    model.showDecoTips("guadian1_hairdiy1");
}

class HairSalonPictureTest : public HairSalonTest {
  protected:
    // Larger steps mean a third of the frames to draw for the same play time. Set after the base
    // constructor, it governs all later stepping; waits given in frames last three times as long,
    // so the 150 frames in enter() become 7.5 s.
    HairSalonPictureTest() : HairSalonTest(true) { dt = 1.0f / 20; }
    std::string pathOf(const char* name) const {
        const char* folder = std::getenv("ORVANE_PICTURES");
        // A slash is added only after the folder from the environment; the harness's folder is
        // joined as it is.
        return (folder ? std::string(folder) + "/" : harness.writableFolder()) + name;
    }
};

// Writes $ORVANE_PICTURES/p003_*.png (the test's own folder without it) at each step of a
// play-through, for a person to look at.
TEST_F(HairSalonPictureTest, EachStepOfAPlayThroughIsCaptured) {
    P003* salon = enter();
    ASSERT_TRUE(salon);
    EXPECT_TRUE(harness.saveFrameAsPng(pathOf("p003_1_tray.png")));
    pickBottle(1);
    wash();
    stepSeconds(0.6f);
    EXPECT_TRUE(harness.saveFrameAsPng(pathOf("p003_2_foam_and_shower.png")));
    rinse();
    stepSeconds(1.5f);
    EXPECT_TRUE(harness.saveFrameAsPng(pathOf("p003_3_rinsed_blowers_and_hood.png")));
    dry();
    putHoodOn();
    EXPECT_TRUE(harness.saveFrameAsPng(pathOf("p003_4_hood_on_hair_list.png")));
    // The steps of choosePermStyle() written out, because a picture is wanted while the perm is
    // still on, before "permOff" is tapped.
    tapItem("hair", "002");
    stepSeconds(2.0f);
    EXPECT_TRUE(harness.saveFrameAsPng(pathOf("p003_5_perm.png")));
    harness.tap(centreOf(sprite("permOff")));
    stepSeconds(3.0f);
    EXPECT_TRUE(harness.saveFrameAsPng(pathOf("p003_6_styled.png")));
    tapButton(509);
    tapItem("color", "003");
    stepSeconds(0.5f);
    brush(8);
    EXPECT_TRUE(harness.saveFrameAsPng(pathOf("p003_7_dyed.png")));
    tapButton(509);
    // Each tap fills the first free place, so the two bows end up in different places.
    tapItem("deco", "001");
    tapItem("deco", "002");
    stepSeconds(1.0f);
    EXPECT_TRUE(harness.saveFrameAsPng(pathOf("p003_8_bows.png")));
}

}  // namespace
