// The mystery house's set-up, start and the shopkeeper's voice.
#include "scenes/contest/p012_mystery_house/p012.h"

#include "engine/actions/actions.h"
#include "engine/base/ref.h"
#include "engine/base/state_reset.h"
#include "engine/scene/color_layer.h"
#include "game/m_public_ui.h"
#include "shell/common.h"
#include "shell/p_loader.h"
#include "shell/qv_modal_dialog.h"
#include "shell/qv_popup_menu.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/layout/zx_layer_json_preload.h"

// Static, so the entries outlast a single visit to the house; resetState is what empties them.
std::map<std::string, MPositionType> P012::s_positions;

namespace {

PLoader g_p012Loader(GameNumberMysteryHouse, P012::createSceneNode, P012::asyncLoadSceneResource);

// The comma expression registers the reset while statics are initialised and then yields true; the
// constant exists only to make that call happen.
const bool kResetRegistered = (engine::addStateReset("P012", [] { P012::resetState(); }), true);

}  // namespace

P012::~P012() = default;

void P012::resetState() {
    s_positions.clear();
}

engine::Node* P012::createSceneNode(void* data) {
    auto* scene = new P012();
    scene->setSceneData(data);
    return engine::createInitialised(scene, [](P012* made) { return made->init(); });
}

void P012::asyncLoadSceneResource() {
    ZXLayerJsonPreload::getInstance()->asyncPreload(kLayout, nullptr, nullptr);
}

// A failing base init ends the set-up here, before the layout is loaded. initEvents follows
// initSceneJson so that the layout's nodes exist by then.
bool P012::init() {
    if (!PBase::init()) return false;
    initSceneJson(kLayout);
    initEvents();
    return true;
}

void P012::startGame() {
    PBase::startGame();
    startGame2();
}

// Can be called again: the running voice loop is stopped by its tag first, so loops do not pile up
// and speak over each other.
void P012::startGame2() {
    // The shopkeeper speaks at once and then every ten seconds while the scene runs.
    stopActionByTag(kVoiceActionTag);
    // Played outside the loop because the sequence below begins with its delay; without this call
    // the first words would come only after ten seconds.
    Common::sound.play("P012:npc");
    engine::Action* voice = engine::RepeatForever::create(
        engine::Sequence::create(engine::DelayTime::create(kVoiceInterval),
                                 engine::CallFunc::create([] { Common::sound.play("P012:npc"); })));
    // The tag is what lets the next call find this loop and stop it.
    voice->setTag(kVoiceActionTag);
    runAction(voice);
}
