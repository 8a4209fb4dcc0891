/*
 * Builds, multiplies, inverts and applies 4x4 matrices for column vectors. The builders start from
 * the identity that a default Mat4 holds and write only the elements that differ. Products go
 * through multiply(), which has a short path for 2D transforms and a general sum for the rest. In
 * a product the right-hand matrix acts first: translation(10, 0) * scale(2, 2) sends x = 1 to 12,
 * while the reverse order sends it to 22.
 */
#include "engine/math/mat4.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/math/vec3.h"

namespace engine {

Mat4 Mat4::translation(float x, float y, float z) {
    Mat4 r;
    // Elements 12 to 14 are the fourth column, which a point picks up through its implied w of 1.
    r.m[12] = x;
    r.m[13] = y;
    r.m[14] = z;
    return r;
}

Mat4 Mat4::scale(float x, float y, float z) {
    Mat4 r;
    r.m[0] = x;
    r.m[5] = y;
    r.m[10] = z;
    return r;
}

// A quarter turn takes the y axis to the z axis.
Mat4 Mat4::rotationX(float a) {
    Mat4 r;
    float c = std::cos(a), s = std::sin(a);
    r.m[5] = c;
    r.m[6] = s;
    r.m[9] = -s;
    r.m[10] = c;
    return r;
}

// The signs are mirrored compared with the other two turns: a right-handed quarter turn about y
// takes z to x, and x to -z.
Mat4 Mat4::rotationY(float a) {
    Mat4 r;
    float c = std::cos(a), s = std::sin(a);
    r.m[0] = c;
    r.m[2] = -s;
    r.m[8] = s;
    r.m[10] = c;
    return r;
}

Mat4 Mat4::rotationZ(float a) {
    Mat4 r;
    float c = std::cos(a), s = std::sin(a);
    r.m[0] = c;
    r.m[1] = s;
    r.m[4] = -s;
    r.m[5] = c;
    return r;
}

// Maps the box to -1..1 on each axis. With l = 0 and r = 800 the x scale is 0.0025 and the offset
// -1, so 0 goes to -1 and 800 to 1. The view looks down negative z: z = -n lands on -1 and z = -f
// on 1. Opposite planes must differ, since their distance is a divisor.
Mat4 Mat4::orthographic(float l, float r, float b, float t, float n, float f) {
    Mat4 o;
    o.m[0] = 2 / (r - l);
    o.m[5] = 2 / (t - b);
    o.m[10] = -2 / (f - n);
    o.m[12] = -(r + l) / (r - l);
    o.m[13] = -(t + b) / (t - b);
    o.m[14] = -(f + n) / (f - n);
    return o;
}

Mat4 Mat4::perspective(float fovDegrees, float aspect, float n, float f) {
    Mat4 p;
    // Cotangent of half the vertical angle: 90 degrees gives 1, and a narrower 60 degrees gives
    // about 1.73, which enlarges the picture.
    float t = 1.0f / std::tan(degreesToRadians(fovDegrees) / 2);
    p.m[0] = t / aspect;
    p.m[5] = t;
    p.m[10] = (f + n) / (n - f);
    // Puts -z into w, so that the later division by w shrinks what is farther away.
    p.m[11] = -1;
    p.m[14] = 2 * f * n / (n - f);
    // Clears the identity's 1, which would otherwise be added to that w.
    p.m[15] = 0;
    return p;
}

// Builds the view matrix, which moves the world so that the eye sits at the origin looking down
// negative z. The eye and target must differ and `up` must not run along the line between them;
// otherwise a cross product is zero and the x and y rows collapse.
Mat4 Mat4::lookAt(const Vec3& eye, const Vec3& target, const Vec3& up) {
    Vec3 zAxis = (eye - target).normalized();
    Vec3 xAxis = up.cross(zAxis).normalized();
    Vec3 yAxis = zAxis.cross(xAxis);
    Mat4 v;
    // The axes fill rows, not columns: for perpendicular unit axes the transpose is the inverse
    // rotation.
    v.m[0] = xAxis.x;
    v.m[4] = xAxis.y;
    v.m[8] = xAxis.z;
    v.m[1] = yAxis.x;
    v.m[5] = yAxis.y;
    v.m[9] = yAxis.z;
    v.m[2] = zAxis.x;
    v.m[6] = zAxis.y;
    v.m[10] = zAxis.z;
    // The eye's position in the turned axes, negated. An eye at (0,0,5) looking at the origin
    // gives -5 here for z, so the origin lands 5 units in front.
    v.m[12] = -xAxis.dot(eye);
    v.m[13] = -yAxis.dot(eye);
    v.m[14] = -zAxis.dot(eye);
    return v;
}

namespace {

// memcpy reads the floats as an integer without breaking the aliasing rules.
uint64_t bitsOf(const float* pair) {
    uint64_t bits;
    std::memcpy(&bits, pair, sizeof bits);
    return bits;
}

// A turn, scale, skew and move in the x-y plane that leaves z as it is: the transform of
// every 2D node. Compared as bits, two floats at a time: a negative zero fails the test
// and takes the general sum, which gives the same values.
bool isPlanar(const float* a) {
    // XOR leaves zero only for equal bits, and OR gathers every difference into one test. Elements
    // 0, 1, 4, 5, 12 and 13 are not looked at, being the free part of a planar transform.
    static const float oneZero[2] = {1, 0}, zeroOne[2] = {0, 1};
    return (bitsOf(a + 2) | bitsOf(a + 6) | bitsOf(a + 8) | (bitsOf(a + 10) ^ bitsOf(oneZero)) |
            (bitsOf(a + 14) ^ bitsOf(zeroOne))) == 0;
}

}  // namespace

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    multiply(*this, o, r);
    return r;
}

