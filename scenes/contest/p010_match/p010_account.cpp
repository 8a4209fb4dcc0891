// The match's end: the account panel pays votes and candies (doubled after a watched
// video), the host gives a tip after a loss, and the scene goes back to the map.
#include "engine/actions/actions.h"
#include "engine/actions/ease.h"
#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/text/label.h"
#include "game/m_utils.h"
#include "scenes/contest/p010_match/p010.h"
#include "shell/common.h"
#include "shell/loading.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_layer.h"
#include "toolkit/nodes/zx_sprite.h"

namespace {

// Draws the reward, shows it on a panel that drops in, pays it once and leads on to the map.
// showAccount fills the panel and offers the doubling video; the payment itself waits for
// receiveCurrentReward, which adds the votes and candies and sends the panel away. After that a
// winner goes to the map, while a loser first gets the host's tip and leaves by tapping. The weak
// reference to the panel doubles as the mark of an unpaid reward: it is set when the panel is
// shown and cleared on payment. A missing panel or host is skipped over, so the match can still
// end.
constexpr const char* kLogTag = "P010";
constexpr const char* kAnalyticsName = "P010Match";
constexpr float kPanelDelay = 1.0f;
constexpr float kPanelMove = 0.5f;
constexpr float kLightTurn = 10;
constexpr float kLightTurnSeconds = 0.1f;
constexpr float kTipWidth = 435;
constexpr float kTipArmSeconds = 2;
constexpr float kContinueDelay = 1;
constexpr float kContinueFade = 2;

// The map reads the text; the switch hands the pointer on untouched.
char g_mapWin[] = "1";
// Static storage keeps the pointer valid after the scene that passed it is gone.
char g_mapLoss[] = "0";

ZXBase* asBase(engine::Node* node) {
    return dynamic_cast<ZXBase*>(node);
}

}  // namespace

// With draws of 120, 3 and 2 a win pays 720 votes and 15 + 2 = 17 candies. With 40, 3 and 2 a loss
// pays 140 votes and 5 + 3 = 8 candies.
P010::Reward P010::drawReward(bool won) {
    Reward reward;
    reward.votes = won ? 600 + P010Model::randomInt(200) : 100 + P010Model::randomInt(100);
    // Both candy draws are made whatever the result.
    int lossDraw = P010Model::randomInt(4);
    // Separate statements fix the order, so a source set in P010Model::s_random is asked for the
    // votes, then with 4, then with 6.
    int winDraw = P010Model::randomInt(6);
    reward.candies = won ? 15 + winDraw : 5 + lossDraw;
    return reward;
}

