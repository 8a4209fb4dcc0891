// The party's set-up, its start (the hall slides from its last page to its first) and the
// photo, which leaves the talk dialog out.
#include "scenes/contest/p007_party/p007_party.h"

#include "engine/actions/actions.h"
#include "engine/base/ref.h"
#include "engine/base/state_reset.h"
// The scene base's members need their complete types where a scene is constructed.
#include "engine/scene/color_layer.h"
#include "game/m_public_ui.h"
#include "game/m_utils.h"
#include "shell/p_loader.h"
#include "shell/qv_popup_menu.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/layout/zx_layer_json_preload.h"
#include "toolkit/nodes/zx_layer.h"
#include "toolkit/nodes/zx_scroll_layer.h"

namespace {

// Ties the party's game number to its create and preload functions, then sets up and starts the
// scene. init loads the layout before the hall and the dialog, which take their nodes from it.
// startGame then slides the hall in with scrolling disabled, and the two photo hooks work as a
// pair around the dialog's visibility.
PLoader g_p007Loader(GameNumberParty, P007::createSceneNode, P007::asyncLoadSceneResource);

// The comma expression registers the reset during static initialisation and yields true; the
// constant exists only to make that call run.
const bool kResetRegistered = (engine::addStateReset("P007", [] { P007::resetState(); }), true);

}  // namespace

P007::~P007() = default;

engine::Node* P007::createSceneNode(void* parameter) {
    auto* scene = new P007();
    scene->setSceneData(parameter);
    return engine::createInitialised(scene, [](P007* made) { return made->init(); });
}

void P007::asyncLoadSceneResource() {
    ZXLayerJsonPreload::getInstance()->asyncPreload(kLayout, nullptr, nullptr);
}

bool P007::init() {
    (void)kResetRegistered;
    if (!PBase::init()) return false;
    _chosenPartner = 0;
    initSceneJson(kLayout);
    // A missing layout or hall is only logged there, so init goes on to succeed without partners.
    initPartner();
    initDialog();
    return true;
}

void P007::initSceneJson(const std::string& path) {
    PBase::initSceneJson(path);
}

void P007::initPublicUI() {
    PBase::initPublicUI();
}

void P007::startGame() {
    PBase::startGame();
    ZXScrollLayer* scroll = _hallScroll.get();
    if (!scroll) return;
    // Disabled until the slide ends, after 0.5 s of waiting and 1 s of moving. isPartnerTouched
    // reads the same state, so partners cannot be tapped meanwhile.
    scroll->setEnabled(false, true);
    engine::WeakRef<ZXScrollLayer> weak(scroll);
    scroll->runAction(
        engine::Sequence::create(engine::DelayTime::create(kHallSlideDelay),
                                 engine::MoveTo::create(kHallSlideSeconds, scroll->getFirstPagePosition()),
                                 engine::CallFunc::create([weak] {
                                     if (ZXScrollLayer* hall = weak.get()) hall->setEnabled(true, true);
                                 })));
}

void P007::onSnapshotBefore() {
    PBase::onSnapshotBefore();
    if (ZXLayer* dialog = _dialog.get()) {
        // Saved before hiding, so a dialog that was already closed stays closed after the photo.
        dialog->saveCurrentVisible();
        dialog->setVisible(false);
    }
}

void P007::onSnapshotAfter() {
    PBase::onSnapshotAfter();
    if (ZXLayer* dialog = _dialog.get()) dialog->restoreSavedVisible();
}
