// The end of a training run: everything slides away, the end banner after a completed
// run, and the result dialog with the stars, the level's text and the reward.
#include <cstdio>

#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/text/label.h"
#include "game/m_public_ui.h"
#include "game/m_utils.h"
#include "scenes/contest/p005_train/p005_train.h"
#include "shell/common.h"
#include "shell/qv_modal_dialog.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_button.h"
#include "toolkit/nodes/zx_layer.h"
#include "toolkit/nodes/zx_sprite.h"

namespace {
constexpr const char* kTag = "P005";
// Seconds between the end of her slide and the result dialog; the end banner of a completed run
// starts within this time.
constexpr float kResultDelay = 1;
}  // namespace

// Ends the run in a fixed order: input and spawning stop, the layers slide away, and when the
// heroine's slide is over afterGirl shows the end banner, if due, and schedules the result dialog.
void P005::finishGame(bool completed, bool livesOut) {
    engine::log(engine::LogPriority::Debug, kTag, "game over : finished");
    engine::log(engine::LogPriority::Debug, kTag, "game over : coins = [%d]", _girl.getCoins());
    // showCountdown checks this flag, so a dialog closed from now on cannot start a new count.
    _finished = true;
    removeChildByName(kCountdownName);
    // Ends spawning and scrolling through the manager's started flag.
    _manager->stop();
    _girl.setHaloEnable(false);
    _girl.setSmokeEnable(false);
    if (MPublicUI* bar = getPublicUI()) {
        bar->setEnabled(false, true);
        bar->setVisible(false);
    }
    MUtils::moveOutTool(_lifeLayer, kSlideSeconds, engine::Vec2(0, kSlideDistance));
    MUtils::moveOutTool(_barLayer, kSlideSeconds, engine::Vec2(kSlideDistance, 0));
    // Runs after finishGame has returned when there is a slide, so completed is captured by value.
    auto afterGirl = [this, completed] {
        if (completed) showLevelEffect(-1);
        runAction(engine::Sequence::create(engine::DelayTime::create(kResultDelay),
                                           engine::CallFunc::create([this] { showResultDialog(); })));
    };
    if (!_girlLayer) {
        // Without her layer there is no slide to wait for, and the result has to be started from
        // here.
        afterGirl();
        return;
    }
    _girlLayer->setEnabled(false, true);
    // She leaves from where the player left her, not from where the run began.
    _girlLayer->setSavedPosition(_girlLayer->getPosition());
    // She rises by the window's height only after a completed run with lives left. If the last
    // life went in the same frame as the end of the background, livesOut wins and the distance is
    // 0.
    float rise = completed && !livesOut ? engine::Director::getInstance()->getWinSize().height : 0;
    MUtils::moveOutTool(_girlLayer, kSlideSeconds, engine::Vec2(0, rise), afterGirl);
}

void P005::showResultDialog() {
    Common::sound.play("Common:popup");
    ZXLayerJson* layout = ZXLayerJson::create(kResultLayout);
    if (!layout) return;
    engine::Size window = engine::Director::getInstance()->getWinSize();
    layout->setIgnoreAnchorPointForPosition(false);
    layout->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    layout->setPosition(window.width / 2, window.height / 2);
    const int level = _girl.getLevel();
    const int reward = _girl.getRewardNumber();

    ZXButton* ok = MUtils::getButtonFromJson(layout, "ok");
    if (ok) {
        MUtils::runActionBreathing(ok, 1, 1.1f);
        ok->setOnClick([this](engine::Node*, ZXTouchEvent*) {
            Common::sound.play("Common:button");
            doFinishEvent();
        });
    }
    engine::Label* result = layout->getSubLabel("text_result");
    engine::Label* rewardText = layout->getSubLabel("text_reward");
    // What depends on the result starts hidden: the texts are turned on below once they are
    // filled, and the stars once the dialog has been shown.
    for (engine::Label* label : {result, rewardText})
        if (label) label->setVisible(false);
    for (int i = 1; i <= 3; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "star%03d", i);
        if (engine::Node* star = layout->getSubNode(name)) star->setVisible(false);
    }
    // Without a star there is nothing to celebrate, so the two ribbons are hidden as well.
    if (level == 0) {
        for (const char* name : {"win001", "win002"})
            if (engine::Node* ribbon = layout->getSubNode(name)) ribbon->setVisible(false);
    }

    QVModalDialog* dialog = QVModalDialog::create(layout, true);
    if (!dialog) return;
    addChild(dialog, kDialogZ);
    // Set before show() so that the event is not missed. Stars and particles wait for it, so they
    // do not play while the dialog is still scaling in.
    dialog->setOnDialogShown([this, level](QVModalDialog* shown) {
        auto* content = static_cast<ZXLayerJson*>(shown->getContent());
        if (level == 0) {
            Common::sound.play("Common:noStar");
        } else {
            engine::Size window = engine::Director::getInstance()->getWinSize();
            ZXUtils::playParticle(
                "particles/finish01.plist", content, 100, true, false,
                content->convertToNodeSpace(engine::Vec2(window.width / 2, window.height / 2)));
            Common::sound.play("P010:win");
        }
        showResultStars(content, level);
    });
    dialog->show(QVModalDialogAnimationTypeScale);

    char key[32];
    // Level 2 gives "P005:level002". The prefix takes 10 characters and an int at most 11, so 32
    // bytes are enough.
    std::snprintf(key, sizeof key, "P005:level%03d", level);
    if (result) {
        result->setString(MUtils::getMessageByKey(key));
        result->setVisible(true);
    }
    if (rewardText) {
        rewardText->setString(MUtils::getMessageByKey("P005:reward") + std::to_string(reward));
        rewardText->setVisible(true);
    }
    // Kept in a static so that the reward can be read after this scene; it is stored even when the
    // layout has no reward label.
    MUtils::s_lastGetLevelEx = reward;
}

void P005::showResultStars(ZXLayerJson* layout, int level) {
    // The level is the number of stars, capped at the three in the layout: 2 lights star001 and
    // star002, 5 lights all three.
    for (int i = 1; i <= level && i <= 3; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "star%03d", i);
        engine::Node* star = layout->getSubNode(name);
        if (!star) continue;
        // The layout's own scale has to be read before it is set to 0, since it is the size the
        // star grows back to.
        float scale = star->getScale();
        star->setScale(0);
        star->setVisible(true);
        // Growth and spin run together for half a second; 720 degrees are two full turns.
        star->runAction(
            engine::Spawn::create(engine::ScaleTo::create(0.5f, scale), engine::RotateBy::create(0.5f, 720)));
        // The star's position is in its parent's space, so the particles go into that same parent.
        ZXUtils::playParticle("particles/p007.plist", star->getParent(), 10, true, false,
                              star->getPosition());
        Common::sound.play("P010:right");
    }
}
