// ZXBase cloning: copying the mix-in's properties and cloning a node's children.
#include "engine/render/nine_slice_sprite.h"
#include "engine/render/sprite.h"
#include "engine/scene/color_layer.h"
#include "engine/scene/gradient_layer.h"
#include "engine/scene/node.h"
#include "toolkit/nodes/zx_base.h"

// The order of the steps matters, since several setters change other fields or run callbacks. With
// copyTouch off, the target keeps its own callbacks, move and click flags, effects and zoom
// settings, but still takes the transform, name, selection, enabled state and user tag. If either
// side is null, nothing is copied.
void ZXBase::copyProperties(ZXBase* source, ZXBase* target, bool copyTouch) {
    if (!source || !target) return;
    engine::Node* from = source->_node;
    engine::Node* to = target->_node;
    if (copyTouch) {
        // The touch-cancelled callback stays with the source.
        target->setOnTouchAble(source->_onTouchAble);
        // The setters of the click and move callbacks also recompute the click and move flags from
        // the callbacks present, so the flags themselves are copied further down.
        target->setOnClick(source->_onClick);
        target->setOnDoubleClick(source->_onDoubleClick);
        target->setOnMoveEnded(source->_onMoveEnded);
        target->setOnTouchEnded(source->_onTouchEnded);
        target->setOnMoving(source->_onMoving);
        target->setOnWillMoveTo(source->_onWillMoveTo);
    }
    to->setScaleX(from->getScaleX());
    to->setScaleY(from->getScaleY());
    // Both skew angles are copied, not one rotation, so a node that is turned differently on each
    // axis keeps its look.
    to->setRotationSkewX(from->getRotationSkewX());
    to->setRotationSkewY(from->getRotationSkewY());
    to->setAnchorPoint(from->getAnchorPoint());
    to->setPosition(from->getPosition());
    to->setVisible(from->isVisible());
    to->setName(from->getName());
    if (copyTouch) {
        // This has to follow the callbacks. If the source has a click callback but was switched
        // off by setClickAble(false), setOnClick turns the target on and the copied flag turns it
        // off again.
        target->setMoveAble(source->_moveAble);
        target->setHorizontalMove(source->getHorizontalMove());
        target->setVerticalMove(source->getVerticalMove());
        target->setClickAble(source->_clickAble);
        target->setTouchPriority(source->_touchPriority);
        target->setTouchSwallowsTouches(source->_swallowsTouches);
        target->setMoveEffect(source->getMoveEffect());
        target->setClickEffect(source->getClickEffect());
        target->setEffectColor(source->getEffectColor());
        target->setEffectOpacity(source->getEffectOpacity());
        target->setEffectColorEnabled(source->getEffectColorEnabled());
        target->setEffectOpacityEnabled(source->getEffectOpacityEnabled());
    }
    // A target that has a custom touch rectangle keeps it when the source has none in use.
    if (source->_customizeTouchRectOn) {
        target->setCustomizeTouchRect(source->_customizeTouchRect, source->_customizeTouchRectInNode);
    }
    // The suffix and file name must be in place before setIsSelected, because setEffect uses them
    // to swap the texture.
    target->_selectedSuffix = source->_selectedSuffix;
    target->_selectedFileName = source->_selectedFileName;
    target->_selectedAsync = false;
    // This applies the press look and reports the selection. It comes after the effect settings,
    // so a full copy uses the source's colours, and before setOnSelected, so the source's callback
    // is not run for the copying.
    target->setIsSelected(source->_selected);
    if (copyTouch) {
        target->setZoomAble(source->_zoomAble, source->_anchorAtFingers);
        target->setZoomMinScale(source->getZoomMinScale());
        target->setZoomMaxScale(source->getZoomMaxScale());
        target->setRotateAble(source->_rotateAble, source->_anchorAtFingers);
        target->setOnSelected(source->_onSelected);
    }
    target->setEnabled(source->isEnabled(), false);
    target->setInvisibleTouchAble(source->_invisibleTouchAble);
    target->setRelativeMove(source->_relativeMove);
    target->setUserTag(source->_userTag);
}

