/*
 * Builds, multiplies and blends rotations and turns them into matrices. Vectors are rotated
 * through toMatrix, which normalises first, so rotate and composeTransform also accept quaternions
 * that have drifted from unit length.
 */
#include "engine/model3d/quaternion.h"

#include <cmath>

namespace engine {

Quaternion Quaternion::fromAxisAngle(const Vec3& axis, float radians) {
    Vec3 n = axis.normalized();
    // Quaternions store the half angle: 90 degrees about z gives z = w = 0.707.
    float s = std::sin(radians / 2);
    return Quaternion(n.x * s, n.y * s, n.z * s, std::cos(radians / 2));
}

Quaternion Quaternion::normalized() const {
    float l = std::sqrt(dot(*this));
    // A zero quaternion has no direction to keep, so it becomes the identity.
    return l > 0 ? Quaternion(x / l, y / l, z / l, w / l) : Quaternion();
}

// The product turns by o first and then by this one, so the operands cannot be swapped.
Quaternion Quaternion::operator*(const Quaternion& o) const {
    return Quaternion(w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                      w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z);
}

Vec3 Quaternion::rotate(const Vec3& v) const {
    return toMatrix().transformVector(v);
}

Mat4 Quaternion::toMatrix() const {
    Quaternion q = normalized();
    Mat4 r;
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    r.m[0] = 1 - 2 * (yy + zz);
    r.m[1] = 2 * (xy + wz);
    r.m[2] = 2 * (xz - wy);
    r.m[4] = 2 * (xy - wz);
    r.m[5] = 1 - 2 * (xx + zz);
    r.m[6] = 2 * (yz + wx);
    r.m[8] = 2 * (xz + wy);
    r.m[9] = 2 * (yz - wx);
    r.m[10] = 1 - 2 * (xx + yy);
    return r;
}

Quaternion Quaternion::slerp(const Quaternion& a, const Quaternion& b0, float t) {
    Quaternion b = b0;
    float cosine = a.dot(b);
    // q and -q are the same rotation, so flipping b when the cosine is negative avoids the long
    // way round.
    if (cosine < 0) {
        b = Quaternion(-b.x, -b.y, -b.z, -b.w);
        cosine = -cosine;
    }
    float wa, wb;
    if (cosine > 0.9995f) {
        // Nearly the same rotation: a straight blend is exact enough and never divides by ~0.
        wa = 1 - t;
        wb = t;
    } else {
        float angle = std::acos(cosine);
        float s = std::sin(angle);
        // For a cosine of 0.5 the angle is 60 degrees, and t = 0.5 weighs both ends by 0.5 / 0.866
        // = 0.577.
        wa = std::sin((1 - t) * angle) / s;
        wb = std::sin(t * angle) / s;
    }
    return Quaternion(a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb)
        .normalized();
}

Mat4 composeTransform(const Vec3& translation, const Quaternion& rotation, const Vec3& scale) {
    return Mat4::translation(translation.x, translation.y, translation.z) * rotation.toMatrix() *
           Mat4::scale(scale.x, scale.y, scale.z);
}

}  // namespace engine
