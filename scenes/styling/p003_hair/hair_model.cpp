/*
 * Shows one styling step at a time by hiding all overlay nodes and then turning on those of the
 * chosen mode. Hair changes are forwarded to an MModelManager built for the single call, which
 * must be given the skeleton before anything else is asked of it. Apart from the weak node
 * references, the state kept here is the style and colour ids. They change only after the manager
 * reports success, and setColorId() dyes whichever style setHairId() stored last.
 */
#include "scenes/styling/p003_hair/hair_model.h"

#include "game/m_model_manager.h"
#include "toolkit/nodes/zx_sprite.h"
#include "toolkit/skeleton/zx_skeleton_animation.h"

namespace {

void show(engine::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

}  // namespace

void HairModel::setDisplayMode(int mode) {
    ZXSkeletonAnimation* skeleton = _animation.get();
    // Hiding everything first lets each case list just what it shows, with nothing left over from
    // the previous step. The closed-eye overlay goes too, so a mode switch also opens the eyes.
    // The casts give sprites and skeleton one common element type.
    for (engine::Node* node :
         {static_cast<engine::Node*>(_hood.get()), static_cast<engine::Node*>(_closeEye.get()),
          static_cast<engine::Node*>(_washHair.get()), static_cast<engine::Node*>(_waterHair.get()),
          static_cast<engine::Node*>(_waterModel.get()), static_cast<engine::Node*>(_apron.get()),
          static_cast<engine::Node*>(skeleton)})
        show(node, false);
    switch (mode) {
        case DisplayModeWash:
            if (skeleton) {
                skeleton->setVisible(true);
                MModelManager manager;
                manager.setModelAnimation(skeleton);
                manager.setWashCloth(_apron.get());
                manager.hideHair(true);
            }
            show(_washHair.get(), true);
            show(_apron.get(), true);
            break;
        case DisplayModeHood:
            if (skeleton) {
                skeleton->setVisible(true);
                skeleton->stopAllAnimation();
                MModelManager manager;
                manager.setModelAnimation(skeleton);
                manager.hideHair(true);
            }
            show(_hood.get(), true);
            show(_apron.get(), true);
            break;
        case DisplayModeStyled:
            show(skeleton, true);
            show(_apron.get(), true);
            break;
        default:
            break;
    }
}

void HairModel::openEye() {
    show(_closeEye.get(), false);
}

void HairModel::closeEye() {
    show(_closeEye.get(), true);
}

bool HairModel::setHairId(int hair) {
    if (hair == _hairId) return false;
    ZXSkeletonAnimation* skeleton = _animation.get();
    MModelManager manager;
    manager.setModelAnimation(skeleton);
    if (manager.setDiyHairSkin(hair) == 0) return false;
    _hairId = hair;
    // A following setColorId(1) therefore counts as the current colour and returns null.
    _colorId = 1;
    if (skeleton) skeleton->playAnimation(kIdleAnimation, true, 0);
    return true;
}

DiyHairInfo* HairModel::setColorId(int colour) {
    if (colour == _colorId) return nullptr;
    MModelManager manager;
    manager.setModelAnimation(_animation.get());
    DiyHairInfo* hair = manager.setDiyColor(_hairId, colour);
    if (hair) _colorId = colour;
    return hair;
}

engine::Vec2 HairModel::showDeco(const std::string& boneName, int style) {
    MModelManager manager;
    manager.setModelAnimation(_animation.get());
    return manager.setDeco(boneName, style);
}

void HairModel::showDecoTips(const std::string& boneName) {
    MModelManager manager;
    manager.setModelAnimation(_animation.get());
    manager.setDecoTips(boneName);
}
