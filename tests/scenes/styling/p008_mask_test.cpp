// The mask design scene, entered as the game enters it (through the scene switch, with
// the real content pack), played with injected touches on the virtual clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/platform/file_utils.h"
#include "engine/render/image.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/testing/gl_test_support.h"
#include "engine/testing/harness.h"
#include "game/m_drawing.h"
#include "game/m_public_ui.h"
#include "game/m_sprite_control.h"
#include "game/m_utils.h"
#include "scenes/styling/p008_mask/p008.h"
#include "shell/loading.h"
#include "shell/qv_modal_dialog.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_button.h"
#include "toolkit/nodes/zx_scroll_item.h"
#include "toolkit/nodes/zx_scroll_layer.h"
#include "toolkit/nodes/zx_sprite.h"
#include "toolkit/testing/fake_host.h"

namespace {

using engine::Vec2;

// Touches and node positions stay in design points while `frameSize` counts pixels. With half the
// pixels each way, 384 by 832 pixels stand for a design space of 768 by 1664 points, and the
// literal world points in the tests below are given in that space.
engine::testing::Harness::Options sceneOptions(bool rendering) {
    engine::testing::Harness::Options options;
    options.rendering = rendering;
    // Half the pixels each way: the software renderer draws every frame of these long
    // play-throughs four times faster, and the design space stays the same.
    options.frameSize = engine::Size(384, 832);
    return options;
}

// Fixture that starts the toolkit on an empty scene and gives the tests their steps: look a node
// up, touch it, let frames pass. The type choice and the decorating part are two P008 instances
// with a scene switch between them, so the lookups go through the running scene at each call
// instead of keeping a pointer. The `enter...` helpers build on each other, and each returns null
// when the scene did not come up, which the test must check before it touches a node.
class MaskTest : public ::testing::Test {
  protected:
    // The harness is built in the initializer list, before the host and the scene exist. After
    // that the body installs the fake host, runs an empty scene, starts the toolkit and loads the
    // game's data, so a test begins with all of them in place. gtest builds the fixture without
    // arguments, so each test here runs with rendering on.
    explicit MaskTest(bool rendering = true) : harness(sceneOptions(rendering)) {
        host = toolkit::testing::FakeHost::install();
        harness.runEmptyScene();
        ZXUtils::start();
        MUtils::initAllData();
    }

    // Counts 60 frames to a second. The added 0.5 rounds to the nearest frame instead of cutting
    // off, so a product such as 0.3 * 60 that falls a hair below 18 in float still gives 18
    // frames.
    void stepSeconds(float seconds) { harness.stepFrames(static_cast<int>(seconds * 60 + 0.5f)); }

    // Looks only at the direct children of the running scene. The result is null when nothing runs
    // or when the running scene holds no P008, so it doubles as the test for whether the mask
    // scene is up.
    P008* scene() const {
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        if (!running) return nullptr;
        for (engine::Node* child : running->getChildren())
            if (auto* found = dynamic_cast<P008*>(child)) return found;
        return nullptr;
    }
    // The scene number the running switch is heading for; 0 means that no loading overlay is up.
    int switchTarget() const {
        Loading* overlay = Loading::getRunningOverlay();
        return overlay ? overlay->getNextSceneNumber() : 0;
    }
    // Waits until the scene is there and the overlay is gone, for at most 1200 frames, which is 20
    // virtual seconds. The check is an EXPECT because gtest's ASSERT macros need a function that
    // returns void; the caller has to test the returned pointer itself.
    P008* waitForScene() {
        bool shown = harness.stepUntil([this] { return scene() && !Loading::getRunningOverlay(); }, 1200);
        EXPECT_TRUE(shown) << "the switch did not show the mask scene";
        return scene();
    }
    // Needs a running mask scene, since `scene()` is not checked here. The name is looked up in
    // the instance running now, so a node fetched before a switch must be fetched again after it.
    engine::Node* node(const std::string& name) const { return scene()->getSceneJson()->getSubNode(name); }
    // Takes the middle in the node's own space, from its content size, and lets the node convert
    // it. Position, anchor and scale of the node and its parents are thus accounted for in one
    // place.
    static Vec2 centreOf(engine::Node* target) {
        const engine::Size& size = target->getContentSize();
        return target->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    }
    void tap(engine::Node* target, float settle = 0.3f) {
        // A failed ASSERT in a helper leaves only the helper; the test itself runs on. A null
        // target, such as a list item that was not found, is therefore reported here and no touch
        // is sent.
        ASSERT_TRUE(target);
        harness.tap(centreOf(target));
        stepSeconds(settle);
    }
    // The loop does not stop at the first match, so with several dialogs under the parent the last
    // one in child order is returned. Null means there is none, which ends the story loop in
    // `enterDecorating`.
    static QVModalDialog* lastDialog(engine::Node* parent) {
        QVModalDialog* found = nullptr;
        for (engine::Node* child : parent->getChildren())
            if (auto* dialog = dynamic_cast<QVModalDialog*>(child)) found = dialog;
        return found;
    }
    // An entry is known by the name of its content node, not of the scroll item around it. An
    // unknown list and an unknown name both give null.
    engine::Node* item(const std::string& list, const std::string& name) const {
        ZXScrollLayer* scroll = scene()->getSceneJson()->getSubScrollLayer(list);
        if (!scroll) return nullptr;
        for (ZXScrollItem* entry : scroll->getItems())
            if (entry->getContentNode()->getName() == name) return entry->getContentNode();
        return nullptr;
    }
    ZXButton* button(int tag) const { return scene()->getPublicUI()->getButtonByTag(tag); }
    // A button that does not exist counts as not shown, so a caller can ask at any step without
    // checking for null first.
    bool buttonShown(int tag) const {
        ZXButton* found = button(tag);
        return found && found->isVisible();
    }

