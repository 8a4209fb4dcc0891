#pragma once
// Setup values of the constraints that adjust bones after they are posed.

#include <string>
#include <vector>

namespace engine {

struct BoneData;

// Turns one bone, or a parent and child pair, so the chain reaches toward a target.
struct IkConstraintData {
    std::string name;
    int order = 0;                       // constraints apply in ascending order
    std::vector<const BoneData*> bones;  // one bone, or parent then child
    const BoneData* target = nullptr;
    float mix = 1;
    // 1: the child bends counter-clockwise from its parent; -1: clockwise.
    int bendDirection = 1;
};

// Moves bones' world positions toward a target bone's, by a mix. Only translation is
// taken over; rotation, scale and shear mixes of the file format are not applied.
struct TransformConstraintData {
    std::string name;
    int order = 0;
    std::vector<const BoneData*> bones;
    const BoneData* target = nullptr;
    float translateMix = 1;
    // Added in the target's own axes before the move.
    float offsetX = 0, offsetY = 0;
};

}  // namespace engine
