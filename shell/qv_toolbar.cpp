/*
 * Turns key releases and button taps into calls of the functions its owner passed in. The listener
 * made in init leads to onKeyReleased, which ignores the event while the toolbar is hidden and
 * otherwise passes it on by key. A back press is replayed as a click on one of the bar's buttons,
 * so taps and keys meet in onMenuButtonClick, which handles the music toggle before the click
 * function runs. The time stamps and the back-key switch are static, so one toolbar accepting a
 * press holds the others off.
 */
#include "shell/qv_toolbar.h"

#include "engine/base/log.h"
#include "engine/base/state_reset.h"
#include "engine/events/event_dispatcher.h"
#include "engine/events/event_listener_keyboard.h"
#include "toolkit/bridge/host_actions.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/nodes/zx_button.h"

bool QVToolbar::s_backKeyEnabled = true;
int64_t QVToolbar::s_keyBackClickedTime = 0;
int64_t QVToolbar::s_keyMenuClickedTime = 0;

namespace {

// Registers the reset during static initialisation, with no call needed elsewhere. The (void) read
// in resetState counts as a use of this otherwise unread constant.
const bool g_resetRegistered = [] {
    engine::addStateReset("QVToolbar", [] { QVToolbar::resetState(); });
    return true;
}();

}  // namespace

void QVToolbar::resetState() {
    (void)g_resetRegistered;
    s_backKeyEnabled = true;
    s_keyBackClickedTime = 0;
    s_keyMenuClickedTime = 0;
}

QVToolbar* QVToolbar::create(ZXTouchCallback onClick) {
    auto* toolbar = new QVToolbar();
    if (!toolbar->init(std::move(onClick))) {
        toolbar->release();
        return nullptr;
    }
    toolbar->autorelease();
    return toolbar;
}

QVToolbar* QVToolbar::createBackKey(std::function<void()> onBackKey) {
    QVToolbar* toolbar = create(nullptr);
    if (!toolbar) return nullptr;
    toolbar->setOnBackKey(std::move(onBackKey));
    // Lets a bar with neither button nor function past the early return in onBackKeyReleased, so
    // that it still takes the time stamp.
    toolbar->_ownsBackKey = true;
    return toolbar;
}

