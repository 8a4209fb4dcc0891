/*
 * Supplies the three- and four-component vectors that Mat4 works with. Vec3 carries the products
 * and normalizing that Mat4::lookAt() uses to build its axes, while Vec4 only holds values.
 */
#pragma once

#include <cmath>

namespace engine {

struct Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr bool operator==(const Vec3& o) const { return x == o.x && y == o.y && z == o.z; }
    constexpr bool operator!=(const Vec3& o) const { return !(*this == o); }
    constexpr float dot(const Vec3& o) const { return x * o.x + y * o.y + z * o.z; }
    // Right-handed: x cross y gives z, and swapping the operands flips the sign.
    constexpr Vec3 cross(const Vec3& o) const {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    float length() const { return std::sqrt(dot(*this)); }
    Vec3 normalized() const {
        float l = length();
        // A zero vector stays zero instead of becoming NaN.
        return l > 0 ? Vec3(x / l, y / l, z / l) : Vec3();
    }
};

// w defaults to 0, which Mat4::transform() treats as a direction; a point needs w = 1 to be moved.
struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;

    constexpr Vec4() = default;
    constexpr Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr bool operator==(const Vec4& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
};

}  // namespace engine
