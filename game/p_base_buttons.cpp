// The public buttons' dispatch by tag, and the finish and map routes.
#include "engine/scene/node.h"
#include "game/m_public_ui.h"
#include "game/m_utils.h"
#include "game/p_base.h"
#include "shell/common.h"
#include "shell/loading.h"
#include "toolkit/bridge/zx_utils.h"

namespace {

// Turns a tap on the public bar into a call of the matching virtual hook, and holds the default
// routes out of a scene. Some cases play the button sound before the hook; doMapEvent plays its
// own, and only when it really leaves. Finish and map both look at the gift bar first: a full one
// opens the reward dialog and returns, and the flags passed to the dialog tell it which route to
// take up again.
constexpr int kResetTag = 506;
constexpr int kInterstitialLocation = 3;
constexpr const char* kButtonSound = "Common:button";

void buttonSound() {
    Common::sound.play(kButtonSound);
}

bool giftFull(const PBase& scene) {
    // The percentage is an int, so 99 is not full and 100 is.
    return scene.getGiftPercent() > 99;
}

}  // namespace

void PBase::onPublicButtonClick(engine::Node* node, ZXTouchEvent* event) {
    if (!node) return;
    switch (node->getTag()) {
        case MPublicUI::UITagMap:
            doMapEvent();
            break;
        case MPublicUI::UITagGift:
            if (giftFull(*this)) {
                // Both flags are false because the player only opened the gift and no exit is
                // waiting to be resumed.
                showRewardDialog(false, false);
            } else {
                showTips001("msg:gifttip", "ok");
            }
            break;
        case MPublicUI::UITagLevel:
            doLevelEvent();
            break;
        case MPublicUI::UITagStars:
            // 9 stars lead to the "not enough" dialog; 10 are enough to be offered the party.
            if (MUtils::getStar() < 10) {
                showTips005("P010:tips005", false);
            } else {
                showTips002("P010:tips008", "no", "yes",
                            [] { Loading::gotoScene(GameNumberParty, nullptr); });
            }
            break;
        case MPublicUI::UITagCamera:
            doCameraEvent();
            break;
        case MPublicUI::UITagReset: {
            buttonSound();
            engine::WeakRef<PBase> self(this);
            // The answer comes later (or never); a scene gone by then does nothing.
            ZXUtils::showMessageYesNo(MUtils::getMessageByKey("message:reset"), kResetTag,
                                      [self](int, const std::string& answer) {
                                          PBase* scene = self.get();
                                          // Only an answer starting with a capital 'Y' resets; an
                                          // empty one is checked first and counts as no.
                                          if (scene && !answer.empty() && answer[0] == 'Y')
                                              scene->resetGame();
                                      });
            break;
        }
        case MPublicUI::UITagFinish:
            buttonSound();
            doFinishEvent();
            break;
        case MPublicUI::UITagSkip:
            buttonSound();
            doSkipEvent();
            break;
        case MPublicUI::UITagNext:
            buttonSound();
            // The one hook here that gets the touch event as well.
            doNextEvent(event);
            break;
        case MPublicUI::UITagPause:
            doPauseEvent();
            break;
        case MPublicUI::UITagHand:
            buttonSound();
            doHandEvent();
            break;
        case MPublicUI::UITagApply:
            buttonSound();
            doApplyEvent();
            break;
        case MPublicUI::UITagFans:
            doFansEvent();
            break;
        case MPublicUI::UITagPhone:
            doPhoneEvent();
            break;
        case MPublicUI::UITagLetter:
            doLetterEvent();
            break;
        case MPublicUI::UITagDecoration:
            buttonSound();
            doDecoEvent();
            break;
        // Unknown tags are ignored, so a scene with extra buttons can handle them in its own
        // override.
        default:
            break;
    }
}

void PBase::doLevelEvent() {
    showTips005("P010:tips010", true);
}

void PBase::doCameraEvent() {
    // When canClick refuses, the tap is dropped and no photo is taken; the empty path asks for a
    // photo without a frame.
    if (ZXUtils::canClick("camera", 2000)) showSnapshot("");
}

void PBase::doFinishEvent() {
    // Scene data outranks the gift bar: such a scene returns to the stage design even with a full
    // gift, with no interstitial and no finish event.
    if (getSceneData()) {
        Loading::gotoScene(GameNumberStage, nullptr);
        return;
    }
    if (giftFull(*this)) {
        // The hint action is stopped before the dialog opens, as the scene stays in place beneath
        // it.
        stopActionByTag(kHintActionTag);
        showRewardDialog(true, false);
        return;
    }
    Common::showChartBoost(kInterstitialLocation);
    Loading::gotoScene(GameNumberMap, nullptr);
    // Set on every finish that goes to the map; the two earlier exits leave it alone.
    g_isMiniGameFinish = true;
    ZXUtils::umengEvent1("gameFinish", getGameName());
}

void PBase::doMapEvent() {
    if (giftFull(*this)) {
        stopActionByTag(kHintActionTag);
        showRewardDialog(false, true);
        return;
    }
    buttonSound();
    Common::showChartBoost(kInterstitialLocation);
    Loading::gotoScene(GameNumberMap, nullptr);
    int number = getGameNumber();
    // Leaving by the map button counts as finishing in these two games only; in others the flag
    // and the event are left out.
    if (number == GameNumberStudio || number == GameNumberMysteryHouse) {
        g_isMiniGameFinish = true;
        ZXUtils::umengEvent1("gameFinish", getGameName());
    }
}
