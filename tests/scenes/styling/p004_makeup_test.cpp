// The makeup scene, entered as the game enters it (through the scene switch, with the
// real content pack), played with injected touches on the virtual clock.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/audio_engine.h"
#include "engine/audio/headless_audio_sink.h"
#include "engine/events/touch.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/testing/harness.h"
#include "game/m_drawing.h"
#include "game/m_public_ui.h"
#include "game/m_utils.h"
#include "scenes/styling/p004_makeup/p004.h"
#include "shell/loading.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_button.h"
#include "toolkit/nodes/zx_scroll_layer.h"
#include "toolkit/nodes/zx_sprite.h"
#include "toolkit/testing/fake_host.h"

namespace {

// The canvases paint into render textures: the harness draws.
engine::testing::Harness::Options drawing() {
    engine::testing::Harness::Options options;
    options.rendering = true;
    return options;
}

// ---- the rules, as tables

TEST(MakeupRules, ListNamesGiveKeyMenuAndFolder) {
    // A list name is a key, the word Scroll and a three-digit number. The number is the one
    // getThumbIndex reports while that list is open, and the folder is looked up from the key
    // alone. The lip row has an empty folder: its name parses like the others, but no thumbnail
    // folder belongs to it.
    struct Case {
        const char* list;
        const char* key;
        int number;
        const char* folder;
    } cases[] = {
        {"eyeScroll001", "eye", 1, "game/04_makeup/04_eye/03_thumb/"},
        {"eyeBrowScroll002", "eyeBrow", 2, "game/04_makeup/05_eyeBrow/06_thumb/"},
        {"eyeLinerScroll003", "eyeLiner", 3, "game/04_makeup/06_eyeLiner/05_thumb/"},
        {"eyeShadowScroll004", "eyeShadow", 4, "game/04_makeup/07_eyeShadow/05_thumb/"},
        {"mascaraScroll005", "mascara", 5, "game/04_makeup/08_mascara/06_thumb/"},
        {"hairScroll006", "hair", 6, "game/04_makeup/14_hair/04_thumb/"},
        {"pasteScroll007", "paste", 7, "game/04_makeup/13_paste/06_thumb/"},
        {"skinScroll008", "skin", 8, "game/04_makeup/01_foundation/05_thumb/"},
        {"lipScroll009", "lip", 9, ""},
    };
    for (const Case& c : cases) {
        std::string key;
        int number = 0;
        // A row that does not parse ends the test here, since key and number would then hold
        // nothing worth comparing. The list name is streamed into each check so that a failure
        // tells which row it was.
        ASSERT_TRUE(P004::parseThumbListName(c.list, &key, &number)) << c.list;
        EXPECT_EQ(key, c.key) << c.list;
        EXPECT_EQ(number, c.number) << c.list;
        EXPECT_EQ(P004::getFolderPath(key), c.folder) << c.list;
    }
    // Both outputs are null because a refused name has nothing to report, so the refusal itself
    // must work without them. The first name lacks the suffix, the second has nothing in front of
    // it.
    EXPECT_FALSE(P004::parseThumbListName("slide_bar", nullptr, nullptr));
    EXPECT_FALSE(P004::parseThumbListName("Scroll001", nullptr, nullptr)) << "no key before the suffix";
}

TEST(MakeupRules, DrawKeysComeFromTheToolsUserString) {
    // A leading "makeup" is dropped and the rest names one canvas: mascaraBox is cut to mascara,
    // and both lip tools share lip, while the two blushers keep a canvas each. Without that prefix
    // each part between colons is a canvas of its own, so "eyeliner:eyeshadow" gives two keys, in
    // the order written. The cotton test further down depends on such a pair.
    struct Case {
        const char* text;
        std::vector<std::string> keys;
    } cases[] = {
        {"makeup:mascaraBox", {"mascara"}},
        {"makeup:lipMatte", {"lip"}},
        {"makeup:lipBlink", {"lip"}},
        {"makeup:blusherMatte", {"blusherMatte"}},
        {"makeup:blusherBlink", {"blusherBlink"}},
        {"eyeliner:eyeshadow", {"eyeliner", "eyeshadow"}},
        {"blusherMatte:blusherBlink", {"blusherMatte", "blusherBlink"}},
        {"facial", {"facial"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(P004::getDrawKey(c.text), c.keys) << c.text;
}

TEST(MakeupRules, PenSizeAndTiltFollowToolAndParentNames) {
    // The tool name alone does not settle the pen. brush_02 gets size 1 and tilt -90 among the
    // mascara tools, but size 1.5 and tilt 30 among the matte blusher tools, so both names go into
    // the call. The comb and brush_01 rows show the plain pen, size 1 and no tilt.
    struct Case {
        const char* tool;
        const char* parent;
        float size;
        float tilt;
    } cases[] = {
        {"eyeShadowBrush", "page03", 1, 30},
        {"lipMatte_03", "page07", 1, -60},
        {"lipBlink_01", "page08", 1, -60},
        {"brush_02", "mascaraTools", 1, -90},
        {"brush_02", "blusherMatteTools", 1.5f, 30},
        {"brush_01", "page04", 1, 0},
        {"cotton", "page01", 2, 0},
        {"powderBrush", "page01", 2, 0},
        {"eyeBrowBrush", "page02", 1, 45},
        {"pasteBrush", "page09", 1, 45},
        {"eyeLinerBrush", "page03", 1, 60},
        {"comb", "page09", 1, 0},
    };
    for (const Case& c : cases) {
        P004::Pen pen = P004::getPen(c.tool, c.parent);
        EXPECT_FLOAT_EQ(pen.size, c.size) << c.tool << " in " << c.parent;
        EXPECT_FLOAT_EQ(pen.tilt, c.tilt) << c.tool << " in " << c.parent;
    }
}

TEST(MakeupRules, PenOffsetTurnsByMinusTheTilt) {
    // A tilt of 90 turns the offset by -90 degrees, clockwise with y pointing up: (0, 10) becomes
    // (10, 0). With the sign the other way round x would come out as -10.
    engine::Vec2 turned = P004::tiltOffset(engine::Vec2(0, 10), 90);
    EXPECT_NEAR(turned.x, 10, 1e-4);
    EXPECT_NEAR(turned.y, 0, 1e-4);
    // A negative tilt turns the other way: -60 turns (10, 0) by +60 degrees, to (10 cos 60, 10 sin
    // 60), which is (5, 8.66). The tolerance absorbs the rounding of the trigonometry.
    turned = P004::tiltOffset(engine::Vec2(10, 0), -60);
    EXPECT_NEAR(turned.x, 5, 1e-4);
    EXPECT_NEAR(turned.y, 10 * std::sqrt(3.0f) / 2, 1e-4);
}

// ---- the scene

class MakeupTest : public ::testing::Test {
  protected:
    // The harness is a member and so exists before this body runs. The body then installs the
    // host, gets an empty scene running for the switch to leave from, and loads the game data,
    // which the tests change before or after they enter the scene.
    MakeupTest() : harness(drawing()) {
        host = toolkit::testing::FakeHost::install();
        harness.runEmptyScene();
        ZXUtils::start();
        MUtils::initAllData();
    }

    // Sixty frames make a second. The added half rounds to the nearest frame, so a product that
    // falls just short of a whole number loses none: 0.3 s is 18 frames, 0.05 s is 3, and 0.02 s
    // (1.2 frames) is 1.
    void stepSeconds(float seconds) { harness.stepFrames(static_cast<int>(seconds * 60 + 0.5f)); }

    // The running engine scene is a container and the makeup scene is one of its direct children,
    // hence the search. Null means that another scene is running, which the tests also use as the
    // sign that this one has been left.
    P004* runningScene() const {
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        if (!running) return nullptr;
        for (engine::Node* child : running->getChildren())
            if (auto* scene = dynamic_cast<P004*>(child)) return scene;
        return nullptr;
    }

    // Through the switch; returns once the menu has slid in and settled.
    P004* enter() {
        Loading::gotoScene(GameNumberMakeup, nullptr);
        // Both halves of the condition are needed: the makeup scene can be in place while the
        // overlay of the switch is still running. The limit of 1200 keeps a switch that does not
        // end from hanging the test.
        bool shown =
            harness.stepUntil([this] { return runningScene() && !Loading::getRunningOverlay(); }, 1200);
        // An ASSERT cannot be used in a function that returns a value, so a failed switch is
        // recorded here and the caller gets null. That is why each test asserts on the returned
        // scene before using it.
        EXPECT_TRUE(shown) << "the switch did not show the makeup scene";
        stepSeconds(2.0f);
        return runningScene();
    }

    // Pages count from zero here, so page 8 is the ninth. The lookup goes through the running
    // scene and needs one to be present.
    engine::Node* pageSprite(int page, const std::string& name) const {
        P004* scene = runningScene();
        return scene->getPageSprite(scene->getPage(page), name);
    }
    // Finds a part of the girl by its name in her layout. The layout has to be a ZXLayerJson and
    // the scene still running; a test that looks at a part after leaving must fetch and hold it
    // beforehand.
    engine::Node* face(const std::string& name) const {
        return dynamic_cast<ZXLayerJson*>(runningScene()->getGirlLayout())->getSubNode(name);
    }
    // Half the content size is the middle in the node's own space, and the conversion then applies
    // its scale and the transforms of its parents. The result is a snapshot: after a page or a
    // list has moved it has to be taken again.
    engine::Vec2 centreOf(engine::Node* target) const {
        const engine::Size& size = target->getContentSize();
        return target->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    }
    void showPage(int page) {
        // Jumps straight to the page instead of dragging to it; the wait that follows gives the
        // scene 18 frames to react before a test touches a tool there.
        runningScene()->getPageScroll()->showPage(page, false, false);
        stepSeconds(0.3f);
    }
    // A missing list and a missing item both give null, which tap turns into a test failure. The
    // item is matched by the name of its content node, such as "002", not by its position.
    engine::Node* thumb(const std::string& list, const std::string& name) const {
        auto* layout = runningScene()->getSceneJson();
        ZXScrollLayer* scroll = layout->getSubScrollLayer(list);
        if (!scroll) return nullptr;
        for (ZXScrollItem* item : scroll->getItems())
            if (item->getContentNode()->getName() == name) return item->getContentNode();
        return nullptr;
    }
    // The assert leaves this helper but not the test that called it, so the checks after a failed
    // tap still run and may fail as well. The default wait of 0.6 s covers lists sliding in and
    // boxes changing their picture.
    void tap(engine::Node* target, float settle = 0.6f) {
        ASSERT_TRUE(target);
        harness.tap(centreOf(target));
        stepSeconds(settle);
    }
    // Holds the tool past the grab delay, strokes along the points and lets go.
    void stroke(engine::Node* tool, const std::vector<engine::Vec2>& points) {
        // The finger rests for 18 frames without moving, so that the hold is what grabs the tool.
        // Moving earlier would test the drag gestures instead, which have a test of their own.
        harness.touchDown(0, centreOf(tool));
        stepSeconds(0.3f);
        for (const engine::Vec2& point : points) {
            harness.touchMove(0, point);
            // Three frames at each point let the scene update between moves, so that the stroke is
            // made of separate steps and not of one jump.
            stepSeconds(0.05f);
        }
        // The finger lifts where the stroke ended, because a lift elsewhere would add one more
        // position to it. With no points given, the tool is held and let go in place.
        harness.touchUp(0, points.empty() ? centreOf(tool) : points.back());
        stepSeconds(0.5f);
    }
    std::vector<engine::Vec2> acrossFace() const {
        engine::Vec2 centre = centreOf(face("facial"));
        // Nine points on a slightly slanted line through the middle of the facial canvas, from
        // (-100, -32) to (+100, +32) around the centre. The fifth point, with i = 0, is the centre
        // itself.
        std::vector<engine::Vec2> points;
        for (int i = -4; i <= 4; ++i)
            points.push_back(centre + engine::Vec2(i * 25.0f, i * 8.0f));
        return points;
    }
    // Counts the Play events of exactly this file since the last clearSounds; each match adds one
    // through the conversion of the condition to int. Without a headless sink the count is 0.
    static int plays(const std::string& file) {
        int count = 0;
        if (engine::HeadlessAudioSink* sink = engine::AudioEngine::getInstance().getHeadlessSink())
            for (const auto& event : sink->getEvents())
                count += event.kind == engine::AudioEventKind::Play && event.file == file;
        return count;
    }
    // The sink keeps adding events, including those from the switch and from earlier taps, so a
    // test clears it before the action whose sounds it counts.
    static void clearSounds() {
        if (engine::HeadlessAudioSink* sink = engine::AudioEngine::getInstance().getHeadlessSink())
            sink->clearEvents();
    }
    bool finishVisible() const {
        // The finish button carries tag 507. A button that is absent counts as not visible, so the
        // tests need not tell the two apart.
        ZXButton* finish = runningScene()->getPublicUI()->getButtonByTag(507);
        return finish && finish->isVisible();
    }

    // Declared before the host and therefore destroyed after it: this fixture's hold on the host
    // ends while the harness still exists.
    engine::testing::Harness harness;
    std::shared_ptr<toolkit::testing::FakeHost> host;
};

TEST_F(MakeupTest, PlayThroughPaintsChoosesSkinAndLeavesTheFaceInTheMakeupTexture) {
    P004* scene = enter();
    ASSERT_TRUE(scene);
    // A menu that rests at its saved position has finished sliding in. Checking this first keeps a
    // touch on a moving tool from being the cause of a later failure.
    EXPECT_EQ(scene->getMenuLayer()->getPosition(), scene->getMenuLayer()->getSavedPosition());
    // -1 stands for no open thumbnail list; otherwise the value is the number at the end of the
    // list's name.
    EXPECT_EQ(scene->getThumbIndex(), -1);
    EXPECT_FALSE(finishVisible());
    EXPECT_FALSE(P004::s_isFirstRun);

    // Foundation: the powder brush held and stroked over the face.
    clearSounds();
    // A reward may show in the gift bar or in the star count, so the tests compare the sum of the
    // two and need not know which of them took it.
    float giftBefore = scene->getGiftPercent() + MUtils::getStar();
    stroke(pageSprite(0, "powderBrush"), acrossFace());
    EXPECT_EQ(plays("sound/Common_finish.mp3"), 1) << "the stroke painted inside the canvas";
    stepSeconds(0.5f);
    EXPECT_FALSE(scene->getPageScroll()->isScrollPaused()) << "the page list resumes";
    EXPECT_TRUE(pageSprite(0, "powderBrush")->isVisible()) << "the brush is back in its slot";
    EXPECT_FALSE(scene->isToolInHand());
    EXPECT_GT(scene->getGiftPercent() + MUtils::getStar(), giftBefore) << "the grab offered a star";

    // Skin: the sponge opens the skin list; a skin empties the eyes choice.
    MUtils::getModelInfo().eyes = "003";
    tap(pageSprite(0, "sponge"));
    // Number 8 belongs to skinScroll008, so the next tap finds its thumbnail in the list that has
    // just opened.
    EXPECT_EQ(scene->getThumbIndex(), 8);
    tap(thumb("skinScroll008", "002"));
    EXPECT_EQ(MUtils::getModelInfo().skin, "002");
    EXPECT_EQ(MUtils::getModelInfo().eyes, "");
    // Without a chosen pair of eyes the plain eye node shows and eye_01, which carries a chosen
    // pair, is hidden. The thumbnail test checks the opposite case.
    EXPECT_TRUE(face("eye")->isVisible());
    EXPECT_FALSE(face("eye_01")->isVisible());

    // The ninth page shows finish, and it stays shown on the way back.
    showPage(8);
    EXPECT_TRUE(finishVisible());
    showPage(0);
    EXPECT_TRUE(finishVisible());

    // Finish leaves; the face is captured without the hair, whose visibility comes back.
    engine::RefPtr<engine::Node> modelHair = face("modelHair");
    engine::RefPtr<engine::Node> model = face("model");
    engine::RefPtr<engine::Node> bareFace = face("face");
    // The hair's visibility is recorded and not assumed, so the later check holds whether the look
    // shows her own hair or a chosen one.
    bool hairShown = modelHair->isVisible();
    ZXButton* finish = scene->getPublicUI()->getButtonByTag(507);
    harness.tap(centreOf(finish));
    // Two frames are enough for the tap to be handled, and few enough that the switch is still
    // under way, so its overlay can be asked where it is going.
    harness.stepFrames(2);
    EXPECT_EQ(MUtils::s_lastGetLevelEx, 10) << "finish books the activity's experience";
    Loading* overlay = Loading::getRunningOverlay();
    ASSERT_TRUE(overlay) << "finish switches scene";
    EXPECT_EQ(overlay->getNextSceneNumber(), GameNumberMap);
    bool left = harness.stepUntil([this] { return runningScene() == nullptr; }, 1200);
    ASSERT_TRUE(left) << "finish did not leave the makeup scene";
    EXPECT_TRUE(MUtils::getMakeupTexture()) << "the painted face became the makeup texture";
    EXPECT_EQ(modelHair->isVisible(), hairShown) << "the hair is hidden for the capture only";
    EXPECT_TRUE(model->isVisible());
    EXPECT_FALSE(bareFace->isVisible());
}

TEST_F(MakeupTest, TapHoldUpwardAndSidewaysTouchesOnABrush) {
    P004* scene = enter();
    ASSERT_TRUE(scene);
    showPage(1);
    auto* brush = dynamic_cast<ZXSprite*>(pageSprite(1, "eyeBrowBrush"));
    ASSERT_TRUE(brush);
    engine::Vec2 start = centreOf(brush);

    // A tap: no stroke, the colour list opens, the brush becomes the face tool; the touch
    // kept for the grab is let go.
    harness.tap(start);
    // The wait outlasts the hold time that grabs a tool elsewhere in these tests. A touch that was
    // still kept after the lift would therefore turn into a grab here and pause the page list.
    stepSeconds(0.6f);
    EXPECT_FALSE(scene->getPageScroll()->isScrollPaused());
    EXPECT_EQ(scene->getThumbIndex(), 2);
    // The face tool is the brush that a later touch on the face picks up; the next test makes use
    // of it.
    EXPECT_EQ(scene->getTouchLayerTool(), brush);
    EXPECT_EQ(brush->getUserRef(), nullptr) << "no touch stays retained after a tap";
    EXPECT_FALSE(scene->isToolInHand());

    // Sideways: the page list takes the drag; no grab, nothing retained.
    harness.touchDown(0, start);
    // Six moves of 15 each, one frame apart, carry the finger 90 to the left within about a tenth
    // of a second. The pause after the loop then goes past the hold time, so this shows that the
    // sideways drag has cancelled the pending grab and not merely outrun it.
    for (int i = 1; i <= 6; ++i) {
        harness.touchMove(0, start + engine::Vec2(-15.0f * i, 0));
        stepSeconds(0.02f);
    }
    stepSeconds(0.3f);
    EXPECT_FALSE(scene->getPageScroll()->isScrollPaused()) << "a sideways drag never grabs";
    harness.touchUp(0, start + engine::Vec2(-90, 0));
    stepSeconds(1.0f);
    EXPECT_EQ(brush->getUserRef(), nullptr);
    EXPECT_FALSE(scene->isToolInHand());

    // Upward: grabbed at once, before the hold delay.
    showPage(1);
    // The sideways drag has moved the page list, so the page is set again and the brush's position
    // read anew; the old point could miss the brush.
    start = centreOf(brush);
    harness.touchDown(0, start);
    for (int i = 1; i <= 4; ++i)
        harness.touchMove(0, start + engine::Vec2(0, 20.0f * i));
    // The four moves, up to 80 in all, are followed by a single frame. Hardly any time has passed,
    // so a grab seen now can come from the direction of the drag and not from the hold.
    harness.stepFrames(1);
    EXPECT_TRUE(scene->getPageScroll()->isScrollPaused()) << "an upward drag grabs at once";
    EXPECT_FALSE(brush->isVisible()) << "its clone follows the finger instead";
    harness.touchUp(0, start + engine::Vec2(0, 80));
    stepSeconds(0.6f);
    EXPECT_FALSE(scene->getPageScroll()->isScrollPaused());
    EXPECT_TRUE(brush->isVisible());
}

TEST_F(MakeupTest, AfterATapTouchingTheFaceGrabsTheChosenToolAndPaints) {
    P004* scene = enter();
    ASSERT_TRUE(scene);
    engine::Node* brush = pageSprite(0, "powderBrush");
    tap(brush);
    // Asserted because the rest depends on it: the touch that follows lands on the face and not on
    // the brush, so the scene must already know which tool to use.
    ASSERT_EQ(scene->getTouchLayerTool(), brush);
    clearSounds();
    std::vector<engine::Vec2> points = acrossFace();
    harness.touchDown(0, points.front());
    // One frame, without the 0.3 s hold that a brush in the menu needs.
    harness.stepFrames(1);
    EXPECT_TRUE(scene->getPageScroll()->isScrollPaused()) << "the face touch grabs at once";
    EXPECT_TRUE(scene->isToolInHand());
    for (const engine::Vec2& point : points) {
        harness.touchMove(0, point);
        stepSeconds(0.05f);
    }
    harness.touchUp(0, points.back());
    stepSeconds(0.6f);
    EXPECT_EQ(plays("sound/Common_finish.mp3"), 1);
    EXPECT_FALSE(scene->isToolInHand());
    EXPECT_TRUE(brush->isVisible());
    // The position is compared with the layer's own saved one and not with fixed numbers, so the
    // check survives a change of layout.
    EXPECT_EQ(scene->getTouchLayer()->getPosition(),
              dynamic_cast<ZXBase*>(scene->getTouchLayer())->getSavedPosition());
}

TEST_F(MakeupTest, ASilentStrokeOutsideTheCanvasPlaysNoFinish) {
    P004* scene = enter();
    ASSERT_TRUE(scene);
    clearSounds();
    engine::Node* brush = pageSprite(0, "powderBrush");
    // A point near the left edge, and the stroke goes just 20 further to the right, so it stays
    // off the facial canvas throughout. The brush is grabbed and let go as usual; the difference
    // from a painting stroke is the missing finish sound.
    engine::Vec2 corner(20, 1600);
    stroke(brush, {corner, corner + engine::Vec2(10, 0), corner + engine::Vec2(20, 0)});
    EXPECT_EQ(plays("sound/Common_finish.mp3"), 0);
    EXPECT_FALSE(scene->isToolInHand());
}

TEST_F(MakeupTest, TheCottonOnTheEyePageErasesLinerAndShadowTogether) {
    P004* scene = enter();
    ASSERT_TRUE(scene);
    showPage(2);
    engine::Node* cotton = pageSprite(2, "cotton");
    ASSERT_TRUE(cotton);
    clearSounds();
    // The touch is driven by hand and not through stroke, because the canvases have to be
    // inspected while the cotton is held: the erase mode ends with the release.
    harness.touchDown(0, centreOf(cotton));
    stepSeconds(0.3f);
    MDrawing* liner = scene->getCanvas("eyeliner");
    MDrawing* shadow = scene->getCanvas("eyeshadow");
    ASSERT_TRUE(liner && shadow);
    EXPECT_TRUE(liner->eraseMode);
    EXPECT_TRUE(shadow->eraseMode);
    EXPECT_FALSE(scene->getCanvas("facial")->eraseMode) << "other canvases are left alone";
    // Taken with the cotton already in hand, so the comparison at the end covers the strokes and
    // the release.
    float before = scene->getGiftPercent() + MUtils::getStar();
    std::vector<bool> linerOn;
    for (const engine::Vec2& point : acrossFace()) {
        harness.touchMove(0, point);
        // A single frame for each move, so that each pass sees one turn. With more frames between
        // the checks the canvases could change over more than once unnoticed.
        harness.stepFrames(1);
        linerOn.push_back(liner->isEnabled());
        EXPECT_NE(liner->isEnabled(), shadow->isEnabled()) << "the two canvases take turns";
    }
    // The check in the loop would also hold if one canvas stayed on throughout; two neighbouring
    // moves with different values prove that they really alternate.
    EXPECT_NE(linerOn[0], linerOn[1]);
    harness.touchUp(0, acrossFace().back());
    stepSeconds(0.6f);
    EXPECT_FALSE(liner->eraseMode);
    EXPECT_FALSE(shadow->eraseMode);
    EXPECT_EQ(scene->getGiftPercent() + MUtils::getStar(), before) << "the cotton earns no star";
}

TEST_F(MakeupTest, ResetRestoresSkinAndHairButKeepsTheChosenColours) {
    P004* scene = enter();
    ASSERT_TRUE(scene);
    showPage(1);
    tap(pageSprite(1, "eyeBrowBrush"));
    ASSERT_EQ(scene->getThumbIndex(), 2);
    tap(thumb("eyeBrowScroll002", "003"));
    EXPECT_EQ(scene->getEyebrowId(), "003");
    // The brush's picture file carries the last two digits of the choice: colour "003" ends in
    // 03.png.
    EXPECT_NE(dynamic_cast<ZXSprite*>(pageSprite(1, "eyeBrowBrush"))->getSpriteFileName().find("03.png"),
              std::string::npos)
        << "the brush shows the colour";
    // Hair and skin are written straight into the look, without their lists, to give the reset
    // something to undo. The eyebrow colour above was chosen by a tap, because it is the scene
    // that keeps it.
    MUtils::getModelInfo().hair = "002";
    MUtils::getModelInfo().skin = "003";

    scene->resetGame();
    stepSeconds(0.5f);
    EXPECT_EQ(MUtils::getModelInfo().skin, "001");
    EXPECT_EQ(MUtils::getModelInfo().hair, "");
    // With no chosen hair her own hair shows and the hair node is hidden, so the reset must have
    // reached the drawn model and not just the stored look.
    EXPECT_TRUE(face("modelHair")->isVisible());
    EXPECT_FALSE(face("hair")->isVisible());
    EXPECT_EQ(scene->getEyebrowId(), "003") << "reset keeps the tool colours";
    EXPECT_EQ(scene->getThumbIndex(), -1);
}

}  // namespace

namespace {

class MakeupThumbTest : public MakeupTest {
  protected:
    // The same sum of gift bar and stars as in the tests above: it rises whichever of the two
    // takes the reward.
    float offered() const { return runningScene()->getGiftPercent() + MUtils::getStar(); }
};

TEST_F(MakeupThumbTest, AThumbnailClickChangesTheLookOrTheToolColourByKey) {
    // The rows fall into two groups. Eyes and hair change her look at once and earn a star; the
    // others colour a tool, which becomes the face tool, and earn nothing until it is used.
    struct Case {
        int menu;
        const char* list;
        const char* item;
        bool star;
        const char* tool;  // the tool that takes the colour, page and name; "" for a look key
        int page;
    } cases[] = {
        {1, "eyeScroll001", "002", true, "", 0},
        {6, "hairScroll006", "003", true, "", 0},
        {2, "eyeBrowScroll002", "004", false, "eyeBrowBrush", 1},
        {3, "eyeLinerScroll003", "002", false, "eyeLinerBrush", 2},
        {4, "eyeShadowScroll004", "005", false, "eyeShadowBrush", 2},
        {5, "mascaraScroll005", "003", false, "brush_01", 3},
        {7, "pasteScroll007", "002", false, "pasteBrush", 8},
    };
    P004* scene = enter();
    ASSERT_TRUE(scene);
    for (const Case& c : cases) {
        // Opens the list directly, without its tool. The wait after it lets the list come to rest,
        // since the thumbnail's position is read at the moment of the tap.
        scene->moveInThumbMenu(c.menu, "");
        stepSeconds(0.8f);
        float before = offered();
        tap(thumb(c.list, c.item));
        EXPECT_EQ(offered() > before, c.star) << c.list;
        ZXScrollLayer* list = scene->getSceneJson()->getSubScrollLayer(c.list);
        // Items are named from 001 but counted from 0, so "004" has to be the selected item 3.
        EXPECT_EQ(list->getSelectedItem(), std::atoi(c.item) - 1) << c.list;
        if (*c.tool) {
            auto* tool = dynamic_cast<ZXSprite*>(pageSprite(c.page, c.tool));
            ASSERT_TRUE(tool) << c.tool;
            std::string file = tool->getSpriteFileName();
            // Moving one character into the name drops its first digit: "004" becomes "04", and
            // the last six characters of the tool's picture must be "04.png".
            EXPECT_EQ(file.substr(file.size() - 6), std::string(c.item + 1) + ".png") << c.list;
            EXPECT_EQ(scene->getTouchLayerTool(), tool) << c.list;
        }
    }
    // Read after all rows have run, so this also shows that a later choice left the earlier ones
    // in place.
    ModelInfo& look = MUtils::getModelInfo();
    EXPECT_EQ(look.eyes, "002");
    EXPECT_EQ(look.hair, "003");
    EXPECT_TRUE(face("eye_01")->isVisible());
    EXPECT_TRUE(face("hair")->isVisible());
    EXPECT_FALSE(face("modelHair")->isVisible());
    EXPECT_EQ(scene->getEyebrowId(), "004");
    EXPECT_EQ(scene->getEyelinerId(), "002");
    EXPECT_EQ(scene->getEyeshadowId(), "005");
    // The mascara row chose colour "003" on brush_01; the box is a separate value and stays at its
    // first one here.
    EXPECT_EQ(scene->getMascaraBox(), "01") << "the first box when none was used";
    EXPECT_EQ(scene->getPasteId(), "002");
    EXPECT_TRUE(face("paste")->getActionByTag(P004::kBlinkActionTag)) << "the paste preview blinks";
}

TEST_F(MakeupThumbTest, AfterASkinChangeTheFoundationStampsTheNewSkin) {
    P004* scene = enter();
    ASSERT_TRUE(scene);
    tap(pageSprite(0, "sponge"));
    tap(thumb("skinScroll008", "003"));
    engine::Node* brush = pageSprite(0, "powderBrush");
    // The brush is held but not moved: grabbing is what sets the canvas's stamp, and it is read
    // while the tool is still in hand.
    harness.touchDown(0, centreOf(brush));
    stepSeconds(0.3f);
    MDrawing* facial = scene->getCanvas("facial");
    auto* stamp = dynamic_cast<ZXSprite*>(facial->getCurSpriteImage());
    ASSERT_TRUE(stamp) << "the grab set a stamp";
    const std::string& file = stamp->getSpriteFileName();
    // Skin "003" has to lead to the stamp facial003.png. A stamp prepared before the skin was
    // changed would still name the earlier skin.
    EXPECT_NE(file.find("facial003.png"), std::string::npos) << file;
    harness.touchUp(0, centreOf(brush));
    stepSeconds(0.6f);
}

TEST_F(MakeupThumbTest, APaintedPasteStrokeStopsThePreviewBlink) {
    P004* scene = enter();
    ASSERT_TRUE(scene);
    showPage(8);
    scene->moveInThumbMenu(7, "");
    stepSeconds(0.8f);
    tap(thumb("pasteScroll007", "002"));
    // The blink has to be running before the stroke, otherwise its absence afterwards would prove
    // nothing.
    ASSERT_TRUE(face("paste")->getActionByTag(P004::kBlinkActionTag));
    // The stroke is centred on paste_01 and moves by just 10, so that it stays on the spot where
    // the paste can be painted; a stroke that paints nothing would not test this.
    engine::Vec2 centre = centreOf(face("paste_01"));
    stroke(pageSprite(8, "pasteBrush"), {centre, centre + engine::Vec2(5, 5), centre + engine::Vec2(10, 0)});
    EXPECT_FALSE(face("paste")->getActionByTag(P004::kBlinkActionTag));
    EXPECT_FALSE(face("paste")->isVisible());
}

}  // namespace

namespace {

TEST_F(MakeupTest, APageChangeClosesTheLeftPagesBoxesAndForgetsTheFaceTool) {
    P004* scene = enter();
    ASSERT_TRUE(scene);
    showPage(1);
    auto* eyeBox = dynamic_cast<ZXSprite*>(pageSprite(1, "eyeBox"));
    tap(eyeBox);
    // A box is opened by a tap and shows it in its picture's name, _open against _close. The test
    // reads both the list number and the picture, since the page change has to put both back.
    EXPECT_EQ(scene->getThumbIndex(), 1) << "the closed eye box opens the eyes list";
    EXPECT_NE(eyeBox->getSpriteFileName().find("_open"), std::string::npos);
    tap(pageSprite(1, "eyeBrowBrush"));
    // Makes sure that there is a face tool to forget; the null check after the page change depends
    // on it.
    ASSERT_TRUE(scene->getTouchLayerTool());
    EXPECT_NE(dynamic_cast<ZXSprite*>(pageSprite(1, "eyeBrowBox"))->getSpriteFileName().find("_open"),
              std::string::npos);

    showPage(2);
    EXPECT_EQ(scene->getCurrentPage(), 2);
    EXPECT_EQ(scene->getThumbIndex(), -1) << "the list hides";
    EXPECT_EQ(scene->getTouchLayerTool(), nullptr);
    EXPECT_FALSE(scene->isToolInHand());
    EXPECT_NE(eyeBox->getSpriteFileName().find("_close"), std::string::npos);
    EXPECT_NE(dynamic_cast<ZXSprite*>(pageSprite(1, "eyeBrowBox"))->getSpriteFileName().find("_close"),
              std::string::npos);
    // The hint is an action with the array's tag on the tool at the page's index. It has to run on
    // the new page's tool and must have stopped on the one left behind.
    EXPECT_TRUE(scene->getToolArray().getTool(2)->getActionByTag(scene->getToolArray().actionTag))
        << "the new page's hint runs";
    EXPECT_FALSE(scene->getToolArray().getTool(1)->getActionByTag(scene->getToolArray().actionTag));
}

}  // namespace

namespace {

TEST_F(MakeupTest, ALockedToolIsNeverGrabbedByHoldOrUpwardDrag) {
    P004* scene = enter();
    ASSERT_TRUE(scene);
    showPage(1);
    auto* brush = dynamic_cast<ZXSprite*>(pageSprite(1, "eyeBrowBrush"));
    ASSERT_TRUE(brush);
    ZXSprite* lock = ZXSprite::create();
    // The name is what marks a tool as locked. The mark needs no picture and may be hung on a
    // finished scene, so the scene has to look for it at the time of the touch.
    lock->setName(PBase::kLockMark);
    brush->addChild(lock);
    engine::Vec2 start = centreOf(brush);
    float before = scene->getGiftPercent() + MUtils::getStar();

    // Held past the grab delay.
    harness.touchDown(0, start);
    // 24 frames, longer than the 18 that are enough to grab an unlocked tool in stroke.
    stepSeconds(0.4f);
    EXPECT_FALSE(scene->getPageScroll()->isScrollPaused()) << "a hold grabs no locked tool";
    EXPECT_TRUE(brush->isVisible());
    harness.touchUp(0, start);
    stepSeconds(0.6f);
    // The same tap on an unlocked brush opens list 2, so -1 shows that the click did not get
    // through to it.
    EXPECT_EQ(scene->getThumbIndex(), -1) << "the lock takes the click";

    // Dragged upward out of the menu.
    harness.touchDown(0, start);
    // The same upward drag that grabs an unlocked brush at once. A lock that was checked on the
    // hold path alone would let this one through.
    for (int i = 1; i <= 4; ++i)
        harness.touchMove(0, start + engine::Vec2(0, 20.0f * i));
    harness.stepFrames(1);
    EXPECT_FALSE(scene->getPageScroll()->isScrollPaused()) << "an upward drag grabs no locked tool";
    EXPECT_TRUE(brush->isVisible());
    harness.touchUp(0, start + engine::Vec2(0, 80));
    stepSeconds(0.6f);
    EXPECT_FALSE(scene->isToolInHand());
    EXPECT_EQ(brush->getUserRef(), nullptr);
    EXPECT_EQ(scene->getGiftPercent() + MUtils::getStar(), before) << "no grab, no star";
}

TEST_F(MakeupTest, AGrabOrATapClearsTheToolsNewBadge) {
    P004* scene = enter();
    ASSERT_TRUE(scene);
    // A badge has two halves: a stored flag under the key, and a child node that carries the key
    // as its user string, which links the node to the flag. Both are set here, and both have to be
    // gone afterwards.
    auto addBadge = [](engine::Node* tool, const std::string& key) {
        MUtils::setNewSprite(key, true);
        ZXSprite* badge = ZXSprite::create();
        badge->setName(PBase::kNewMark);
        badge->setUserString(key);
        tool->addChild(badge);
    };

    engine::Node* brush = pageSprite(0, "powderBrush");
    addBadge(brush, "powder");
    stroke(brush, acrossFace());
    EXPECT_FALSE(MUtils::isNewSprite("powder", true)) << "a grab clears the badge's flag";
    EXPECT_EQ(brush->getChildByName(PBase::kNewMark), nullptr) << "and removes the badge";
    EXPECT_FALSE(scene->isToolInHand());

    showPage(1);
    engine::Node* eyebrowBrush = pageSprite(1, "eyeBrowBrush");
    addBadge(eyebrowBrush, "eyebrow");
    tap(eyebrowBrush);
    // A tap goes another way than the grab above, so it gets its own tool and key. The badge must
    // not swallow the tap either: the eyebrow list still has to open.
    EXPECT_FALSE(MUtils::isNewSprite("eyebrow", true)) << "a tap clears it too";
    EXPECT_EQ(eyebrowBrush->getChildByName(PBase::kNewMark), nullptr);
    EXPECT_EQ(scene->getThumbIndex(), 2) << "and the tap goes on to the brush";
}

TEST_F(MakeupTest, TheMenuHintPlaysOnTheFirstVisitOfTheRunOnly) {
    // First visit: the page list starts at its last page and scrolls back.
    Loading::gotoScene(GameNumberMakeup, nullptr);
    // The switch is written out instead of calling enter, whose two-second wait would let the hint
    // run out before it could be seen.
    ASSERT_TRUE(harness.stepUntil([this] { return runningScene() && !Loading::getRunningOverlay(); }, 1200));
    harness.stepFrames(2);
    ZXScrollLayer* pages = runningScene()->getPageScroll();
    EXPECT_EQ(pages->getPosition(), pages->getLastPagePosition()) << "the first visit shows the hint";
    EXPECT_FALSE(P004::s_isFirstRun);
    // Lets the scroll back finish, so that the second visit starts from a settled state.
    stepSeconds(2.0f);

    // Second visit in the same run: the list stays on its first page.
    Loading::gotoScene(GameNumberMap, nullptr);
    // Waits for the overlay to go as well, so that the next switch does not begin while this one
    // is still running.
    ASSERT_TRUE(harness.stepUntil(
        [this] { return runningScene() == nullptr && !Loading::getRunningOverlay(); }, 1200));
    stepSeconds(3.0f);
    Loading::gotoScene(GameNumberMakeup, nullptr);
    ASSERT_TRUE(harness.stepUntil([this] { return runningScene() && !Loading::getRunningOverlay(); }, 1200));
    harness.stepFrames(2);
    pages = runningScene()->getPageScroll();
    EXPECT_NE(pages->getPosition(), pages->getLastPagePosition()) << "the hint does not replay";
    // The flag is static and survives the scene, so the new scene object finds it already cleared
    // and leaves the list on its first page.
    EXPECT_EQ(pages->getPosition(), pages->getFirstPagePosition());
}

TEST_F(MakeupTest, TheSecondEyeBoxClickClosesTheBoxAndTheList) {
    P004* scene = enter();
    ASSERT_TRUE(scene);
    showPage(1);
    auto* eyeBox = dynamic_cast<ZXSprite*>(pageSprite(1, "eyeBox"));
    ASSERT_TRUE(eyeBox);
    tap(eyeBox);
    ASSERT_EQ(scene->getThumbIndex(), 1);
    tap(eyeBox);
    EXPECT_EQ(scene->getThumbIndex(), -1) << "the eyes list hides";
    EXPECT_NE(eyeBox->getSpriteFileName().find("_close"), std::string::npos) << eyeBox->getSpriteFileName();
    // The box opens a list for her look and colours no tool, so neither click leaves a face tool
    // behind.
    EXPECT_EQ(scene->getTouchLayerTool(), nullptr);
}

TEST_F(MakeupThumbTest, ThePhotoHidesMenuListAndPasteAndRestoresThem) {
    P004* scene = enter();
    ASSERT_TRUE(scene);
    showPage(8);
    scene->moveInThumbMenu(7, "");
    stepSeconds(0.8f);
    tap(thumb("pasteScroll007", "002"));
    engine::Node* paste = face("paste");
    // Both have to be visible first, otherwise their being hidden during the photo would prove
    // nothing.
    ASSERT_TRUE(scene->getThumbLayer()->isVisible());
    ASSERT_TRUE(paste->isVisible());

    // The hooks are called directly and no frame is stepped between them, so nothing but the hooks
    // can change what is visible, not even the running blink of the paste.
    scene->onSnapshotBefore();
    EXPECT_FALSE(scene->getMenuLayer()->isVisible());
    EXPECT_FALSE(scene->getThumbLayer()->isVisible());
    EXPECT_FALSE(paste->isVisible());
    scene->onSnapshotAfter();
    EXPECT_TRUE(scene->getMenuLayer()->isVisible());
    EXPECT_TRUE(scene->getThumbLayer()->isVisible());
    EXPECT_TRUE(paste->isVisible());

    // What was hidden before the photo stays hidden after it.
    scene->getThumbLayer()->setVisible(false);
    paste->setVisible(false);
    scene->onSnapshotBefore();
    scene->onSnapshotAfter();
    EXPECT_FALSE(scene->getThumbLayer()->isVisible());
    EXPECT_FALSE(paste->isVisible());
    EXPECT_TRUE(scene->getMenuLayer()->isVisible());
}

}  // namespace
