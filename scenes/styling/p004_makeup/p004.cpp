// The makeup scene's set-up, start, reset, photo and leaving.
#include "scenes/styling/p004_makeup/p004.h"

#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/base/ref.h"
#include "engine/base/state_reset.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/color_layer.h"
#include "engine/scene/director.h"
#include "game/m_drawing.h"
#include "game/m_public_ui.h"
#include "game/m_utils.h"
#include "shell/common.h"
#include "shell/p_loader.h"
#include "shell/qv_popup_menu.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/layout/zx_layer_json_preload.h"
#include "toolkit/nodes/zx_scroll_layer.h"
#include "toolkit/nodes/zx_sprite.h"

// Builds the scene from its JSON layout and carries it from first showing to leaving. init loads
// the layout before initMenu, which looks up its nodes there and parks the menu below its saved
// position; startGame2 then slides it up. Nodes are found by name or held in weak references and
// tested for null, so a missing one skips its step. Choices of skin, eyes and hair live in the
// shared ModelInfo, and the captured face goes to MUtils, so both outlast the scene.
bool P004::s_isFirstRun = true;

namespace {

PLoader g_p004Loader(GameNumberMakeup, P004::createSceneNode, P004::asyncLoadSceneResource);

// The comma expression runs addStateReset for its effect during static initialisation; the
// constant only gives the call a place to stand.
const bool kResetRegistered = (engine::addStateReset("P004", [] { P004::resetState(); }), true);

}  // namespace

P004::~P004() = default;

void P004::resetState() {
    s_isFirstRun = true;
}

engine::Node* P004::createSceneNode(void* data) {
    // The scene data is stored before the lambda that calls init is handed over, so init can
    // already read it.
    auto* scene = new P004();
    scene->setSceneData(data);
    return engine::createInitialised(scene, [](P004* made) { return made->init(); });
}

void P004::asyncLoadSceneResource() {
    ZXLayerJsonPreload::getInstance()->asyncPreload(kLayout, nullptr, nullptr);
}

bool P004::init() {
    if (!PBase::init()) return false;
    _thumbIndex = -1;
    _toolInHand = false;
    // Has to come before initMenu: without a layout that method returns early and the menu
    // references stay empty.
    initSceneJson(kLayout);
    initMenu();
    initFace();
    startRefreshLock();
    return true;
}

void P004::initPublicUI() {
    PBase::initPublicUI();
    MPublicUI* bar = getPublicUI();
    if (!bar) return;
    bar->setGameUI(getGameNumber());
    // Stays hidden until onPageChange reaches page index 8, which shows button 507 again.
    bar->setButtonVisible(507, false);
    bar->setButtonVisible(509, false);
    bar->setStarVisible(true);
    bar->setGiftVisible(true);
}

void P004::startGame() {
    PBase::startGame();
    startGame2();
}

void P004::startGame2() {
    if (MPublicUI* bar = getPublicUI()) bar->setVisible(true);
    ZXLayer* menu = _menuLayer.get();
    ZXScrollLayer* pages = _pageScroll.get();
    if (menu && pages) {
        Common::sound.play("Common:menu");
        // Input is off while the menu slides; the callback at the end of each sequence below turns
        // it back on.
        menu->setEnabled(false, true);
        if (s_isFirstRun) {
            s_isFirstRun = false;
            // Placed, not paged: the last page is only on show here, it is not reached.
            pages->setPosition(pages->getLastPagePosition());
            // Waits out the menu's 0.3 s slide, so the run back to page 0 begins when the menu is
            // in place.
            pages->runAction(engine::Sequence::create(
                engine::DelayTime::create(0.3f), engine::CallFunc::create([pages] { pages->showPage(0); })));
            // On the first run input returns after 0.3 + 1.0 = 1.3 s, which leaves the pages a
            // second to travel back; later runs wait for the slide alone.
            menu->runAction(engine::Sequence::create(engine::MoveTo::create(0.3f, menu->getSavedPosition()),
                                                     engine::DelayTime::create(1.0f),
                                                     engine::CallFunc::create([this, menu] {
                                                         menu->setEnabled(true, true);
                                                         _toolArray.playTipsAni(0);
                                                     })));
        } else {
            menu->runAction(engine::Sequence::create(engine::MoveTo::create(0.3f, menu->getSavedPosition()),
                                                     engine::CallFunc::create([this, menu] {
                                                         menu->setEnabled(true, true);
                                                         _toolArray.playTipsAni(0);
                                                     })));
        }
    }
    Common::sound.play("P004:makeup_tip");
}

void P004::resetGame() {
    ModelInfo& look = MUtils::getModelInfo();
    look.hair.clear();
    if (engine::Node* node = girlSprite("modelHair")) node->setVisible(true);
    if (engine::Node* node = girlSprite("hair")) node->setVisible(false);
    look.eyes.clear();
    if (engine::Node* node = girlSprite("eye")) node->setVisible(true);
    if (engine::Node* node = girlSprite("eye_01")) node->setVisible(false);
    look.skin = "001";
    // The empty eyes argument makes setSkin show the skin's own eye picture and hide the chosen
    // one.
    setSkin("001", "");
    if (ZXLayer* menu = _menuLayer.get()) {
        // A slide still running from startGame2 would go on moving the menu after the restore.
        // Stopping it also drops the callback that enables the menu, so that is done here.
        menu->stopAllActions();
        menu->restoreSavedPosition();
        menu->setEnabled(true, true);
    }
    if (ZXScrollLayer* pages = _pageScroll.get()) {
        // Drops a delayed page run from startGame2 before page 0 is shown.
        pages->stopAllActions();
        pages->showPage(0);
    }
    hideThumbMenu();
    stopPasteBlink();
    // Clears the drawings but keeps the canvases in the map. The entries are used unchecked, so
    // the map must hold no null.
    for (auto& entry : _canvases)
        entry.second->reset();
}

