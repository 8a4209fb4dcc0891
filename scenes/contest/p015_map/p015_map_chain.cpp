// The start of a visit and the post-game chain: reward, level experience, papers, the
// album spotlight, the letter. Each step starts the next when its animation ends.
#include "engine/actions/actions.h"
#include "engine/particles/particle_system.h"
#include "engine/platform/settings_store.h"
#include "engine/render/clipping_node.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "engine/scene/color_layer.h"
#include "engine/scene/director.h"
#include "game/m_public_ui.h"
#include "game/m_utils.h"
#include "scenes/contest/p015_map/p015_map.h"
#include "scenes/contest/p015_map/p015_map_internal.h"
#include "shell/common.h"
#include "shell/qv_local_notification.h"
#include "shell/qv_player_survey.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_button.h"
#include "toolkit/nodes/zx_scroll_layer.h"

namespace {

// Runs pending rewards as a chain of callbacks, where each step clears its own pending mark before
// it animates, so no step repeats. checkGotStar enters at the first pending step, onChainStepDone
// chooses the next, and receiveLetter with finishLetterStep closes the chain. The papers step can
// pause it: when the spotlight is shown, nothing here goes on until the album has been opened and
// closed. Callbacks hold the scene weakly, since it may be gone before an animation ends.
constexpr int kSpotlightZ = 1000;
constexpr float kSpotlightSize = 150;
// Opacity out of 255, so the darkened area is about 78 percent black.
constexpr uint8_t kSpotlightDim = 200;
// The 150 unit spotlight starts at 12 times its size, 1800 units, and closes in on the button.
constexpr float kSpotlightStartScale = 12;
constexpr float kLetterWait = 1.0f;
constexpr float kLetterParticleSeconds = 2;

// The cast gives null for a missing child as well as for a node of another type, so callers can
// pass a lookup result directly.
void restartParticle(engine::Node* node) {
    if (auto* particles = dynamic_cast<engine::ParticleSystem*>(node)) particles->resetSystem();
}

}  // namespace

// Picks one of three openings. The story and the rank list do not start the chain here; a plain
// visit goes straight to it.
void P015::startGame() {
    PBase::startGame();
    engine::SettingsStore& store = engine::SettingsStore::getInstance();
    // A missing key reads as true, so the story plays on a first visit. The key stays set until
    // startGame2, and a story that is cut short plays again next time.
    if (store.getBoolForKey(kStoryKey, true)) {
        playMapStory();
        if (MPublicUI* bar = getPublicUI()) bar->setVisible(false);
        if (ZXButton* button = _achievementButton.get()) button->setVisible(false);
        setNewAchieveStr(MUtils::getNewAchieveStr(1));
    } else if (getSceneData() && MUtils::s_bIsRankUp) {
        showRankList();
    } else {
        checkGotStar();
    }
}

// Brings back the bar and button that the story hid, then starts the chain after the scroll has
// returned to its first page: 0.5 + 1.0 + 0.5 = 2 seconds in total. Without a scroll the chain
// starts at once.
void P015::startGame2() {
    engine::SettingsStore& store = engine::SettingsStore::getInstance();
    if (store.getBoolForKey(kStoryKey, true)) {
        store.setBoolForKey(kStoryKey, false);
        store.flush();
        if (MPublicUI* bar = getPublicUI()) bar->setVisible(true);
        if (ZXButton* button = _achievementButton.get()) button->setVisible(true);
    }
    ZXScrollLayer* scroll = _scroll.get();
    if (!scroll) {
        checkGotStar();
        return;
    }
    engine::WeakRef<P015> self(this);
    // An earlier move still running would pull the scroll in a second direction.
    scroll->stopAllActions();
    scroll->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.5f), engine::MoveTo::create(1.0f, scroll->getFirstPagePosition()),
        engine::DelayTime::create(0.5f), engine::CallFunc::create([self] {
            if (P015* scene = self.get()) scene->checkGotStar();
        })));
}

