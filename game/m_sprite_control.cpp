/*
 * Runs a panel of buttons that zooms, turns, mirrors or removes the one sprite attached to it. The
 * buttons come from a layout or, for the zoom and turn pairs, also from single pictures, and
 * wireButton leads their touches to onButtonDown and onButtonUp. A press starts a repeating
 * schedule in which onHold changes the sprite bit by bit; mirroring and removal wait for a click
 * on release. setControlSptire attaches the sprite, while moveIn and moveOut slide the panel
 * between its saved position and _moveOutPosition, which must be set beforehand.
 */
#include "game/m_sprite_control.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/base/ref.h"
#include "game/m_utils.h"
#include "shell/common.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_sprite.h"

namespace {

const char* const kLogTag = "ZXUtils";
const float kPressScale = 0.95f;
const float kPressSeconds = 0.1f;
const float kDefaultIconSide = 50;

void playSound(const char* key) {
    // A sound without an entry in the sound table is skipped silently.
    if (ConfigDataTemplate<SoundTemplate>::Tem(key)) Common::sound.play(key);
}

}  // namespace

MSpriteControl* MSpriteControl::create() {
    auto* control = new MSpriteControl();
    return engine::createInitialised(control, [](MSpriteControl* made) { return made->init(); });
}

bool MSpriteControl::init() {
    if (!ZXLayer::init()) return false;
    // These limits bound the zoom in onHold: a sprite can be held down to half its size or up to
    // five times.
    _zoomMax = 5.0f;
    _zoomMin = 0.5f;
    return true;
}

// Gives null for an unknown tag and for a button that has not been set up.
ZXSprite* MSpriteControl::getButton(int tag) const {
    switch (tag) {
        case kZoomInTag:
            return _zoomIn.get();
        case kZoomOutTag:
            return _zoomOut.get();
        case kTurnLeftTag:
            return _turnLeft.get();
        case kTurnRightTag:
            return _turnRight.get();
        case kOverturnTag:
            return _overturn.get();
        case kDeleteTag:
            return _delete.get();
        default:
            return nullptr;
    }
}

// ---- layout and buttons

void MSpriteControl::setLayerJson(const std::string& path) {
    // The first layout that loads stays for good; later calls do nothing. After a failed load
    // another path can still be tried.
    if (_layout) return;
    ZXLayerJson* layout = ZXLayerJson::create(path);
    if (!layout) {
        engine::log(engine::LogPriority::Debug, kLogTag, "%s: %s %s", "MSpriteControl::setLayerJson",
                    "no control layout", path.c_str());
        return;
    }
    // A layout root comes as large as the window; the control is only as large as what
    // its layout draws, and is centred on that.
    engine::Rect frame;
    layout->setIgnoreAnchorPointForPosition(false);
    if (MUtils::childrenBox(layout, &frame)) {
        layout->setContentSize(frame.size);
        // The anchor is the middle of the drawn frame as a share of its size, and may exceed 1. A
        // frame from x = 100 with width 200 has its middle at 200, so the anchor is 1.0 and that
        // middle falls on the control's origin.
        layout->setAnchorPoint(
            engine::Vec2(frame.getMidX() / frame.size.width, frame.getMidY() / frame.size.height));
    } else {
        layout->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    }
    layout->setPosition(0, 0);
    addChild(layout);
    _layout = layout;

    ZXSprite* zoomIn = layout->getSubSprite("zoom_in");
    ZXSprite* zoomOut = layout->getSubSprite("zoom_out");
    // The pair is taken only when both buttons exist. With just one, neither is wired and
    // setZoomSprite can still make them; the turn buttons below follow the same rule.
    if (zoomIn && zoomOut) {
        _zoomIn = zoomIn;
        _zoomOut = zoomOut;
        wireButton(zoomIn, kZoomInTag);
        wireButton(zoomOut, kZoomOutTag);
    }
    ZXSprite* turnLeft = layout->getSubSprite("turn_left");
    ZXSprite* turnRight = layout->getSubSprite("turn_right");
    if (turnLeft && turnRight) {
        _turnLeft = turnLeft;
        _turnRight = turnRight;
        wireButton(turnLeft, kTurnLeftTag);
        wireButton(turnRight, kTurnRightTag);
    }
    if (ZXSprite* overturn = layout->getSubSprite("overturn")) {
        _overturn = overturn;
        wireButton(overturn, kOverturnTag);
    }
    if (ZXSprite* remove = layout->getSubSprite("delete")) {
        _delete = remove;
        wireButton(remove, kDeleteTag);
    }
    // The layout's icon marks the place and size for a picture of the attached sprite. Its size is
    // measured now, because loading another picture later changes it, and it stays hidden until a
    // sprite is attached.
    if (ZXSprite* icon = layout->getSubSprite("icon")) {
        _icon = icon;
        icon->setVisible(false);
        engine::Size size = icon->getContentRectInWorld().size;
        _iconSize =
            (size.width == 0 || size.height == 0) ? engine::Size(kDefaultIconSide, kDefaultIconSide) : size;
    }
}