bool QVToolbar::init(ZXTouchCallback onClick) {
    if (!ZXLayer::init()) return false;
    _keyListener = engine::EventListenerKeyboard::create();
    // The lambda holds a plain pointer to the toolbar, so the listener must not be called after
    // the toolbar is gone.
    _keyListener->onKeyReleased = [this](engine::EventKeyboard::KeyCode key, engine::Event* event) {
        onKeyReleased(key, event);
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(_keyListener, this);
    _onButtonClick = std::move(onClick);
    return true;
}

void QVToolbar::onEnter() {
    ZXLayer::onEnter();
    // The mute state may have changed elsewhere while this toolbar was off the stage.
    musicButtonStatus();
}

// ---- keys

void QVToolbar::onKeyReleased(engine::EventKeyboard::KeyCode key, engine::Event*) {
    if (!ZXUtils::isVisibleInParent(this)) return;
    // The handlers may close a dialog and with it remove this toolbar.
    engine::RefPtr<QVToolbar> keepAlive(this);
    if (key == engine::EventKeyboard::KeyCode::KEY_BACK) {
        onBackKeyReleased();
    } else if (key == engine::EventKeyboard::KeyCode::KEY_MENU) {
        onMenuKeyReleased();
    }
}

void QVToolbar::onBackKeyReleased() {
    // The first button that exists is chosen, even if it is hidden or disabled. Its click is then
    // skipped further down, with no fallback to the next tag, but the stamp is taken and the
    // back-key function still runs.
    ZXButton* target = getButtonByTag(kCloseButtonTag);
    if (!target) target = getButtonByTag(kHomeButtonTag);
    if (!target) target = getButtonByTag(kBackButtonTag);
    // Leaving before the stamp is written keeps the press available to another toolbar.
    if (!s_backKeyEnabled || (!target && !_onBackKey && !_ownsBackKey)) return;
    int64_t now = ZXUtils::millisecond();
    // With the last press accepted at 1000, a release at 1800 is dropped and one at 1801 counts.
    if (now - s_keyBackClickedTime <= kKeyIntervalMs) return;
    s_keyBackClickedTime = now;

    if (target && target->isEnabled() && (_invisibleBackKey || ZXUtils::isVisibleInParent(target))) {
        // No touch stands behind a key press, so click functions must accept a null event.
        onMenuButtonClick(target, nullptr);
    }
    // A copy: the function may replace itself or end this toolbar.
    std::function<void()> onBackKey = _onBackKey;
    if (onBackKey) onBackKey();
}

void QVToolbar::onMenuKeyReleased() {
    // The back-key switch and the bar's buttons play no part here: a visible toolbar of any kind
    // can take the menu key.
    int64_t now = ZXUtils::millisecond();
    if (now - s_keyMenuClickedTime <= kKeyIntervalMs) return;
    s_keyMenuClickedTime = now;
    ZXUtils::callaction_void(HostAction::Quit, "");
}

// ---- buttons

ZXButton* QVToolbar::addButton(const std::string& file, float x, float y, int tag, float scale,
                               const std::string& suffix1, const std::string& suffix2, int z,
                               int touchPriority) {
    ZXButton* button = ZXButton::create(file);
    if (!button) {
        engine::log(engine::LogPriority::Debug, "ZXUtils", "%s: %s %d", "QVToolbar::addButton",
                    "no picture for the button", tag);
        return nullptr;
    }
    button->setPosition(x, y);
    button->setScale(scale);
    button->setTag(tag);
    button->setSelectedSpriteSuffix(suffix1, suffix2);
    button->setTouchSwallowsTouches(true);
    button->setTouchPriority(touchPriority);
    // A button kept alive by someone else may outlast the toolbar; its click then does nothing.
    engine::WeakRef<QVToolbar> self(this);
    button->setOnClick([self](engine::Node* node, ZXTouchEvent* event) {
        if (QVToolbar* toolbar = self.get()) toolbar->onMenuButtonClick(node, event);
    });
    addChild(button, z);
    return button;
}

ZXButton* QVToolbar::getButtonByTag(int tag) const {
    return dynamic_cast<ZXButton*>(getChildByTag(tag));
}

void QVToolbar::onMenuButtonClick(engine::Node* node, ZXTouchEvent* event) {
    if (node && node->getTag() == kMusicButtonTag) {
        // Both settings follow the music's state, so they agree afterwards: with music on and
        // effects muted, one click mutes both.
        bool mute = !ZXUtils::getIsBGMusicMute();
        ZXUtils::setIsBGMusicMute(mute);
        ZXUtils::setIsEffectMute(mute);
        musicButtonStatus();
    }
    // The copy keeps the callable alive while it runs, even if it removes this toolbar.
    ZXTouchCallback onClick = _onButtonClick;
    if (onClick) onClick(node, event);
}

// ---- music toggle

void QVToolbar::setMusicButtonFile(const std::string& onFile, const std::string& offFile) {
    // The names are just stored; the picture changes at the next musicButtonStatus call.
    _musicOnFile = onFile;
    _musicOffFile = offFile;
}

void QVToolbar::musicButtonStatus() {
    ZXButton* button = getButtonByTag(kMusicButtonTag);
    if (!button) return;
    std::string file;
    if (ZXUtils::getIsBGMusicMute()) {
        file = _musicOffFile.empty() ? kDefaultMusicOffFile : _musicOffFile;
    } else {
        file = _musicOnFile.empty() ? kDefaultMusicOnFile : _musicOnFile;
    }
    // The comparison avoids loading the texture again when the state has not changed.
    if (button->getSpriteFileName() != file) button->loadSpriteTexture(file, false, true);
}
