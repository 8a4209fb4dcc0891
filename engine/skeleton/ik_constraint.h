#pragma once
// Inverse kinematics on a posed skeleton: turns one bone to point at a target, or a
// parent and child pair (by the law of cosines) so the child's tip reaches it.

#include <vector>

#include "engine/skeleton/constraint_data.h"

namespace engine {

class Bone;
class Skeleton;

class IkConstraint {
  public:
    IkConstraint(const IkConstraintData& data, Skeleton& skeleton);

    const IkConstraintData& data() const { return _data; }
    const std::vector<Bone*>& bones() const { return _bones; }
    Bone* target() const { return _target; }

    // Animated: 0 leaves the pose, 1 reaches fully.
    float mix = 1;
    int bendDirection = 1;

    void setToSetupPose();
    // Changes the bones' applied rotations from their current world transforms; the
    // caller recomputes the world transforms of the bones and their descendants.
    void apply();

  private:
    void applyOne(Bone& bone);
    void applyTwo(Bone& parent, Bone& child);

    const IkConstraintData& _data;
    std::vector<Bone*> _bones;
    Bone* _target = nullptr;
};

}  // namespace engine
