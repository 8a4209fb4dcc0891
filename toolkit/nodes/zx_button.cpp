/*
 * Gives an image view a title label, a click sound and tagged animations. The touch handlers drive
 * the squash: one starts it when a touch is accepted, the move filter follows the finger in and
 * out, and the end handler lets go, with _pressed shared between them. Actions are found again by
 * tag, so a handler can stop those competing for the scale before it starts its own. Target scales
 * are multiples of getSavedScale(), so the scale has to be saved before an animation starts.
 */
#include "toolkit/nodes/zx_button.h"

#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/base/state_reset.h"
#include "engine/text/label.h"
#include "toolkit/bridge/zx_utils.h"

int ZXButton::s_defaultClickAniType = 0;
int ZXButton::s_defaultNormalAniType = 0;
std::string ZXButton::s_defaultClickSoundName;

namespace {

// The constant exists for its initializer, which registers the handler during static
// initialization. A reset changes the class-wide defaults and leaves existing buttons with the
// values their constructor copied.
const bool s_registered = [] {
    engine::addStateReset("ZXButton", [] {
        ZXButton::setDefaultClickAniType(0);
        ZXButton::setDefaultNormalAniType(0);
        ZXButton::setDefaultClickSoundName("");
    });
    return true;
}();

engine::FiniteTimeAction* scaleTo(float duration, float scale) {
    return engine::ScaleTo::create(duration, scale);
}

engine::FiniteTimeAction* scaleTo(float duration, float x, float y) {
    return engine::ScaleTo::create(duration, x, y);
}

}  // namespace

ZXButton::ZXButton()
    : _clickSoundName(s_defaultClickSoundName),
      _clickAniType(s_defaultClickAniType),
      _normalAniType(s_defaultNormalAniType) {
    keepContentSize(true);
}

ZXButton* ZXButton::create() {
    auto* button = new ZXButton();
    if (!button->init()) {
        button->release();
        return nullptr;
    }
    button->autorelease();
    return button;
}

ZXButton* ZXButton::create(const std::string& file) {
    auto* button = new ZXButton();
    // A view keeps a node for a missing picture; a button made from one is useless.
    if (!button->initWithFile(file, true) || !button->isSpriteLoaded()) {
        engine::log(engine::LogPriority::Debug, "ZXUtils", "%s: cannot load %s", "ZXButton::create",
                    file.c_str());
        button->release();
        return nullptr;
    }
    button->autorelease();
    return button;
}

// ---- title

void ZXButton::placeLabel(engine::Label* label) {
    // The centre is worked out once from the current content size, so the size has to be in place
    // first: 200 by 80 puts the label at (100, 40).
    _titleLabel = label;
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    label->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    getProtectedNode()->addChild(label, 1);
}

void ZXButton::checkLabelControl() {
    if (_titleLabel) return;
    engine::Label* label = engine::Label::create();
    if (!label) return;
    placeLabel(label);
    label->setVisible(false);
}

void ZXButton::setTitle(const std::string& text) {
    checkLabelControl();
    if (!_titleLabel) return;
    _titleLabel->setString(text);
    _titleLabel->setVisible(!text.empty());
}

void ZXButton::setTitle(const std::string& text, const std::string& fontFile, float size,
                        const engine::Color3B& color) {
    // An existing label, even the hidden one made by an earlier setTitleColor(), makes the call do
    // nothing, text included.
    if (_titleLabel) return;
    engine::Label* label = engine::Label::createWithTTF(text, fontFile, size);
    // The label has logged the font it could not use; the title still shows, in the system
    // font of that name (the older layouts name system fonts here).
    if (!label) label = engine::Label::createWithSystemFont(text, fontFile, size);
    if (!label) return;
    label->setTextColor(engine::Color4B(color, 255));
    placeLabel(label);
}

void ZXButton::setTitleSystemFont(const std::string& text, const std::string& fontName, float size,
                                  const engine::Color3B& color) {
    if (_titleLabel) return;
    engine::Label* label = engine::Label::createWithSystemFont(text, fontName, size);
    if (!label) return;
    label->setTextColor(engine::Color4B(color, 255));
    placeLabel(label);
}

