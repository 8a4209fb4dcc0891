// The dress-up scene's set-up, start, reset and finish.
#include "scenes/styling/p006_dressup/p006.h"

#include "engine/actions/actions.h"
#include "engine/base/ref.h"
#include "engine/base/state_reset.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/color_layer.h"
#include "engine/scene/director.h"
#include "game/m_model_manager.h"
#include "game/m_public_ui.h"
#include "game/m_utils.h"
#include "shell/common.h"
#include "shell/p_loader.h"
#include "shell/qv_popup_menu.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/layout/zx_layer_json_preload.h"
#include "toolkit/nodes/zx_scroll_layer.h"
#include "toolkit/nodes/zx_sprite.h"
#include "toolkit/skeleton/zx_skeleton_animation.h"
#include "toolkit/skeleton/zx_skeleton_data_cache.h"

// Creates the dress-up scene and carries it from loading to snapshot and reset. createSceneNode
// stores the creator's parameter, then init loads the layout, fills the folder map, wires the bars
// and lists, and dresses the model. startGame2 later places the bars and selects an item handed
// over through MUtils::s_tryItOnKey and s_tryItOnName. init and startGame2 both read that pair, so
// it must survive until startGame2 clears it. The folder map and its ready flag are static and
// outlive a scene, so resetState clears them together.
std::map<std::string, std::string> P006::s_floderPaths;

namespace {

PLoader g_p006Loader(GameNumberDressUp, P006::createSceneNode, P006::asyncLoadSceneResource);

// Set once s_floderPaths is filled. It must fall back to false whenever the map is cleared, or
// initFolderPath would return early and leave every category without a folder.
bool g_folderPathsReady = false;

// The comma expression registers the reset during static initialisation and then yields true; the
// constant exists only to make that call run.
const bool kResetRegistered = (engine::addStateReset("P006", [] { P006::resetState(); }), true);

}  // namespace

P006::~P006() = default;

void P006::resetState() {
    s_floderPaths.clear();
    g_folderPathsReady = false;
}

engine::Node* P006::createSceneNode(void* data) {
    auto* scene = new P006();
    // The parameter has to be stored before init runs, because initPublicUI and the party-mode
    // flag both read it during init.
    scene->setSceneData(data);
    return engine::createInitialised(scene, [](P006* made) { return made->init(); });
}

void P006::asyncLoadSceneResource() {
    ZXLayerJsonPreload::getInstance()->asyncPreload(kLayout, nullptr, nullptr);
}

void P006::setTryItOn(std::string key, std::string name) {
    MUtils::setTryItOn(key, name);
}

void P006::initFolderPath() {
    if (g_folderPathsReady) return;
    g_folderPathsReady = true;
    s_floderPaths = {
        {"cloak", "game/06_dressUp/10_cloak/"},       {"diy", "game/06_dressUp/12_hairdiy/"},
        {"dress", "game/06_dressUp/04_dress/"},       {"earings", "game/06_dressUp/07_earings/"},
        {"hair", "game/04_makeup/14_hair/04_thumb/"}, {"mask", "game/06_dressUp/09_mask/"},
        {"necklace", "game/06_dressUp/08_necklace/"}, {"pants", "game/06_dressUp/03_pants/"},
        {"prop", "game/06_dressUp/11_special/"},      {"shoe", "game/06_dressUp/05_shoe/"},
        {"tiara", "game/06_dressUp/06_tiara/"},       {"waist", "game/06_dressUp/02_waist/"},
    };
}

std::string P006::getFolderPath(const std::string& key) {
    // find is used instead of operator[], which would insert the unknown key; initMainButton
    // builds one list per row of this map, so a stray row would become a stray category.
    auto found = s_floderPaths.find(key);
    return found == s_floderPaths.end() ? "" : found->second;
}

