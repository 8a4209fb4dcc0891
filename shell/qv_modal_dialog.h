#pragma once
// QVModalDialog: the game's modal dialog. It wraps a touch-aware content node (usually a
// layout) over a black mask that fades in over the whole window, shows the content with a
// pop or a fade, takes every touch while it is open and closes with the matching animation.
//
// Touches: the content swallows the touches inside it; the dialog itself takes the rest
// while it is visible, so nothing below hears a touch. While the dialog closes its content
// is disabled: a tap inside the content then reaches the nodes below (the dialog refuses
// touches inside the content whatever the content's state).
//
// The back key, and a click outside the content where that is turned on, look for the
// content's close button by tag, 3103 first, else 3104: without one, or with one that has
// no click callback, the dialog closes; a disabled or hidden one leaves it open; otherwise
// its click callback runs.
//
// Lifecycle: created hidden with the content disabled; show: visible, content enabled,
// animating, then shown; close: content disabled, mask fading out, close callback, close
// animation, hidden at 0.6 s and removed at 0.7 s when it removes itself on close. A dialog
// that stays can be shown again. GL thread only.

#include <cstdint>
#include <functional>

#include "engine/base/ref.h"
#include "engine/scene/color_layer.h"
#include "toolkit/nodes/zx_layer.h"

class QVToolbar;

enum QVModalDialogAnimationType {
    QVModalDialogAnimationTypeScale = 1,
    QVModalDialogAnimationTypeFade = 2,
};

class QVModalDialog : public ZXLayer {
  public:
    static constexpr int kCloseButtonTag = 3103;
    static constexpr int kConfirmButtonTag = 3104;
    static constexpr uint8_t kDefaultMaskOpacity = 150;
    static constexpr float kDefaultMaskDuration = 0.5f;
    // The dialog hides this long after close starts; a self-removing one goes a little later.
    static constexpr float kCloseHideDelay = 0.6f;
    static constexpr float kCloseRemoveDelay = 0.7f;

    using DialogCallback = std::function<void(QVModalDialog* dialog)>;

    // The content becomes the dialog's child; a null content makes a dialog with a mask only.
    // Null when the set-up fails. The caller adds the dialog to a parent and shows it.
    static QVModalDialog* create(ZXBase* content, bool removeOnClose);

    // ---- steps a derived dialog may change
    virtual void doEventClosed();
    // The back key and the click outside: the 3103/3104 rule.
    virtual void invokeOrClose();
    virtual void doCloseHide();
    virtual void doShowAnimation(int type);
    virtual void doCloseAnimation(int type);
    virtual void onDialogShown();
    virtual void doShowMaskLayer();
    virtual void doHideMaskLayer();
    virtual bool init(ZXBase* content, bool removeOnClose);
    bool touchBegan(engine::Touch* touch, engine::Event* event) override;
    virtual void show(QVModalDialogAnimationType type) { show(static_cast<int>(type)); }
    // Ignored while the dialog is visible.
    virtual void show(int type);
    // -1 is the type of the last show. Ignored without content and while the content is
    // disabled (a close already running, or not shown yet).
    virtual void close(int type = -1);

    bool isShowing() const { return isVisible(); }
    bool isShown() const { return isVisible() && _shown; }
    // Null without content.
    engine::Node* getContentNode() const;
    ZXBase* getContent() const { return _content; }
    engine::ColorLayer* getMaskLayer() const { return _mask.get(); }
    // The back-key toolbar child, or null.
    QVToolbar* getBackKey() const { return _backKey.get(); }
    int getAnimationType() const { return _animationType; }

    void setOnDialogShown(DialogCallback callback) { _onShown = std::move(callback); }
    void setOnDialogClose(DialogCallback callback) { _onClose = std::move(callback); }
    void setMaskOpacity(uint8_t opacity) { _maskOpacity = opacity; }
    uint8_t getMaskOpacity() const { return _maskOpacity; }
    void setMaskDuration(float seconds) { _maskDuration = seconds; }
    float getMaskDuration() const { return _maskDuration; }

    // On: a back-key child that runs invokeOrClose (one at most). Off: it goes.
    void setKeyEscapeClose(bool on);
    // On: a click outside the content runs invokeOrClose. Off: such clicks do nothing.
    void setClickOutsideClose(bool on);
    // Any function for clicks outside the content (replaces the one above).
    void setOnClickOutside(ZXTouchCallback callback);

  protected:
    QVModalDialog() = default;
    using ZXLayer::init;

    // Scales the content to `factor` times its saved scale.
    void scaleContent(float factor);

    ZXBase* _content = nullptr;  // a child of the dialog, or null
    uint8_t _maskOpacity = kDefaultMaskOpacity;
    float _maskDuration = kDefaultMaskDuration;
    bool _removeOnClose = false;
    bool _shown = false;
    engine::WeakRef<QVToolbar> _backKey;  // a child, or null
    engine::RefPtr<engine::ColorLayer> _mask;
    int _animationType = QVModalDialogAnimationTypeScale;
    DialogCallback _onClose;
    DialogCallback _onShown;
};
