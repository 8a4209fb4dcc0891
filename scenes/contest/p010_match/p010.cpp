// The match's set-up: the two contestants, the stage, the account panel and the host
// waiting hidden; the start, and the player's picture for the map's ranking.
#include "scenes/contest/p010_match/p010.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/base/state_reset.h"
#include "engine/render/progress_timer.h"
#include "engine/scene/color_layer.h"
#include "engine/scene/director.h"
#include "engine/text/label.h"
#include "game/m_public_ui.h"
#include "game/m_utils.h"
#include "shell/common.h"
#include "shell/p_loader.h"
#include "shell/qv_popup_menu.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/layout/zx_layer_json_preload.h"
#include "toolkit/nodes/zx_sprite.h"

// Builds the match scene from its layout, shares its nodes out between the two contestants, the
// stage, the account panel and the host, and then starts the scoring. init loads the layout first
// because every later step looks nodes up in it. The panel and the host are prepared and hidden
// here, ready for the end of the match. startGame waits for its opening effect before the rounds
// begin, and with enough votes it also schedules a capture of the player's model and, after it,
// the saving of that picture. The last candy kind and the random source are static, so they
// outlive a scene until resetState clears them.
int P010::s_lastCandyType = 0;

namespace {

PLoader g_p010Loader(GameNumberMatch, P010::createSceneNode, P010::asyncLoadSceneResource);

// The comma expression registers the reset during static initialisation and then yields true; the
// constant exists to give that call a place to run.
const bool kResetRegistered = (engine::addStateReset("P010", [] { P010::resetState(); }), true);

constexpr const char* kLogTag = "P010";
constexpr float kShowResultWait = 1.0f;
constexpr float kRankCaptureDelay = 0.3f;
// Must stay longer than the capture delay: saveRank does nothing until captureRank has set its
// flag.
constexpr float kRankSaveDelay = 0.5f;

// The format must hold exactly one int conversion. "model%03d" with 1 gives "model001"; a result
// over 31 characters is cut to fit the buffer.
std::string numbered(const char* format, int n) {
    char text[32];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

}  // namespace

void P010::resetState() {
    // Back to "no match yet": showAccount then passes -1 as the kind to leave out, which is none
    // of the kinds 0 to 2 it draws from.
    s_lastCandyType = 0;
    P010Model::s_random = nullptr;
}

engine::Node* P010::createSceneNode(void* data) {
    auto* scene = new P010();
    scene->setSceneData(data);
    return engine::createInitialised(scene, [](P010* made) { return made->init(); });
}

void P010::asyncLoadSceneResource() {
    ZXLayerJsonPreload::getInstance()->asyncPreload(kLayout, nullptr, nullptr);
}

bool P010::init() {
    (void)kResetRegistered;
    if (!PBase::init()) return false;
    MUtils::subStar();
    // Set before initModel, which copies it into both contestants; otherwise they would animate
    // with the header's default of 0.5 instead of 0.8.
    _effectTime = kEffectTime;
    initSceneJson(kLayout);
    // The steps below use the layout without testing it, so a failed load has to end init here.
    if (!getSceneJson()) {
        engine::log(engine::LogPriority::Warn, kLogTag, "the match has no layout %s", kLayout);
        return false;
    }
    initModel();
    initStage();
    initAccount();
    initNpcSuggest();
    _dressByTask = isZazoDressByTask();
    return true;
}

void P010::initSceneJson(const std::string& path) {
    PBase::initSceneJson(path);
}

void P010::onSnapshotBefore() {
    PBase::onSnapshotBefore();
}

void P010::onSnapshotAfter() {
    PBase::onSnapshotAfter();
}

// ---- the contestants

void P010::initModel() {
    ModelInfo player = MUtils::getModelInfo();
    ModelInfo rival;
    MUtils::getANPCData(rival, player);
    initModel(_player, 1, player);
    initModel(_rival, 2, rival);
}

// The order matters. The look needs the layout set by setModelJson, the partner is chosen from the
// look, and inited comes last because it reads the stored nodes, the look and the player flag to
// write the labels and hide what waits.
void P010::initModel(P010Model& model, int number, const ModelInfo& look) {
    ZXLayerJson* layout = getSceneJson();
    model.setEffectTime(_effectTime);
    model.setModelJson(layout->getSubLayerJson(numbered("model%03d", number)));
    // The name and score labels are children of the card. Without a card they stay unset, and the
    // model tests each before use.
    if (ZXSprite* card = layout->getSubSprite(numbered("score_%02d", number))) {
        model.setScoreSprite(card);
        model.setName(dynamic_cast<engine::Label*>(card->getChildByName("Text_name")));
        model.setScore(dynamic_cast<engine::Label*>(card->getChildByName("Text_score")));
    }
    model.setWinnerLight(layout->getSubNode(numbered("winnerlight%02d", number)));
    model.setWinnerSprite(layout->getSubNode(numbered("winner%02d", number)));
    model.setMatchItemsLayer(layout->getSubLayer(numbered("match%02d", number)));
    if (ZXLayer* progress = layout->getSubLayer(numbered("progress%02d", number))) {
        model.setProgressLayer(progress);
        model.setCrownSprite(progress->getChildByName("win"));
    }
    model.setProgress(MUtils::createProgressBar(layout, numbered("bar%02d", number), "BT"));
    // The bar starts empty; updateProgress raises it round by round.
    if (engine::ProgressTimer* bar = model.getProgress()) bar->setPercentage(0);
    model.setZazo(number == 1);
    model.setModelInfo(look);
    model.setPartner(layout->getSubNode(numbered("boy%03d", number)));
    model.inited();
}

// ---- the stage

void P010::initStage() {
    ZXLayerJson* stage = getSceneJson()->getSubLayerJson("stage");
    _stage.setStageJson(stage);
    const StageInfo& look = MUtils::getStageInfo();
    _stage.showFloor(look.floor, "");
    _stage.showWall(look.wall, "");
    _stage.showGate(look.gate, "");
    _stage.showLight(look.light, "");
}

bool P010::isZazoDressByTask() {
    const ModelInfo& look = MUtils::getModelInfo();
    // Each item held counts 1: make-up, tiara, necklace, earrings. Make-up, tiara and earrings
    // give 3 and so true; tiara and necklace alone give 2 and false. The brackets are needed
    // because + binds tighter than !=.
    int held = (MUtils::getMakeupTexture() != nullptr) + !look.tiara.empty() + !look.necklace.empty() +
               !look.earrings.empty();
    return held >= 3;
}

// ---- the account panel and the host, waiting

void P010::initAccount() {
    ZXSprite* account = getSceneJson()->getSubSprite("account");
    if (!account) return;
    // Read while the panel is still at its layout place: showAccount drops it to this point and
    // receiveCurrentReward measures its exit from it.
    _accountPosition = account->getPosition();
    account->saveCurrentPosition();
    account->setVisible(false);
}

void P010::initNpcSuggest() {
    ZXLayerJson* npc = getSceneJson()->getSubLayerJson("npc");
    // Stored even when null, since showNpcSuggest takes a missing host as the sign to go straight
    // to the map.
    _npc = npc;
    if (!npc) return;
    engine::Director* director = engine::Director::getInstance();
    // The visible origin is a world point, so it is converted to the parent's space before it can
    // serve as a position.
    npc->setPosition(npc->getParent()->convertToNodeSpace(director->getVisibleOrigin()));
    npc->setVisible(false);
    // The tag is the tap gate: 0 ignores taps, 1 accepts one. showNpcSuggest opens it after a
    // delay.
    npc->setTag(0);
    npc->noClickMoveEffect();
    npc->setCustomizeTouchRect(engine::Rect(engine::Vec2(), director->getWinSize()), true);
    engine::WeakRef<P010> self(this);
    npc->setOnClick([self](engine::Node* node, ZXTouchEvent*) {
        if (node->getTag() != 1) return;
        // Closing the gate before leaving makes a second tap do nothing, so goMap runs once.
        node->setTag(0);
        node->setVisible(false);
        if (P010* scene = self.get()) scene->goMap();
    });
    if (engine::Label* tap = npc->getSubLabel("continue")) {
        tap->setString(MUtils::getMessageByKey("msg:continue"));
        tap->setVisible(false);
    }
}

// ---- the start

void P010::startGame() {
    PBase::startGame();
    engine::WeakRef<P010> self(this);
    MUtils::playEffectWithCallback(
        this, "P010:show_result",
        [self] {
            // The wait may outlast the scene, hence the weak reference and this test.
            if (P010* scene = self.get()) scene->startScoring();
        },
        kShowResultWait);
    if (MUtils::s_zazoVotes >= kRankVotes) {
        scheduleOnce([this](float) { captureRank(); }, kRankCaptureDelay, "rankCapture");
        scheduleOnce([this](float) { saveRank(); }, kRankSaveDelay, "rankSave");
    }
}

void P010::captureRank() {
    ZXLayerJson* layout = _player.getModelJson();
    if (!layout) return;
    // Kept so that the model returns to its size on the stage whether or not a picture was made.
    float scale = layout->getScale();
    layout->setScale(kRankScale);
    engine::Rect own = layout->getContentRectInNode();
    engine::Size scaled(own.size.width * kRankScale, own.size.height * kRankScale);
    engine::Size clamped(std::clamp(scaled.width, 0.0f, static_cast<float>(kRankSideMost)),
                         std::clamp(scaled.height, 0.0f, static_cast<float>(kRankSideMost)));
    // Centres the clamped area in the scaled one. A model of 1000 x 1400 scales to 850 x 1190 and
    // is clamped to 850 x 1024, so the area starts at x 0 and y (1190 - 1024) / 2 = 83.
    engine::Rect area(engine::Vec2((scaled.width - clamped.width) / 2, (scaled.height - clamped.height) / 2),
                      clamped);
    // An empty area would capture the whole window instead.
    if (clamped.width > 0 && clamped.height > 0)
        _rankCaptured = ZXUtils::captureScreen(layout, area, false) != nullptr;
    layout->setScale(scale);
}

void P010::saveRank() {
    // The call below writes the last screenshot, so it is made only when captureRank produced one.
    if (!_rankCaptured) return;
    std::string path = ZXUtils::getTemporaryFolderPath() + kRankPicture;
    if (!ZXUtils::saveLastScreenShot(path, false, true))
        engine::log(engine::LogPriority::Warn, kLogTag, "cannot write the rank picture %s", path.c_str());
}
