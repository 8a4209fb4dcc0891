/*
 * Shows a texture over a stretched background inside a layer that covers the window and starts
 * hidden. The snapShow variants only obtain a texture and pass it to show(), which swaps the
 * picture, places the buttons by the resulting boxes, fits the whole to the visible area and then
 * wakes the buttons. Hiding only turns visibility off, so one layer can be shown repeatedly.
 * Buttons should be added before show(), since that is when they are laid out.
 */
#include "shell/qv_snapshot_layer.h"

#include <algorithm>
#include <vector>

#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/render/texture2d.h"
#include "engine/scene/director.h"
#include "shell/qv_toolbar.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/nodes/zx_button.h"
#include "toolkit/nodes/zx_sprite.h"

namespace {

const char* const kLogTag = "ZXUtils";

// The picture's share of the window: of the height on a wide window, of the width otherwise.
constexpr float kWideHeightShare = 0.775f;
constexpr float kTallWidthShare = 0.8f;
// The close button's inset from the background's top right corner, in background points.
const engine::Vec2 kWideCloseInset(66, 42);
const engine::Vec2 kTallCloseInset(5, 5);

// The visible area need not start at (0, 0), so centring uses this rectangle instead of half the
// window.
engine::Rect visibleRect() {
    engine::Director* director = engine::Director::getInstance();
    return engine::Rect(director->getVisibleOrigin(), director->getVisibleSize());
}

}  // namespace