void ZXButton::setTitleFont(const std::string& fontFile) {
    checkLabelControl();
    if (!_titleLabel) return;
    engine::TTFConfig config = _titleLabel->getTTFConfig();
    config.fontFilePath = fontFile;
    _titleLabel->setTTFConfig(config);
}

void ZXButton::setTitleColor(const engine::Color3B& color) {
    checkLabelControl();
    if (_titleLabel) _titleLabel->setColor(color);
}

void ZXButton::setTitleFontSize(float size) {
    checkLabelControl();
    if (!_titleLabel) return;
    if (_titleLabel->getFontKind() == engine::Label::FontKind::TTF) {
        engine::TTFConfig config = _titleLabel->getTTFConfig();
        config.fontSize = static_cast<float>(static_cast<int>(size));
        _titleLabel->setTTFConfig(config);
    } else {
        _titleLabel->setSystemFontSize(size);
    }
}

// ---- animations

void ZXButton::setClickAniType(int kind) {
    _clickAniType = kind;
    // While the button is not running the kind is only stored; onEnterTransitionDidFinish() then
    // turns moving on.
    if (kind == 2 && isRunning()) setMoveAble(true);
}

void ZXButton::setNormalAniType(int kind) {
    _normalAniType = kind;
    if (isRunning()) playNormalAni();
}

void ZXButton::playNormalAni() {
    // Stopping first keeps two idle cycles from running together, and is all that happens for kind
    // 0.
    stopActionByTag(kIdleTag);
    float s = getSavedScale();
    engine::Sequence* cycle = nullptr;
    switch (_normalAniType) {
        case 1:
            // The 5 s wait and six steps of 0.1 s make the 5.6 s cycle; a saved scale of 0.5 peaks
            // at 0.6, 0.575 and 0.55.
            cycle = engine::Sequence::create(engine::DelayTime::create(5), scaleTo(0.1f, 1.2f * s),
                                             scaleTo(0.1f, s), scaleTo(0.1f, 1.15f * s), scaleTo(0.1f, s),
                                             scaleTo(0.1f, 1.1f * s), scaleTo(0.1f, s));
            break;
        case 2:
            cycle = engine::Sequence::create(scaleTo(1, 0.8f * s), scaleTo(1, s));
            break;
        case 3:
            // Width and height take turns at 95 percent, so at scale 1 the button goes between
            // 0.95 by 1 and 1 by 0.95.
            cycle = engine::Sequence::create(scaleTo(1, 0.95f * s, s), scaleTo(1, s, 0.95f * s));
            break;
        default:
            return;
    }
    engine::Action* idle = engine::RepeatForever::create(cycle);
    idle->setTag(kIdleTag);
    runAction(idle);
}

bool ZXButton::playClickAniScale() {
    // The tag lookup doubles as the busy flag, so no separate state has to be cleared when the
    // bounce ends.
    if (getActionByTag(kClickBounceTag)) return false;
    stopActionByTag(kIdleTag);
    stopActionByTag(kJumpTag);
    float s = getSavedScale();
    engine::Action* bounce = engine::Sequence::create(
        scaleTo(0.1f, 1.2f * s), scaleTo(0.1f, s), scaleTo(0.1f, 1.15f * s), scaleTo(0.1f, s),
        scaleTo(0.1f, 1.1f * s), scaleTo(0.1f, s), engine::CallFunc::create([this] { playNormalAni(); }));
    bounce->setTag(kClickBounceTag);
    runAction(bounce);
    return true;
}

void ZXButton::playJumpAni() {
    stopActionByTag(kIdleTag);
    // The moves are relative and sum to zero, so each 1.2 s hop ends where it began; three hops
    // and the rest make a 6.6 s cycle.
    engine::FiniteTimeAction* hop = engine::Sequence::create(
        engine::MoveBy::create(0.3f, engine::Vec2(0, 5)), engine::MoveBy::create(0.3f, engine::Vec2(0, -5)),
        engine::MoveBy::create(0.3f, engine::Vec2(0, -5)), engine::MoveBy::create(0.3f, engine::Vec2(0, 5)));
    engine::Action* jump = engine::RepeatForever::create(
        engine::Sequence::create(engine::Repeat::create(hop, 3), engine::DelayTime::create(3)));
    jump->setTag(kJumpTag);
    runAction(jump);
}