void Mat4::multiply(const Mat4& left, const Mat4& right, Mat4& out) {
    // Writing in place would overwrite elements still to be read. operator* calls back in here
    // with a separate result, so the recursion stops after one step.
    if (&out == &left || &out == &right) {
        out = left * right;
        return;
    }
    const float* a = left.m;
    const float* b = right.m;
    float* r = out.m;
    if (isPlanar(a) && isPlanar(b)) {
        // The general sum below with its zero terms left out: the same values.
        r[0] = a[0] * b[0] + a[4] * b[1];
        r[1] = a[1] * b[0] + a[5] * b[1];
        r[2] = r[3] = 0;
        r[4] = a[0] * b[4] + a[4] * b[5];
        r[5] = a[1] * b[4] + a[5] * b[5];
        r[6] = r[7] = r[8] = r[9] = 0;
        r[10] = 1;
        r[11] = 0;
        // The left matrix's move is added unscaled because b[15] is 1.
        r[12] = a[0] * b[12] + a[4] * b[13] + a[12];
        r[13] = a[1] * b[12] + a[5] * b[13] + a[13];
        r[14] = 0;
        r[15] = 1;
        return;
    }
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a[k * 4 + row] * b[c * 4 + k];
            r[c * 4 + row] = sum;
        }
}

// Compares as floats, not bits: 0 equals -0, and a matrix containing NaN does not equal itself.
bool Mat4::operator==(const Mat4& o) const {
    return std::equal(m, m + 16, o.m);
}

// Computes the adjugate, the transposed matrix of cofactors, and divides it by the determinant.
Mat4 Mat4::inverse() const {
    const float* a = m;
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // The first row of the adjugate times the first column of the matrix, which reuses cofactors
    // already worked out.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // The limit is absolute, so very small scales count as singular too: 0.00001 on three axes has
    // a determinant of 1e-15 and yields the identity.
    if (std::fabs(det) < 1e-12f) return Mat4();
    Mat4 r;
    for (int i = 0; i < 16; ++i)
        r.m[i] = inv[i] / det;
    return r;
}

// Takes w as 1 and does not compute the resulting w, so a perspective matrix needs transform() and
// a division by the caller.
Vec3 Mat4::transformPoint(const Vec3& p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

Vec3 Mat4::transformVector(const Vec3& v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Vec4 Mat4::transform(const Vec4& v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w,
            m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
            m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w,
            m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
}

// All four corners are needed because a turn can make any of them the extreme one. A 2 by 1
// rectangle at the origin, turned a quarter counter-clockwise, gives about {-1, 0, 1, 2}.
Rect transformRect(const Rect& rect, const Mat4& t) {
    Vec2 corners[4] = {t.transformPoint(Vec2(rect.getMinX(), rect.getMinY())),
                       t.transformPoint(Vec2(rect.getMaxX(), rect.getMinY())),
                       t.transformPoint(Vec2(rect.getMinX(), rect.getMaxY())),
                       t.transformPoint(Vec2(rect.getMaxX(), rect.getMaxY()))};
    // Starting from a corner rather than from 0 keeps the origin out of the bounds.
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace engine