    // With ORVANE_SCENE_SHOTS set to a folder, the frame is saved there for a person to look at.
    void shot(const std::string& name) const {
        // An unset variable and an empty one both turn the pictures off, so an ordinary run writes
        // no files.
        const char* folder = std::getenv("ORVANE_SCENE_SHOTS");
        if (folder && *folder) harness.saveFrameAsPng(std::string(folder) + "/p008_" + name + ".png");
    }

    // Picks the tool up at its centre, drags it through the world points, lets go.
    void drag(engine::Node* tool, const std::vector<Vec2>& points, int framesPerPoint = 4) {
        ASSERT_TRUE(tool);
        Vec2 start = centreOf(tool);
        // The press is held for 12 frames before the first move, so the tool has time to take the
        // touch. The moves then come `framesPerPoint` frames apart, and the touch is lifted at the
        // last point, or at the start when `points` is empty.
        harness.touchDown(0, start);
        stepSeconds(0.2f);
        Vec2 last = start;
        for (const Vec2& point : points) {
            harness.touchMove(0, point);
            harness.stepFrames(framesPerPoint);
            last = point;
        }
        harness.touchUp(0, last);
        stepSeconds(0.5f);
    }
    // A finger put down at `start`, moved through the world points, lifted at the last.
    void dragFrom(const Vec2& start, const std::vector<Vec2>& points, int framesPerPoint = 4) {
        // Unlike `drag`, this needs no tool under the finger: the start is a plain world point,
        // and the pause before the first move is `framesPerPoint` frames.
        harness.touchDown(0, start);
        harness.stepFrames(framesPerPoint);
        Vec2 last = start;
        for (const Vec2& point : points) {
            harness.touchMove(0, point);
            harness.stepFrames(framesPerPoint);
            last = point;
        }
        harness.touchUp(0, last);
        stepSeconds(0.5f);
    }
    // The painting of the texture surface: its painted pixels, and its alpha at a world point.
    static int paintedPixels(MDrawing* drawing) {
        // Reads the surface back into an image and counts each pixel with an alpha above zero,
        // however faint. The count is in image pixels, so it suits comparisons of before and after
        // on the same surface, not a measure in design points.
        engine::RefPtr<engine::Image> image = drawing->getRender()->newImage(true);
        int count = 0;
        for (int y = 0; y < image->getHeight(); ++y)
            for (int x = 0; x < image->getWidth(); ++x)
                count += engine::testing::pixelAt(*image, x, y).a > 0;
        return count;
    }
    static int paintedAlphaAt(MDrawing* drawing, const Vec2& world) {
        engine::RefPtr<engine::Image> image = drawing->getRender()->newImage(true);
        // Goes from world space to the host node's space, then to an offset in the drawing
        // rectangle, then to pixels. Image rows count from the top while y grows upward, hence the
        // flip. With a 400 by 200 rectangle and a 200 by 100 image, the offset (100, 150) gives
        // column 50 and row (200 - 150) * 100 / 200 = 25. The point has to lie inside the
        // rectangle and above its bottom edge, as an offset of y = 0 would give the row just past
        // the last.
        const engine::Rect& rect = drawing->getDrawingRect();
        Vec2 p = drawing->getHostNode()->convertToNodeSpace(world) - rect.origin;
        int x = static_cast<int>(p.x * image->getWidth() / rect.size.width);
        int y = static_cast<int>((rect.size.height - p.y) * image->getHeight() / rect.size.height);
        return engine::testing::pixelAt(*image, x, y).a;
    }
    // The world points of the outline still to cut.
    std::vector<Vec2> outlineWorldPoints() const {
        std::vector<Vec2> points;
        // The scene keeps these points in the space of "outline02", so that node has to do the
        // conversion.
        engine::Node* outline = node("outline02");
        for (const Vec2& p : scene()->getOutlinePoints())
            points.push_back(outline->convertToWorldSpace(p));
        return points;
    }

