// Set-up: the menu buttons with their item groups, the posing figures, the camera and its
// live preview.
#include <cmath>

#include "engine/actions/actions.h"
#include "engine/render/clipping_node.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/director.h"
#include "game/m_cd_button.h"
#include "game/m_utils.h"
#include "scenes/styling/p002_studio/p002_studio.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_button.h"
#include "toolkit/nodes/zx_layer.h"
#include "toolkit/nodes/zx_sprite.h"
#include "toolkit/skeleton/zx_skeleton_animation.h"

namespace {

engine::Rect visibleRect() {
    engine::Director* director = engine::Director::getInstance();
    return engine::Rect(director->getVisibleOrigin(), director->getVisibleSize());
}

}  // namespace

void P002::initButtons() {
    ZXLayerJson* layout = getSceneJson();
    _buttonLayer = layout->getSubLayer("buttonLayer");
    if (ZXLayer* buttons = _buttonLayer.get()) {
        // Lifts the menu to the visible bottom edge: with a visible origin at y 40, a layer at 100
        // goes to 140. The position is saved afterwards so that it includes the lift.
        buttons->setPositionY(buttons->getPositionY() + visibleRect().getMinY());
        buttons->saveCurrentPosition();
        // Nodes in _photoHidden are hidden by onSnapshotBefore and get their former visibility
        // back in onSnapshotAfter.
        _photoHidden.pushBack(buttons);
        engine::RefVector<engine::Node> children = buttons->getChildren();
        for (engine::Node* child : children) {
            if (auto* button = dynamic_cast<ZXButton*>(child)) {
                button->setClickAniType(2);
                button->noClickMoveEffect();
                button->setOnClick(
                    [this](engine::Node* node, ZXTouchEvent* event) { onButtonClick(node, event); });
            } else if (auto* frame = dynamic_cast<ZXSprite*>(child)) {
                // The same state a closed group ends in: width scaled to 0, hidden and marked
                // "closed", so the first click on the button opens it.
                frame->setScaleX(0);
                frame->setVisible(false);
                frame->setUserString("closed");
            } else if (auto* group = dynamic_cast<ZXLayer*>(child)) {
                if (group->getName().compare(0, 7, "effects") == 0) {
                    // Sprites effects001 to effects005 give way to cool-down buttons with the same
                    // image. onItemClick and onItemSelected recognise effects by that type.
                    for (int i = 1; i <= 5; ++i) {
                        std::string name = ZXUtils::createFileName("effects", i, 3, "");
                        ZXSprite* sprite = layout->getSubSprite(name);
                        if (!sprite) continue;
                        MCDButton* button = MCDButton::create(sprite->getSpriteFileName());
                        if (button) layout->replaceSubNode(name, button);
                    }
                }
                // Read only after the replacement above, so that the new cool-down buttons, not
                // the sprites they replaced, get the handlers below.
                engine::RefVector<engine::Node> items = group->getChildren();
                for (engine::Node* itemNode : items) {
                    auto* item = dynamic_cast<ZXBase*>(itemNode);
                    if (!item) continue;
                    // Must come before the move to x 0: this is the place the item slides out to
                    // when its group opens.
                    item->saveCurrentPosition();
                    itemNode->setVisible(false);
                    itemNode->setPositionX(0);
                    item->setOnClick(
                        [this](engine::Node* node, ZXTouchEvent* event) { onItemClick(node, event); });
                    item->setOnSelected(
                        [this](engine::Node* node, bool selected) { onItemSelected(node, selected); });
                    // The scene starts with background 001, so its item begins selected and
                    // disabled, as clickBackground would leave it. The handlers are already set,
                    // so the selection can reach onItemSelected.
                    if (itemNode->getName() == "bg001") {
                        item->setIsSelected(true);
                        item->setEnabled(false, true);
                    }
                }
            }
        }
    }
    if (ZXSprite* bg = layout->getSubSprite("bg"))
        bg->loadSpriteTexture(MUtils::newImageFilePath(bg->getSpriteFileName(), "001"), false, true);
    if (engine::Node* bgAni = layout->getSubNode("bg_ani")) bgAni->setVisible(false);
}