// Gives the button its tag and the three touch handlers. They hold control and button weakly, so a
// touch that outlives either of them does nothing.
void MSpriteControl::wireButton(ZXSprite* button, int tag) {
    engine::WeakRef<MSpriteControl> self(this);
    engine::WeakRef<ZXSprite> weakButton(button);
    button->setTag(tag);
    button->setClickAble(true);
    // Move-able so every finger movement reaches the will-move-to filter, which never
    // lets the button move.
    button->setMoveAble(true);
    button->noClickMoveEffect();
    button->setOnTouchAble([self, weakButton, tag](engine::Node*, ZXTouchEvent*) {
        MSpriteControl* control = self.get();
        ZXSprite* b = weakButton.get();
        return control && b && control->onButtonDown(b, tag);
    });
    button->setOnWillMoveTo([](engine::Node*, ZXTouchEvent* event) {
        // A finger dragged off the button ends the press. The click is cleared before the touch is
        // ended, so the release that follows cannot mirror or delete the sprite.
        if (event->isDragOut(30, 50, 10)) {
            event->setIsClick(false);
            if (event->base && event->touch) event->base->endThisTouch(event->touch);
        }
        return false;
    });
    button->setOnTouchEnded([self, weakButton, tag](engine::Node*, ZXTouchEvent* event) {
        MSpriteControl* control = self.get();
        ZXSprite* b = weakButton.get();
        if (control && b) control->onButtonUp(b, tag, event && event->isClick());
    });
}

// Makes a button in code as a direct child of the control, which getControlSize relies on to tell
// it from the layout's buttons. The caller sets its position.
ZXSprite* MSpriteControl::makeButton(const std::string& file, const std::string& name, int tag) {
    ZXSprite* button = ZXSprite::create(file);
    if (!button) {
        engine::log(engine::LogPriority::Debug, kLogTag, "%s: %s %s", "MSpriteControl", "no button picture",
                    file.c_str());
        return nullptr;
    }
    button->setName(name);
    addChild(button);
    wireButton(button, tag);
    return button;
}

// A button that exists gets the new picture, and an empty name leaves it as it is. A missing one
// is made and placed above or below the middle: at a height of 40, the two stand at y = 45 and y =
// -45.
void MSpriteControl::setZoomSprite(const std::string& inFile, const std::string& outFile) {
    if (ZXSprite* in = _zoomIn.get()) {
        if (!inFile.empty()) in->loadSpriteTexture(inFile, false, true);
    } else if (ZXSprite* made = makeButton(inFile, "zoom_in", kZoomInTag)) {
        made->setPosition(0, made->getContentSize().height + 5);
        _zoomIn = made;
    }
    if (ZXSprite* out = _zoomOut.get()) {
        if (!outFile.empty()) out->loadSpriteTexture(outFile, false, true);
    } else if (ZXSprite* made = makeButton(outFile, "zoom_out", kZoomOutTag)) {
        made->setPosition(0, -made->getContentSize().height - 5);
        _zoomOut = made;
    }
}