// A ZXBase child is copied through its own clone, which gets both flags. A plain child is copied
// only with cloneOtherChildren, and its own children are not visited. The copies are added to the
// target in the source's order, with the same z order and tag.
void ZXBase::cloneSubNodes(engine::Node* source, engine::Node* target, bool copyTouch,
                           bool cloneOtherChildren) {
    if (!source || !target) return;
    // The loop runs over a copy of the list, so adding children to the target cannot disturb it,
    // even if source and target are the same node.
    engine::RefVector<engine::Node> children = source->getChildren();
    for (engine::Node* child : children) {
        if (ZXBase* base = convertToZXBase(child)) {
            if (ZXBase* copy = base->clone(copyTouch, cloneOtherChildren)) {
                target->addChild(copy->nodeInstance(), child->getLocalZOrder(), child->getTag());
            }
            continue;
        }
        if (!cloneOtherChildren) continue;
        engine::Node* copy = clonePlainNode(child);
        // A plain child of a kind that clonePlainNode does not know is left out, and the loop goes
        // on with the next one.
        if (!copy) continue;
        // clonePlainNode rebuilds only the content, so the placement is carried over here.
        copy->setPosition(child->getPosition());
        copy->setScaleX(child->getScaleX());
        copy->setScaleY(child->getScaleY());
        copy->setRotationSkewX(child->getRotationSkewX());
        copy->setRotationSkewY(child->getRotationSkewY());
        copy->setVisible(child->isVisible());
        copy->setAnchorPoint(child->getAnchorPoint());
        target->addChild(copy, child->getLocalZOrder(), child->getTag());
    }
}

ZXBase* ZXBase::cloneToNode(engine::Node* parent, int z, bool copyTouch, bool cloneOtherChildren) {
    if (!parent) return nullptr;
    ZXBase* copy = clone(copyTouch, cloneOtherChildren);
    if (!copy) return nullptr;
    engine::Node* node = copy->nodeInstance();
    // The scale, position and rotation are converted into the new parent's space, so the copy
    // replaces the values it took from the source, which were relative to the old parent.
    engine::Vec2 scale = getScaleInNode(parent);
    node->setPosition(getPositionInNode(parent));
    node->setRotation(getRotationInNode(parent));
    node->setScale(scale.x, scale.y);
    // kOwnZOrder is a marker value that keeps the source's z order in the new parent. Any other
    // number is used as given.
    parent->addChild(node, z == kOwnZOrder ? _node->getLocalZOrder() : z);
    return copy;
}

// The casts are tried from top to bottom and the first match decides. The result is null for other
// kinds and when creation fails, and the caller has to add the node to a parent.
engine::Node* ZXBase::clonePlainNode(engine::Node* child) {
    if (auto* sprite = dynamic_cast<engine::Sprite*>(child)) {
        engine::Sprite* copy = engine::Sprite::createWithTexture(
            sprite->getTexture(), sprite->getTextureRect(), sprite->isTextureRectRotated());
        if (copy) copy->setBlendFunc(sprite->getBlendFunc());
        return copy;
    }
    if (auto* gradient = dynamic_cast<engine::GradientLayer*>(child)) {
        engine::GradientLayer* copy = engine::GradientLayer::create(
            engine::Color4B(gradient->getStartColor(), gradient->getStartOpacity()),
            engine::Color4B(gradient->getEndColor(), gradient->getEndOpacity()), gradient->getVector());
        if (copy) copy->setContentSize(gradient->getContentSize());
        return copy;
    }
    if (auto* frame = dynamic_cast<engine::NineSliceSprite*>(child)) {
        engine::NineSliceSprite* copy = engine::NineSliceSprite::create();
        if (!copy) return nullptr;
        // The texture, its rectangle and the cap insets go in first; the content size is set last,
        // so the copy ends with the stretched size of the frame and not one taken from the
        // texture.
        copy->initWithTexture(frame->getTexture(), frame->getTextureRect(), frame->isTextureRectRotated(),
                              frame->getCapInsets());
        copy->setScale9Enabled(frame->isScale9Enabled());
        copy->setContentSize(frame->getContentSize());
        return copy;
    }
    if (auto* layer = dynamic_cast<engine::ColorLayer*>(child)) {
        const engine::Size& size = layer->getContentSize();
        return engine::ColorLayer::create(engine::Color4B(layer->getColor(), layer->getOpacity()), size.width,
                                          size.height);
    }
    return nullptr;
}