void P010::showAccount() {
    Reward reward = drawReward(_winner);
    _votes = reward.votes;
    _candies = reward.candies;
    // Kinds are stored from 1 but drawn from 0, hence the -1 and +1. After kind 2 the draw leaves
    // out 1, so 0 or 2 comes back and the new kind is 1 or 3.
    _candyType = MUtils::randomIntExcept(3, s_lastCandyType - 1, -1) + 1;
    s_lastCandyType = _candyType;

    ZXLayerJson* layout = getSceneJson();
    ZXSprite* account = layout->getSubSprite("account");
    if (!account) {
        engine::log(engine::LogPriority::Warn, kLogTag, "no account panel in %s: the reward is paid at once",
                    kLayout);
        // A null panel means "already paid", so a later receiveCurrentReward cannot pay this
        // reward a second time.
        _account = nullptr;
        MUtils::addZazoVotes(_votes);
        MUtils::refreshUnlockItemNum(_candyType, _candies);
        if (_winner) {
            goMap();
        } else {
            showNpcSuggest();
        }
        return;
    }
    _account = account;

    ZXLayerJson* video = layout->getSubLayerJson("video_x2");
    if (video) {
        video->setVisible(false);
        // Hidden and disabled until the poll at the end of this method finds a video ready.
        video->setEnabled(false, true);
        // The node carries the video's key; the tap and the poll read it back from there.
        video->setUserString(kDoubleRewardKey);
        MUtils::fitToChildren(video);
        // Done after the size is fitted, so that the breathing below scales the button about its
        // middle.
        ZXUtils::setNodeAnchorPoint(video, engine::Vec2(0.5f, 0.5f));
        if (engine::Label* text = video->getSubLabel("text")) {
            text->setString(MUtils::getMessageByKey("Button:award"));
            if (engine::Node* limit = video->getSubNode("limit_size"))
                MUtils::setLabelLimit(text, limit->getContentSize(), true);
        }
        video->noClickMoveEffect();
        video->setOnClick([](engine::Node* node, ZXTouchEvent*) {
            Common::sound.play("Common:button");
            if (ZXBase* base = asBase(node)) {
                // An earlier video watched to the end must not make this one pay double
                // when it is closed early.
                ZXUtils::setGetFreeUnlocked(base->getUserString(), false);
                ZXUtils::playGetFreeRewardVideo(base->getUserString());
            }
            // The poll ended when it showed the button, so it does not bring the button back after
            // this tap.
            node->setVisible(false);
        });
        // Saved before the breathing starts, or the saved scale could be one from the middle of
        // the animation.
        video->saveCurrentScale();
        MUtils::runActionBreathing(video, 1.0f, 1.1f);
    }

    if (ZXLayer* touch = ZXLayer::create()) {
        engine::Director* director = engine::Director::getInstance();
        touch->setCustomizeTouchRect(engine::Rect(director->getVisibleOrigin(), director->getVisibleSize()),
                                     false);
        touch->setVisible(false);
        touch->setName(kTouchLayerName);
        account->addChild(touch, kTouchLayerZ);
        // The layer collects the plain reward. It stays hidden for the first three seconds, and
        // its handler pays nothing while it is hidden.
        touch->runAction(
            engine::Sequence::create(engine::DelayTime::create(kTouchLayerDelay), engine::Show::create()));
        engine::WeakRef<P010> self(this);
        engine::WeakRef<ZXLayerJson> weakVideo(video);
        touch->setOnClick([self, weakVideo](engine::Node* node, ZXTouchEvent*) {
            if (ZXLayerJson* button = weakVideo.get()) button->setVisible(false);
            ZXBase* base = asBase(node);
            P010* scene = self.get();
            if (scene && node->isVisible() && base && base->isEnabled()) scene->receiveCurrentReward(false);
        });
    }

    if (engine::Label* increase = layout->getSubLabel("increase"))
        increase->setString("+" + std::to_string(_votes));
    if (engine::Label* candies = layout->getSubLabel("candy_num"))
        candies->setString("+" + std::to_string(_candies));
    // 10 degrees in 0.1 s make a full turn in 3.6 s. The turn is relative, so each repeat carries
    // on from where the last one stopped.
    if (engine::Node* light = account->getChildByName("light"))
        light->runAction(
            engine::RepeatForever::create(engine::RotateBy::create(kLightTurnSeconds, kLightTurn)));
    if (auto* candy = dynamic_cast<ZXSprite*>(account->getChildByName("candy"))) {
        char suffix[8];
        // Kind 2 gives the suffix "02", from which the picture's path is made.
        std::snprintf(suffix, sizeof suffix, "%02d", _candyType);
        candy->loadSpriteTexture(MUtils::newImageFilePath(candy->getSpriteFileName(), suffix), false, true);
    }

    Common::sound.play("P010:cheer");
    // Placed 1000 above its rest before it becomes visible, so it is not seen at rest first. After
    // a second it falls into place in half a second.
    account->setPosition(_accountPosition + engine::Vec2(0, kPanelTravel));
    account->setVisible(true);
    account->runAction(engine::Sequence::create(
        engine::DelayTime::create(kPanelDelay),
        engine::EaseBackOut::create(engine::MoveTo::create(kPanelMove, _accountPosition))));

    if (video) {
        engine::WeakRef<ZXLayerJson> button(video);
        video->schedule(
            [button](float) {
                // The button's own timer holds this callback, so it keeps only a weak reference to
                // the button.
                ZXLayerJson* node = button.get();
                if (!node || node->isVisible()) return;
                bool ready = ZXUtils::isGetFreeRewardVideoReady(node->getUserString());
                node->setEnabled(ready, true);
                node->setVisible(ready);
                // The first ready answer ends the poll; until then it asks again every second.
                if (ready) node->unschedule(kVideoReadyKey);
            },
            kVideoPollSeconds, kVideoReadyKey);
    }
}

