// The mask scene's set-up, start and the type choice, with the capture rules by type.
#include "scenes/styling/p008_mask/p008.h"

#include <cstdio>

#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/base/ref.h"
#include "engine/base/state_reset.h"
#include "engine/scene/color_layer.h"
#include "game/m_public_ui.h"
#include "game/m_utils.h"
#include "shell/common.h"
#include "shell/loading.h"
#include "shell/p_loader.h"
#include "shell/qv_popup_menu.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/layout/zx_layer_json_preload.h"
#include "toolkit/nodes/zx_scroll_layer.h"
#include "toolkit/nodes/zx_sprite.h"

// Static because it has to outlive the type choice instance: onTypeClick writes it and the next
// instance reads it in init.
int P008::s_maskKey = -1;

namespace {

// Built during static initialisation, with the scene's number, its factory and its preload
// function.
PLoader g_p008Loader(GameNumberMask, P008::createSceneNode, P008::asyncLoadSceneResource);

// The comma expression runs addStateReset during static initialisation; the `true` merely gives
// the constant a value.
const bool kResetRegistered = (engine::addStateReset("P008", [] { P008::resetState(); }), true);

constexpr int kTypeClickTag = 9100;
constexpr const char* kLogTag = "P008";

}  // namespace

void P008::resetState() {
    s_maskKey = -1;
}

// The scene data has to be set before init runs, because init chooses between the type choice and
// the decorating instance by whether it is null.
engine::Node* P008::createSceneNode(void* data) {
    auto* scene = new P008();
    scene->setSceneData(data);
    return engine::createInitialised(scene, [](P008* made) { return made->init(); });
}

// Both layouts are requested, as this function is not told which of the two instances is about to
// open.
void P008::asyncLoadSceneResource() {
    ZXLayerJsonPreload::getInstance()->asyncPreload(kChoiceLayout, nullptr, nullptr);
    ZXLayerJsonPreload::getInstance()->asyncPreload(kMaskLayout, nullptr, nullptr);
}

float P008::typeOffset(int type) {
    switch (type) {
        case 1:
        case 5:
            return 50;
        case 2:
            return -15;
        case 4:
            return 30;
        default:
            return 0;
    }
}

engine::Vec2 P008::stickerAnchor(const std::string& name) {
    if (name == "003") return {0.37f, 0.37f};
    if (name == "004") return {0.51f, 0.92f};
    if (name == "005") return {0.56f, 0.15f};
    if (name == "007") return {0.6f, 0.11f};
    if (name == "010") return {0.31f, 0.57f};
    return {0.5f, 0.5f};
}

// Each pattern is mapped once, not in a chain: for type 5 "003" becomes "001" and stays so,
// although "001" as input gives "006". Patterns outside the list pass through.
std::string P008::penPattern(int type, const std::string& pattern) {
    if (type != 5) return pattern;
    if (pattern == "001") return "006";
    if (pattern == "002") return "007";
    if (pattern == "003") return "001";
    if (pattern == "004") return "008";
    if (pattern == "005") return "002";
    return pattern;
}

// Expresses the shifted centre as a fraction of the capture rectangle. With origin (100, 50), size
// 400 x 200, centre (300, 150), type 4 and scale 0.5, y becomes 150 + 30 * 0.5 = 165 and the
// anchor (200 / 400, 115 / 200) = (0.5, 0.575). An empty rectangle gives the middle instead of a
// division by zero.
engine::Vec2 P008::captureAnchor(const engine::Rect& capture, const engine::Vec2& centre, int type,
                                 float layerScale) {
    if (capture.size.width <= 0 || capture.size.height <= 0) return {0.5f, 0.5f};
    float y = centre.y + typeOffset(type) * layerScale;
    return {(centre.x - capture.origin.x) / capture.size.width, (y - capture.origin.y) / capture.size.height};
}

bool P008::init() {
    if (!PBase::init()) return false;
    if (!getSceneData()) {
        _key = -1;
        // A fresh entry also drops the type chosen in an earlier round.
        s_maskKey = -1;
    } else {
        // The parameter only picks this instance: the base finish must not read it as
        // the party's.
        setSceneData(nullptr);
        _key = s_maskKey;
        engine::log(engine::LogPriority::Debug, kLogTag, "--> MASK - [%03d]", _key);
    }
    // initSceneJson has to come first in both branches, since the set-up methods find their nodes
    // through getSceneJson. Any other key loads no layout; init still succeeds, and startGame2
    // sends such a key to the welcome scene.
    if (_key == -1) {
        initSceneJson(kChoiceLayout);
        initMaskType();
    } else if (_key >= 1) {
        initSceneJson(kMaskLayout);
        initMask();
        initTools();
    } else {
        engine::log(engine::LogPriority::Debug, kLogTag, "error --> MASK is null");
    }
    return true;
}

void P008::initPublicUI() {
    PBase::initPublicUI();
    MPublicUI* bar = getPublicUI();
    if (!bar) return;
    bar->setGameUI("001");
    bar->setStarVisible(true);
    bar->setGiftVisible(true);
    bar->setButtonVisible(507, false);
    bar->setButtonVisible(509, false);
}

