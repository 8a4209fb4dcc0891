#pragma once
// Everything read from one skeleton file: bones, slots, skins with their attachments,
// events, constraints and animations.
//
// Reference counted and shared by every skeleton made from it. Built once (on any
// thread: a plain object that is never autoreleased) and immutable afterwards, so the
// nodes on the GL thread can share it; the last release, on the GL thread, frees it.

#include <memory>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/skeleton/animation_clip.h"
#include "engine/skeleton/bone_data.h"
#include "engine/skeleton/constraint_data.h"
#include "engine/skeleton/skeleton_event.h"
#include "engine/skeleton/skin.h"
#include "engine/skeleton/slot_data.h"

namespace engine {

class SkeletonData : public Ref {
  public:
    // An empty data object with one reference, held by the returned pointer.
    static RefPtr<SkeletonData> make();
    ~SkeletonData() override;

    std::string name;
    std::string version;  // the editor version the file names
    std::string hash;
    std::string imagesPath;
    // Setup-pose bounds as the file gives them.
    float x = 0, y = 0, width = 0, height = 0;
    float fps = 30;

    // Parents before children; bones[0] is the root.
    std::vector<std::unique_ptr<BoneData>> bones;
    std::vector<std::unique_ptr<SlotData>> slots;  // setup draw order
    std::vector<std::unique_ptr<Skin>> skins;
    Skin* defaultSkin = nullptr;  // one of `skins`, may be null
    std::vector<std::unique_ptr<SkeletonEventData>> events;
    // In file order ("play the first animation").
    std::vector<std::unique_ptr<AnimationClip>> animations;
    std::vector<std::unique_ptr<IkConstraintData>> ikConstraints;
    std::vector<std::unique_ptr<TransformConstraintData>> transformConstraints;

    // Look-ups by name; null or -1 when absent.
    BoneData* findBone(const std::string& name) const;
    int findBoneIndex(const std::string& name) const;
    SlotData* findSlot(const std::string& name) const;
    int findSlotIndex(const std::string& name) const;
    Skin* findSkin(const std::string& name) const;
    SkeletonEventData* findEvent(const std::string& name) const;
    AnimationClip* findAnimation(const std::string& name) const;
    IkConstraintData* findIkConstraint(const std::string& name) const;
    TransformConstraintData* findTransformConstraint(const std::string& name) const;

  private:
    SkeletonData() = default;
};

}  // namespace engine
