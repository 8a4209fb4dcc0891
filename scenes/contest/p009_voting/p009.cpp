// The voting show's set-up, preloading, scene hooks and start.
#include "scenes/contest/p009_voting/p009.h"

#include "engine/base/log.h"
#include "engine/base/state_reset.h"
#include "engine/scene/color_layer.h"
#include "game/m_public_ui.h"
#include "game/m_utils.h"
#include "shell/p_loader.h"
#include "shell/qv_popup_menu.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/layout/zx_layer_json_preload.h"
#include "toolkit/skeleton/zx_skeleton_data_cache.h"

namespace {

// Hands the voting scene's creator and resource loader to the shell, queues the layout and
// skeletons ahead of time, and builds the scene. init loads the layout before the stage, host,
// voting panel and contestant, because each of them looks up its nodes there. The last rival's
// look lives at file level, so it outlasts a single scene and is cleared through resetState. The
// level experience noted in init is the base from which onExit settles what the votes are still
// owed.
const char* const kTag = "P009";

PLoader g_p009Loader(GameNumberVoting, P009::createSceneNode, P009::asyncLoadSceneResource);

// The last rival's look and whether it has been taken from the player's yet.
ModelInfo s_lastModelInfo;
bool s_lastModelTaken = false;

// The comma expression registers the reset during static initialisation and yields true just to
// have a value to store. init mentions the constant so that it counts as used.
const bool kResetRegistered = (engine::addStateReset("P009", [] { P009::resetState(); }), true);

}  // namespace

P009::~P009() = default;

void P009::resetState() {
    s_lastModelInfo = ModelInfo();
    s_lastModelTaken = false;
}

// Returns a reference to the shared record, so changeModelDress can write the new look back
// through it. Clearing the flag in resetState makes the next call copy the player's look again.
ModelInfo& P009::getLastModelInfo() {
    if (!s_lastModelTaken) {
        s_lastModelInfo = MUtils::getModelInfo();
        s_lastModelTaken = true;
    }
    return s_lastModelInfo;
}

engine::Node* P009::createSceneNode(void* parameter) {
    auto* scene = new P009();
    // The parameter is stored before init runs, so it is already in place while the scene is being
    // built.
    scene->setSceneData(parameter);
    return engine::createInitialised(scene, [](P009* made) { return made->init(); });
}

std::vector<std::string> P009::getResourceParts(const std::string& resource) {
    // The item is a mere carrier for the two parsing functions. A string such as "a,b,c" gives "a"
    // and "c", and an empty part is dropped.
    OtherLockItem item;
    item.resource = resource;
    std::vector<std::string> parts;
    for (const std::string& part : {item.firstResource(), item.lastResource()})
        if (!part.empty()) parts.push_back(part);
    return parts;
}

std::vector<std::string> P009::getPreloadSkeletons() {
    std::vector<std::string> bases;
    for (int n = 1; n <= kPropCount; ++n) {
        const std::string key = ZXUtils::stringAddInt("prop:", n, 3);
        const OtherLockItem* item = MUtils::getOtherLockItem(key);
        // A missing number is logged and passed over, so a gap in the props does not stop the rest
        // from loading.
        if (!item) {
            engine::log(engine::LogPriority::Debug, kTag, "preload: no prop %s", key.c_str());
            continue;
        }
        for (const std::string& part : getResourceParts(item->resource))
            bases.push_back(part);
    }
    for (int n = 1; n <= kCloakCount; ++n)
        bases.push_back(ZXUtils::stringAddInt("game/skeleton/clothes/cloak/cloak", n, 2));
    for (int n = 1; n <= kBoyCount; ++n)
        bases.push_back(ZXUtils::stringAddInt("game/skeleton/boy/boy", n, 1));
    return bases;
}

void P009::asyncLoadSceneResource() {
    ZXLayerJsonPreload::getInstance()->asyncPreload(kLayout, nullptr, nullptr);
    // A part named twice is built once: the cache answers the second request.
    for (const std::string& base : getPreloadSkeletons())
        ZXSkeletonDataCache::getInstance()->addSkeletonDataAsync(base + ".json", base + ".atlas", nullptr,
                                                                 nullptr);
}

bool P009::init() {
    (void)kResetRegistered;
    if (!PBase::init()) return false;
    // Must be read before a vote can add experience, since onExit counts up from this value.
    _levelExAtStart = MUtils::getLevelEx();
    initSceneJson(kLayout);
    if (!getSceneJson()) return false;
    initStage();
    initNPC();
    initVoting();
    initModel();
    return true;
}

void P009::initSceneJson(const std::string& path) {
    PBase::initSceneJson(path);
}

void P009::initPublicUI() {
    PBase::initPublicUI();
    MPublicUI* bar = getPublicUI();
    if (!bar) return;
    // Skip stays hidden until a vote has been cast; onVoteClick then shows it.
    bar->setButtonVisible(MPublicUI::UITagSkip, false);
    bar->setButtonVisible(MPublicUI::UITagFinish, false);
}

void P009::onEnterTransitionDidFinish() {
    PBase::onEnterTransitionDidFinish();
    ZXUtils::hideAds();
}

void P009::onExit() {
    // A vote's experience is added when its fly-in reaches the level bar; a switch that
    // takes the scene away first would lose it.
    int owed = _levelExAtStart + _voteCount * kLevelExPerVote - MUtils::getLevelEx();
    // Starting at 100, three votes should lead to 115. If just two have reached the bar, the level
    // stands at 110 and 5 are owed. A result of zero or less adds nothing and takes nothing back.
    if (owed > 0) MUtils::addLevelEx(owed);
    PBase::onExit();
}

void P009::onSnapshotBefore() {
    PBase::onSnapshotBefore();
}

void P009::onSnapshotAfter() {
    PBase::onSnapshotAfter();
}

void P009::startGame() {
    PBase::startGame();
    // The index -1 selects the introduction's own voice and tells doNPCTalkEnded to wait for a tap
    // afterwards.
    setNPCTalkStr(MUtils::getMessageByKey("P010:host002"), kHostIntroIndex);
}
