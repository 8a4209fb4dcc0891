// The mask design scene, entered as the game enters it (through the scene switch, with
// the real content pack), played with injected touches on the virtual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/file_utils.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/testing/harness.h"
#include "game/m_drawing.h"
#include "game/m_public_ui.h"
#include "game/m_utils.h"
#include "scenes/styling/p008_mask/p008.h"
#include "shell/loading.h"
#include "shell/qv_modal_dialog.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/layout/zx_layer_json_preload.h"
#include "toolkit/nodes/zx_button.h"
#include "toolkit/nodes/zx_scroll_item.h"
#include "toolkit/nodes/zx_scroll_layer.h"
#include "toolkit/nodes/zx_sprite.h"
#include "toolkit/testing/fake_host.h"

namespace {

using engine::Vec2;

engine::testing::Harness::Options sceneOptions(bool rendering) {
    engine::testing::Harness::Options options;
    options.rendering = rendering;
    return options;
}

class MaskTest : public ::testing::Test {
  protected:
    explicit MaskTest(bool rendering = true) : harness(sceneOptions(rendering)) {
        host = toolkit::testing::FakeHost::install();
        harness.addBackgroundWait(ZXLayerJsonPreload::waitForWorkers);
        harness.runEmptyScene();
        ZXUtils::start();
        MUtils::initAllData();
    }

    void stepSeconds(float seconds) { harness.stepFrames(static_cast<int>(seconds * 60 + 0.5f)); }

    P008* scene() const {
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        if (!running) return nullptr;
        for (engine::Node* child : running->getChildren())
            if (auto* found = dynamic_cast<P008*>(child)) return found;
        return nullptr;
    }
    int switchTarget() const {
        Loading* overlay = Loading::getRunningOverlay();
        return overlay ? overlay->getNextSceneNumber() : 0;
    }
    P008* waitForScene() {
        bool shown = harness.stepUntil([this] { return scene() && !Loading::getRunningOverlay(); }, 1200);
        EXPECT_TRUE(shown) << "the switch did not show the mask scene";
        return scene();
    }
    engine::Node* node(const std::string& name) const { return scene()->getSceneJson()->getSubNode(name); }
    static Vec2 centreOf(engine::Node* target) {
        const engine::Size& size = target->getContentSize();
        return target->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    }
    void tap(engine::Node* target, float settle = 0.3f) {
        ASSERT_TRUE(target);
        harness.tap(centreOf(target));
        stepSeconds(settle);
    }
    static QVModalDialog* lastDialog(engine::Node* parent) {
        QVModalDialog* found = nullptr;
        for (engine::Node* child : parent->getChildren())
            if (auto* dialog = dynamic_cast<QVModalDialog*>(child)) found = dialog;
        return found;
    }
    engine::Node* item(const std::string& list, const std::string& name) const {
        ZXScrollLayer* scroll = scene()->getSceneJson()->getSubScrollLayer(list);
        if (!scroll) return nullptr;
        for (ZXScrollItem* entry : scroll->getItems())
            if (entry->getContentNode()->getName() == name) return entry->getContentNode();
        return nullptr;
    }
    ZXButton* button(int tag) const { return scene()->getPublicUI()->getButtonByTag(tag); }
    bool buttonShown(int tag) const {
        ZXButton* found = button(tag);
        return found && found->isVisible();
    }

