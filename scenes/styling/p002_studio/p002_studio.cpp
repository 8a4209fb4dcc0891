// Registration, the scene's hooks and leaving by the map.
#include "scenes/styling/p002_studio/p002_studio.h"

#include "engine/base/ref.h"
#include "engine/base/state_reset.h"
#include "engine/scene/color_layer.h"
#include "game/m_public_ui.h"
#include "game/m_utils.h"
#include "shell/p_loader.h"
#include "shell/qv_popup_menu.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/layout/zx_layer_json_preload.h"
#include "toolkit/nodes/zx_layer.h"

int P002::s_posterIndex = 0;

namespace {
PLoader g_p002Loader(GameNumberStudio, P002::createSceneNode, P002::asyncLoadSceneResource);
const bool kResetRegistered = (engine::addStateReset("P002", [] { P002::resetState(); }), true);
}  // namespace

engine::Node* P002::createSceneNode(void* parameter) {
    auto* scene = new P002();
    // Kept before init, as the base expects of every scene; the studio reads nothing from it.
    scene->setSceneData(parameter);
    return engine::createInitialised(scene, [](P002* made) { return made->init(); });
}

void P002::asyncLoadSceneResource() {
    ZXLayerJsonPreload::getInstance()->asyncPreload(kLayout, nullptr, nullptr);
}

bool P002::init() {
    if (!PBase::init()) return false;
    _previewPaused = false;
    _partnerNumber = -1;
    _photoHidden.clear();
    initSceneJson(kLayout);
    if (!getSceneJson()) return false;
    initButtons();
    initModel();
    initCamera();
    return true;
}

void P002::startGame() {
    PBase::startGame();
    if (MPublicUI* bar = getPublicUI()) bar->setVisible(false);
    if (_buttonLayer) _buttonLayer->setVisible(false);
    if (_modelLayout) _modelLayout->setVisible(false);
    showStory(kStoryLayout, {kStoryEntry});
}

void P002::startGame2() {
    if (MPublicUI* bar = getPublicUI()) bar->setVisible(true);
    if (_buttonLayer) _buttonLayer->setVisible(true);
    if (_modelLayout) _modelLayout->setVisible(true);
}

void P002::doMapEvent() {
    // A poster still waiting is written before the map can show the old files.
    savePoster();
    MUtils::s_isNewPoster = _newPoster;
    PBase::doMapEvent();
}

void P002::onExit() {
    savePoster();
    PBase::onExit();
}
