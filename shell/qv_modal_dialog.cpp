/*
 * Runs a dialog through show and close by queuing timed actions on three nodes: the mask fades,
 * the content scales and fades, and the dialog itself hides and may be removed. The content's
 * enabled flag is the gate: init saves it and switches it off, show restores it, and close acts
 * only while it is on and switches it off first. The show animations start from the scale saved in
 * init, so the content needs its final scale before the dialog is created. Delayed and key
 * callbacks hold weak references and do nothing once the dialog is gone.
 */
#include "shell/qv_modal_dialog.h"

#include <cmath>

#include "engine/actions/actions.h"
#include "engine/scene/color_layer.h"
#include "engine/scene/director.h"
#include "shell/qv_toolbar.h"
#include "toolkit/bridge/zx_utils.h"

namespace {

engine::Rect windowRect() {
    engine::Size window = engine::Director::getInstance()->getWinSize();
    return engine::Rect(0, 0, window.width, window.height);
}

// Depth first, children in drawing order.
engine::Node* findDescendantByTag(engine::Node* node, int tag) {
    // The start node itself is not tested, and a child's whole subtree is searched before its next
    // sibling.
    for (engine::Node* child : node->getChildren()) {
        if (child->getTag() == tag) return child;
        if (engine::Node* found = findDescendantByTag(child, tag)) return found;
    }
    return nullptr;
}

}  // namespace

QVModalDialog* QVModalDialog::create(ZXBase* content, bool removeOnClose) {
    auto* dialog = new QVModalDialog();
    // A new object holds one reference: a failed set-up gives it back here, a good one leaves it
    // to the autorelease pool, so the caller must add the dialog to a parent to keep it.
    if (!dialog->init(content, removeOnClose)) {
        dialog->release();
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

bool QVModalDialog::init(ZXBase* content, bool removeOnClose) {
    if (!ZXLayer::init()) return false;
    _maskOpacity = kDefaultMaskOpacity;
    _maskDuration = kDefaultMaskDuration;
    _removeOnClose = removeOnClose;
    _backKey.reset();
    _onClose = nullptr;
    _onShown = nullptr;
    _shown = false;
    setVisible(false);

    setClickAble(true);
    noClickMoveEffect();
    setTouchSwallowsTouches(true);
    // The touch area is the whole window, so a touch beside the content reaches the dialog
    // whatever its own size.
    setCustomizeTouchRect(windowRect(), false);

    _mask = engine::ColorLayer::create(engine::Color4B(0, 0, 0, 0));
    if (!_mask) return false;
    addChild(_mask, 1);

    _content = content;
    if (_content) {
        _content->saveCurrentScale();
        _content->saveCurrentPosition();
        _content->saveCurrentRotation();
        _content->setClickAble(true);
        _content->noClickMoveEffect();
        _content->setTouchSwallowsTouches(true);
        // The enabled state is saved before it is switched off. In the other order show would
        // restore a disabled content, and close would then ignore its calls.
        _content->saveCurrentEnabled(true);
        _content->setEnabled(false, true);
        addChild(_content->nodeInstance(), 100);
    }
    setKeyEscapeClose(true);
    return true;
}

engine::Node* QVModalDialog::getContentNode() const {
    return _content ? _content->nodeInstance() : nullptr;
}

// ---- showing

void QVModalDialog::show(int type) {
    // A closing dialog stays visible until its delayed hide, so a show within those 0.6 seconds is
    // dropped.
    if (isVisible()) return;
    _animationType = type;
    _shown = false;
    if (_content) {
        _content->nodeInstance()->setVisible(false);
        _content->restoreSavedEnabled(true);
    }
    setVisible(true);

    // The mask covers the window wherever the dialog sits.
    engine::Rect window = windowRect();
    // The window's corners are turned into the dialog's own coordinates; taking the smaller value
    // and the absolute difference also covers a mirrored dialog. At scale 0.5 in a 960 by 640
    // window the mask becomes 1920 by 1280 units.
    engine::Vec2 a = convertToNodeSpace(window.origin);
    engine::Vec2 b = convertToNodeSpace(engine::Vec2(window.getMaxX(), window.getMaxY()));
    _mask->setPosition(std::fmin(a.x, b.x), std::fmin(a.y, b.y));
    _mask->setContentSize(engine::Size(std::fabs(b.x - a.x), std::fabs(b.y - a.y)));

    doShowMaskLayer();
    doShowAnimation(type);
}

void QVModalDialog::doShowMaskLayer() {
    _mask->stopAllActions();
    _mask->runAction(engine::FadeTo::create(_maskDuration, _maskOpacity));
}

void QVModalDialog::scaleContent(float factor) {
    _content->nodeInstance()->setScale(_content->getSavedScaleX() * factor,
                                       _content->getSavedScaleY() * factor);
}

void QVModalDialog::doShowAnimation(int type) {
    // With a mask only, this returns before anything is queued, so the shown callback does not
    // run.
    if (!_content) return;
    engine::Node* node = _content->nodeInstance();
    node->stopAllActions();
    scaleContent(0.5f);
    float sx = _content->getSavedScaleX();
    float sy = _content->getSavedScaleY();
    engine::WeakRef<QVModalDialog> self(this);
    auto shown = engine::CallFunc::create([self] {
        if (QVModalDialog* dialog = self.get()) dialog->onDialogShown();
    });

    _content->runActionFadeInSavedOpacity(0.3f, 0, true, 0);
    if (type == QVModalDialogAnimationTypeFade) {
        node->runAction(engine::Sequence::create(
            engine::Show::create(), engine::EaseBackOut::create(engine::ScaleTo::create(0.5f, sx, sy)),
            shown));
    } else {
        // Any type but the fade pops: a saved scale of 2 starts at 1 and goes to 2.4, 1.6 and back
        // to 2 in 0.4 seconds.
        node->runAction(engine::Sequence::create(engine::Show::create(),
                                                 engine::ScaleTo::create(0.2f, 1.2f * sx, 1.2f * sy),
                                                 engine::ScaleTo::create(0.1f, 0.8f * sx, 0.8f * sy),
                                                 engine::ScaleTo::create(0.1f, sx, sy), shown));
    }
}

void QVModalDialog::onDialogShown() {
    _shown = true;
    // A copy, so the handler may set another callback while this one still runs.
    DialogCallback callback = _onShown;
    if (callback) callback(this);
}

// ---- closing

void QVModalDialog::close(int type) {
    if (!_content || !_content->isEnabled()) return;
    // Callbacks may drop the last reference to the dialog.
    engine::RefPtr<QVModalDialog> keepAlive(this);
    // Disabling comes first, so a close called again from the close callback returns at the check
    // above.
    _content->setEnabled(false, true);
    // The dialog's own actions stop before doCloseHide queues the delayed hide and removal;
    // stopping them later would cancel both and leave the dialog up.
    stopAllActions();
    doHideMaskLayer();
    doEventClosed();
    doCloseHide();
    doCloseAnimation(type == -1 ? _animationType : type);
}

void QVModalDialog::doHideMaskLayer() {
    _mask->stopAllActions();
    _mask->runAction(engine::FadeTo::create(_maskDuration, 0));
}

void QVModalDialog::doEventClosed() {
    DialogCallback callback = _onClose;
    if (callback) callback(this);
}

void QVModalDialog::doCloseHide() {
    // The delay outlasts the default mask fade and the half-second content animation. A mask
    // duration above 0.6 seconds would be cut off by the hide.
    runAction(engine::Sequence::create(engine::DelayTime::create(kCloseHideDelay), engine::Hide::create()));
    if (_removeOnClose) runActionDelayRemoveSelf(kCloseRemoveDelay);
}

void QVModalDialog::doCloseAnimation(int type) {
    if (!_content) return;
    engine::Node* node = _content->nodeInstance();
    // This also drops a show animation still running, together with the shown callback at its end.
    node->stopAllActions();
    float sx = _content->getSavedScaleX();
    float sy = _content->getSavedScaleY();
    if (type == QVModalDialogAnimationTypeFade) {
        _content->runActionFadeOut(0.2f, 0.3f, false, 0);
        node->runAction(engine::Sequence::create(
            engine::Spawn::create(engine::FadeOut::create(0.5f),
                                  engine::EaseBackIn::create(engine::ScaleTo::create(0.5f, 0.5f))),
            engine::Hide::create()));
    } else {
        _content->runActionFadeOut(0.2f, 0.2f, false, 0);
        node->runAction(engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.3f * sx, 1.3f * sy),
                                                 engine::ScaleTo::create(0.2f, 0.1f * sx, 0.1f * sy),
                                                 engine::Hide::create()));
    }
}