    // The type choice, through the story, to the tap on a type and the decorating instance.
    P008* enterDecorating(int type) {
        // Both instances are reached under the same scene number. What differs is the static
        // `P008::s_maskKey`: the choice instance reports the key -1, the tap on a type stores the
        // key, and the next instance is the one that decorates.
        Loading::gotoScene(GameNumberMask, nullptr);
        P008* choice = waitForScene();
        if (!choice) return nullptr;
        EXPECT_EQ(choice->getMaskKey(), -1);
        // Taps the story away, one round per dialog: 180 frames for it to play, a tap, and two
        // frames for the tap to act. The loop ends when no dialog is left, and after eight rounds
        // in any case, so a dialog that will not close cannot hang the test.
        for (int i = 0; i < 8 && lastDialog(choice); ++i) {
            stepSeconds(3);
            harness.tap(Vec2(384, 300));
            harness.stepFrames(2);
        }
        stepSeconds(1.5f);
        shot("01_choice");
        char name[32];
        // The types' nodes are numbered with three digits: type 2 is "mask_type002".
        std::snprintf(name, sizeof name, "mask_type%03d", type);
        tap(node(name), 1.0f);
        EXPECT_EQ(P008::s_maskKey, type);
        // The tap starts the second switch, and its overlay still has to be running one second
        // later for the target to be readable here.
        EXPECT_EQ(switchTarget(), GameNumberMask);
        P008* decorating = waitForScene();
        stepSeconds(1.5f);
        return decorating;
    }
    void cutOutline() {
        // The outline points are collected before the drag starts. The path is therefore fixed,
        // even though the scene's own list shrinks while the laser cuts along it.
        drag(node("laser"), outlineWorldPoints(), 2);
        stepSeconds(2.0f);
    }
    void clearScraps() {
        engine::Node* arm = node("arm");
        engine::Node* can = node("can");
        // The scraps' places are noted before the first one is carried off. Removing a scrap
        // changes the child list, so it must not be walked while the arm works.
        std::vector<Vec2> scraps;
        for (engine::Node* scrap : node("materials002")->getChildren())
            scraps.push_back(centreOf(scrap));
        for (const Vec2& scrap : scraps) {
            // A tool checks where it stands as the next move comes: the second move at
            // the same spot finds it there.
            drag(arm, {scrap, scrap + Vec2(1, 1)});
            stepSeconds(0.8f);  // the can slides in
            // The can's centre is read on each round and only after the wait, because the can
            // moves; a place read earlier would miss it.
            drag(arm, {centreOf(can), centreOf(can) + Vec2(1, 1)});
        }
        stepSeconds(2.0f);
    }

    // From the type choice through the cut, the scraps and a colour to the pattern step.
    P008* enterPatternStep(int type) {
        P008* mask = enterDecorating(type);
        if (!mask) return nullptr;
        cutOutline();
        clearScraps();
        // The next button, tag 509, stays hidden until a colour is chosen, so this tap has to come
        // before the tap on the button. The check on "menu02" only reports a failure; the pointer
        // is returned either way.
        tap(item("colorScrollView", "002"));
        tap(button(509), 1.5f);
        EXPECT_TRUE(node("menu02")->isVisible());
        return mask;
    }

    // On through a pen stroke to the sticker step.
    P008* enterStickerStep(int type) {
        P008* mask = enterPatternStep(type);
        if (!mask) return nullptr;
        // The stroke is made before the button is tapped because the pattern step, like the colour
        // step, is left through button 509. "bcolor" is the mask's base colour, so its centre is a
        // spot the pen can paint on.
        Vec2 middle = centreOf(node("bcolor"));
        drag(node("pen"), {middle, middle + Vec2(60, 0), middle + Vec2(60, 40)}, 6);
        tap(button(509), 1.5f);
        EXPECT_TRUE(node("menu03")->isVisible());
        return mask;
    }

    // Members are built in the order they are declared and destroyed in reverse, so the harness is
    // there before the host is installed and outlives the fixture's hold on it. Keep this order.
    engine::testing::Harness harness;
    std::shared_ptr<toolkit::testing::FakeHost> host;
};

// Walks the whole scene in the order a player must take: cut, scraps, colour, pattern, sticker,
// finish, and the prompt that leads to the dress-up scene. Each step checks what the step before
// has unlocked, so the blocks cannot be reordered.
TEST_F(MaskTest, PlayThroughSavesTheMaskAndTriesItOn) {
    P008* mask = enterDecorating(2);
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->getMaskKey(), 2);
    EXPECT_EQ(mask->getSceneData(), nullptr) << "the base finish must not read the instance's parameter";
    ASSERT_TRUE(node("laser")->isVisible());
    // The check after the cut accepts up to 50 remaining points. Starting above 51 makes sure that
    // passing it means the laser really removed some.
    ASSERT_GT(mask->getOutlinePoints().size(), 51u);
    EXPECT_FALSE(buttonShown(509)) << "the next button waits for a colour";
    EXPECT_FALSE(buttonShown(507)) << "the finish button waits for a sticker";
    // The surfaces' warm-up during the set-up leaves no stroke running.
    for (MDrawing* surface : {mask->getOutlineDrawing(), mask->getTextureDrawing()}) {
        ASSERT_TRUE(surface);
        EXPECT_FALSE(surface->isDrawingOn());
        EXPECT_FALSE(surface->isEnabled());
        EXPECT_EQ(surface->getCurSpriteImage(), nullptr);
    }
    shot("02_laser");

    cutOutline();
    EXPECT_TRUE(mask->isCutDone());
    // The cut counts as done with some points left over, so the drag does not have to hit each
    // one.
    EXPECT_LE(mask->getOutlinePoints().size(), 50u);
    EXPECT_FALSE(node("laser")->isVisible());
    ASSERT_TRUE(node("arm")->isVisible());
    shot("03_arm");