// Works like setZoomSprite, but to the sides and with half the width: buttons 40 wide stand at x =
// -25 and x = 25.
void MSpriteControl::setTurnSprite(const std::string& leftFile, const std::string& rightFile) {
    if (ZXSprite* left = _turnLeft.get()) {
        if (!leftFile.empty()) left->loadSpriteTexture(leftFile, false, true);
    } else if (ZXSprite* made = makeButton(leftFile, "turn_left", kTurnLeftTag)) {
        made->setPosition(-made->getContentSize().width / 2 - 5, 0);
        _turnLeft = made;
    }
    if (ZXSprite* right = _turnRight.get()) {
        if (!rightFile.empty()) right->loadSpriteTexture(rightFile, false, true);
    } else if (ZXSprite* made = makeButton(rightFile, "turn_right", kTurnRightTag)) {
        made->setPosition(made->getContentSize().width / 2 + 5, 0);
        _turnRight = made;
    }
}

// ---- presses

bool MSpriteControl::onButtonDown(ZXSprite* button, int tag) {
    // Without an attached sprite there is nothing to change, so the press is refused and no
    // schedule starts.
    if (!isEnabled() || !_controlledSprite) return false;
    // A scale action still running from the last release would work against the new one.
    button->stopAllActions();
    button->runAction(engine::ScaleTo::create(kPressSeconds, kPressScale));
    _controlTag = tag;
    engine::WeakRef<MSpriteControl> self(this);
    // The buttons share one schedule key, and onHold learns from _controlTag which of them is
    // held.
    schedule(
        [self](float dt) {
            if (MSpriteControl* control = self.get()) control->onHold(dt);
        },
        kHoldInterval, kScheduleKey);
    // Overturn and delete stay silent here because they play their sounds on release.
    if (tag != kOverturnTag && tag != kDeleteTag) playSound("Common:button");
    return true;
}

// The schedule ends first, whether or not the release counts as a click. Zooming and turning have
// already happened during the hold, so only overturn and delete act here.
void MSpriteControl::onButtonUp(ZXSprite* button, int tag, bool click) {
    unschedule(kScheduleKey);
    button->stopAllActions();
    button->runAction(engine::ScaleTo::create(kPressSeconds, 1));
    if (!click) return;
    ZXSprite* sprite = _controlledSprite.get();
    if (!sprite) return;
    if (tag == kOverturnTag) {
        // A negative horizontal scale mirrors the sprite; onHold keeps that sign when it zooms.
        sprite->setScaleX(-sprite->getScaleX());
        playSound("Common:button");
    } else if (tag == kDeleteTag) {
        deleteControlled();
        playSound("Common:drop");
    }
}

// Removes the attached sprite and passes the control to the parent's last remaining child, or
// moves the panel out. The caller must have checked that a sprite is attached.
void MSpriteControl::deleteControlled() {
    // The strong reference keeps the sprite alive through its own removal. The parent is read
    // before that, as the sprite has none afterwards, and its children are read after it, so the
    // removed sprite cannot be chosen again.
    engine::RefPtr<ZXSprite> sprite(_controlledSprite.get());
    engine::Node* parent = sprite->getParent();
    sprite->removeFromParentAndCleanup(true);
    engine::Node* last = parent && !parent->getChildren().empty() ? parent->getChildren().back() : nullptr;
    // Only a sticker can take the control; any other node kind left there dismisses it.
    auto* next = dynamic_cast<ZXSprite*>(last);
    if (next) {
        setControlSptire(next);
    } else {
        moveOut();
    }
}

void MSpriteControl::onHold(float dt) {
    ZXSprite* sprite = _controlledSprite.get();
    if (!sprite) return;
    // The vertical scale stands for the size, since the horizontal one is negative on a mirrored
    // sprite.
    float s = sprite->getScaleY();
    float r = sprite->getRotation();
    switch (_controlTag) {
        case kZoomInTag:
            // Zoom follows the time held, one unit of scale per second: from 1.0, half a second
            // gives 1.5. Turning adds a fixed kTurnStep per call, so its speed also depends on
            // kHoldInterval.
            s = std::min(s + dt, _zoomMax);
            break;
        case kZoomOutTag:
            s = std::max(s - dt, _zoomMin);
            break;
        case kTurnLeftTag:
            r -= kTurnStep;
            break;
        case kTurnRightTag:
            r += kTurnStep;
            break;
        default:
            break;
    }
    // The mirroring survives the zoom: a sprite at -1 by 1 with dt 0.1 becomes -1.1 by 1.1.
    sprite->setScaleX(sprite->getScaleX() < 0 ? -s : s);
    sprite->setScaleY(s);
    sprite->setRotation(r);
}