// The type choice opens with the story, while the decorating instance skips it and goes straight
// to startGame2. The bar stays hidden until startGame2 shows it again.
void P008::startGame() {
    PBase::startGame();
    if (MPublicUI* bar = getPublicUI()) bar->setVisible(false);
    if (_key >= 1) {
        startGame2();
        return;
    }
    showStory(kStoryLayout, {"npc02,dialog02,P011:welcome001,P011:mask_talk01",
                             "npc01,dialog01,P011:welcome002,P011:mask_talk02"});
}

void P008::startGame2() {
    PBase::startGame2();
    if (MPublicUI* bar = getPublicUI()) bar->setVisible(true);
    ZXLayerJson* layout = getSceneJson();
    if (_key == -1) {
        if (!layout) return;
        // The types take touches after half a second, and the idle count for the hint starts
        // another half second later.
        layout->runAction(engine::Sequence::create(
            engine::DelayTime::create(0.5f), engine::CallFunc::create([this] {
                if (ZXLayerJson* json = getSceneJson()) json->setEnabled(true, true);
                runAction(engine::Sequence::create(engine::DelayTime::create(0.5f),
                                                   engine::CallFunc::create([this] { updateTips(); })));
            })));
        return;
    }
    if (_key < 1) {
        Loading::gotoScene(GameNumberWelcome, nullptr);
        return;
    }
    // initTools left the laser hidden and disabled. It takes touches once it has slid in, so it
    // cannot be grabbed on the way.
    if (engine::Node* laser = sub("laser")) {
        MUtils::moveInTool(
            laser, 0.3f, engine::Vec2(kSlide, 0),
            [this, laser] {
                if (auto* base = dynamic_cast<ZXBase*>(laser)) base->setEnabled(true, true);
                playIdle(laser);
                updateTips();
            },
            0.5f);
    }
}

void P008::initMaskType() {
    ZXLayerJson* layout = getSceneJson();
    if (!layout) return;
    for (int i = 1; i <= kTypeCount; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "mask_type%03d", i);
        ZXSprite* type = layout->getSubSprite(name);
        if (!type) continue;
        // The tag is the zero-based position and the user tag the type number from 1, which
        // onTypeClick reads back. The saved properties supply the resting scale for the click
        // animation.
        type->setTag(i - 1);
        type->setUserTag(static_cast<float>(i));
        type->saveCurrentProperties();
        type->noClickMoveEffect();
        type->setOnClick([this](engine::Node* node, ZXTouchEvent*) { onTypeClick(node); });
        _types.emplace_back(type);
    }
    // Touches stay off until startGame2 enables the layout.
    layout->setEnabled(false, true);
    for (const char* timeline : {"aniMove01", "aniMove02", "aniMove03"})
        layout->playAnimationFramesOnly(timeline, true, true);
}

void P008::onTypeClick(engine::Node* node) {
    auto* type = dynamic_cast<ZXSprite*>(node);
    ZXLayerJson* layout = getSceneJson();
    if (!type || !layout) return;
    // Disabled at once, so that a second tap cannot start another sequence and scene change.
    layout->setEnabled(false, true);
    // Has to happen before the click sequence starts: hideTipsEffect stops all actions of the
    // hinted type, which may be this one, and that would also cancel the scene change at the
    // sequence's end.
    hideTips();
    Common::sound.play("Common:click");
    const engine::Size& size = type->getContentSize();
    MUtils::runActionParticle(type, "particles/maskchoose.plist",
                              engine::Vec2(size.width / 2, size.height / 2), 0);
    int key = static_cast<int>(type->getUserTag());
    float scale = type->getSavedScale();
    std::vector<engine::FiniteTimeAction*> steps;
    // Three shrinking pulses of 0.6 seconds in total, each ending at the saved scale. A saved
    // scale of 0.8 gives 0.96, 0.8, 0.92, 0.8, 0.88, 0.8.
    for (float factor : {1.2f, 1.0f, 1.15f, 1.0f, 1.1f, 1.0f})
        steps.push_back(engine::ScaleTo::create(0.1f, factor * scale));
    steps.push_back(engine::CallFunc::create([key] {
        // Set before the scene change, because the new instance copies it into _key in init.
        s_maskKey = key;
        // Any non-null parameter selects the decorating instance; the type travels in s_maskKey.
        static char kDecorate[] = "mask";
        Loading::gotoScene(GameNumberMask, kDecorate);
    }));
    auto* click = engine::Sequence::create(steps);
    click->setTag(kTypeClickTag);
    type->runAction(click);
}

// Null without a layout, as in the two lookups below, so callers test the result before using it.
engine::Node* P008::sub(const std::string& name) const {
    ZXLayerJson* layout = getSceneJson();
    return layout ? layout->getSubNode(name) : nullptr;
}

ZXSprite* P008::subSprite(const std::string& name) const {
    ZXLayerJson* layout = getSceneJson();
    return layout ? layout->getSubSprite(name) : nullptr;
}

ZXScrollLayer* P008::list(const std::string&, const std::string& name) const {
    ZXLayerJson* layout = getSceneJson();
    return layout ? layout->getSubScrollLayer(name) : nullptr;
}
