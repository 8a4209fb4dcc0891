#pragma once
// Moves bones toward a target bone's world position (plus an offset in the target's
// axes) by a translate mix. Rotation, scale and shear are left alone.

#include <vector>

#include "engine/skeleton/constraint_data.h"

namespace engine {

class Bone;
class Skeleton;

class TransformConstraint {
  public:
    TransformConstraint(const TransformConstraintData& data, Skeleton& skeleton);

    const TransformConstraintData& data() const { return _data; }
    const std::vector<Bone*>& bones() const { return _bones; }
    Bone* target() const { return _target; }

    float translateMix = 1;

    void setToSetupPose();
    // Changes the bones' applied positions; the caller recomputes world transforms.
    void apply();

  private:
    const TransformConstraintData& _data;
    std::vector<Bone*> _bones;
    Bone* _target = nullptr;
};

}  // namespace engine