// ---- attaching and moving

void MSpriteControl::setControlSptire(ZXSprite* sprite) {
    // The sprite is recorded before the icon is looked at, so a control without an icon works too.
    // Null detaches the sprite and hides the icon.
    _controlledSprite = sprite;
    ZXSprite* icon = _icon.get();
    if (!icon) return;
    if (!sprite) {
        icon->setVisible(false);
        return;
    }
    // A sprite without a file name was made from a texture, so its texture and the part of it in
    // use are taken over instead.
    if (!sprite->getSpriteFileName().empty()) {
        icon->loadSpriteTexture(sprite->getSpriteFileName(), false, true);
    } else if (sprite->getTexture()) {
        icon->setTexture(sprite->getTexture());
        icon->setTextureRect(sprite->getTextureRect());
    }
    engine::Size image = icon->getContentSize();
    // Starting at 1 means a small picture is never enlarged. For 200 by 100 in a place of 50 by
    // 50, the smaller of 0.25 and 0.5 wins and the whole picture fits.
    float scale = 1;
    if (image.width > 0) scale = std::min(scale, _iconSize.width / image.width);
    if (image.height > 0) scale = std::min(scale, _iconSize.height / image.height);
    icon->setScale(scale);
    icon->setVisible(true);
}

// Slides the panel to its saved position at a steady kMoveSpeed, so a longer way takes longer. The
// buttons are enabled on arrival, and done runs after that.
void MSpriteControl::moveIn(std::function<void()> done) {
    // This also cancels a moveOut under way, whose last step would hide the panel again.
    stopAllActions();
    float seconds = getPosition().distance(getSavedPosition()) / kMoveSpeed;
    engine::WeakRef<MSpriteControl> self(this);
    setVisible(true);
    runAction(engine::Sequence::create(
        engine::EaseBackOut::create(engine::MoveTo::create(seconds, getSavedPosition())),
        engine::CallFunc::create([self, done] {
            MSpriteControl* control = self.get();
            if (!control) return;
            control->setEnabled(true, true);
            if (done) done();
        })));
}

// Lets go of the sprite and disables the buttons at once, so no press can reach it during the
// slide; the panel is hidden only at the end. A moveIn cut short by this never calls its done.
void MSpriteControl::moveOut() {
    stopAllActions();
    setControlSptire(nullptr);
    setEnabled(false, true);
    float seconds = getPosition().distance(_moveOutPosition) / kMoveSpeed;
    runAction(engine::Sequence::create(
        engine::EaseBackIn::create(engine::MoveTo::create(seconds, _moveOutPosition)),
        engine::Hide::create()));
}

engine::Size MSpriteControl::getControlSize() {
    // In the control's own space: the layout's frame and the buttons made in code (those
    // of the layout lie inside its frame).
    engine::Rect box = _layout ? _layout->getBoundingBox() : engine::Rect();
    // Overturn and delete are left out because they come only from the layout, whose frame already
    // covers them.
    for (ZXSprite* button : {_zoomIn.get(), _zoomOut.get(), _turnLeft.get(), _turnRight.get()})
        if (button && button->getParent() == this) box = box.unionWithRect(button->getBoundingBox());
    return box.size;
}

// Hides and disables together, so a button out of sight takes no touches either. A node that is no
// ZXBase is only shown or hidden.
void MSpriteControl::setSpriteEnable(engine::Node* sprite, bool on) {
    if (!sprite) return;
    sprite->setVisible(on);
    if (ZXBase* base = ZXBase::convertToZXBase(sprite)) base->setEnabled(on, true);
}

// Reaches only the buttons that exist at the time, so call it after setLayerJson or setZoomSprite.
void MSpriteControl::setZoomEnable(bool on) {
    _zoomEnabled = on;
    setSpriteEnable(_zoomIn.get(), on);
    setSpriteEnable(_zoomOut.get(), on);
}

void MSpriteControl::setTurnEnable(bool on) {
    _turnEnabled = on;
    setSpriteEnable(_turnLeft.get(), on);
    setSpriteEnable(_turnRight.get(), on);
}