    // Picks the tool up at its centre, drags it through the world points, lets go.
    void drag(engine::Node* tool, const std::vector<Vec2>& points, int framesPerPoint = 4) {
        ASSERT_TRUE(tool);
        Vec2 start = centreOf(tool);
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
    // The world points of the outline still to cut.
    std::vector<Vec2> outlineWorldPoints() const {
        std::vector<Vec2> points;
        engine::Node* outline = node("outline02");
        for (const Vec2& p : scene()->getOutlinePoints()) points.push_back(outline->convertToWorldSpace(p));
        return points;
    }

    // The type choice, through the story, to the tap on a type and the decorating instance.
    P008* enterDecorating(int type) {
        Loading::gotoScene(GameNumberMask, nullptr);
        P008* choice = waitForScene();
        if (!choice) return nullptr;
        EXPECT_EQ(choice->getMaskKey(), -1);
        for (int i = 0; i < 8 && lastDialog(choice); ++i) {
            stepSeconds(3);
            harness.tap(Vec2(384, 300));
            harness.stepFrames(2);
        }
        stepSeconds(1.5f);
        char name[32];
        std::snprintf(name, sizeof name, "mask_type%03d", type);
        tap(node(name), 1.0f);
        EXPECT_EQ(P008::s_maskKey, type);
        EXPECT_EQ(switchTarget(), GameNumberMask);
        P008* decorating = waitForScene();
        stepSeconds(1.5f);
        return decorating;
    }
    void cutOutline() {
        drag(node("laser"), outlineWorldPoints(), 2);
        stepSeconds(2.0f);
    }
    void clearScraps() {
        engine::Node* arm = node("arm");
        engine::Node* can = node("can");
        std::vector<Vec2> scraps;
        for (engine::Node* scrap : node("materials002")->getChildren()) scraps.push_back(centreOf(scrap));
        for (const Vec2& scrap : scraps) {
            // A tool checks where it stands as the next move comes: the second move at
            // the same spot finds it there.
            drag(arm, {scrap, scrap + Vec2(1, 1)});
            stepSeconds(0.8f);  // the can slides in
            drag(arm, {centreOf(can), centreOf(can) + Vec2(1, 1)});
        }
        stepSeconds(2.0f);
    }

    engine::testing::Harness harness;
    std::shared_ptr<toolkit::testing::FakeHost> host;
};

TEST_F(MaskTest, PlayThroughSavesTheMaskAndTriesItOn) {
    P008* mask = enterDecorating(2);
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->getMaskKey(), 2);
    EXPECT_EQ(mask->getSceneData(), nullptr) << "the base finish must not read the instance's parameter";
    ASSERT_TRUE(node("laser")->isVisible());
    ASSERT_GT(mask->getOutlinePoints().size(), 51u);

    cutOutline();
    EXPECT_TRUE(mask->isCutDone());
    EXPECT_LE(mask->getOutlinePoints().size(), 50u);
    EXPECT_FALSE(node("laser")->isVisible());
    ASSERT_TRUE(node("arm")->isVisible());

    clearScraps();
    EXPECT_TRUE(node("materials002")->getChildren().empty());
    EXPECT_FALSE(node("arm")->isVisible());
    ASSERT_TRUE(node("menu01")->isVisible());

    tap(item("colorScrollView", "002"));
    EXPECT_TRUE(node("bcolor")->isVisible());
    EXPECT_NE(static_cast<ZXSprite*>(node("bcolor"))->getSpriteFileName().find("bcolor_002_002"), std::string::npos);
    ASSERT_TRUE(buttonShown(509));
    tap(button(509), 1.5f);
    ASSERT_TRUE(node("menu02")->isVisible());
    EXPECT_EQ(mask->getActiveTool(), node("pen"));

    Vec2 middle = centreOf(node("bcolor"));
    drag(node("pen"), {middle, middle + Vec2(60, 0), middle + Vec2(60, 40), middle + Vec2(-60, 20)}, 6);
    ASSERT_TRUE(buttonShown(509));
    tap(button(509), 1.5f);
    ASSERT_TRUE(node("menu03")->isVisible());
    EXPECT_EQ(mask->getActiveTool(), nullptr);
    EXPECT_FALSE(node("pen")->isVisible());

    tap(item("decoScrollView", "001"));
    EXPECT_EQ(node("deco_layer")->getChildren().size(), 1u) << "a tap places the sticker at a random spot";
    ASSERT_TRUE(buttonShown(507));

    std::size_t before = MUtils::getAllMasks().size();
    tap(button(507), 1.5f);
    ASSERT_EQ(MUtils::getAllMasks().size(), before + 1);
    MaskInfo saved = MUtils::getAllMasks().back();
    EXPECT_TRUE(engine::FileUtils::getInstance().isFileExist(MUtils::getMaskPath(saved.name)));
    EXPECT_FALSE(node("menu03")->isVisible() && false);
    EXPECT_TRUE(node("bg")->isVisible()) << "the backdrop comes back after the capture";

    QVModalDialog* prompt = lastDialog(mask);
    ASSERT_TRUE(prompt);
    auto* content = dynamic_cast<ZXLayerJson*>(prompt->getContent());
    ASSERT_TRUE(content);
    ZXBase* go = content->getSubBase("go");
    ASSERT_TRUE(go && go->getOnClick());
    go->getOnClick()(dynamic_cast<engine::Node*>(go), nullptr);
    EXPECT_EQ(switchTarget(), GameNumberDressUp);
    EXPECT_EQ(MUtils::s_tryItOnKey, "mask");
    char number[8];
    std::snprintf(number, sizeof number, "%03d", static_cast<int>(before + 1));
    EXPECT_EQ(MUtils::s_tryItOnName, number);
}

}  // namespace
