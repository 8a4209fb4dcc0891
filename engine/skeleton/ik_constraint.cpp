#include "engine/skeleton/ik_constraint.h"

#include <algorithm>
#include <cmath>

#include "engine/skeleton/skeleton.h"

namespace engine {
namespace {

float degrees(const Vec2& v) {
    return radiansToDegrees(std::atan2(v.y, v.x));
}

// The same angle within [-180, 180).
float wrapDegrees(float angle) {
    angle = std::fmod(angle + 180.0f, 360.0f);
    if (angle < 0) angle += 360.0f;
    return angle - 180.0f;
}

Vec2 rotate(const Vec2& v, float degreesCcw) {
    float r = degreesToRadians(degreesCcw), c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace

IkConstraint::IkConstraint(const IkConstraintData& data, Skeleton& skeleton) : _data(data) {
    for (const BoneData* bone : data.bones)
        _bones.push_back(skeleton.bones()[static_cast<std::size_t>(bone->index)].get());
    _target = skeleton.bones()[static_cast<std::size_t>(data.target->index)].get();
    setToSetupPose();
}

void IkConstraint::setToSetupPose() {
    mix = _data.mix;
    bendDirection = _data.bendDirection;
}

void IkConstraint::apply() {
    if (mix == 0 || _bones.empty()) return;
    if (_bones.size() == 1) {
        applyOne(*_bones[0]);
    } else {
        applyTwo(*_bones[0], *_bones[1]);
    }
}

void IkConstraint::applyOne(Bone& bone) {
    Vec2 toTarget = bone.worldToParentAxes(Vec2(_target->worldX(), _target->worldY()) -
                                           Vec2(bone.worldX(), bone.worldY()));
    if (toTarget.lengthSquared() < 1e-12f) return;
    float wanted = degrees(toTarget) - bone.appliedShearX;
    if (bone.appliedScaleX < 0) wanted += 180;  // the bone's axis points away from its direction
    bone.appliedRotation += wrapDegrees(wanted - bone.appliedRotation) * mix;
}

// Worked in the parent bone's rotation axes, so the bend direction keeps its sense
// under a mirrored skeleton: find the angle at the parent from the triangle's sides,
// turn the parent, then turn the child onto the target.
void IkConstraint::applyTwo(Bone& parent, Bone& child) {
    Vec2 origin(parent.worldX(), parent.worldY());
    Vec2 childPos = parent.worldToParentAxes(Vec2(child.worldX(), child.worldY()) - origin);
    Vec2 tip = parent.worldToParentAxes(child.localToWorld(Vec2(child.data().length, 0)) - origin);
    Vec2 target = parent.worldToParentAxes(Vec2(_target->worldX(), _target->worldY()) - origin);
    float l1 = childPos.length(), l2 = (tip - childPos).length(), d = target.length();
    if (l1 < 1e-4f || l2 < 1e-4f || d < 1e-4f) return;

    float cosAngle = (l1 * l1 + d * d - l2 * l2) / (2 * l1 * d);
    float angle = radiansToDegrees(std::acos(std::clamp(cosAngle, -1.0f, 1.0f)));
    float parentDelta = wrapDegrees(degrees(target) - bendDirection * angle - degrees(childPos));

    Vec2 movedChild = rotate(childPos, parentDelta);
    Vec2 movedTip = rotate(tip, parentDelta);
    float childDelta = wrapDegrees(degrees(target - movedChild) - degrees(movedTip - movedChild));
    // The child's rotation is measured in the parent's own axes, which a negative
    // scale mirrors.
    if (parent.appliedScaleX * parent.appliedScaleY < 0) childDelta = -childDelta;

    parent.appliedRotation += parentDelta * mix;
    child.appliedRotation += childDelta * mix;
}

}  // namespace engine
