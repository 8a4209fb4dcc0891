/*
 * Provides the 2D vector, size and rectangle arithmetic that the matrix and text code build on.
 * The types are plain values: operators return new ones, and only the compound assignments of Vec2
 * change their object. A Rect stores an origin and a size and derives its far edges and centre on
 * demand, so its tests and unions work from those getters. Angles are in radians, with conversions
 * to and from degrees at the end.
 */
#pragma once
// Points, sizes and rectangles in design points (y up).

#include <cmath>

namespace engine {

struct Vec2 {
    float x = 0;
    float y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(const Vec2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    // Exact comparison; equalsWithin() is the one that tolerates rounding.
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }

    float length() const { return std::sqrt(x * x + y * y); }
    // Avoids the square root, which is enough for comparing distances: (3,4) gives 25 where
    // length() gives 5.
    constexpr float lengthSquared() const { return x * x + y * y; }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    constexpr float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    // The z part of the 3D cross product: positive when `o` lies counter-clockwise from this
    // vector, as (1,0) with (0,1) gives 1.
    constexpr float cross(const Vec2& o) const { return x * o.y - y * o.x; }
    // The same direction with length 1; zero stays zero.
    Vec2 normalized() const {
        float l = length();
        // The test avoids 0 / 0, which would give NaN.
        return l > 0 ? Vec2(x / l, y / l) : Vec2();
    }
    // Angle of the vector from the x axis, in radians, counter-clockwise.
    float angle() const { return std::atan2(y, x); }
    // Signed angle from this vector to another, in radians.
    float angleTo(const Vec2& o) const { return std::atan2(cross(o), dot(o)); }
    // This point turned by `radians` (counter-clockwise) about a pivot.
    Vec2 rotatedAround(const Vec2& pivot, float radians) const {
        float c = std::cos(radians), s = std::sin(radians);
        // The turn works about the origin, so the pivot is taken off first and added back after:
        // (2,1) about (1,1) by a quarter turn goes to (1,2).
        Vec2 d = *this - pivot;
        return {pivot.x + d.x * c - d.y * s, pivot.y + d.x * s + d.y * c};
    }
    // t is not clamped: from 0 to 10, a t of 1.5 gives 15.
    constexpr Vec2 lerp(const Vec2& to, float t) const { return {x + (to.x - x) * t, y + (to.y - y) * t}; }
    // Checks each axis alone, so with an epsilon of 1 the points (0,0) and (1,1) match although
    // they are 1.41 apart.
    bool equalsWithin(const Vec2& o, float epsilon) const {
        return std::fabs(x - o.x) <= epsilon && std::fabs(y - o.y) <= epsilon;
    }
    constexpr bool isZero() const { return x == 0 && y == 0; }
};

constexpr Vec2 operator*(float s, const Vec2& v) {
    return v * s;
}

struct Size {
    float width = 0;
    float height = 0;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    // Explicit, like the conversion back, so that a point is not passed as a size unnoticed.
    explicit constexpr Size(const Vec2& v) : width(v.x), height(v.y) {}

    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr Size operator/(float s) const { return {width / s, height / s}; }
    constexpr Size operator+(const Size& o) const { return {width + o.width, height + o.height}; }
    constexpr Size operator-(const Size& o) const { return {width - o.width, height - o.height}; }
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }
    constexpr explicit operator Vec2() const { return {width, height}; }
    constexpr bool isZero() const { return width == 0 && height == 0; }
};

// The getters expect a size that is not negative. A negative width puts getMaxX() below getMinX(),
// and containsPoint() is then false for every point.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

    constexpr float getMinX() const { return origin.x; }
    constexpr float getMidX() const { return origin.x + size.width / 2; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMidY() const { return origin.y + size.height / 2; }
    constexpr float getMaxY() const { return origin.y + size.height; }
    constexpr Vec2 center() const { return {getMidX(), getMidY()}; }

    // The edges count as inside.
    constexpr bool containsPoint(const Vec2& p) const {
        // Neighbours share their common edge: x = 10 lies in both 0..10 and 10..20.
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // True when the rectangles overlap or touch.
    constexpr bool intersectsRect(const Rect& r) const {
        // Rectangles are apart when one ends before the other begins on some axis; the result
        // negates that.
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    // True when a circle reaches into the rectangle.
    bool intersectsCircle(const Vec2& center, float radius) const {
        // Clamping the centre to the rectangle gives its nearest point. For a 10 by 10 rectangle
        // at the origin and a centre of (13,14), that is (10,10), 5 away, so a radius of 5 just
        // reaches. A centre inside is its own nearest point, at distance 0.
        float cx = center.x < getMinX() ? getMinX() : (center.x > getMaxX() ? getMaxX() : center.x);
        float cy = center.y < getMinY() ? getMinY() : (center.y > getMaxY() ? getMaxY() : center.y);
        float dx = center.x - cx, dy = center.y - cy;
        return dx * dx + dy * dy <= radius * radius;
    }
    // The smallest rectangle holding both.
    Rect unionWithRect(const Rect& r) const {
        // An empty rectangle still counts through its origin: a default Rect joined with {5, 5, 1,
        // 1} gives {0, 0, 6, 6}.
        float minX = std::fmin(getMinX(), r.getMinX()), minY = std::fmin(getMinY(), r.getMinY());
        float maxX = std::fmax(getMaxX(), r.getMaxX()), maxY = std::fmax(getMaxY(), r.getMaxY());
        return {minX, minY, maxX - minX, maxY - minY};
    }
    constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
    constexpr bool operator!=(const Rect& o) const { return !(*this == o); }
    // Needs a zero origin as well, so an empty rectangle elsewhere is not zero.
    constexpr bool isZero() const { return origin.isZero() && size.isZero(); }
};

constexpr float kPi = 3.14159265358979323846f;
constexpr float degreesToRadians(float degrees) {
    return degrees * kPi / 180.0f;
}
constexpr float radiansToDegrees(float radians) {
    return radians * 180.0f / kPi;
}

}  // namespace engine
