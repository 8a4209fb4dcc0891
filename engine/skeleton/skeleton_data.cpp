/*
 * Creates the shared skeleton data, tears it down and looks up its parts by name. A look-up walks
 * its list from the front and returns a pointer that the list still owns, or null, so callers must
 * not delete it or use it after the data is freed. The index look-ups run the matching pointer
 * look-up and return the index stored in the item.
 */
#include "engine/skeleton/skeleton_data.h"

namespace engine {

RefPtr<SkeletonData> SkeletonData::make() {
    RefPtr<SkeletonData> data(new SkeletonData());
    data->release();  // the pointer's reference is the only one
    return data;
}

SkeletonData::~SkeletonData() {
    // Animations point at attachments of the skins; drop them first.
    animations.clear();
    skins.clear();
}

namespace {
template <class T>
T* findNamed(const std::vector<std::unique_ptr<T>>& list, const std::string& name) {
    // The first match wins, which matters for constraints, whose names the JSON reader does not
    // check for repeats. Skins and animations have name() instead of a `name` field and so need
    // their own loops.
    for (const auto& item : list)
        if (item->name == name) return item.get();
    return nullptr;
}
}  // namespace

BoneData* SkeletonData::findBone(const std::string& name) const {
    return findNamed(bones, name);
}

int SkeletonData::findBoneIndex(const std::string& name) const {
    BoneData* bone = findBone(name);
    return bone ? bone->index : -1;
}

SlotData* SkeletonData::findSlot(const std::string& name) const {
    return findNamed(slots, name);
}

int SkeletonData::findSlotIndex(const std::string& name) const {
    SlotData* slot = findSlot(name);
    return slot ? slot->index : -1;
}

Skin* SkeletonData::findSkin(const std::string& name) const {
    for (const auto& skin : skins)
        if (skin->name() == name) return skin.get();
    return nullptr;
}

SkeletonEventData* SkeletonData::findEvent(const std::string& name) const {
    return findNamed(events, name);
}

AnimationClip* SkeletonData::findAnimation(const std::string& name) const {
    for (const auto& animation : animations)
        if (animation->name() == name) return animation.get();
    return nullptr;
}

IkConstraintData* SkeletonData::findIkConstraint(const std::string& name) const {
    return findNamed(ikConstraints, name);
}

TransformConstraintData* SkeletonData::findTransformConstraint(const std::string& name) const {
    return findNamed(transformConstraints, name);
}

}  // namespace engine