    clearScraps();
    EXPECT_TRUE(node("materials002")->getChildren().empty());
    EXPECT_FALSE(node("arm")->isVisible());
    ASSERT_TRUE(node("menu01")->isVisible());
    shot("04_colours");

    tap(item("colorScrollView", "002"));
    EXPECT_TRUE(node("bcolor")->isVisible());
    // Only part of the path is compared, so the folder and the file extension do not matter. Both
    // numbers read 002 because type 2 is played and colour "002" is tapped.
    EXPECT_NE(static_cast<ZXSprite*>(node("bcolor"))->getSpriteFileName().find("bcolor_002_002"),
              std::string::npos);
    ASSERT_TRUE(buttonShown(509));
    tap(button(509), 1.5f);
    ASSERT_TRUE(node("menu02")->isVisible());
    EXPECT_EQ(mask->getActiveTool(), node("pen"));

    Vec2 middle = centreOf(node("bcolor"));
    drag(node("pen"), {middle, middle + Vec2(60, 0), middle + Vec2(60, 40), middle + Vec2(-60, 20)}, 6);
    ASSERT_TRUE(buttonShown(509));
    shot("05_painted");
    tap(button(509), 1.5f);
    ASSERT_TRUE(node("menu03")->isVisible());
    EXPECT_EQ(mask->getActiveTool(), nullptr);
    EXPECT_FALSE(node("pen")->isVisible());

    tap(item("decoScrollView", "001"));
    EXPECT_EQ(node("deco_layer")->getChildren().size(), 1u) << "a tap places the sticker at a random spot";
    ASSERT_TRUE(buttonShown(507));
    shot("06_sticker");

    // The number of saved masks is taken first and compared by difference, so the test does not
    // depend on the list being empty at the start. The new mask is expected at the end of the
    // list.
    std::size_t before = MUtils::getAllMasks().size();
    tap(button(507), 1.5f);
    ASSERT_EQ(MUtils::getAllMasks().size(), before + 1);
    MaskInfo saved = MUtils::getAllMasks().back();
    EXPECT_TRUE(engine::FileUtils::getInstance().isFileExist(MUtils::getMaskPath(saved.name)));
    EXPECT_TRUE(node("bg")->isVisible()) << "the backdrop comes back after the capture";

    QVModalDialog* prompt = lastDialog(mask);
    ASSERT_TRUE(prompt);
    shot("07_prompt");
    auto* content = dynamic_cast<ZXLayerJson*>(prompt->getContent());
    ASSERT_TRUE(content);
    ZXBase* go = content->getSubBase("go");
    ASSERT_TRUE(go && go->getOnClick());
    // Runs the button's handler directly instead of sending a touch. The handler wants the sender
    // as a node, while `go` is held as a ZXBase, so the dynamic_cast crosses over to the node side
    // of the same object.
    go->getOnClick()(dynamic_cast<engine::Node*>(go), nullptr);
    EXPECT_EQ(switchTarget(), GameNumberDressUp);
    EXPECT_EQ(MUtils::s_tryItOnKey, "mask");
    char number[8];
    // The expected name is the new mask's place in the list, counted from 1 and padded to three
    // digits: with no mask saved before, it is "001".
    std::snprintf(number, sizeof number, "%03d", static_cast<int>(before + 1));
    EXPECT_EQ(MUtils::s_tryItOnName, number);
}

