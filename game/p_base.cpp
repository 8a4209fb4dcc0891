// The scene base: set-up, the scene's layout, the start after the switch, and the music.
#include "game/p_base.h"

#include "engine/actions/actions.h"
#include "engine/base/state_reset.h"
#include "engine/events/event_custom.h"
#include "engine/events/event_dispatcher.h"
#include "engine/render/image.h"
#include "engine/scene/color_layer.h"
#include "engine/scene/director.h"
#include "engine/scene/layer.h"
#include "game/m_public_ui.h"
#include "game/m_utils.h"
#include "shell/common.h"
#include "shell/qv_popup_menu.h"
#include "shell/qv_toolbar.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/skeleton/zx_skeleton_data_cache.h"

namespace {

// Builds the common part of a game scene and carries it from set-up through the start of play to
// its exit. init makes the overlay layers first, because the banner backdrop and the public bar
// both use them. After the transition ads and music start, while startGame waits for a static flag
// in MUtils that the starting scene clears. onExit takes back the listener, the kept photo and the
// ads.
constexpr float kPurgeDelay = 0.1f;
// The comma expression registers the reset during static initialisation and leaves the constant
// true.
const bool kResetRegistered = (engine::addStateReset("PBase", [] { PBase::resetState(); }), true);

struct MusicRow {
    int number;
    const char* key;  // null: the stage look's music
};
// A game number without a row, such as 13, makes playGameBgMusic return without touching the
// music.
const MusicRow kMusicRows[] = {
    {1, "BGM:bgm_main"},   {2, "BGM:bgm_studio"}, {3, "BGM:bgm_hair"},  {4, "BGM:bgm_makeup"},
    {5, "BGM:bgm_train"},  {6, "BGM:bgm_dresss"}, {7, "BGM:bgm_lobby"}, {8, "BGM:bgm_mask"},
    {9, nullptr},          {10, nullptr},         {11, nullptr},        {12, "BGM:bgm_Mystery"},
    {15, "BGM:bgm_lobby"},
};

}  // namespace

std::string PBase::s_publicUILayout = PBase::kPublicUILayout;

std::string PBase::s_giftLayout = PBase::kGiftLayout;

void PBase::resetState() {
    s_publicUILayout = kPublicUILayout;
    s_giftLayout = kGiftLayout;
    s_homeConfirmations = 0;
    s_starsTipIndex = -1;
    s_charmsTipIndex = -1;
    s_levelTipIndex = -1;
    s_makeupSoundCount = 0;
    s_dressSoundCount = 0;
}

PBase::~PBase() = default;

bool PBase::init() {
    (void)kResetRegistered;
    if (!ZXLayer::init()) return false;
    engine::Director* director = engine::Director::getInstance();
    _winSize = director->getWinSize();
    _visibleSize = director->getVisibleSize();
    _visibleOrigin = director->getVisibleOrigin();
    _visibleRect = engine::Rect(_visibleOrigin, _visibleSize);

    _topLayer = engine::Layer::create();
    _bottomLayer = engine::Layer::create();
    // Kept as resting places: the banner code adds its shift to these, not to the current
    // position, so repeated shifts do not add up.
    _topLayerPosition = _topLayer->getPosition();
    _bottomLayerPosition = _bottomLayer->getPosition();
    addChild(_topLayer.get(), kOverlayZ);
    addChild(_bottomLayer.get(), kOverlayZ);

    if (getGameNumber() == GameNumberWelcome) {
        if (QVToolbar* back =
                QVToolbar::createBackKey([] { ZXUtils::callaction_void(kWelcomeBackKeyAction, ""); }))
            addChild(back);
    } else {
        // This can already move an overlay layer when a banner is up, so the layers and their
        // saved positions must exist by now.
        initAdsBanner();
        initPublicUI();
    }
    return true;
}

void PBase::initSceneJson(const std::string& path) {
    // The first layout stays even when another path is given; after a failed load the pointer is
    // still null, so a later call can try again.
    if (_sceneJson) return;
    _sceneJson = ZXLayerJson::create(path);
    if (!_sceneJson) return;
    // With the anchor in use, the layout's middle lands on the window's middle: 768 x 1024 puts it
    // at (384, 512).
    _sceneJson->setIgnoreAnchorPointForPosition(false);
    _sceneJson->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    _sceneJson->setPosition(_winSize.width / 2, _winSize.height / 2);
    addChild(_sceneJson.get(), kSceneJsonZ);
}