// Starts exactly one step, in the order reward, level experience, papers, letter. The code after
// the choice does not wait for that step's animation.
void P015::checkGotStar() {
    if (_rewardPending) {
        collectReward();
    } else if (_levelExPending) {
        collectLevelEx();
    } else if (!s_achieveStr.empty()) {
        collectAchievePaper();
    } else {
        receiveLetter();
    }

    // The flag is used up on the first pass. The first finished game registers notifications and
    // stores that fact; later ones call the rating prompt instead.
    if (g_isMiniGameFinish) {
        g_isMiniGameFinish = false;
        engine::SettingsStore& store = engine::SettingsStore::getInstance();
        if (store.getBoolForKey(kNotificationKey, false)) {
            Common::showFirstTimeRate();
        } else {
            engine::log(engine::LogPriority::Debug, p015::kLogTag, "%s: %s", "checkGotStar",
                        "======= registerNotification =======");
            QVLocalNotification::registerNotification();
            store.setBoolForKey(kNotificationKey, true);
            store.flush();
        }
    }
    if (g_isLetterFlyFirst) {
        g_isLetterFlyFirst = false;
        QVPlayerSurvey::showAgeDialogGirls(nullptr, nullptr, kSurveyZ);
    }
    playMainTip();
}

void P015::playMainTip() {
    // While the other voice line is playing the tip stays pending, so a later call can still play
    // it.
    if (!_mainTipPending || Common::sound.isPlaying("P010:vote_up")) return;
    _mainTipPending = false;
    Common::sound.play("P015:main_tip");
}

// The arguments say which steps may still follow the one that ended. The reward passes true for
// both; level experience passes false for itself, leaving papers or the letter.
void P015::onChainStepDone(bool levelEx, bool papers) {
    if (levelEx && _levelExPending) {
        collectLevelEx();
    } else if (papers && !s_achieveStr.empty()) {
        collectAchievePaper();
    } else {
        receiveLetter();
    }
}

void P015::collectReward() {
    _rewardPending = false;
    engine::WeakRef<P015> self(this);
    moveScrollToRoom("room012", [self] {
        P015* scene = self.get();
        if (!scene) return;
        ZXLayerJson* layout = scene->getSceneJson();
        engine::Node* room = layout->getSubNode("room012");
        engine::Vec2 world;
        // The reward flies from the room's particle if there is one, otherwise from the middle of
        // the room.
        if (engine::Node* particle = room->getChildByName("rewardParticle")) {
            world = MUtils::getWorldPosition(particle);
        } else {
            engine::Size size = room->getContentSize();
            world = room->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
        }
        MPublicUI* bar = scene->getPublicUI();
        // Without a bar there is no animation to report its end, so the step counts as done here
        // to keep the chain moving.
        if (!bar) {
            scene->onChainStepDone(true, true);
            return;
        }
        bar->moveRewardIn(MUtils::s_lastGetRewardId, MUtils::s_lastGetRewardNum,
                          bar->convertToNodeSpace(world), [self] {
                              if (P015* map = self.get()) map->onChainStepDone(true, true);
                          });
    });
}

void P015::collectLevelEx() {
    _levelExPending = false;
    engine::WeakRef<P015> self(this);
    // Shared by both branches, so the chain continues in the same way with or without the bar.
    auto next = [self] {
        if (P015* scene = self.get()) scene->onChainStepDone(false, true);
    };
    if (MPublicUI* bar = getPublicUI())
        bar->moveLevelExIn(MUtils::s_lastGetLevelEx, next);
    else
        next();
}

// Either shows the spotlight or passes straight on to the letter. In the first case no callback
// continues the chain; closing the album on a first run does.
void P015::showAchieveTips() {
    engine::SettingsStore& store = engine::SettingsStore::getInstance();
    ZXButton* button = _achievementButton.get();
    if (!store.getBoolForKey(kAchieveTipsKey, true) || !button || !button->getParent()) {
        receiveLetter();
        return;
    }
    button->setEnabled(true);
    engine::Node* parent = button->getParent();

    engine::ClippingNode* spotlight = engine::ClippingNode::create();
    // Inverting makes the circle a hole in the dark layer instead of the part that is drawn. The
    // alpha threshold makes the hole follow the circle's picture, not its full rectangle.
    spotlight->setInverted(true);
    spotlight->setAlphaThreshold(0.5f);
    spotlight->setContentSize(engine::Size(kSpotlightSize, kSpotlightSize));
    spotlight->setPosition(button->getPosition());
    spotlight->setName("tipsMask");
    if (engine::Sprite* circle = engine::Sprite::create("game/ui/circle.png")) {
        if (engine::Texture2D* texture = circle->getTexture()) texture->setAntiAliasTexParameters();
        spotlight->setStencil(circle);
    }
    // The layer is 150 * 15 = 2250 units on each side. Shifted by -200 and -400 it spans -200 to
    // 2050 across and -400 to 1850 up in the spotlight's own space.
    engine::ColorLayer* mask = engine::ColorLayer::create(engine::Color4B(0, 0, 0, kSpotlightDim),
                                                          kSpotlightSize * 15, kSpotlightSize * 15);
    mask->setName("mask");
    mask->setPosition(-200, -400);
    spotlight->addChild(mask, 1);
    spotlight->setScale(kSpotlightStartScale);
    spotlight->runAction(engine::ScaleTo::create(1.0f, 1.0f));
    parent->addChild(spotlight, kSpotlightZ);

    if (engine::Sprite* hand = engine::Sprite::create(MUtils::kTipsHandFile)) {
        hand->setName("tipsHand");
        hand->setAnchorPoint(engine::Vec2(0.58f, 0.2f));
        hand->setRotation(120);
        hand->setScale(0.8f);
        hand->setPosition(button->getPosition() + engine::Vec2(20, 0));
        hand->setVisible(false);
        parent->addChild(hand, kSpotlightZ);
        // The hand waits one second, the time the spotlight needs to shrink.
        hand->runAction(engine::Sequence::create(engine::DelayTime::create(1.0f), engine::Show::create()));
        MUtils::runActionBreathing(hand, 1.0f, 0.9f);
    }
}