TEST_F(MaskTest, DraggingOnTheMaskPaintsWithThePenAndErasesWithTheEraserOnceItWasPickedUp) {
    P008* mask = enterPatternStep(4);
    ASSERT_TRUE(mask);
    MDrawing* drawing = mask->getTextureDrawing();
    ASSERT_TRUE(drawing && drawing->getRender());
    engine::Node* pen = node("pen");
    engine::Node* layer = mask->getTouchLayer();
    ASSERT_TRUE(layer);
    ASSERT_EQ(mask->getActiveTool(), pen);
    EXPECT_EQ(paintedPixels(drawing), 0);
    // Star count and both positions are recorded before the stroke, since the checks below are
    // about the change from here; the steps already played may have earned stars.
    int stars = mask->getStarsCollected();
    Vec2 penHome = pen->getPosition();
    Vec2 layerHome = layer->getPosition();

    // The finger lands on the mask, not on the pen: the pen jumps there and paints.
    Vec2 middle = centreOf(node("bcolor"));
    // Guards the point of the test: if the pen happened to lie under the stroke, this would be an
    // ordinary pick-up and prove nothing about a touch beside it.
    ASSERT_FALSE(static_cast<ZXSprite*>(pen)->getContentRectInWorld().containsPoint(middle));
    std::vector<Vec2> stroke;
    // Gives 17 points, from -80 to 80 in steps of 10. These values are exact in float, so the last
    // one is not lost to rounding. The finger goes down 10 points before the first of them, and
    // the path crosses `middle` at dx = 0.
    for (float dx = -80; dx <= 80; dx += 10)
        stroke.push_back(middle + Vec2(dx, 0));
    dragFrom(middle + Vec2(-90, 0), stroke);
    int painted = paintedPixels(drawing);
    EXPECT_GT(painted, 0) << "the stroke went into the painting";
    EXPECT_GT(paintedAlphaAt(drawing, middle), 0) << "paint lies under the finger's path";
    EXPECT_EQ(paintedAlphaAt(drawing, middle + Vec2(0, 100)), 0) << "and not far from it";
    EXPECT_EQ(mask->getStarsCollected(), stars + 1);
    EXPECT_TRUE(buttonShown(509));
    // Home again, bobbing in its idle animation (10 points up and down).
    EXPECT_LE(pen->getPosition().distance(penHome), 10.5f) << "the pen went back to its place";
    EXPECT_EQ(layer->getPosition(), layerHome) << "the touch layer went back to its place";
    // The cast goes down to ZXSprite and then up to its ZXBase part, so it is ZXBase's enabled
    // flag that is read: the pen must take touches again after its trip.
    EXPECT_TRUE(static_cast<ZXBase*>(static_cast<ZXSprite*>(pen))->isEnabled());
    shot("09_painted_on_the_mask");

    // A touch on the eraser makes it the active tool; the same drag then takes paint off.
    tap(node("eraser"), 0.5f);
    ASSERT_EQ(mask->getActiveTool(), node("eraser"));
    dragFrom(middle + Vec2(-90, 0), stroke);
    // Only a smaller count is asked for, because the eraser need not cover the pen's stroke to its
    // rim. At the middle of the path, though, nothing may be left.
    EXPECT_LT(paintedPixels(drawing), painted) << "the eraser cleared along the stroke";
    EXPECT_EQ(paintedAlphaAt(drawing, middle), 0);
    EXPECT_EQ(mask->getStarsCollected(), stars + 1) << "erasing earns nothing";

    // After the pattern step no tool is active and a drag on the mask paints nothing.
    tap(button(509), 1.5f);
    ASSERT_EQ(mask->getActiveTool(), nullptr);
    int before = paintedPixels(drawing);
    // This path runs 40 points above the earlier stroke. The total is compared with the count
    // taken just before, so paint added or removed would both show.
    dragFrom(middle + Vec2(0, 40), {middle + Vec2(40, 40), middle + Vec2(80, 40)});
    EXPECT_EQ(paintedPixels(drawing), before);
}

// Drags one list item out three times with different drop points. The cases share one scene, so
// each round also relies on the one before having left the item, the clone and the list in order.
TEST_F(MaskTest, AStickerDraggedOutOfItsListLandsWhereItIsDroppedOnTheMaskOrFliesBack) {
    P008* mask = enterStickerStep(1);
    ASSERT_TRUE(mask);
    ZXScrollLayer* scroll = scene()->getSceneJson()->getSubScrollLayer("decoScrollView");
    ASSERT_TRUE(scroll);
    engine::Node* panel = scroll->getParent();
    engine::Node* layer = node("deco_layer");
    auto* colour = static_cast<ZXSprite*>(node("bcolor"));
    const engine::Size& size = colour->getContentSize();
    // The clone is found by its place in the tree: a direct child of the list's parent with local
    // z-order 1000. Searching anew after the drop avoids using the old pointer, which may no
    // longer be valid once the clone is gone.
    auto findClone = [panel]() -> engine::Node* {
        for (engine::Node* child : panel->getChildren())
            if (child->getLocalZOrder() == 1000) return child;
        return nullptr;
    };

    struct Case {
        const char* what;
        Vec2 drop;  // in "bcolor"'s space
        bool placed;
    };
    // The second and third cases are refused for different reasons. The point (3, 3) lies within
    // the picture's rectangle but on a clear pixel, while y = -60 lies below the rectangle
    // altogether.
    const Case cases[] = {
        {"on the middle of the mask", Vec2(size.width / 2 - 40, size.height / 2), true},
        {"on a clear corner of the base colour's picture", Vec2(3, 3), false},
        {"beside the mask", Vec2(size.width / 2, -60), false},
    };
    for (const Case& c : cases) {
        engine::Node* sticker = item("decoScrollView", "003");
        ASSERT_TRUE(sticker);
        auto* base = static_cast<ZXSprite*>(sticker);
        Vec2 home = sticker->getPosition();
        // Counted anew for each case, since the sticker placed by the first one stays on the
        // layer.
        std::size_t before = layer->getChildren().size();
        Vec2 start = centreOf(sticker);
        Vec2 drop = colour->convertToWorldSpace(c.drop);

        harness.touchDown(0, start);
        harness.stepFrames(3);
        // Pulls the item sideways in two moves, 15 and then 40 points to the left of the start,
        // with frames between them. The clone and the paused list are expected only after the
        // second.
        harness.touchMove(0, start + Vec2(-15, 0));
        harness.stepFrames(3);
        harness.touchMove(0, start + Vec2(-40, 0));
        harness.stepFrames(3);
        EXPECT_TRUE(scroll->isScrollPaused()) << c.what;
        EXPECT_FALSE(sticker->isVisible()) << c.what;
        engine::Node* clone = findClone();
        ASSERT_TRUE(clone) << c.what << ": a clone stands in for the item";
        EXPECT_TRUE(clone->isVisible());
        harness.touchMove(0, drop);
        harness.stepFrames(3);
        // The clone's position is in its parent's space, so it is converted before it is compared
        // with the finger's world point. One point of tolerance absorbs the rounding of the
        // conversions.
        EXPECT_LE(clone->getParent()->convertToWorldSpace(clone->getPosition()).distance(drop), 1.0f)
            << c.what << ": the clone follows the finger";
        EXPECT_TRUE(scroll->isScrollPaused()) << c.what << ": the list stays paused while dragging";
        if (c.placed) shot("10_sticker_dragged");
        harness.touchUp(0, drop);
        // The 36 frames cover the flight back to the list, so that position, scale and visibility
        // are read at rest.
        stepSeconds(0.6f);

        EXPECT_EQ(layer->getChildren().size(), before + (c.placed ? 1 : 0)) << c.what;
        if (c.placed) {
            engine::Node* placed = layer->getChildren().back();
            EXPECT_EQ(placed->getName(), "003");
            EXPECT_LE(MUtils::getWorldPosition(placed).distance(drop), 1.0f) << "it lands under the finger";
        }
        EXPECT_EQ(findClone(), nullptr) << c.what << ": the clone is gone";
        EXPECT_TRUE(sticker->isVisible()) << c.what;
        EXPECT_EQ(sticker->getPosition(), home) << c.what << ": the item is back in its slot";
        EXPECT_FLOAT_EQ(sticker->getScale(), base->getSavedScale()) << c.what;
        EXPECT_EQ(base->getUserRef(), nullptr) << c.what;
        EXPECT_FALSE(scroll->isScrollPaused()) << c.what << ": the list scrolls again";
    }
    EXPECT_TRUE(buttonShown(507)) << "the dropped sticker shows the finish button";
}

