#pragma once
// A 4x4 matrix, column-major as GL takes it: m[column * 4 + row].

#include <cstdint>
#include <cstring>

#include "engine/math/vec2.h"
#include "engine/math/vec3.h"

namespace engine {

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 identity() { return Mat4(); }
    static Mat4 translation(float x, float y, float z = 0);
    static Mat4 scale(float x, float y, float z = 1);
    // Turns counter-clockwise about the axis by `radians` (right-handed).
    static Mat4 rotationX(float radians);
    static Mat4 rotationY(float radians);
    static Mat4 rotationZ(float radians);
    static Mat4 orthographic(float left, float right, float bottom, float top, float zNear, float zFar);
    static Mat4 perspective(float fieldOfViewDegrees, float aspect, float zNear, float zFar);
    static Mat4 lookAt(const Vec3& eye, const Vec3& target, const Vec3& up);

    Mat4 operator*(const Mat4& o) const;
    // out = a x b, written in place; `out` may be `a` or `b`.
    static void multiply(const Mat4& a, const Mat4& b, Mat4& out);
    Mat4& operator*=(const Mat4& o) { return *this = *this * o; }
    bool operator==(const Mat4& o) const;
    bool operator!=(const Mat4& o) const { return !(*this == o); }

    // The inverse; identity when the matrix is singular.
    Mat4 inverse() const;
    // The same answer as comparing with Mat4(), without making one: asked once per command.
    // The bits are compared two elements at a time, a zero's sign left out as == leaves it.
    bool isIdentity() const {
        constexpr uint64_t one = 0x3f800000u;                            // 1.0f
        constexpr uint64_t noLowSign = ~uint64_t{0x80000000u};           // the even element may be -0
        constexpr uint64_t noHighSign = ~(uint64_t{0x80000000u} << 32);  // the odd one may be
        uint64_t w[8];
        std::memcpy(w, m, sizeof w);
        uint64_t differ = ((w[0] ^ one) & noHighSign) | ((w[2] ^ (one << 32)) & noLowSign) |
                          ((w[5] ^ one) & noHighSign) | ((w[7] ^ (one << 32)) & noLowSign) |
                          ((w[1] | w[3] | w[4] | w[6]) & noLowSign & noHighSign);
        return differ == 0;
    }

    // A 2D node's transform: z passes through and adds nothing to x and y, so a point in
    // the plane needs only transformPoint(Vec2).
    bool isFlat() const {
        return m[2] == 0 && m[6] == 0 && m[8] == 0 && m[9] == 0 && m[10] == 1 && m[14] == 0;
    }

    Vec3 transformPoint(const Vec3& p) const;
    // Inline: vertices are moved through it every frame.
    Vec2 transformPoint(const Vec2& p) const {
        return {m[0] * p.x + m[4] * p.y + m[12], m[1] * p.x + m[5] * p.y + m[13]};
    }
    // Direction only: no translation.
    Vec3 transformVector(const Vec3& v) const;
    Vec4 transform(const Vec4& v) const;
};

// Axis-aligned bounds of a rectangle's four corners after a transform.
Rect transformRect(const Rect& rect, const Mat4& transform);

}  // namespace engine