void P004::doFinishEvent() {
    PBase::doFinishEvent();
    MUtils::s_lastGetLevelEx = 10;
}

void P004::onSnapshotBefore() {
    PBase::onSnapshotBefore();
    if (ZXLayer* menu = _menuLayer.get()) menu->setVisible(false);
    if (ZXLayer* thumbs = _thumbLayer.get()) {
        // The list and the paste picture may already be hidden, so their state is kept for
        // onSnapshotAfter; the menu is simply shown again there.
        _thumbVisible = thumbs->isVisible();
        thumbs->setVisible(false);
    }
    if (engine::Node* paste = girlSprite("paste")) {
        _pasteVisible = paste->isVisible();
        paste->setVisible(false);
    }
}

void P004::onSnapshotAfter() {
    PBase::onSnapshotAfter();
    if (ZXLayer* menu = _menuLayer.get()) menu->setVisible(true);
    if (ZXLayer* thumbs = _thumbLayer.get()) thumbs->setVisible(_thumbVisible);
    if (engine::Node* paste = girlSprite("paste")) paste->setVisible(_pasteVisible);
}

// The painted face goes into the shared makeup texture without the hair and the base
// picture, so that the other scenes can lay it over their own head.
void P004::onExitTransitionDidStart() {
    PBase::onExitTransitionDidStart();
    // The director drops its texture cache first when it shuts down.
    if (engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache())
        cache->removeUnusedTextures();
    engine::Node* girl = getGirlLayout();
    engine::Node* model = girlSprite("model");
    engine::Node* face = girlSprite("face");
    engine::Node* modelHair = girlSprite("modelHair");
    engine::Node* hair = girlSprite("hair");
    // Tested before any visibility changes, so this early return leaves the face as it was and
    // keeps the earlier makeup texture.
    if (!girl || !model || !face || !modelHair || !hair) {
        engine::log(engine::LogPriority::Debug, "ZXUtils", "%s: %s", "P004 leaving",
                    "the face layout is incomplete, no makeup texture");
        return;
    }
    // Which of the two hair nodes shows depends on whether a style was chosen, so both states are
    // kept and put back after the capture.
    _modelHairVisible = modelHair->isVisible();
    _hairVisible = hair->isVisible();
    model->setVisible(false);
    modelHair->setVisible(false);
    hair->setVisible(false);
    // The face picture is shown for the capture alone, standing in for the hidden model, and is
    // hidden again right after.
    face->setVisible(true);
    // Must run between the hiding above and the restoring below. The area spans x 150 to 607.5 and
    // y 651 to 1253.5.
    engine::Texture2D* texture = ZXUtils::captureScreen(
        girl, engine::Rect(kCaptureX, kCaptureY, kCaptureWidth, kCaptureHeight), false);
    // A failed capture leaves the previous makeup texture in use.
    if (texture) MUtils::setMakeupTexture(texture);
    face->setVisible(false);
    modelHair->setVisible(_modelHairVisible);
    hair->setVisible(_hairVisible);
    model->setVisible(true);
}

// Uses find, not operator[], so asking for an unknown key gives null and adds no empty entry. The
// map keeps ownership of the result.
MDrawing* P004::getCanvas(const std::string& key) const {
    auto found = _canvases.find(key);
    return found == _canvases.end() ? nullptr : found->second.get();
}

engine::Node* P004::getGirlLayout() const {
    ZXLayerJson* layout = getSceneJson();
    return layout ? layout->getSubLayerJson("girl") : nullptr;
}

engine::Node* P004::girlSprite(const std::string& name) const {
    // A null layout and one of another type both come out of the cast as null, so one test covers
    // both.
    auto* girl = dynamic_cast<ZXLayerJson*>(getGirlLayout());
    return girl ? girl->getSubNode(name) : nullptr;
}

engine::Node* P004::getPage(int index) const {
    ZXLayerJson* layout = getSceneJson();
    // Page indexes count from 0 and node names from 1: index 0 looks up number 1.
    return layout ? layout->getSubNode(ZXUtils::stringAddInt("page", index + 1, 2)) : nullptr;
}

namespace {
// Searches depth first and never tests the start node itself. With duplicate names, a match deep
// under an earlier child wins over a later direct child.
engine::Node* findByName(engine::Node* node, const std::string& name) {
    for (engine::Node* child : node->getChildren()) {
        if (child->getName() == name) return child;
        if (engine::Node* found = findByName(child, name)) return found;
    }
    return nullptr;
}
}  // namespace

ZXSprite* P004::getPageSprite(engine::Node* page, const std::string& name) const {
    return page ? dynamic_cast<ZXSprite*>(findByName(page, name)) : nullptr;
}

void P004::stopPasteBlink() {
    if (engine::Node* paste = girlSprite("paste")) {
        paste->stopActionByTag(kBlinkActionTag);
        // Stopping the blink alone would leave the picture frozen at whatever opacity it had
        // reached.
        paste->setVisible(false);
    }
}
