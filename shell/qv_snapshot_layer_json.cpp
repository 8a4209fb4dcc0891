/*
 * Builds a modal photo dialog from a layout file: init puts the texture into the layout's "pic"
 * layer, corrects the scales around it and hands the layout to QVModalDialog. The layout must hold
 * "pic" and "mainLayer", while "close", "bg" and the buttons are optional. Showing runs
 * "aniFlash", then the mask together with "aniShow"; closing runs "aniClose". Each stage starts
 * from the end of the one before through playThen, which also moves on when a timeline cannot
 * play.
 */
#include "shell/qv_snapshot_layer_json.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/render/texture2d.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/text/label.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_action_timeline.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_sprite.h"

namespace {

const char* const kLogTag = "ZXUtils";
const char* const kButtonPrefix = "button";

}  // namespace

QVSnapshotLayerJson* QVSnapshotLayerJson::create(const std::string& layoutPath, engine::Texture2D* texture) {
    auto* dialog = new QVSnapshotLayerJson();
    if (!dialog->init(layoutPath, texture)) {
        dialog->release();
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

QVSnapshotLayerJson* QVSnapshotLayerJson::snapShow(const std::string& layoutPath, engine::Texture2D* texture,
                                                   engine::Node* parent, int z) {
    QVSnapshotLayerJson* dialog = create(layoutPath, texture);
    if (!dialog) return nullptr;
    // Falls back to the running scene. If there is none, the dialog is never attached and goes
    // with the autorelease pool.
    if (!parent) parent = engine::Director::getInstance()->getRunningScene();
    if (!parent) {
        engine::log(engine::LogPriority::Debug, kLogTag, "%s: %s", "QVSnapshotLayerJson::snapShow",
                    "no running scene");
        return nullptr;
    }
    // The parent's reference keeps the dialog alive after the pool lets go, so this comes before
    // showing it.
    parent->addChild(dialog, z);
    dialog->show(QVModalDialogAnimationTypeFade);
    return dialog;
}

QVSnapshotLayerJson* QVSnapshotLayerJson::snapShow(const std::string& layoutPath,
                                                   const std::string& imageFile) {
    engine::Texture2D* texture = ZXUtils::captureScreenFromFile(imageFile);
    return snapShow(layoutPath, texture, nullptr, 0);
}

bool QVSnapshotLayerJson::init(const std::string& layoutPath, engine::Texture2D* texture) {
    // Checked before the layout is loaded, so a failed capture costs nothing more and create()
    // returns null.
    if (!texture) {
        engine::log(engine::LogPriority::Debug, kLogTag, "%s: %s %s", "QVSnapshotLayerJson::init",
                    "no picture for", layoutPath.c_str());
        return false;
    }
    _layout = ZXLayerJson::create(layoutPath);
    if (!_layout) return false;
    engine::Size window = engine::Director::getInstance()->getWinSize();
    _layout->setIgnoreAnchorPointForPosition(false);
    _layout->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    _layout->setPosition(window.width / 2, window.height / 2);

    ZXLayer* pic = _layout->getSubLayer("pic");
    engine::Node* mainLayer = _layout->getSubNode("mainLayer");
    if (!pic || !mainLayer) {
        engine::log(engine::LogPriority::Debug, kLogTag, "%s: %s %s", "QVSnapshotLayerJson::init",
                    "no \"pic\" or \"mainLayer\" in", layoutPath.c_str());
        return false;
    }

    // The picture fills the area; drawn without blending, a photo has nothing to show through.
    pic->getProtectedNode()->removeAllChildren();
    _picture = ZXSprite::createWithTexture(texture);
    if (!_picture) return false;
    // Anchored at the bottom left, the picture covers the area exactly from its origin once
    // scaled.
    _picture->setAnchorPoint(engine::Vec2(0, 0));
    _picture->setBlendFunc(engine::BlendFunc::DISABLE);
    _picture->setOpacityModifyRGB(true);
    engine::Size area = pic->getContentSize();
    engine::Size picture = _picture->getContentSize();
    // Each axis is fitted on its own, which distorts the photo for now: 1200 x 600 in an area of
    // 600 x 400 gives sx 0.5 and sy 0.667.
    float sx = area.width / picture.width;
    float sy = area.height / picture.height;
    _picture->setScale(sx, sy);
    pic->addChild(_picture);

    // The main layer undoes the stretch along one axis; the buttons undo the main layer's.
    float oldX = mainLayer->getScaleX();
    float oldY = mainLayer->getScaleY();
    if (area.width > area.height) {
        // Brings the horizontal scale to that of the height. In the example sy / sx is 1.333 and
        // 0.5 * 1.333 = 0.667, so the area looks 800 x 400 at vertical scale 1, the photo's own
        // 2:1. A tall or square area adjusts its height instead.
        mainLayer->setScaleX(sy / sx);
    } else {
        mainLayer->setScaleY(sx / sy);
    }
    // With an old scale of 1 and a new one of 1.333, fx is 0.75, and a button scaled by 0.75
    // inside the main layer looks as wide as before.
    float fx = oldX / mainLayer->getScaleX();
    float fy = oldY / mainLayer->getScaleY();
    auto keepLook = [fx, fy](engine::Node* node) {
        node->setScale(node->getScaleX() * fx, node->getScaleY() * fy);
    };
    engine::Node* closeNode = _layout->hasSubNode("close") ? _layout->getSubNode("close") : nullptr;
    // The key "close" lacks the button prefix, so forEachButton passes it by and it needs its own
    // call.
    if (closeNode) keepLook(closeNode);
    forEachButton(keepLook);

    if (closeNode) {
        closeNode->setTag(kConfirmButtonTag);
        if (ZXBase* close = ZXBase::convertToZXBase(closeNode)) {
            engine::WeakRef<QVSnapshotLayerJson> self(this);
            // Only starts the close; the click function hears of it later, from doEventClosed.
            close->setOnClick([self](engine::Node*, ZXTouchEvent*) {
                if (QVSnapshotLayerJson* dialog = self.get()) dialog->close(-1);
            });
        }
    }

    if (engine::Node* bg = _layout->hasSubNode("bg") ? _layout->getSubNode("bg") : nullptr) {
        float bw = bg->getContentSize().width * bg->getScaleX();
        float bh = bg->getContentSize().height * bg->getScaleY();
        engine::Size visible = engine::Director::getInstance()->getVisibleSize();
        float k = 1;
        if (bw > visible.width) {
            k = visible.width / bw;
        } else if (bh > visible.height) {
            k = visible.height / bh;
        }
        // One factor on both axes preserves the ratio set above. A background 1200 wide in a
        // visible width of 960 gives 0.8, turning 1.333 into 1.067.
        mainLayer->setScale(mainLayer->getScaleX() * k, mainLayer->getScaleY() * k);
    }

    return QVModalDialog::init(_layout, true);
}

// Picks nodes by key, so "button1" matches while "close" and "bg" do not. It needs only _layout,
// which lets init call it before the base class is set up.
void QVSnapshotLayerJson::forEachButton(const std::function<void(engine::Node*)>& function) const {
    for (int i = 0; i < _layout->getSubNodeCount(); ++i) {
        if (!ZXUtils::startWith(_layout->getSubKeyByIndex(i), kButtonPrefix)) continue;
        if (engine::Node* node = _layout->getSubNodeByIndex(i)) function(node);
    }
}

void QVSnapshotLayerJson::setOnButtonClick(ZXTouchCallback function) {
    // Kept as well as handed to the buttons, because doEventClosed reports the close button
    // through it.
    _onButtonClick = function;
    forEachButton([&function](engine::Node* node) {
        ZXBase* button = ZXBase::convertToZXBase(node);
        if (!button) return;
        if (!node->getChildren().empty()) {
            engine::Size size = node->getContentSize();
            engine::Rect area(0, 0, size.width, size.height);
            // Widens the touch area to take in the first child, such as a caption below the
            // button: a 100 x 100 node with a child box from y -30 to 0 gets an area 130 high.
            area = area.unionWithRect(node->getChildren().at(0)->getBoundingBox());
            button->setCustomizeTouchRect(area, true);
        }
        button->setEffectOpacity(kButtonPressOpacity);
        button->setOnClick(function);
    });
}

void QVSnapshotLayerJson::setButtonLabelString(const std::string& labelName, const std::string& text) {
    // A layout without this label is left as it is.
    if (engine::Label* label = _layout->getSubLabel(labelName)) label->setString(text);
}

// ---- animations by the layout's timelines

void QVSnapshotLayerJson::playThen(const std::string& name, std::function<void()> then) {
    ZXActionTimeline* timeline = _layout->playAnimation(
        name, true, false, nullptr, [&then](ZXActionTimeline* clone) { clone->setLastFrameCallback(then); });
    if (timeline && timeline->isPlaying()) return;
    // Drops the callback before calling `then` directly, so it cannot run a second time.
    if (timeline) timeline->clearLastFrameCallback();
    engine::log(engine::LogPriority::Debug, kLogTag, "%s: %s %s", "QVSnapshotLayerJson", "cannot play",
                name.c_str());
    then();
}

// The argument is ignored, as the layout's own timelines decide the animation. The callbacks hold
// weak references because the dialog may be gone before a timeline ends.
void QVSnapshotLayerJson::doShowAnimation(int) {
    _layout->setVisible(true);
    engine::WeakRef<QVSnapshotLayerJson> self(this);
    playThen("aniFlash", [self] {
        QVSnapshotLayerJson* dialog = self.get();
        if (!dialog) return;
        // Must precede the mask call, so that the mask takes as long as "aniShow".
        dialog->setMaskDuration(dialog->_layout->getAnimationDuration("aniShow"));
        dialog->QVModalDialog::doShowMaskLayer();
        dialog->playThen("aniShow", [self] {
            if (QVSnapshotLayerJson* shown = self.get()) shown->onDialogShown();
        });
    });
}

void QVSnapshotLayerJson::doCloseAnimation(int) {
    engine::WeakRef<QVSnapshotLayerJson> self(this);
    playThen("aniClose", [self] {
        QVSnapshotLayerJson* dialog = self.get();
        if (!dialog) return;
        if (dialog->_removeOnClose) {
            // This can run inside the callback of a timeline belonging to the layout, so the
            // removal is put off instead of done on the spot.
            dialog->runActionDelayRemoveSelf(kRemoveDelay);
        } else {
            // Nothing else hides a dialog that stays: the close timeline is its end.
            dialog->_layout->setVisible(false);
            dialog->setVisible(false);
        }
    });
}

void QVSnapshotLayerJson::doHideMaskLayer() {
    // Matches the mask's fade to "aniClose", and so has to be set before the base class starts
    // hiding it.
    setMaskDuration(_layout->getAnimationDuration("aniClose"));
    QVModalDialog::doHideMaskLayer();
}

void QVSnapshotLayerJson::doEventClosed() {
    QVModalDialog::doEventClosed();
    engine::Node* closeNode = _layout->hasSubNode("close") ? _layout->getSubNode("close") : nullptr;
    // The close button is reported after the base handling, with a null event that the function
    // must accept. Without a "close" node or a function nothing is reported.
    ZXTouchCallback function = _onButtonClick;
    if (closeNode && function) function(closeNode, nullptr);
}