// Nothing here undoes the squash: at scale 1 the button stays 1.1 wide and 0.8 high until another
// scale animation runs.
void ZXButton::squash() {
    float s = getSavedScale();
    engine::Action* press = scaleTo(0.1f, 1.1f * s, 0.8f * s);
    press->setTag(kPressTag);
    runAction(press);
}

void ZXButton::runReleaseBounce() {
    float s = getSavedScale();
    engine::Action* release =
        engine::Sequence::create(scaleTo(0.1f, 1.2f * s), scaleTo(0.1f, s, s), scaleTo(0.1f, 1.12f * s),
                                 scaleTo(0.1f, s), scaleTo(0.1f, 1.05f * s), scaleTo(0.1f, s));
    release->setTag(kReleaseTag);
    runAction(release);
}

// ---- touch

bool ZXButton::doEventTouchAble(engine::Node* node, ZXTouchEvent* event) {
    bool accepted = ZXSpriteImageView::doEventTouchAble(node, event);
    // Only a touch the button keeps squashes: one refused, or ended from code during the
    // filter, never reaches the end that lets the button go.
    if (accepted && !isTouchEndedByCode() && _clickAniType == 2) {
        stopActionByTag(kIdleTag);
        // Stopping an unfinished release also drops its closing callback, so the idle cycle cannot
        // restart under the finger.
        stopActionByTag(kReleaseTag);
        _pressed = true;
        squash();
    }
    return accepted;
}

void ZXButton::doEventClick(engine::Node* node, ZXTouchEvent* event) {
    // The condition itself starts the bounce. If one is still running, the click ends before the
    // sound and before the base class hears of it.
    if (_clickAniType == 1 && !playClickAniScale()) return;
    if (!_clickSoundName.empty()) ZXUtils::playEffect(_clickSoundName, false, 1.0f);
    ZXSpriteImageView::doEventClick(node, event);
}

bool ZXButton::doEventWillMoveTo(engine::Node* node, ZXTouchEvent* event) {
    if (_clickAniType != 2) return ZXSpriteImageView::doEventWillMoveTo(node, event);
    bool inside = containsTouchLocation(event->touch);
    // Acting only when inside and _pressed disagree starts one animation per crossing of the edge,
    // not one per finger movement.
    if (inside && !_pressed) {
        _pressed = true;
        stopActionByTag(kReleaseTag);
        squash();
    } else if (!inside && _pressed) {
        _pressed = false;
        stopActionByTag(kReleaseTag);
        runReleaseBounce();
    }
    // The base filter still runs for its own handling, but its answer is dropped: false refuses
    // the move.
    ZXSpriteImageView::doEventWillMoveTo(node, event);
    return false;
}

void ZXButton::doEventTouchEnded(engine::Node* node, ZXTouchEvent* event) {
    if (_clickAniType == 2 && _pressed) {
        _pressed = false;
        stopActionByTag(kReleaseTag);
        float s = getSavedScale();
        // The steps add up to 0.54 s, and the callback comes last so that the idle cycle starts
        // from the saved scale.
        engine::Action* release =
            engine::Sequence::create(scaleTo(0.07f, 1.2f * s), scaleTo(0.1f, s, s), scaleTo(0.08f, 1.1f * s),
                                     scaleTo(0.1f, s), scaleTo(0.09f, 1.05f * s), scaleTo(0.1f, s),
                                     engine::CallFunc::create([this] { playNormalAni(); }));
        release->setTag(kReleaseTag);
        runAction(release);
    }
    ZXSpriteImageView::doEventTouchEnded(node, event);
}

void ZXButton::onEnterTransitionDidFinish() {
    ZXSpriteImageView::onEnterTransitionDidFinish();
    // The scale must be saved before playNormalAni() reads it.
    saveCurrentScale();
    playNormalAni();
    // A kind copied from the defaults never went through setClickAniType(), so moving is turned on
    // here as well.
    if (_clickAniType == 2) setMoveAble(true);
}
