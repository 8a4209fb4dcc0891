// The two ways out of the party: to the show (the stage design) and to the dress-up scene
// in party mode. Both need ten stars and write the chosen partner into the player's look.
#include "engine/actions/actions.h"
#include "game/m_utils.h"
#include "scenes/contest/p007_party/p007_party.h"
#include "shell/common.h"
#include "shell/loading.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/nodes/zx_layer.h"

namespace {

// The dress-up scene's parameter for party mode.
char g_partyMode[] = "1";

}  // namespace

bool P007::checkEnterMatch() {
    return MUtils::getStar() > 9;
}

void P007::initExitButton(ZXLayer* button, int tag) {
    if (!button) return;
    button->setTag(tag);
    button->noClickMoveEffect();
    button->setCustomizeTouchRect(engine::Rect(engine::Vec2(), button->getContentSize()), true);
    button->setOnTouchAble([](engine::Node* node, ZXTouchEvent*) {
        node->stopAllActions();
        node->runAction(engine::ScaleTo::create(kButtonPressSeconds, kButtonPressScale));
        return true;
    });
    button->setOnTouchEnded([](engine::Node* node, ZXTouchEvent*) {
        node->runAction(engine::ScaleTo::create(kButtonPressSeconds, 1.0f));
    });
    engine::WeakRef<P007> self(this);
    button->setOnClick([self](engine::Node* node, ZXTouchEvent*) {
        if (P007* scene = self.get()) scene->onExitClick(node);
    });
    button->setVisible(false);
}

void P007::onExitClick(engine::Node* button) {
    if (!checkEnterMatch()) {
        showStarsNotEnough();
        return;
    }
    Common::sound.play("Common:button");
    if (ZXLayer* show = _showButton.get()) show->setEnabled(false);
    if (ZXLayer* dress = _dressButton.get()) dress->setEnabled(false);
    MUtils::getModelInfo().partner = _chosenPartner;
    if (button->getTag() == kShowButtonTag)
        Loading::gotoScene(GameNumberStage, nullptr);
    else
        Loading::gotoScene(GameNumberDressUp, g_partyMode);
    ZXUtils::umengEvent1(kAnalyticsEvent, kAnalyticsName);
}
