#pragma once
// A bone of a posed skeleton: its local pose (what animations write), the values the
// constraints applied on top, and the world transform computed from them.
//
// Angles are degrees, counter-clockwise with y up, so a bone's world rotation turns
// the opposite way to a node's rotation.

#include <limits>
#include <vector>

#include "engine/math/vec2.h"
#include "engine/skeleton/bone_data.h"

namespace engine {

class Skeleton;

class Bone {
  public:
    Bone(const BoneData& data, Skeleton& skeleton, Bone* parent);
    Bone(const Bone&) = delete;
    Bone& operator=(const Bone&) = delete;

    const BoneData& data() const { return _data; }
    Skeleton& skeleton() const { return _skeleton; }
    Bone* parent() const { return _parent; }
    const std::vector<Bone*>& children() const { return _children; }

    // Local pose, relative to the parent.
    float x = 0, y = 0;
    float rotation = 0;
    float scaleX = 1, scaleY = 1;
    float shearX = 0, shearY = 0;

    // The local values the world transform was last computed from: the pose, changed
    // by the constraints.
    float appliedX = 0, appliedY = 0, appliedRotation = 0;
    float appliedScaleX = 1, appliedScaleY = 1, appliedShearX = 0, appliedShearY = 0;

    void setToSetupPose();
    // Computes the world transform from the applied values and the parent's world
    // transform (the skeleton's position and scale for the root).
    void updateWorldTransform();

    // World transform: [a b; c d] maps the bone's axes to skeleton space.
    float a() const { return _a; }
    float b() const { return _b; }
    float c() const { return _c; }
    float d() const { return _d; }
    float worldX() const { return _worldX; }
    float worldY() const { return _worldY; }
    // Direction of the bone's x axis in skeleton space, degrees.
    float worldRotation() const;
    float worldRotationY() const;
    // Lengths of the transformed axes.
    float worldScaleX() const;
    float worldScaleY() const;

    Vec2 localToWorld(const Vec2& local) const;
    Vec2 worldToLocal(const Vec2& world) const;
    // A world point in the parent's local space (the skeleton's for the root): where
    // this bone's x and y live.
    Vec2 worldToParent(const Vec2& world) const;
    // A world direction in the axes this bone's rotation is measured in: the parent's
    // world axes as the transform mode takes them over.
    Vec2 worldToParentAxes(const Vec2& worldVector) const;

  private:
    friend class Skeleton;
    const BoneData& _data;
    Skeleton& _skeleton;
    Bone* _parent;
    std::vector<Bone*> _children;
    float _a = 1, _b = 0, _c = 0, _d = 1, _worldX = 0, _worldY = 0;
    float _axisA = 1, _axisB = 0, _axisC = 0, _axisD = 1;  // the parent's axes as taken over
    // The angles of the last sines and cosines (the y axis's includes its 90 degrees); NaN
    // until the first world transform.
    float _angleX = std::numeric_limits<float>::quiet_NaN(), _sinX = 0, _cosX = 1;
    float _angleY = std::numeric_limits<float>::quiet_NaN(), _sinY = 1, _cosY = 0;
};

}  // namespace engine
