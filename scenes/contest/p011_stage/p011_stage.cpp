// The stage design's set-up, the stage drawn from the stored look, the public bar, the
// two ways on to the voting show and the photo hooks.
#include "scenes/contest/p011_stage/p011_stage.h"

#include <cstdio>

#include "engine/base/ref.h"
#include "engine/render/texture2d.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/color_layer.h"
#include "game/m_public_ui.h"
#include "game/m_utils.h"
#include "shell/loading.h"
#include "shell/p_loader.h"
#include "shell/qv_popup_menu.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/layout/zx_layer_json_preload.h"
#include "toolkit/nodes/zx_button.h"
#include "toolkit/nodes/zx_sprite.h"

const char* const P011::kTabs[5] = {"floor", "frame", "wall", "light", "music"};

namespace {

PLoader g_p011Loader(GameNumberStage, P011::createSceneNode, P011::asyncLoadSceneResource);

}  // namespace

P011::~P011() = default;

// The scene data is attached before init runs, so the set-up can already read it.
engine::Node* P011::createSceneNode(void* data) {
    auto* scene = new P011();
    scene->setSceneData(data);
    return engine::createInitialised(scene, [](P011* made) { return made->init(); });
}

void P011::asyncLoadSceneResource() {
    // The same layout path that init opens, so the preload serves that later load.
    ZXLayerJsonPreload::getInstance()->asyncPreload(kLayout, nullptr, nullptr);
}

// The order matters. The layout comes first because the other steps look their nodes up in it;
// initBottomUI wires the selection callbacks that initStage triggers; the preload comes after
// initStage, which gives the manager its stage layout and draws the stored look.
bool P011::init() {
    if (!PBase::init()) return false;
    _currentTab.clear();
    _currentMusicId.clear();
    initSceneJson(kLayout);
    initBottomUI();
    initStage();
    initNPC();
    preloadStageVariants();
    return true;
}

void P011::initSceneJson(const std::string& path) {
    PBase::initSceneJson(path);
}

// Skip is offered until the first pick, when onItemClick swaps it for finish.
void P011::initPublicUI() {
    PBase::initPublicUI();
    MPublicUI* bar = getPublicUI();
    if (!bar) return;
    bar->setButtonVisible(MPublicUI::UITagSkip, true);
    bar->setButtonVisible(MPublicUI::UITagFinish, false);
}

void P011::initStage() {
    ZXLayerJson* layout = getSceneJson();
    _stageManager.setStageJson(layout ? layout->getSubLayerJson("stage") : nullptr);
    const StageInfo& stage = MUtils::getStageInfo();
    // The previous id is empty in these calls because this scene has not drawn any variant yet.
    _stageManager.showFloor(stage.floor, "");
    _stageManager.showWall(stage.wall, "");
    _stageManager.showGate(stage.gate, "");
    _stageManager.showLight(stage.light, "");

    const std::string prefix = kMusicPrefix;
    _currentMusicId = stage.music;
    // StageInfo holds the music with its prefix, the items only the id: "BGM:bgm_show02" becomes
    // "02". A value without the prefix, an empty one included, stays as it is.
    if (_currentMusicId.compare(0, prefix.size(), prefix) == 0) _currentMusicId.erase(0, prefix.size());

    setSelectedEffect("floor", stage.floor, "");
    // The "frame" tab edits the part that StageInfo and the stage layout call "gate".
    setSelectedEffect("frame", stage.gate, "");
    setSelectedEffect("wall", stage.wall, "");
    setSelectedEffect("light", stage.light, "");
    setSelectedEffect("music", _currentMusicId, "");
}

// Requests the pictures 01 to 04 of each of the four parts, leaving out the one a part already
// shows. A part absent from the layout is passed over.
void P011::preloadStageVariants() {
    ZXLayerJson* stage = _stageManager.getStageJson();
    if (!stage) return;
    // The loads finish later, possibly after the scene has gone; the weak reference then turns
    // their callbacks into no-ops.
    engine::WeakRef<P011> self(this);
    for (const char* part : {"floor", "gate", "wall", "light"}) {
        ZXSprite* sprite = stage->getSubSprite(part);
        if (!sprite) continue;
        for (int id = 1; id <= 4; ++id) {
            char digits[8];
            std::snprintf(digits, sizeof digits, "%02d", id);
            std::string path = MUtils::newImageFilePath(sprite->getSpriteFileName(), digits);
            if (path == sprite->getSpriteFileName()) continue;
            engine::TextureCache::getInstance().addImageAsync(path, [self](engine::Texture2D* texture) {
                // A failed load arrives as a null texture and is not stored.
                if (P011* scene = self.get(); scene && texture) scene->_stageVariants.pushBack(texture);
            });
        }
    }
}

void P011::doFinishEvent() {
    leaveWith(MPublicUI::UITagFinish);
}

void P011::doSkipEvent() {
    leaveWith(MPublicUI::UITagSkip);
}

// Shared by finish and skip. A missing bar or button costs only the slide; the voting show opens
// either way.
void P011::leaveWith(int buttonTag) {
    if (MPublicUI* bar = getPublicUI()) {
        if (ZXButton* button = bar->getButtonByTag(buttonTag)) {
            // Disabled before it moves, so the button takes no second tap on its way out.
            button->setEnabled(false, true);
            MUtils::moveOutTool(button, kSlideSeconds, engine::Vec2(kSlideDistance, 0));
        }
    }
    Loading::gotoScene(GameNumberVoting, nullptr);
}

void P011::onSnapshotBefore() {
    PBase::onSnapshotBefore();
    if (ZXSprite* panel = _panel.get()) {
        // The panel may be hidden at this point, for instance while the host still speaks, so its
        // state is remembered and onSnapshotAfter restores that instead of simply showing it.
        _panelVisibleBeforePhoto = panel->isVisible();
        panel->setVisible(false);
    }
}

void P011::onSnapshotAfter() {
    PBase::onSnapshotAfter();
    if (ZXSprite* panel = _panel.get()) panel->setVisible(_panelVisibleBeforePhoto);
}