// The pictures a tap on a colour or pattern shows are decoded in the background during the
// set-up and kept past the switch, when the cache lets unused pictures go.
TEST_F(MaskTest, TheColourPatternAndPenPointPicturesAreLoadedBeforeTheirFirstTap) {
    // Type 5 is the telling choice here, because its pen point pictures go through a remapping:
    // for pattern "003" the picture to find is the one for "001".
    P008* mask = enterDecorating(5);
    ASSERT_TRUE(mask);
    stepSeconds(1.0f);
    auto cached = [](const std::string& file) {
        return engine::TextureCache::getInstance().getTextureForKey(file) != nullptr;
    };
    auto* colour = static_cast<ZXSprite*>(node("bcolor"));
    auto* texture = static_cast<ZXSprite*>(node("texture"));
    auto* point = static_cast<ZXSprite*>(node("pen")->getChildByName("pen_point"));
    ASSERT_TRUE(point);
    ZXScrollLayer* colours = scene()->getSceneJson()->getSubScrollLayer("colorScrollView");
    ZXScrollLayer* patterns = scene()->getSceneJson()->getSubScrollLayer("textureScrollView");
    // Without these two checks an empty list would let the loops below pass without testing
    // anything.
    ASSERT_FALSE(colours->getItems().empty());
    ASSERT_FALSE(patterns->getItems().empty());
    for (ZXScrollItem* entry : colours->getItems()) {
        std::string file =
            MUtils::newImageFilePath(colour->getSpriteFileName(), entry->getContentNode()->getName());
        EXPECT_TRUE(cached(file)) << file;
    }
    for (ZXScrollItem* entry : patterns->getItems()) {
        const std::string& name = entry->getContentNode()->getName();
        for (const std::string& file :
             {MUtils::newImageFilePath(texture->getSpriteFileName(), name),
              MUtils::newImageFilePath(point->getSpriteFileName(), P008::penPattern(5, name))})
            EXPECT_TRUE(cached(file)) << file;
    }
}

TEST_F(MaskTest, TheTypeHintNeverPointsAtTheFirstOrFourthType) {
    Loading::gotoScene(GameNumberMask, nullptr);
    P008* choice = waitForScene();
    ASSERT_TRUE(choice);
    // The hint is drawn anew in each round, and the index counts from 0, so 1, 2 and 4 are the
    // second, third and fifth type. Forty rounds make a lucky pass very unlikely: if all five
    // types were equally likely, missing two of them each time would have a chance of about 0.6 to
    // the 40th, near one in a billion.
    for (int draw = 0; draw < 40; ++draw) {
        choice->showTipsEffect();
        int index = choice->getTipsIndex();
        EXPECT_TRUE(index == 1 || index == 2 || index == 4) << "hint at type index " << index;
        choice->hideTipsEffect();
    }
    ASSERT_TRUE(choice->getTipsHand());
}

