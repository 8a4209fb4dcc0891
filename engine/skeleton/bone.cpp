/*
 * Computes a bone's world transform from its applied values and converts points and directions
 * between world and bone space. A bone reads its parent's finished matrix, so parents must be
 * updated before their children. The conversions use whatever the last update stored, so they lag
 * behind applied values changed since then.
 */
#include "engine/skeleton/bone.h"

#include <cmath>

#include "engine/skeleton/skeleton.h"

namespace engine {
namespace {

// Exact at multiples of 90 degrees, so unturned and quarter-turned bones give clean
// axes instead of float dust.
void sinCosDegrees(float degrees, float* sine, float* cosine) {
    float quarters = degrees / 90.0f;
    // The bound also turns away infinity, which equals its own floor but would make fmod return
    // NaN.
    if (quarters == std::floor(quarters) && std::fabs(quarters) < 1e6f) {
        static const float kSin[4] = {0, 1, 0, -1};
        int q = static_cast<int>(std::fmod(quarters, 4.0f));
        // fmod keeps the sign: -90 degrees gives q = -1, moved to 3, so the sine is -1 and the
        // cosine kSin[0] = 0.
        if (q < 0) q += 4;
        *sine = kSin[q];
        *cosine = kSin[(q + 1) % 4];
        return;
    }
    float r = degreesToRadians(degrees);
    *sine = std::sin(r);
    *cosine = std::cos(r);
}

}  // namespace

Bone::Bone(const BoneData& data, Skeleton& skeleton, Bone* parent)
    : _data(data), _skeleton(skeleton), _parent(parent) {
    if (parent) parent->_children.push_back(this);
    setToSetupPose();
}

// Resets the local pose only; the applied values and the world transform keep their old contents.
void Bone::setToSetupPose() {
    x = _data.x;
    y = _data.y;
    rotation = _data.rotation;
    scaleX = _data.scaleX;
    scaleY = _data.scaleY;
    shearX = _data.shearX;
    shearY = _data.shearY;
}

void Bone::updateWorldTransform() {
    float pa, pb, pc, pd, px, py;
    if (_parent) {
        pa = _parent->_a;
        pb = _parent->_b;
        pc = _parent->_c;
        pd = _parent->_d;
        px = _parent->_worldX;
        py = _parent->_worldY;
    } else {
        pa = _skeleton.scaleX;
        pb = 0;
        pc = 0;
        pd = _skeleton.scaleY;
        px = _skeleton.x;
        py = _skeleton.y;
    }
    // The position needs the parent's full matrix, so it is computed before the switch below
    // changes pa to pd.
    _worldX = pa * appliedX + pb * appliedY + px;
    _worldY = pc * appliedX + pd * appliedY + py;

    // The parent's axes as this bone takes them over.
    switch (_data.transformMode) {
        case TransformMode::Normal:
            break;
        case TransformMode::OnlyTranslation:
            pa = 1, pb = 0, pc = 0, pd = 1;
            break;
        case TransformMode::NoRotationOrReflection:
            // Column lengths are never negative, which drops the reflection. pb and pc are cleared
            // last because the lengths read them.
            pa = std::hypot(pa, pc), pd = std::hypot(pb, pd), pb = 0, pc = 0;
            break;
        case TransformMode::NoScale: {
            float sx = std::hypot(pa, pc), sy = std::hypot(pb, pd);
            // A parent axis scaled to almost nothing has no usable direction and is left as it is,
            // avoiding a division by zero.
            if (sx > 1e-6f) pa /= sx, pc /= sx;
            if (sy > 1e-6f) pb /= sy, pd /= sy;
            break;
        }
        case TransformMode::NoScaleOrReflection: {
            // Only the parent's x axis is read; the y axis is rebuilt at a right angle to it, so
            // shear and mirroring vanish.
            float r = std::atan2(pc, pa);
            pa = std::cos(r), pb = -std::sin(r), pc = std::sin(r), pd = std::cos(r);
            break;
        }
    }
    _axisA = pa, _axisB = pb, _axisC = pc, _axisD = pd;

    // Most bones keep their angles from one frame to the next: the last sines are reused.
    float angleX = appliedRotation + appliedShearX, angleY = appliedRotation + 90 + appliedShearY;
    // The initial NaN equals nothing, so the first update computes both pairs.
    if (!(angleX == _angleX)) {
        sinCosDegrees(angleX, &_sinX, &_cosX);
        _angleX = angleX;
    }
    if (!(angleY == _angleY)) {
        sinCosDegrees(angleY, &_sinY, &_cosY);
        _angleY = angleY;
    }
    // The columns are the bone's scaled axes, then multiplied by the parent's. Rotation 90 with
    // unit scale and no shear has angles 90 and 180, so la = 0, lc = 1, lb = -1, ld = 0.
    float la = _cosX * appliedScaleX, lb = _cosY * appliedScaleY;
    float lc = _sinX * appliedScaleX, ld = _sinY * appliedScaleY;
    _a = pa * la + pb * lc;
    _b = pa * lb + pb * ld;
    _c = pc * la + pd * lc;
    _d = pc * lb + pd * ld;
}

float Bone::worldRotation() const {
    return radiansToDegrees(std::atan2(_c, _a));
}
float Bone::worldRotationY() const {
    return radiansToDegrees(std::atan2(_d, _b));
}
float Bone::worldScaleX() const {
    return std::hypot(_a, _c);
}
float Bone::worldScaleY() const {
    return std::hypot(_b, _d);
}

Vec2 Bone::localToWorld(const Vec2& local) const {
    return {_a * local.x + _b * local.y + _worldX, _c * local.x + _d * local.y + _worldY};
}

Vec2 Bone::worldToLocal(const Vec2& world) const {
    float det = _a * _d - _b * _c;
    // A bone flattened by a zero scale has no inverse.
    if (std::fabs(det) < 1e-12f) return {};
    float x = world.x - _worldX, y = world.y - _worldY;
    return {(x * _d - y * _b) / det, (y * _a - x * _c) / det};
}

// Takes a direction, so no position is subtracted as in worldToLocal.
Vec2 Bone::worldToParentAxes(const Vec2& worldVector) const {
    float det = _axisA * _axisD - _axisB * _axisC;
    if (std::fabs(det) < 1e-12f) return {};
    return {(worldVector.x * _axisD - worldVector.y * _axisB) / det,
            (worldVector.y * _axisA - worldVector.x * _axisC) / det};
}

Vec2 Bone::worldToParent(const Vec2& world) const {
    if (_parent) return _parent->worldToLocal(world);
    // The root's parent space has only a position and a scale, so each axis is undone alone; a
    // zero scale yields 0.
    float sx = _skeleton.scaleX, sy = _skeleton.scaleY;
    return {sx != 0 ? (world.x - _skeleton.x) / sx : 0, sy != 0 ? (world.y - _skeleton.y) / sy : 0};
}

}  // namespace engine