QVSnapshotLayer* QVSnapshotLayer::create(ZXTouchCallback onButtonClick) {
    auto* layer = new QVSnapshotLayer();
    if (!layer->init(std::move(onButtonClick))) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool QVSnapshotLayer::init(ZXTouchCallback onButtonClick) {
    if (!ZXLayer::init()) return false;
    _onButtonClick = std::move(onButtonClick);
    setVisible(false);

    engine::Size window = engine::Director::getInstance()->getWinSize();
    setContentSize(window);
    setIgnoreAnchorPointForPosition(false);
    // The centre anchor makes the final scale in show() shrink the preview about the middle of the
    // window instead of a corner.
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    setPosition(window.width / 2, window.height / 2);
    setClickAble(true);
    noClickMoveEffect();
    setTouchSwallowsTouches(true);
    setCustomizeTouchRect(engine::Rect(0, 0, window.width, window.height), false);

    _background = ZXSprite::create(kBackgroundFile);
    if (!_background) {
        engine::log(engine::LogPriority::Debug, kLogTag, "%s: %s %s", "QVSnapshotLayer::init", "cannot load",
                    kBackgroundFile);
        return false;
    }
    engine::Rect visible = visibleRect();
    engine::Size size = _background->getContentSize();
    // The two axes scale separately, so the background fills the visible area even at the cost of
    // its proportions: 480 x 320 over 1200 x 640 gives 2.5 and 2.
    _scaleToWidth = visible.size.width / size.width;
    _scaleToHeight = visible.size.height / size.height;
    _background->setScale(_scaleToWidth, _scaleToHeight);
    _background->setPosition(visible.getMidX(), visible.getMidY());
    addChild(_background, 0);

    // A weak reference, as the back key's function must not keep its own parent alive or touch it
    // once it is gone.
    engine::WeakRef<QVSnapshotLayer> self(this);
    QVToolbar* backKey = QVToolbar::createBackKey([self] {
        QVSnapshotLayer* layer = self.get();
        if (!layer) return;
        // The report may drop the last outside reference to the layer; this one holds it until the
        // function ends.
        engine::RefPtr<QVSnapshotLayer> keepAlive(layer);
        layer->hide();
        ZXTouchCallback report = layer->_onButtonClick;
        // The back key always hides the preview, but reports only if a button with the close tag
        // was added.
        if (ZXButton* close = layer->getButtonByTag(kCloseButtonTag); close && report) report(close, nullptr);
    });
    if (!backKey) return false;
    addChild(backKey, -1);
    return true;
}

ZXButton* QVSnapshotLayer::addButton(const std::string& file, int tag, float scale, float x, float y,
                                     const std::string& suffix1, const std::string& suffix2,
                                     int touchPriority) {
    ZXButton* button = ZXButton::create(file);
    if (!button) return nullptr;
    button->setTag(tag);
    button->setScale(scale);
    // A provisional position: layoutButtons sets a new one at the next show().
    button->setPosition(x, y);
    button->setSelectedSpriteSuffix(suffix1, suffix2);
    button->setTouchSwallowsTouches(true);
    button->setTouchPriority(touchPriority);
    engine::WeakRef<QVSnapshotLayer> self(this);
    button->setOnClick([self](engine::Node* node, ZXTouchEvent* event) {
        if (QVSnapshotLayer* layer = self.get()) layer->onButton(node, event);
    });
    addChild(button, kButtonZ);
    return button;
}

ZXButton* QVSnapshotLayer::getButtonByTag(int tag) const {
    return dynamic_cast<ZXButton*>(getChildByTag(tag));
}

void QVSnapshotLayer::onButton(engine::Node* node, ZXTouchEvent* event) {
    engine::RefPtr<QVSnapshotLayer> keepAlive(this);
    // Hides before reporting, so a button function that calls show() again is not undone by a late
    // hide.
    if (node->getTag() == kCloseButtonTag) hide();
    // Calls a copy, so the function may replace the stored one while it runs.
    ZXTouchCallback report = _onButtonClick;
    if (report) report(node, event);
}

void QVSnapshotLayer::hide() {
    setVisible(false);
}

void QVSnapshotLayer::setButtonsEnabled(bool enabled) {
    for (engine::Node* child : getChildren()) {
        if (auto* button = dynamic_cast<ZXButton*>(child)) button->setEnabled(enabled);
    }
}

bool QVSnapshotLayer::show(engine::Texture2D* texture, bool flash) {
    if (!texture) {
        engine::log(engine::LogPriority::Debug, kLogTag, "%s: %s", "QVSnapshotLayer::show", "no picture");
        return false;
    }
    // Cancels a wake-up left from an earlier flash, which would otherwise enable the buttons
    // during the new one.
    stopAllActions();
    if (_picture) _picture->removeFromParent();
    _picture = ZXSprite::createWithTexture(texture);
    if (!_picture) return false;

    engine::Size window = engine::Director::getInstance()->getWinSize();
    engine::Rect visible = visibleRect();
    bool wide = window.width > window.height;
    engine::Size size = _picture->getContentSize();
    // Only one side is fixed and the other follows the picture's proportions. A 1136 x 640 picture
    // in a window of that size gets 0.775 and stands 496 high. A square window takes the width
    // branch.
    float scale =
        wide ? kWideHeightShare * window.height / size.height : kTallWidthShare * window.width / size.width;
    _picture->setScale(scale);
    _picture->setPosition(visible.getMidX(), visible.getMidY());
    addChild(_picture, 1);

    // Needs both background and picture scaled and placed, because it reads their bounding boxes.
    layoutButtons(wide);

    // The whole, background and picture, within the visible area.
    setScale(1);
    engine::Rect box = _background->getBoundingBox().unionWithRect(_picture->getBoundingBox());
    // The 1.0 caps the scale, so a small preview is never enlarged. A box 1000 wide in a visible
    // width of 900, with height to spare, gives 0.9.
    float fit = std::min({1.0f, visible.size.width / box.size.width, visible.size.height / box.size.height});
    setScale(fit);

    setVisible(true);
    // Keeps the buttons dead until the flash is over; without a flash they wake again just below.
    setButtonsEnabled(false);
    if (!flash) {
        setButtonsEnabled(true);
        return true;
    }
    // A missing flash picture only loses the effect; the buttons still wait. The sprite is scaled
    // up to cover the window and removes itself after fading.
    if (ZXSprite* light = ZXSprite::create(kFlashFile)) {
        light->setScale(1000);
        light->setPosition(window.width / 2, window.height / 2);
        light->setOpacity(255);
        addChild(light, kFlashZ);
        light->runAction(
            engine::Sequence::create(engine::FadeOut::create(kFlashFade), engine::RemoveSelf::create()));
    }
    engine::WeakRef<QVSnapshotLayer> self(this);
    // 0.25 s of fade plus 0.3 s makes 0.55 s before the buttons respond.
    runActionDelay(kFlashFade + kButtonsWakeAfterFlash, [self] {
        if (QVSnapshotLayer* layer = self.get()) layer->setButtonsEnabled(true);
    });
    return true;
}

void QVSnapshotLayer::layoutButtons(bool wide) {
    engine::Rect background = _background->getBoundingBox();
    engine::Rect picture = _picture->getBoundingBox();
    std::vector<ZXButton*> row;
    for (engine::Node* child : getChildren()) {
        auto* button = dynamic_cast<ZXButton*>(child);
        if (!button) continue;
        if (button->getTag() == kCloseButtonTag) {
            // The wide inset grows with the background's stretch, so 66 at scale 1.5 becomes 99;
            // the tall inset is used unscaled.
            engine::Vec2 inset = wide ? engine::Vec2(kWideCloseInset.x * _background->getScaleX(),
                                                     kWideCloseInset.y * _background->getScaleY())
                                      : kTallCloseInset;
            button->setPosition(background.getMaxX() - inset.x, background.getMaxY() - inset.y);
        } else {
            row.push_back(button);
        }
    }
    // Evenly across the picture's width, halfway between its bottom and the background's.
    float y = (picture.getMinY() + background.getMinY()) / 2;
    // One gap more than there are buttons leaves equal margins: three buttons under a picture 800
    // wide stand 200, 400 and 600 from its left edge. With no buttons the loop does nothing.
    float gap = picture.size.width / static_cast<float>(row.size() + 1);
    for (std::size_t i = 0; i < row.size(); ++i)
        row[i]->setPosition(picture.getMinX() + gap * static_cast<float>(i + 1), y);
}

bool QVSnapshotLayer::snapShow(engine::Node* node, const engine::Rect& rect, bool flash, bool frameSize) {
    // A capture that yields no texture is turned away by show(), which returns false.
    return show(ZXUtils::captureScreen(node, rect, frameSize), flash);
}

bool QVSnapshotLayer::snapShow(engine::Node* node, bool flash, bool frameSize) {
    return show(ZXUtils::captureScreen(node, frameSize), flash);
}

bool QVSnapshotLayer::snapShow(const std::string& file, bool flash) {
    return show(ZXUtils::captureScreenFromFile(file), flash);
}