TEST_F(MaskTest, StickersLandOnlyOnOpaqueBaseColourAndStopAfterTheHundredAndFirst) {
    P008* mask = enterDecorating(3);
    ASSERT_TRUE(mask);
    auto* colour = static_cast<ZXSprite*>(node("bcolor"));
    const engine::Size& size = colour->getContentSize();
    // `addDecoByPoint` takes its point in the space of "bcolor", so these cases need no conversion
    // to world space.
    Vec2 middle(size.width / 2, size.height / 2);
    engine::Node* layer = node("deco_layer");

    struct Case {
        const char* what;
        Vec2 point;
        bool placed;
    };
    // The third case lies inside the rectangle, one point from its right edge, and is still
    // refused; so a test of the bounds alone would not be enough to pass all four.
    const Case cases[] = {
        {"an opaque point well inside", middle, true},
        {"a transparent corner", Vec2(2, 2), false},
        {"the very edge of the picture", Vec2(size.width - 1, middle.y), false},
        {"outside the picture", Vec2(size.width + 40, middle.y), false},
    };
    for (const Case& c : cases) {
        std::size_t before = layer->getChildren().size();
        EXPECT_EQ(mask->addDecoByPoint("003", c.point), c.placed) << c.what;
        EXPECT_EQ(layer->getChildren().size(), before + (c.placed ? 1 : 0)) << c.what;
    }
    engine::Node* first = layer->getChildren().front();
    EXPECT_FLOAT_EQ(first->getAnchorPoint().x, 0.37f) << "sticker 003 takes its own anchor";
    EXPECT_FLOAT_EQ(first->getAnchorPoint().y, 0.37f);
    EXPECT_TRUE(buttonShown(507)) << "the first sticker shows the finish button";

    // One sticker is already on the mask from the cases above, so 99 more are added here. The
    // ASSERT also keeps the loop finite: a refused sticker would leave the size unchanged, and the
    // condition would hold forever.
    while (layer->getChildren().size() < 100)
        ASSERT_TRUE(mask->addDecoByPoint("001", middle));
    EXPECT_TRUE(mask->addDecoRandom("002")) << "with 100 on the mask the 101st still lands";
    EXPECT_EQ(layer->getChildren().size(), 101u);
    // At 101 both ways of adding are refused, even at a point that was accepted before, and the
    // count stays as it was.
    EXPECT_FALSE(mask->addDecoByPoint("001", middle));
    EXPECT_FALSE(mask->addDecoRandom("001"));
    EXPECT_EQ(layer->getChildren().size(), 101u);
}

TEST_F(MaskTest, APlacedStickerTakesTheControlUntilItIsDroppedOffTheMask) {
    P008* mask = enterDecorating(3);
    ASSERT_TRUE(mask);
    MSpriteControl* control = mask->getSpriteControl();
    ASSERT_TRUE(control);
    EXPECT_FALSE(control->isVisible()) << "the control waits for the first sticker";
    auto* colour = static_cast<ZXSprite*>(node("bcolor"));
    const engine::Size& size = colour->getContentSize();
    Vec2 middle(size.width / 2, size.height / 2);

    ASSERT_TRUE(mask->addDecoByPoint("001", middle));
    auto* first = static_cast<ZXSprite*>(node("deco_layer")->getChildren().back());
    // The slide takes its distance over 600 points a second.
    EXPECT_TRUE(harness.stepUntil([&] { return control->getControlSprite() == first; }, 300))
        << "the control slid home and shows the sticker";
    EXPECT_TRUE(control->isVisible());
    EXPECT_EQ(control->getPosition(), control->getSavedPosition());
    auto* director = engine::Director::getInstance();
    engine::Rect visible(director->getVisibleOrigin(), director->getVisibleSize());
    // The rectangle is upright, so two opposite corners within the visible area are enough to show
    // that all of it is.
    engine::Rect frame = control->getLayout()->getSubSprite("frame")->getContentRectInWorld();
    EXPECT_TRUE(visible.containsPoint(frame.origin) &&
                visible.containsPoint(Vec2(frame.getMaxX(), frame.getMaxY())))
        << "the control's frame lies on the screen at home";
    shot("08_control");

    ASSERT_TRUE(mask->addDecoByPoint("002", middle + Vec2(40, 0)));
    auto* second = static_cast<ZXSprite*>(node("deco_layer")->getChildren().back());
    EXPECT_TRUE(harness.stepUntil([&] { return control->getControlSprite() == second; }, 300))
        << "the newest sticker takes the control";

    // Moved within the mask it keeps the control; dropped beside the mask it falls away.
    Vec2 onMask = colour->convertToWorldSpace(middle + Vec2(-60, 20));
    drag(second, {onMask, onMask + Vec2(1, 1)});
    EXPECT_TRUE(harness.stepUntil([&] { return control->getControlSprite() == second; }, 300));
    // These are plain world points near the right edge of the 768-point-wide design space. The
    // sticker must have left the control by the end of the drag, while the control itself may take
    // further frames to slide out of view.
    drag(second, {Vec2(700, 150), Vec2(701, 151)});
    EXPECT_EQ(control->getControlSprite(), nullptr);
    EXPECT_TRUE(harness.stepUntil([&] { return !control->isVisible(); }, 300))
        << "the control slid away with the sticker";
}

