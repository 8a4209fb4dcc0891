// The training scene's interruptions: pause (resume or restart), the level tip and quit.
// Each dialog pauses the run and counts down again when it closes.
#include <memory>

#include "engine/actions/actions.h"
#include "engine/scene/camera.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/text/label.h"
#include "game/m_utils.h"
#include "scenes/contest/p005_train/p005_train.h"
#include "shell/common.h"
#include "shell/loading.h"
#include "shell/qv_modal_dialog.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_button.h"
#include "toolkit/nodes/zx_layer.h"

// Freezes the run until a countdown ends. _paused is what later tells onCountdownEnd to call
// resumeGame.
void P005::pauseGame() {
    _paused = true;
    if (_manager) _manager->pause();
    _girl.pause();
    if (_girlLayer) _girlLayer->setEnabled(false, true);
    // A countdown still running would end in onCountdownEnd and resume the run beneath the dialog,
    // so its banner goes too.
    removeChildByName(kCountdownName);
}

// Reached from the end of the countdown, not from a dialog's button, so the player gets the count
// before things move again.
void P005::resumeGame() {
    _paused = false;
    if (_manager) _manager->resume();
    _girl.resume();
    if (_girlLayer) _girlLayer->setEnabled(true, true);
}

// Builds a centred dialog but does not show it; the caller fills in the content and then calls
// show. On null _dialogOpen is left as it was, and the caller has to carry on without a dialog.
QVModalDialog* P005::openDialog(const std::string& layoutPath) {
    ZXLayerJson* layout = ZXLayerJson::create(layoutPath);
    if (!layout) return nullptr;
    engine::Size window = engine::Director::getInstance()->getWinSize();
    layout->setIgnoreAnchorPointForPosition(false);
    layout->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // With the anchor at the middle, half the window centres the layout: a 640 by 960 window gives
    // (320, 480).
    layout->setPosition(window.width / 2, window.height / 2);
    QVModalDialog* dialog = QVModalDialog::create(layout, true);
    if (!dialog) return nullptr;
    addChild(dialog, kDialogZ);
    _dialogOpen = true;
    dialog->setOnDialogClose([this](QVModalDialog*) { onDialogClosed(); });
    return dialog;
}

void P005::onDialogClosed() {
    // The flag must fall first, because showCountdown returns at once while a dialog counts as
    // open.
    _dialogOpen = false;
    showCountdown();
}

void P005::doPauseEvent() {
    pauseGame();
    showPauseDialog();
}

void P005::showPauseDialog() {
    Common::sound.play("Common:popup");
    QVModalDialog* dialog = openDialog(kPauseLayout);
    if (!dialog) {
        // With no dialog there is nothing to close later, so the closing path is taken here;
        // otherwise the run would stay paused.
        onDialogClosed();
        return;
    }
    auto* layout = static_cast<ZXLayerJson*>(dialog->getContent());
    // The button sits inside the dialog, so its callback holds a weak reference: it neither keeps
    // the dialog alive nor reaches one that is gone.
    engine::WeakRef<QVModalDialog> weak(dialog);
    if (ZXButton* resume = MUtils::getButtonFromJson(layout, "resume")) {
        // Closing is enough here, since the close handler set in openDialog starts the countdown.
        resume->setOnClick([weak](engine::Node*, ZXTouchEvent*) {
            Common::sound.play("Common:close");
            if (QVModalDialog* open = weak.get()) open->close();
        });
    }
    if (ZXButton* restart = MUtils::getButtonFromJson(layout, "restart")) {
        // The dialog is not closed, so no countdown begins for the run being replaced.
        restart->setOnClick([this](engine::Node*, ZXTouchEvent*) {
            Common::sound.play("Common:button");
            restartGame();
        });
    }
    dialog->show(QVModalDialogAnimationTypeScale);
}

// Replaces the run inside the running scene instead of changing scenes, and goes straight to
// startGame2, past the opening tip.
void P005::restartGame() {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (!running) return;
    // The old tree stays a second (the running action keeps each node alive), then goes.
    unscheduleUpdate();
    for (engine::Node* child : running->getChildren()) {
        // Cameras belong to the scene that stays, and the new run is drawn through them.
        if (dynamic_cast<engine::Camera*>(child)) continue;
        child->runAction(
            engine::Sequence::create(engine::DelayTime::create(1), engine::RemoveSelf::create()));
    }
    P005* fresh = P005::create(nullptr);
    if (!fresh) return;
    fresh->startGame2();
    // Added after the loop, so the new run is not given the delayed removal that the old children
    // got.
    running->addChild(fresh);
}

void P005::doLevelEvent() {
    pauseGame();
    // The button's callback has to be handed over before the dialog exists. Both share this
    // holder, which is filled once the dialog is known; until then the callback finds nothing to
    // close.
    auto shown = std::make_shared<engine::WeakRef<QVModalDialog>>();
    QVModalDialog* dialog = MUtils::showDialogOneButton(this, kLevelTipsLayout, "ok", [shown] {
        if (QVModalDialog* open = shown->get()) open->close();
    });
    if (!dialog) {
        // _dialogOpen has not been set on this path, so the countdown can start directly.
        showCountdown();
        return;
    }
    *shown = engine::WeakRef<QVModalDialog>(dialog);
    _dialogOpen = true;
    auto* layout = static_cast<ZXLayerJson*>(dialog->getContent());
    if (engine::Label* message = layout->getSubLabel("msg")) {
        message->setString(MUtils::getMessageByKey("P010:tips010"));
        MUtils::modifyText(message, 525);
    }
    // The sound and the countdown hang on the closing itself, not on the button.
    dialog->setOnDialogClose([this](QVModalDialog*) {
        Common::sound.play("Common:close");
        onDialogClosed();
    });
}

void P005::doMapEvent() {
    pauseGame();
    showQuitDialog();
}

void P005::showQuitDialog() {
    Common::sound.play("Common:popup");
    QVModalDialog* dialog = openDialog(kQuitLayout);
    if (!dialog) {
        onDialogClosed();
        return;
    }
    auto* layout = static_cast<ZXLayerJson*>(dialog->getContent());
    if (engine::Label* text = layout->getSubLabel("text_quit")) {
        text->setString(MUtils::getMessageByKey("Button:exit"));
        MUtils::modifyText(text, 525);
    }
    engine::WeakRef<QVModalDialog> weak(dialog);
    if (ZXButton* yes = MUtils::getButtonFromJson(layout, "yes")) {
        // Leaves the dialog open and the run paused while the map is loaded; closing it would
        // start a countdown.
        yes->setOnClick([this](engine::Node*, ZXTouchEvent*) {
            Common::sound.play("Common:button");
            Common::showChartBoost(kInterstitialLocation);
            Loading::gotoScene(GameNumberMap, nullptr);
            g_isMiniGameFinish = true;
            ZXUtils::umengEvent1("gameFinish", getGameName());
        });
    }
    if (ZXButton* no = MUtils::getButtonFromJson(layout, "no")) {
        // Staying is the same as closing: the handler from openDialog counts down and the run goes
        // on.
        no->setOnClick([weak](engine::Node*, ZXTouchEvent*) {
            Common::sound.play("Common:close");
            if (QVModalDialog* open = weak.get()) open->close();
        });
    }
    dialog->show(QVModalDialogAnimationTypeScale);
}