void P002::initModel() {
    ZXLayerJson* layout = getSceneJson();
    _modelLayout = layout->getSubLayerJson("model");
    ZXLayerJson* model = _modelLayout.get();
    if (!model) return;
    // Saved before x is set to 0, because clickPartner moves the model to this saved place when a
    // partner joins. It stays hidden until startGame2 shows it.
    model->saveCurrentProperties();
    model->setPositionX(0);
    model->setVisible(false);
    _modelSkeleton = model->getSubSkeleton("model");
    // The heroine's area and the partner share this set-up: a touch-down goes to
    // doPeopleLayerClick, which mirrors the figure and answers whether it was hit, and a drag goes
    // to doPeopleLayerMoving.
    auto prepareFigure = [this](ZXLayer* figure) {
        figure->noClickMoveEffect();
        figure->setClickAble(true);
        figure->setMoveAble(true);
        figure->setOnTouchAble(
            [this](engine::Node* node, ZXTouchEvent* event) { return doPeopleLayerClick(node, event); });
        figure->setOnMoving(
            [this](engine::Node* node, ZXTouchEvent* event) { doPeopleLayerMoving(node, event); });
        figure->getProtectedNode()->removeAllChildren();
    };
    if (ZXLayer* rect = model->getSubLayer("modelRect")) {
        // clickPartner restores this scale and position whenever the partner changes or leaves.
        rect->saveCurrentProperties();
        prepareFigure(rect);
    }
    if (ZXSkeletonAnimation* skeleton = _modelSkeleton.get()) {
        MUtils::setDressInfo(skeleton);
        skeleton->setAnimation(0, "aniIdle", true);
    }
    if (ZXLayer* moveArea = layout->getSubLayer("moveArea"))
        moveArea->getProtectedNode()->removeAllChildren();
    if (ZXLayer* partner = layout->getSubLayer("partner")) {
        partner->saveCurrentPosition();
        prepareFigure(partner);
        // The partner layer waits hidden and untouchable until a menu choice reaches putPartnerIn.
        partner->setVisible(false);
        partner->setEnabled(false, true);
    }
}

void P002::initCamera() {
    ZXLayerJson* layout = getSceneJson();
    // The light is recorded for photos with whatever visibility it has at that moment, so one
    // hidden by a dark background is still hidden after the photo.
    if (ZXSprite* light = layout->getSubSprite("light")) _photoHidden.pushBack(light);
    if (ZXLayer* area = layout->getSubLayer("visibleArea")) area->getProtectedNode()->removeAllChildren();
    if (ZXSprite* camera = layout->getSubSprite("camera")) {
        camera->setPositionY(camera->getPositionY() + visibleRect().getMinY());
        camera->saveCurrentPosition();
        camera->noClickMoveEffect();
        camera->setOnClick([this](engine::Node* node, ZXTouchEvent*) {
            node->runAction(engine::Sequence::create(engine::RotateTo::create(0.1f, -5),
                                                     engine::RotateTo::create(0.1f, 0)));
            doCameraEvent();
        });
        _photoHidden.pushBack(camera);
    }
    // updatePreview looks for the clipping node under the name "cameraAreaClipping" and draws
    // nothing without it.
    MUtils::createClippingArea(layout, "cameraArea");
    schedule([this](float dt) { updatePreview(dt); }, kPreviewSchedule);
}

void P002::updatePreview(float) {
    ZXLayerJson* layout = getSceneJson();
    engine::Node* clip = layout ? layout->getSubNode("cameraAreaClipping") : nullptr;
    engine::TextureCache* cache = &engine::TextureCache::getInstance();
    engine::Texture2D* texture = nullptr;
    // At most one capture every kPreviewMs. Captures must stop while the photo dialog is open,
    // because each one replaces the last screenshot, which the dialog's buttons save;
    // doCameraEvent therefore pauses the preview before it shows the dialog.
    if (!_previewPaused && ZXUtils::canClick("capture", kPreviewMs)) {
        // Every capture uses the same key, so the old texture has to leave the cache before the
        // new one is added.
        cache->removeTextureForKey(kPreviewTexture);
        engine::Node* area = layout ? layout->getSubNode("visibleArea") : nullptr;
        if (area && ZXUtils::captureScreen(layout, area->getBoundingBox(), false)) {
            if (engine::Image* image = ZXUtils::getLastScreenShotImage())
                texture = cache->addImage(image, kPreviewTexture);
        }
    } else {
        texture = cache->getTextureForKey(kPreviewTexture);
    }
    // After a failed capture the sprite already in the frame stays, since it is removed only below
    // this check.
    if (!texture || !clip) return;
    texture->setAntiAliasTexParameters();
    clip->removeChildByName("image");
    engine::Sprite* image = engine::Sprite::createWithTexture(texture);
    if (!image) return;
    // Drawn from the clipping area's corner so that the whole capture fills it.
    image->setAnchorPoint(engine::Vec2());
    image->setPosition(engine::Vec2());
    // Fitted by height: a clipping area 150 high and a capture 600 high give a scale of 0.25. Any
    // extra width is cut off by the clipping.
    image->setScale(clip->getContentSize().height / texture->getContentSize().height);
    clip->addChild(image, 1, "image");
}