void PBase::initPublicUI() {
    ZXLayerJson* layout = _sceneJson ? _sceneJson->getSubLayerJson("ui") : nullptr;
    MPublicUI* bar = layout ? MPublicUI::create(layout) : nullptr;
    if (!bar) bar = MPublicUI::create(ZXLayerJson::create(s_publicUILayout));
    if (!bar) return;
    // The old bar is removed only once a new one exists, so a failed call leaves the scene with
    // the bar it had.
    if (_publicUI) _publicUI->removeFromParent();
    _publicUI = bar;
    bar->setPositionY(_visibleRect.getMaxY());
    _topLayer->addChild(bar);
    bar->setGameUI(getGameNumber());
    bar->setStarVisible(false);
    bar->setGiftVisible(false);
    // The callback holds the scene weakly, so a click arriving after the scene has gone does
    // nothing.
    engine::WeakRef<PBase> self(this);
    bar->setButtonCallback([self](engine::Node* node, ZXTouchEvent* event) {
        if (PBase* scene = self.get()) scene->onPublicButtonClick(node, event);
    });
}

std::string PBase::getGameName() {
    return Common::getGameName(getGameNumber());
}

bool PBase::isMiniGame() {
    int number = getGameNumber();
    return number == 3 || number == 4 || number == 6 || number == 8;
}

int PBase::getGiftPercent() const {
    // With 0 for a missing bar the gift never counts as full, and finish and map leave without the
    // reward dialog.
    return _publicUI ? _publicUI->getGiftPercent() : 0;
}

void PBase::playGameBgMusic() {
    int number = getGameNumber();
    for (const auto& row : kMusicRows) {
        if (row.number != number) continue;
        Common::sound.playBackgroundMusic(row.key ? row.key : MUtils::getStageInfo().music, -1);
        return;
    }
}

// ---- Lifecycle ----

void PBase::onEnter() {
    ZXLayer::onEnter();
    // A second listener would handle one closed video twice.
    if (_getFreeClosedListener) return;
    engine::WeakRef<PBase> self(this);
    _getFreeClosedListener =
        getEventDispatcher()->addCustomEventListener(kGetFreeClosedEvent, [self](engine::EventCustom*) {
            PBase* scene = self.get();
            if (!scene) return;
            std::string key = ZXUtils::getLastRewardVideoLockKey();
            scene->onGetFreeVideoClosed(key, ZXUtils::isGetFreeUnlocked(key));
        });
}

void PBase::onEnterTransitionDidFinish() {
    ZXLayer::onEnterTransitionDidFinish();
    showGameAds();
    playGameBgMusic();
    if (MUtils::s_isLoaingReallyFinish) {
        // Cleared before startGame, so that the next scene waits for its own switch to finish.
        MUtils::s_isLoaingReallyFinish = false;
        startGame();
    } else {
        schedule([this](float) { startWhenLoaded(); }, kStartScheduleKey);
    }
    // The clean-up waits 0.1 s after the transition; its callback uses shared caches only and
    // needs nothing from this scene.
    runAction(engine::Sequence::create(engine::DelayTime::create(kPurgeDelay), engine::CallFunc::create([] {
                                           ZXSkeletonDataCache::getInstance()->removeUnusedSkeletonData();
                                           engine::Director::getInstance()->purgeCachedData();
                                       })));
}

void PBase::startWhenLoaded() {
    if (!MUtils::s_isLoaingReallyFinish) return;
    MUtils::s_isLoaingReallyFinish = false;
    // Without this the check would go on running and could take a flag set for a later scene.
    unschedule(kStartScheduleKey);
    startGame();
}

void PBase::onExit() {
    if (_getFreeClosedListener) getEventDispatcher()->removeEventListener(_getFreeClosedListener.get());
    // Emptying the pointer lets onEnter register again if the scene is added back.
    _getFreeClosedListener.reset();
    setSaveToPhoneImage(nullptr);
    ZXLayer::onExit();
    ZXUtils::hideAds();
}
