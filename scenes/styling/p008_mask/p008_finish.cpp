// The finish: the mask is captured, saved in the mask list with its picture, and offered
// to be tried on in the dress-up scene.
#include <cstdio>

#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "game/m_public_ui.h"
#include "game/m_utils.h"
#include "scenes/styling/p008_mask/p008.h"
#include "shell/common.h"
#include "shell/loading.h"
#include "shell/qv_modal_dialog.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_button.h"
#include "toolkit/nodes/zx_layer.h"

namespace {

constexpr const char* kLogTag = "P008";
// The reward dialog's gift-bar action, stopped before the dialog opens.
constexpr int kGiftBarActionTag = 74;

}  // namespace

// Works in two stages. The tools are moved out and the picture is taken within this call; saving,
// restoring the scene and the dialogs wait half a second in the action at the end. In between,
// onSnapshotBefore has hidden the helper nodes, and onSnapshotAfter brings them back.
void P008::doFinishEvent() {
    MPublicUI* bar = getPublicUI();
    if (ZXButton* finish = bar ? bar->getButtonByTag(507) : nullptr) {
        finish->setEnabled(false);
        MUtils::moveOutTool(finish, 0.3f, engine::Vec2(kSlide, 0));
    }
    if (MSpriteControl* control = _control.get()) control->moveOut();
    if (engine::Node* panel = sub("menu03")) {
        if (auto* base = dynamic_cast<ZXBase*>(panel)) base->setEnabled(false, true);
        MUtils::moveOutTool(panel, 0.3f, engine::Vec2(kSlide, 0));
    }
    auto* layer = dynamic_cast<ZXLayer*>(sub("deco_layer"));
    ZXLayerJson* layout = getSceneJson();
    if (!layer || !layout) return;
    layer->setEnabled(false, true);
    engine::Node* bg = sub("bg");
    if (bg) bg->setVisible(false);
    onSnapshotBefore();

    // The bounding box is in the parent's space, so its origin is converted to world space before
    // it is joined with the content rect. The union keeps stickers that hang over the layer's edge
    // in the picture. The centre still comes from the layer alone: with a layer from x 100 to 300
    // and a sticker reaching 340, it is 200, not the capture's middle of 220.
    engine::Rect own = layer->getBoundingBox();
    own = engine::Rect(layer->getParent()->convertToWorldSpace(own.origin), own.size);
    engine::Rect capture = layer->getContentRectInWorld().unionWithRect(own);
    engine::Vec2 centre(own.getMidX(), own.getMidY());
    engine::Vec2 anchor = captureAnchor(capture, centre, _key, layer->getScale());
    engine::log(engine::LogPriority::Debug, kLogTag, "mask ap = [%.2f, %.2f]", anchor.x, anchor.y);
    engine::RefPtr<engine::Texture2D> texture(ZXUtils::captureScreen(layout, capture, false));

    // The lambda holds the texture through a RefPtr, which keeps it alive over the delay and,
    // further down, until the reward dialog closes.
    runAction(engine::Sequence::create(
        engine::DelayTime::create(0.5f), engine::CallFunc::create([this, texture, anchor, bg] {
            std::string name = MUtils::addMask(anchor);
            ZXUtils::saveLastScreenShot(MUtils::getMaskPath(name), false, true);
            if (bg) bg->setVisible(true);
            onSnapshotAfter();
            // The sticker panel was sliding out while the capture took its visibility.
            if (engine::Node* panel = sub("menu03")) panel->setVisible(false);
            // With a reward dialog, the mask is shown when that dialog closes. If no dialog comes
            // back, control falls through to the direct call, so the mask is offered either way.
            if (getGiftPercent() > 99) {
                stopActionByTag(kGiftBarActionTag);
                QVModalDialog* dialog = showRewardDialog(false, false);
                if (dialog) {
                    dialog->setOnDialogClose(
                        [this, texture, anchor](QVModalDialog*) { showNewMask(texture.get(), anchor); });
                    return;
                }
            }
            showNewMask(texture.get(), anchor);
        })));
}

void P008::showNewMask(engine::Texture2D* texture, const engine::Vec2& anchor) {
    engine::Sprite* sprite = texture ? engine::Sprite::createWithTexture(texture) : nullptr;
    if (sprite) {
        // The captured colours are treated as already multiplied by alpha. A fade must therefore
        // scale RGB along with opacity, or the sprite would stay too bright while it fades.
        sprite->setBlendFunc(engine::BlendFunc::ALPHA_PREMULTIPLIED);
        sprite->setOpacityModifyRGB(true);
        sprite->setAnchorPoint(anchor);
    }
    // A null sprite is passed on when there was no texture, so the choice still appears. A key
    // other than "tryit" counts as closing.
    showTips004(sprite, "close", "tryit", [this](const std::string& key) {
        if (key == "tryit") {
            char number[16];
            // The mask to try on is named by the size of the list, which addMask has already
            // extended: 7 masks give "007".
            std::snprintf(number, sizeof number, "%03d", static_cast<int>(MUtils::getAllMasks().size()));
            MUtils::setTryItOn("mask", number);
            Loading::gotoScene(GameNumberDressUp, nullptr);
            return;
        }
        Common::showChartBoost(3);
        Loading::gotoScene(GameNumberMap, nullptr);
        g_isMiniGameFinish = true;
        ZXUtils::umengEvent1("gameFinish", "P008Mask");
        MUtils::s_lastGetLevelEx = 10;
    });
}

void P008::onSnapshotBefore() {
    PBase::onSnapshotBefore();
    // One entry is pushed per node, false for a node that is gone, so that onSnapshotAfter can
    // match the two lists by index.
    _captureVisible.clear();
    for (auto& node : _captureHide) {
        engine::Node* shown = node.get();
        _captureVisible.push_back(shown && shown->isVisible());
        if (shown) shown->setVisible(false);
    }
}

void P008::onSnapshotAfter() {
    PBase::onSnapshotAfter();
    for (std::size_t i = 0; i < _captureHide.size() && i < _captureVisible.size(); ++i)
        if (engine::Node* node = _captureHide[i].get()) node->setVisible(_captureVisible[i]);
}
