// MUtils: dressing a skeleton character completely from a look.
#include "engine/render/texture2d.h"
#include "engine/skeleton/animation_clip.h"
#include "engine/skeleton/skeleton_data.h"
#include "game/m_model_manager.h"
#include "game/m_utils.h"
#include "toolkit/skeleton/zx_skeleton_animation.h"

// Dresses a skeleton from a ModelInfo and can start the first animation in its data. setDressInfo
// binds the skeleton to a MModelManager and then hands over skin, face, hair and the other parts
// one by one; the overload without a look takes the shared s_modelInfo. A null skeleton, or one
// without data or animations, is left alone.
void MUtils::playDefaultAnimation(ZXSkeletonAnimation* skeleton, bool loop) {
    if (!skeleton || !skeleton->getSkeletonData()) return;
    const auto& animations = skeleton->getSkeletonData()->animations;
    if (animations.empty()) return;
    skeleton->playAnimation(animations.front()->name(), loop, 0);
}

void MUtils::setDressInfo(ZXSkeletonAnimation* skeleton, const ModelInfo& look) {
    if (!skeleton) return;
    MModelManager model;
    model.setModelAnimation(skeleton);
    model.setSKin(look.skin);

    // A name shorter than three characters compares unequal here and does not throw, so an empty
    // name takes the other branch.
    if (look.name.compare(0, 3, "npc") == 0) {
        // The face drawn is remembered and handed to the next draw as the one to leave out.
        s_lastNpcFace = randomStrExcept(6, s_lastNpcFace, 1);
        model.setFace(look.skin, s_lastNpcFace);
    } else if (engine::Texture2D* face = getMakeupTexture()) {
        face->setAntiAliasTexParameters();
        skeleton->setSlotTexture("tou", face);
    }

    // Both kinds of hair are set when both are given, the DIY one second; with neither, the
    // character gets hair "001".
    if (!look.hair.empty()) {
        model.setHair(look.hair);
        if (!look.diyHair.empty()) model.setDiyHair(look.diyHair);
    } else if (look.diyHair.empty()) {
        model.setHair("001");
    } else {
        model.setDiyHair(look.diyHair);
    }

    model.setWaist(look.waist);
    model.setPants(look.pants);
    model.setDress(look.dress);
    model.setShoe(look.shoe);
    model.setCloak(look.cloak);
    model.setTiara(look.tiara);
    model.setEarrings(look.earrings);
    model.setNecklace(look.necklace);
    model.setMask(look.mask);
    model.setProp1(look.prop1);
    model.setProp2(look.prop2);
    model.setProp3(look.prop3);
}

void MUtils::setDressInfo(ZXSkeletonAnimation* skeleton) {
    // A copy: the setters must not see the look change under them.
    const ModelInfo look = s_modelInfo;
    setDressInfo(skeleton, look);
}