TEST_F(MaskTest, AnArmWithoutItsGripOnlyMoves) {
    P008* mask = enterDecorating(1);
    ASSERT_TRUE(mask);
    cutOutline();
    engine::Node* arm = node("arm");
    ASSERT_TRUE(arm && arm->isVisible());
    // Takes the "waste" child off the arm before the first pick-up. The arm can still be dragged,
    // but the scene no longer finds the part that holds a scrap.
    arm->getChildByName("waste")->removeFromParent();
    engine::Node* scraps = node("materials002");
    std::size_t before = scraps->getChildren().size();
    // With no scraps at the start, the later comparison of the counts would pass without meaning
    // anything.
    ASSERT_GT(before, 0u);
    int stars = mask->getStarsCollected();

    Vec2 scrap = centreOf(scraps->getChildren().front());
    // Plays one round of `clearScraps` by hand, with the same waits, so that the missing grip is
    // the only difference from the run that works.
    drag(arm, {scrap, scrap + Vec2(1, 1)});
    stepSeconds(0.8f);
    drag(arm, {centreOf(node("can")), centreOf(node("can")) + Vec2(1, 1)});
    stepSeconds(1.0f);

    EXPECT_EQ(scraps->getChildren().size(), before) << "nothing to carry a scrap with";
    EXPECT_EQ(mask->getStarsCollected(), stars);
    EXPECT_TRUE(arm->isVisible()) << "the step goes on while scraps are left";
    EXPECT_FALSE(node("menu01")->isVisible());
}

TEST_F(MaskTest, RandomStickerSpotsGiveUpOnABaseColourWithoutOpaquePixels) {
    P008* mask = enterDecorating(1);
    ASSERT_TRUE(mask);
    auto* colour = static_cast<ZXSprite*>(node("bcolor"));
    // A clear picture: no spot can pass, and the draw must end.
    colour->loadSpriteTexture("base/none.png", false, true);
    // The set-up may already have earned stars, so the count is compared with this one rather than
    // with zero.
    int stars = mask->getStarsCollected();
    EXPECT_FALSE(mask->addDecoRandom("001"));
    EXPECT_TRUE(node("deco_layer")->getChildren().empty());
    EXPECT_EQ(mask->getStarsCollected(), stars) << "no star without a sticker";
}

// The capture anchor: the layer's centre moved by the type's offset (times the layer's
// scale), as a fraction of the capture rectangle.
TEST(MaskRules, CaptureAnchorFollowsTheTypeOffset) {
    // The rectangle does not start at zero, so an anchor that forgot to subtract the origin would
    // fail: x is (300 - 100) / 400 = 0.5.
    const engine::Rect capture(100, 200, 400, 300);
    const Vec2 centre(300, 350);
    struct Case {
        int type;
        float scale;
        float y;
    };
    // Type 2 appears at two scales to show that the offset grows with the layer: -15 gives 135 /
    // 300 = 0.45, and at scale 2 the offset -30 gives 120 / 300 = 0.4. Type 3 has no offset, so
    // its anchor is the plain centre, 150 / 300.
    const Case cases[] = {
        {1, 1, (350 + 50 - 200) / 300.0f}, {2, 1, (350 - 15 - 200) / 300.0f},
        {2, 2, (350 - 30 - 200) / 300.0f}, {3, 1, 0.5f},
        {4, 1, (350 + 30 - 200) / 300.0f}, {5, 1, (350 + 50 - 200) / 300.0f},
    };
    for (const Case& c : cases) {
        Vec2 anchor = P008::captureAnchor(capture, centre, c.type, c.scale);
        EXPECT_FLOAT_EQ(anchor.x, 0.5f) << "type " << c.type;
        EXPECT_FLOAT_EQ(anchor.y, c.y) << "type " << c.type << " scale " << c.scale;
    }
    EXPECT_EQ(P008::captureAnchor(engine::Rect(0, 0, 0, 0), centre, 1, 1), Vec2(0.5f, 0.5f))
        << "an empty capture does not divide by zero";
}

TEST(MaskRules, TypeFiveRemapsItsPenPatterns) {
    // The mapping is not one to one: "001" and "006" both show "006". It therefore cannot be
    // turned round to find the pattern from the picture.
    const std::pair<const char*, const char*> typeFive[] = {
        {"001", "006"}, {"002", "007"}, {"003", "001"}, {"004", "008"}, {"005", "002"}, {"006", "006"},
    };
    for (const auto& [pattern, shown] : typeFive) {
        EXPECT_EQ(P008::penPattern(5, pattern), shown) << pattern;
        EXPECT_EQ(P008::penPattern(2, pattern), pattern) << "other types keep " << pattern;
    }
}

TEST(MaskRules, StickerAnchorsFromTheTable) {
    // "001" stands for a sticker with the plain centre anchor, (0.5, 0.5); the others have their
    // own. The comparison is exact, so a changed value in the table has to be changed here too.
    const std::pair<const char*, Vec2> anchors[] = {
        {"003", {0.37f, 0.37f}}, {"004", {0.51f, 0.92f}}, {"005", {0.56f, 0.15f}},
        {"007", {0.6f, 0.11f}},  {"010", {0.31f, 0.57f}}, {"001", {0.5f, 0.5f}},
    };
    for (const auto& [name, anchor] : anchors)
        EXPECT_EQ(P008::stickerAnchor(name), anchor) << name;
}

}  // namespace