// The order matters: the layout must exist before initMainButton and initModel look up nodes in
// it, and the folder map must be filled before the lists are built from it. startLockMarks comes
// last, when the thumbnails have already gone through markLockable.
bool P006::init() {
    if (!PBase::init()) return false;
    _closeUp = false;
    _shownKey.clear();
    // Only the presence of a parameter counts; its content is not looked at here.
    _partyMode = getSceneData() != nullptr;
    initSceneJson(kLayout);
    initFolderPath();
    initMainButton();
    initModel();
    startLockMarks();
    return true;
}

void P006::initPublicUI() {
    PBase::initPublicUI();
    MPublicUI* bar = getPublicUI();
    if (!bar) return;
    // PBase::init runs this before the scene's own set-up, so the creator's parameter
    // is read here, not from the party-mode flag.
    if (getSceneData()) {
        bar->setGameUI("007");
        bar->setButtonVisible(505, false);
        bar->setButtonVisible(508, false);
    } else {
        bar->setGameUI(getGameNumber());
        bar->setStarVisible(true);
        bar->setGiftVisible(true);
    }
    // The finish button starts hidden in both modes; onItemClik shows it after the first tap on a
    // thumbnail.
    bar->setButtonVisible(507, false);
}

// Writes a handed-over item into the player's look before the skeleton is dressed from that look,
// so the model already wears it when the scene opens. The handed-over key and name are left in
// place for startGame2.
void P006::initModel() {
    ModelInfo& look = MUtils::getModelInfo();
    if (MUtils::s_tryItOnKey == "mask") {
        look.mask = MUtils::s_tryItOnName;
    } else if (MUtils::s_tryItOnKey == "prop") {
        // A prop goes into one of three slots according to its position type, looked up as "prop:"
        // plus its id. With any other type the look stays as it was.
        switch (MUtils::getPositionTypeByKey("prop:" + MUtils::s_tryItOnName)) {
            case MPositionTypeHand:
                look.prop1 = MUtils::s_tryItOnName;
                break;
            case MPositionTypeGround:
                look.prop2 = MUtils::s_tryItOnName;
                break;
            case MPositionTypeSpecial:
                look.prop3 = MUtils::s_tryItOnName;
                break;
            default:
                break;
        }
    }
    ZXLayerJson* layout = getSceneJson();
    ZXLayerJson* modelLayout = layout ? layout->getSubLayerJson("model") : nullptr;
    if (modelLayout) {
        _model = modelLayout->getSubSkeleton("model");
        if (ZXSkeletonAnimation* model = _model.get()) {
            MUtils::setDressInfo(model);
            model->playAnimation("aniIdle", true, 0);
        }
        if (ZXLayer* rect = modelLayout->getSubLayer("modelRect"))
            rect->getProtectedNode()->removeAllChildren();
    }
    _particleLayer = layout ? layout->getSubLayer("particle_layer") : nullptr;
    if (engine::Node* particles = _particleLayer.get()) {
        // The category effects are stopped but kept in the layer, because resetParticles finds
        // them by name and restarts them on a put-on. With auto-remove left on, a finished system
        // would be gone by the next tap.
        for (engine::Node* child : particles->getChildren()) {
            if (auto* system = dynamic_cast<engine::ParticleSystem*>(child)) {
                system->setAutoRemoveOnFinish(false);
                system->stopSystem();
            }
        }
    }
}

void P006::startGame() {
    PBase::startGame();
    startGame2();
}