// Prepares the letter step: restarts the studio effects for a new poster, makes sure a task is
// chosen and updates the button's mark. It then finishes at once, or after one second if the
// studio effects were restarted.
void P015::receiveLetter() {
    float wait = 0;
    ZXLayerJson* layout = getSceneJson();
    if (MUtils::s_isNewPoster) {
        MUtils::s_isNewPoster = false;
        if (engine::Node* studio = layout ? layout->getSubNode("room002") : nullptr) {
            restartParticle(studio->getChildByName("studioParticle_1"));
            restartParticle(studio->getChildByName("studioParticle_2"));
            wait = kLetterWait;
        }
    }
    if (MUtils::s_currentTask.empty()) {
        // The helper works with values one below the task number, hence the -1 on the excluded
        // task and the +1 on the result. With last task 2 it excludes 1, and a result of 2 becomes
        // task 3.
        int task = MUtils::randomIntExcept(3, MUtils::s_lastTask - 1, -1) + 1;
        MUtils::s_currentTask = ZXUtils::stringAddInt("", task, 3);
        MUtils::s_lastTask = task;
    }
    if (ZXButton* button = _achievementButton.get())
        if (s_achieveStr.empty())
            if (engine::Node* tips = button->getChildByName("tips"))
                tips->setVisible(MUtils::hastNewAchievement());

    if (wait <= 0) {
        finishLetterStep();
        return;
    }
    engine::WeakRef<P015> self(this);
    runAction(engine::Sequence::create(engine::DelayTime::create(wait), engine::CallFunc::create([self] {
                                           if (P015* scene = self.get()) scene->finishLetterStep();
                                       })));
}

// Below kLetterStars the map opens at once, and the letter event runs for the first letter while
// later visits just slide the button in. With enough stars the map stays as it is until the scroll
// has reached room007.
void P015::finishLetterStep() {
    ZXButton* letter = _letterButton.get();
    if (MUtils::getStar() < kLetterStars) {
        setMapEnabled(true);
        if (s_isFirstLetter) {
            s_isFirstLetter = false;
            doLetterEvent();
        } else if (letter) {
            MUtils::moveInTool(letter, 0.3f, engine::Vec2(kSlideOffset, 0));
        }
        return;
    }
    const char* particle = "particles/letter.plist";
    // Looks for an effect already on the button, so repeated passes do not stack a second one.
    if (letter && !letter->getChildByName(particle)) {
        engine::Size size = letter->getContentSize();
        MUtils::runActionParticle(letter, particle, engine::Vec2(size.width / 2, size.height / 2), 1,
                                  "particles/letter_bezier.plist", kLetterParticleSeconds, false, true);
    }
    engine::WeakRef<P015> self(this);
    moveScrollToRoom("room007", [self] {
        P015* scene = self.get();
        if (!scene) return;
        if (engine::Node* room = scene->getSceneJson()->getSubNode("room007"))
            if (engine::Node* progress = room->getChildByName("starprogress"))
                restartParticle(progress->getChildByName("particles/prombar.plist"));
        // Enabled after the move, so a touch cannot interrupt the scroll, and before the letter
        // event starts.
        scene->setMapEnabled(true);
        s_isFirstLetter = false;
        scene->doLetterEvent();
    });
}