// ---- keys and touches

void QVModalDialog::invokeOrClose() {
    engine::Node* contentNode = getContentNode();
    engine::Node* target = nullptr;
    if (contentNode) {
        target = findDescendantByTag(contentNode, kCloseButtonTag);
        if (!target) target = findDescendantByTag(contentNode, kConfirmButtonTag);
    }
    ZXBase* button = target ? ZXBase::convertToZXBase(target) : nullptr;
    // A dialog with a mask only has no button and comes here too, but close ignores the call
    // without content, so it stays open.
    if (!button || !button->getOnClick()) {
        close(-1);
        return;
    }
    if (!button->isEnabled() || !ZXUtils::isVisibleInParent(target)) return;
    // A copy: the callback may close the dialog and with it free the button.
    ZXTouchCallback callback = button->getOnClick();
    engine::RefPtr<engine::Node> keepAlive(target);
    // The handler gets a null touch event here, unlike on a real tap, so it must not rely on one.
    callback(target, nullptr);
}

void QVModalDialog::setKeyEscapeClose(bool on) {
    if (on) {
        if (_backKey) return;
        engine::WeakRef<QVModalDialog> self(this);
        QVToolbar* backKey = QVToolbar::createBackKey([self] {
            if (QVModalDialog* dialog = self.get()) dialog->invokeOrClose();
        });
        if (!backKey) return;
        // This reference is weak; being a child of the dialog is what keeps the toolbar alive.
        _backKey = backKey;
        addChild(backKey, -1);
    } else if (QVToolbar* backKey = _backKey.get()) {
        backKey->removeFromParentAndCleanup(true);
        _backKey.reset();
    }
}

void QVModalDialog::setClickOutsideClose(bool on) {
    if (on) {
        engine::WeakRef<QVModalDialog> self(this);
        setOnClickOutside([self](engine::Node*, ZXTouchEvent*) {
            if (QVModalDialog* dialog = self.get()) dialog->invokeOrClose();
        });
    } else {
        setOnClickOutside(nullptr);
    }
}

void QVModalDialog::setOnClickOutside(ZXTouchCallback callback) {
    setOnClick(std::move(callback));
    // Without a handler the dialog still takes the touches outside the content.
    setClickAble(true);
}

bool QVModalDialog::touchBegan(engine::Touch* touch, engine::Event* event) {
    if (!isVisible() || !isEnabled()) return false;
    // Touches inside are left to the content's own handling, so the outside-click callback does
    // not run for them.
    if (_content && _content->containsTouchLocation(touch)) return false;
    return ZXLayer::touchBegan(touch, event);
}
