#pragma once
// Rotations of 3D nodes and animation keys.

#include "engine/math/mat4.h"
#include "engine/math/vec3.h"

namespace engine {

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static Quaternion fromAxisAngle(const Vec3& axis, float radians);

    Quaternion normalized() const;
    Quaternion operator*(const Quaternion& o) const;
    Vec3 rotate(const Vec3& v) const;
    Mat4 toMatrix() const;
    constexpr float dot(const Quaternion& o) const { return x * o.x + y * o.y + z * o.z + w * o.w; }
    constexpr bool operator==(const Quaternion& o) const {
        return x == o.x && y == o.y && z == o.z && w == o.w;
    }

    // Along the shorter arc; t 0 gives a, 1 gives b.
    static Quaternion slerp(const Quaternion& a, const Quaternion& b, float t);
};

// translation x rotation x scale.
Mat4 composeTransform(const Vec3& translation, const Quaternion& rotation, const Vec3& scale);

}  // namespace engine
