// The welcome scene's set-up and its entering and leaving.
#include "scenes/contest/p001_welcome/p001_welcome.h"

#include "engine/base/ref.h"
#include "engine/base/state_reset.h"
// The scene base's members need their complete types where a scene is constructed.
#include "engine/scene/color_layer.h"
#include "engine/scene/director.h"
#include "game/m_public_ui.h"
#include "game/m_utils.h"
#include "shell/common.h"
#include "shell/config/common_template.h"
#include "shell/p_loader.h"
#include "shell/qv_popup_menu.h"
#include "shell/qv_toolbar.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/layout/zx_layer_json_preload.h"
#include "toolkit/nodes/zx_button.h"

namespace {

const bool kResetRegistered = (engine::addStateReset("P001", [] { P001::resetState(); }), true);

// The host's more-games button: its own placement codes and size, the top-left alignment
// and position code '1'.
constexpr float kMoreGameCode = -1;
constexpr float kMoreGameSize = 74;
constexpr int kMoreGameAlignment = 0;
constexpr char kMoreGamePosition = '1';

PLoader g_p001Loader(GameNumberWelcome, P001::createSceneNode, P001::asyncLoadSceneResource);

}  // namespace

bool P001::s_launchEventPending = true;

engine::Node* P001::createSceneNode(void* parameter) {
    return create(parameter);
}

void P001::asyncLoadSceneResource() {
    ZXLayerJsonPreload::getInstance()->asyncPreload(kLayoutFile, nullptr, nullptr);
}

P001* P001::create(void* parameter) {
    auto* scene = new P001();
    scene->setSceneData(parameter);
    return engine::createInitialised(scene, [](P001* made) { return made->init(); });
}

P001::~P001() = default;

engine::Rect P001::visibleRect() {
    engine::Director* director = engine::Director::getInstance();
    return engine::Rect(director->getVisibleOrigin(), director->getVisibleSize());
}

bool P001::init() {
    (void)kResetRegistered;
    if (!PBase::init()) return false;
    // The one load of the saved game state for the run; later scenes read it from memory.
    MUtils::initAllData();
    initSceneJson(kLayoutFile);
    initToolbar();
    return true;
}

void P001::initSceneJson(const std::string& path) {
    if (getSceneJson()) return;
    PBase::initSceneJson(path);
    ZXLayerJson* layout = getSceneJson();
    if (!layout) return;
    const engine::Rect visible = visibleRect();

    _playButton = MUtils::getButtonFromJson(layout, "play");
    if (ZXButton* play = _playButton.get()) {
        play->setVisible(false);
        play->setEnabled(false, true);
        play->setClickAniType(1);
        // A tap anywhere on the screen presses play, once it is enabled.
        play->setCustomizeTouchRect(visible, false);
        engine::WeakRef<P001> self(this);
        play->setOnClick([self](engine::Node*, ZXTouchEvent*) {
            if (P001* scene = self.get()) scene->onPlayClick();
        });
    }
    if (engine::Node* title = layout->getSubNode("title")) title->setVisible(false);
    // The frame sits on the bottom edge of what the screen shows, however tall it is.
    if (engine::Node* frame = layout->getSubSprite("frame"))
        frame->setPositionY(frame->getPositionY() + visible.getMinY());
}

void P001::onEnter() {
    PBase::onEnter();
}

void P001::onEnterTransitionDidFinish() {
    PBase::onEnterTransitionDidFinish();
    const CommonTemplate* appId = ConfigDataTemplate<CommonTemplate>::Tem("Google:THIS_APP_ID");
    ZXUtils::showMoreGameButton(kMoreGameCode, kMoreGameCode, kMoreGameSize, kMoreGameSize,
                                appId ? appId->Value : "", kMoreGamesLink, kMoreGameAlignment,
                                kMoreGamePosition);
    Common::showHuaweiSignInButton();
    if (s_launchEventPending) {
        ZXUtils::umengEvent0(kLaunchEvent);
        s_launchEventPending = false;
    }
    // No switch overlay brought this scene in to raise the flag: the game starts next frame.
    MUtils::s_isLoaingReallyFinish = true;
}

void P001::onExit() {
    PBase::onExit();
    ZXUtils::hideMoreGameButton();
}