void P006::startGame2() {
    if (MPublicUI* bar = getPublicUI()) bar->setVisible(true);
    ZXLayerJson* layout = getSceneJson();
    ZXLayer* bar01 = layout ? layout->getSubLayer("bar01") : nullptr;
    ZXLayer* bar02 = layout ? layout->getSubLayer("bar02") : nullptr;
    // With an item to try on, the bars are put straight into each other's places, so the scene
    // opens on the second level without a slide. Otherwise bar01, parked at bar02's place by
    // initMainButton, slides home in 0.2 seconds.
    if (!MUtils::s_tryItOnKey.empty()) {
        if (bar01 && bar02) {
            bar01->setPosition(bar02->getSavedPosition());
            bar02->setPosition(bar01->getSavedPosition());
        }
        if (MUtils::s_tryItOnKey == "mask" || MUtils::s_tryItOnKey == "prop") {
            if (engine::Node* page = layout ? layout->getSubNode("page01") : nullptr) page->setVisible(false);
            if (engine::Node* page = layout ? layout->getSubNode("page02") : nullptr) page->setVisible(true);
            showScroll(MUtils::s_tryItOnKey, 0);
            if (ZXScrollLayer* list = getScroll(MUtils::s_tryItOnKey)) {
                // Thumbnails carry the item's name and their list index as tag, so the handed-over
                // name is matched first and the tag then selects the item. If no name matches, the
                // selection is left alone.
                for (ZXScrollItem* item : list->getItems()) {
                    if (item->getContentNode()->getName() == MUtils::s_tryItOnName) {
                        list->setSelectedItem(item->getContentNode()->getTag());
                        break;
                    }
                }
            }
        }
        // The key is copied because the static is emptied before setNewSprite needs it. Clearing
        // the pair makes the next start of the scene an ordinary one.
        std::string key = MUtils::s_tryItOnKey;
        MUtils::s_tryItOnKey.clear();
        MUtils::s_tryItOnName.clear();
        MUtils::setNewSprite(key, false);
    } else if (bar01) {
        bar01->restoreSavedPosition(0.2f);
    }
    Common::sound.play("P006:dress_tip");
}

void P006::resetGame() {
    ModelInfo& look = MUtils::getModelInfo();
    // The skin is held by value, since look refers to the shared record and initModelInfos resets
    // the looks. Clothes and accessories go back to their defaults while the chosen skin is kept.
    std::string skin = look.skin;
    MUtils::initModelInfos();
    look.skin = skin;
    if (ZXSkeletonAnimation* model = _model.get()) MUtils::setDressInfo(model);
}

void P006::doFinishEvent() {
    PBase::doFinishEvent();
    MUtils::s_lastGetLevelEx = 10;
}

// Hides the top layer and both bars for the picture. onSnapshotAfter shows the same three nodes,
// so a node added to one method must be added to the other.
void P006::onSnapshotBefore() {
    PBase::onSnapshotBefore();
    ZXLayerJson* layout = getSceneJson();
    if (engine::Node* top = getTopLayer()) top->setVisible(false);
    if (engine::Node* bar = layout ? layout->getSubNode("bar01") : nullptr) bar->setVisible(false);
    if (engine::Node* bar = layout ? layout->getSubNode("bar02") : nullptr) bar->setVisible(false);
}

void P006::onSnapshotAfter() {
    PBase::onSnapshotAfter();
    ZXLayerJson* layout = getSceneJson();
    if (engine::Node* top = getTopLayer()) top->setVisible(true);
    if (engine::Node* bar = layout ? layout->getSubNode("bar01") : nullptr) bar->setVisible(true);
    if (engine::Node* bar = layout ? layout->getSubNode("bar02") : nullptr) bar->setVisible(true);
}

ZXScrollLayer* P006::getScroll(const std::string& key) const {
    ZXLayerJson* layout = getSceneJson();
    // Lists are named after their category, for example "hair" gives "hairScrollView". showScroll
    // relies on the same suffix to tell lists from other nodes.
    return layout ? layout->getSubScrollLayer(key + "ScrollView") : nullptr;
}

// Frees unused skeleton data and cached resources 0.1 seconds after a tap instead of in the middle
// of it. The callback captures nothing and works only on the two singletons.
void P006::cleanUpLater() {
    runAction(engine::Sequence::create(engine::DelayTime::create(0.1f), engine::CallFunc::create([] {
                                           ZXSkeletonDataCache::getInstance()->removeUnusedSkeletonData();
                                           engine::Director::getInstance()->purgeCachedData();
                                       })));
}