void P010::receiveCurrentReward(bool doubled) {
    ZXSprite* account = _account.get();
    if (!account) return;
    // Cleared before anything is paid, so a second call stops at the test above.
    _account = nullptr;
    engine::log(engine::LogPriority::Debug, kLogTag, "is X2 : %s", doubled ? "true" : "false");
    ZXLayerJson* layout = getSceneJson();
    engine::Label* increase = layout->getSubLabel("increase");
    engine::Label* candies = layout->getSubLabel("candy_num");
    if (doubled) {
        // The stored amounts are doubled, so the payment below and the getters agree. Halving them
        // again gives the exact start of the count: 650 becomes 1300 and the label runs from 650
        // to 1300.
        _votes *= 2;
        _candies *= 2;
        if (increase) MUtils::setLabelByAni(increase, _votes / 2, _votes, "+");
        if (candies) MUtils::setLabelByAni(candies, _candies / 2, _candies, "+");
    } else {
        if (increase) increase->setString("+" + std::to_string(_votes));
        if (candies) candies->setString("+" + std::to_string(_candies));
    }
    MUtils::addZazoVotes(_votes);
    MUtils::refreshUnlockItemNum(_candyType, _candies);
    engine::log(engine::LogPriority::Debug, kLogTag, "[%s] -> get candy[%d] = %d",
                _winner ? "winner" : "loser", _candyType, _candies);

    account->setEnabled(false, true);
    // Once paid, the doubling button stays away.
    if (ZXLayerJson* video = layout->getSubLayerJson("video_x2")) {
        // A poll still running could show the button again after it is hidden.
        video->unschedule(kVideoReadyKey);
        video->setVisible(false);
    }
    engine::WeakRef<P010> self(this);
    // The panel leaves downwards, to 1000 below its rest. The next step hangs on the end of the
    // sequence and so comes after the panel is hidden: about 1.5 s after a doubled reward, 0.6 s
    // after a plain one.
    account->runAction(
        engine::Sequence::create(engine::DelayTime::create(doubled ? 1.0f : 0.1f),
                                 engine::EaseBackIn::create(engine::MoveTo::create(
                                     kPanelMove, _accountPosition - engine::Vec2(0, kPanelTravel))),
                                 engine::Hide::create(), engine::CallFunc::create([self] {
                                     P010* scene = self.get();
                                     if (!scene) return;
                                     if (scene->isWinner()) {
                                         scene->goMap();
                                     } else {
                                         scene->showNpcSuggest();
                                     }
                                 })));
}

void P010::showNpcSuggest() {
    ZXLayerJson* npc = _npc.get();
    if (!npc) {
        // Without the host nothing could be tapped: the match would never end.
        goMap();
        return;
    }
    npc->setVisible(true);
    // Taps are refused until the delayed action below sets the tag to 1, two seconds later.
    npc->setTag(0);
    if (engine::Label* text = npc->getSubLabel("text")) {
        char key[32];
        // A draw of 2 gives "P010:host_tip003". The cast is needed because randomInt returns a
        // long while %03d takes an int.
        std::snprintf(key, sizeof key, "P010:host_tip%03d", static_cast<int>(P010Model::randomInt(4)) + 1);
        text->setString(MUtils::getMessageByKey(key));
        MUtils::modifyText(text, kTipWidth, 0);
    }
    engine::WeakRef<ZXLayerJson> weakNpc(npc);
    npc->runAction(engine::Sequence::create(engine::DelayTime::create(kTipArmSeconds),
                                            engine::CallFunc::create([weakNpc] {
                                                if (ZXLayerJson* host = weakNpc.get()) host->setTag(1);
                                            })));
    if (engine::Label* tap = npc->getSubLabel("continue")) {
        tap->stopAllActions();
        tap->setVisible(false);
        // A fade stopped halfway would otherwise leave the label partly transparent.
        tap->setOpacity(255);
        engine::WeakRef<engine::Label> weakTap(tap);
        // The endless fade is started by a call at the end rather than placed in the sequence,
        // because it never finishes. One cycle takes four seconds.
        tap->runAction(engine::Sequence::create(
            engine::DelayTime::create(kContinueDelay), engine::Show::create(),
            engine::CallFunc::create([weakTap] {
                if (engine::Label* label = weakTap.get())
                    label->runAction(engine::RepeatForever::create(engine::Sequence::create(
                        engine::FadeOut::create(kContinueFade), engine::FadeIn::create(kContinueFade))));
            })));
    }
}

// Called after a win once the panel is gone, from the host's tap after a loss, or directly when
// the host is missing. The result must be settled by then, as it chooses the parameter passed to
// the map.
void P010::goMap() {
    g_isLetterFlyFirst = true;
    MUtils::clearTask();
    Loading::gotoScene(GameNumberMap, _winner ? g_mapWin : g_mapLoss);
    Common::showChartBoost(kInterstitialLocation, false, false);
    ZXUtils::umengEvent1("gameFinish", kAnalyticsName);
}
