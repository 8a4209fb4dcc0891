/*
 * Pulls each constrained bone part of the way to a goal in world space, then stores the result in
 * its parent's axes.
 */
#include "engine/skeleton/transform_constraint.h"

#include "engine/skeleton/skeleton.h"

namespace engine {

TransformConstraint::TransformConstraint(const TransformConstraintData& data, Skeleton& skeleton)
    : _data(data) {
    // The indices pick this skeleton's own bones, which therefore have to exist already.
    for (const BoneData* bone : data.bones)
        _bones.push_back(skeleton.bones()[static_cast<std::size_t>(bone->index)].get());
    _target = skeleton.bones()[static_cast<std::size_t>(data.target->index)].get();
    setToSetupPose();
}

void TransformConstraint::setToSetupPose() {
    translateMix = _data.translateMix;
}

void TransformConstraint::apply() {
    if (translateMix == 0) return;
    Vec2 goal = _target->localToWorld(Vec2(_data.offsetX, _data.offsetY));
    for (Bone* bone : _bones) {
        // A constrained parent may have moved this bone already.
        bone->updateWorldTransform();
        Vec2 from(bone->worldX(), bone->worldY());
        // With a mix of 0.25, a bone at x 10 and a goal at x 30 give 15.
        Vec2 local = bone->worldToParent(from + (goal - from) * translateMix);
        bone->appliedX = local.x;
        bone->appliedY = local.y;
        bone->updateWorldTransform();
    }
}

}  // namespace engine
