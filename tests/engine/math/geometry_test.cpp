/*
 * Checks the engine's value types: rectangles, vectors, 4x4 matrices, geometry text forms, blend
 * constants, colours and the vertex layout. The tests share no state, so they may run in any
 * order. Most compare hand-worked values. The two matrix shortcuts, the product and the identity
 * test, are instead run beside a slow, obvious version over many inputs, and the answers must
 * agree. Exact comparison is used where the numbers carry no rounding, and a tolerance where roots
 * or trigonometry enter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/geometry_text.h"
#include "engine/math/mat4.h"
#include "engine/math/types.h"
#include "engine/math/vec2.h"

namespace engine {
namespace {

// Compares field by field with non-fatal checks, so one run reports every field that is off by
// more than 1e-4. The name is printed on failure to tell table rows apart.
void expectRectNear(const Rect& actual, const Rect& expected, const std::string& name = "") {
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-4) << name;
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-4) << name;
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-4) << name;
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-4) << name;
}

TEST(Rect, EdgesCountAsInsideAndTouchingRectanglesIntersect) {
    // Covers x 10 to 40 and y 20 to 60; the points below sit on those limits or 0.01 beyond them.
    const Rect r(10, 20, 30, 40);
    struct Case {
        Vec2 point;
        bool inside;
    };
    const std::vector<Case> cases = {
        {{10, 20}, true},     {{40, 60}, true},      {{10, 60}, true},      {{25, 40}, true},
        {{9.99f, 40}, false}, {{40.01f, 40}, false}, {{25, 19.99f}, false}, {{25, 60.01f}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(r.containsPoint(c.point), c.inside) << c.point.x << "," << c.point.y;

    // The two share only the point (40, 60), so an overlap of zero area still counts.
    EXPECT_TRUE(r.intersectsRect(Rect(40, 60, 5, 5))) << "corner to corner";
    EXPECT_TRUE(r.intersectsRect(Rect(0, 0, 100, 100))) << "inside another";
    EXPECT_FALSE(r.intersectsRect(Rect(40.5f, 20, 5, 5)));
    EXPECT_FALSE(r.intersectsRect(Rect(10, 60.5f, 5, 5)));

    EXPECT_EQ(r.getMidX(), 25);
    EXPECT_EQ(r.getMaxY(), 60);
    EXPECT_TRUE(Rect().isZero());
}

TEST(Rect, ACircleIntersectsWhenItReachesTheNearestPoint) {
    const Rect r(0, 0, 10, 10);
    EXPECT_TRUE(r.intersectsCircle({5, 5}, 1)) << "centre inside";
    EXPECT_TRUE(r.intersectsCircle({13, 5}, 3)) << "touches the right edge";
    // The nearest point of the rectangle is (10, 5), 3.1 away, just beyond the radius of 3.
    EXPECT_FALSE(r.intersectsCircle({13.1f, 5}, 3));
    // Near a corner the distance to the corner counts, not to the edge lines.
    EXPECT_FALSE(r.intersectsCircle({12, 12}, 2.5f));
    // From (12, 12) the corner (10, 10) is the square root of 8 away, about 2.83. Radius 2.5 falls
    // short although each edge line is only 2 away, and 2.9 reaches.
    EXPECT_TRUE(r.intersectsCircle({12, 12}, 2.9f));
}

TEST(Rect, UnionHoldsBothRectangles) {
    // The second rectangle spans x 5 to 25 and y -5 to 0, so the union runs from (0, -5) to (25,
    // 10), which is 25 wide and 15 high.
    expectRectNear(Rect(0, 0, 10, 10).unionWithRect(Rect(5, -5, 20, 5)), Rect(0, -5, 25, 15));
    expectRectNear(Rect(0, 0, 10, 10).unionWithRect(Rect(2, 2, 1, 1)), Rect(0, 0, 10, 10));
}

TEST(Vec2, ArithmeticLengthsAndTurns) {
    Vec2 v(3, 4);
    EXPECT_FLOAT_EQ(v.length(), 5);
    EXPECT_FLOAT_EQ(v.distance({0, 0}), 5);
    EXPECT_FLOAT_EQ(v.dot({2, 1}), 10);
    EXPECT_FLOAT_EQ(v.normalized().length(), 1);
    // Dividing by a length of zero would give NaN, which compares unequal even to itself.
    EXPECT_EQ(Vec2().normalized(), Vec2()) << "zero stays zero";
    EXPECT_NEAR(Vec2(0, 2).angle(), kPi / 2, 1e-6);
    // The offset from the pivot is (1, 0); a quarter turn makes it (0, 1), and adding the pivot
    // back gives (1, 2).
    Vec2 turned = Vec2(2, 1).rotatedAround({1, 1}, kPi / 2);
    EXPECT_NEAR(turned.x, 1, 1e-6);
    EXPECT_NEAR(turned.y, 2, 1e-6);
    EXPECT_EQ(Vec2(1, 2) + Vec2(3, 4) * 2, Vec2(7, 10));
}

TEST(Mat4, InverseUndoesTheTransformAndSingularGivesIdentity) {
    Mat4 t = Mat4::translation(30, -12) * Mat4::rotationZ(0.7f) * Mat4::scale(2, 0.5f);
    Mat4 back = t.inverse();
    Vec2 p = t.transformPoint(Vec2(7, 9));
    Vec2 q = back.transformPoint(p);
    EXPECT_NEAR(q.x, 7, 1e-4);
    EXPECT_NEAR(q.y, 9, 1e-4);
    Mat4 product = t * back;
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(product.m[i], Mat4().m[i], 1e-5) << i;
    // A zero scale on x makes the determinant 0, so no inverse exists and the identity is the
    // agreed answer.
    EXPECT_TRUE(Mat4::scale(0, 1).inverse().isIdentity());

    Vec3 direction = Mat4::translation(5, 5, 5).transformVector(Vec3(1, 2, 3));
    EXPECT_EQ(direction, Vec3(1, 2, 3)) << "vectors ignore the translation";
}

// The plain column-major product, term by term.
Mat4 referenceProduct(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a.m[k * 4 + row] * b.m[c * 4 + k];
            // Entry (row, column) lives at column * 4 + row. Entry 13, for example, is row 1 of a
            // times column 3 of b: a.m[1]*b.m[12] + a.m[5]*b.m[13] + a.m[9]*b.m[14] +
            // a.m[13]*b.m[15].
            r.m[c * 4 + row] = sum;
        }
    return r;
}

TEST(Mat4, ProductsOfFlatAndDeepTransformsMatchThePlainProduct) {
    Mat4 flat = Mat4::translation(30, -12) * Mat4::rotationZ(0.7f) * Mat4::scale(2, 0.5f);
    // These eight entries are zero in a flat transform. Negative zero equals zero but has
    // different bits, so the product must come out the same by value however flatness is detected.
    Mat4 negativeZeros = flat;
    for (int i : {2, 3, 6, 7, 8, 9, 11, 14})
        negativeZeros.m[i] = -0.0f;
    Mat4 almostFlat = flat;
    // Close to 1 but not 1: treating this matrix as flat would lose the factor from entry 10 of
    // the product, an error far beyond what EXPECT_FLOAT_EQ allows.
    almostFlat.m[10] = 1.0001f;
    Mat4 lifted = Mat4::translation(1, 2, 3);
    Mat4 projective = flat;
    // Entry 3 is in the bottom row, so the last row is no longer 0, 0, 0, 1 and has to be
    // multiplied out.
    projective.m[3] = 0.01f;
    const struct {
        const char* name;
        Mat4 a, b;
    } cases[] = {
        {"flat by flat", flat, Mat4::rotationZ(-1.3f) * Mat4::translation(4, 5)},
        {"negative zeros", negativeZeros, flat},
        {"flat by negative zeros", flat, negativeZeros},
        {"depth scaled", almostFlat, flat},
        {"lifted", lifted, flat},
        {"by lifted", flat, lifted},
        {"projective", projective, flat},
        {"turned in depth", Mat4::rotationX(0.4f), flat},
        {"perspective", Mat4::perspective(60, 1.5f, 1, 100), flat},
    };
    for (const auto& c : cases) {
        Mat4 expected = referenceProduct(c.a, c.b);
        // As a value, into a third matrix, and into either factor.
        Mat4 product = c.a * c.b, into, intoLeft = c.a, intoRight = c.b;
        Mat4::multiply(c.a, c.b, into);
        // The output is also a factor here, so an entry written before the old value was last read
        // would spoil later sums.
        Mat4::multiply(intoLeft, c.b, intoLeft);
        Mat4::multiply(c.a, intoRight, intoRight);
        for (const Mat4* result : {&product, &into, &intoLeft, &intoRight})
            for (int i = 0; i < 16; ++i)
                EXPECT_FLOAT_EQ(result->m[i], expected.m[i]) << c.name << " entry " << i;
    }
}

// The identity test against comparing every element with ==: a zero of either sign
// passes, anything else in any place fails.
TEST(Mat4, TheIdentityTestAgreesWithComparingEveryElement) {
    // Indices 0, 5, 10 and 15 form the diagonal, hence the test on i % 5. NaN equals nothing, so
    // it fails in any place.
    auto elementwise = [](const Mat4& a) {
        for (int i = 0; i < 16; ++i)
            if (!(a.m[i] == (i % 5 == 0 ? 1.0f : 0.0f))) return false;
        return true;
    };
    EXPECT_TRUE(Mat4().isIdentity());
    // Each value is tried in each of the 16 places. On the diagonal only 1 passes, elsewhere only
    // the two zeros. 1e-38f lies below the smallest normal float, yet it is not zero and must
    // fail.
    const float values[] = {-0.0f, 0.0f, 1.0f, -1.0f, 1e-38f, 2.0f, std::nanf(""), INFINITY};
    for (int i = 0; i < 16; ++i)
        for (float value : values) {
            Mat4 a;
            a.m[i] = value;
            EXPECT_EQ(a.isIdentity(), elementwise(a)) << "entry " << i << " = " << value;
        }
    Mat4 allNegativeZeros;
    for (int i = 0; i < 16; ++i)
        if (i % 5 != 0) allNegativeZeros.m[i] = -0.0f;
    EXPECT_TRUE(allNegativeZeros.isIdentity());
    // The identity test has no tolerance: even a millionth of depth translation counts.
    EXPECT_FALSE(Mat4::translation(0, 0, 1e-6f).isIdentity());
}
TEST(Mat4, ARectangleThroughATransformGivesTheBoundsOfItsCorners) {
    struct Case {
        const char* name;
        Mat4 transform;
        Rect expected;
    };
    // A quarter turn sends (x, y) to (-y, x), so corner (10, 20) lands on (-20, 10) and the bounds
    // become 20 by 10. An eighth turn gives ((x - y) / √2, (x + y) / √2), so x runs from -20 / √2
    // to 10 / √2 and y from 0 to 30 / √2.
    const std::vector<Case> cases = {
        {"identity", Mat4(), Rect(0, 0, 10, 20)},
        {"translate", Mat4::translation(5, -5), Rect(5, -5, 10, 20)},
        {"scale", Mat4::scale(2, 3), Rect(0, 0, 20, 60)},
        {"quarter turn", Mat4::rotationZ(kPi / 2), Rect(-20, 0, 20, 10)},
        {"eighth turn", Mat4::rotationZ(kPi / 4),
         Rect(-20 / std::sqrt(2.0f), 0, 30 / std::sqrt(2.0f), 30 / std::sqrt(2.0f))},
    };
    for (const Case& c : cases)
        expectRectNear(transformRect(Rect(0, 0, 10, 20), c.transform), c.expected, c.name);
}

TEST(GeometryText, PointsSizesAndRectanglesReadAndWriteTheirTextForms) {
    EXPECT_EQ(pointFromString("{12,-3.5}"), Vec2(12, -3.5f));
    EXPECT_EQ(pointFromString("{ 1.25 , 2 }"), Vec2(1.25f, 2));
    EXPECT_EQ(sizeFromString("{100,50}"), Size(100, 50));
    EXPECT_EQ(rectFromString("{{1,2},{30,40}}"), Rect(1, 2, 30, 40));

    EXPECT_EQ(toString(Vec2(12, -3.5f)), "{12,-3.5}");
    EXPECT_EQ(toString(Size(100, 50)), "{100,50}");
    EXPECT_EQ(toString(Rect(1, 2, 30, 40)), "{{1,2},{30,40}}");
    // Writing and then reading must return the same floats, including a fraction, a negative and a
    // value given with an exponent.
    EXPECT_EQ(rectFromString(toString(Rect(0.5f, -7, 1e3f, 2))), Rect(0.5f, -7, 1e3f, 2));

    for (const char* bad : {"", "{}", "{1}", "{1,2,3}", "{a,b}"})
        EXPECT_EQ(pointFromString(bad), Vec2()) << '"' << bad << '"';
    // The first pair is well formed, but nothing of it is kept: a bad part voids the whole
    // rectangle.
    EXPECT_EQ(rectFromString("{{1,2},{3}}"), Rect());
}

TEST(ValueTypes, BlendConstantsColourConversionsAndTheVertexLayout) {
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(BlendFunc::DISABLE, (BlendFunc{GL_ONE, GL_ZERO}));
    EXPECT_EQ(BlendFunc::ALPHA_PREMULTIPLIED, (BlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}));
    EXPECT_EQ(BlendFunc::ALPHA_NON_PREMULTIPLIED, (BlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}));
    EXPECT_EQ(BlendFunc::ADDITIVE, (BlendFunc{GL_SRC_ALPHA, GL_ONE}));

    EXPECT_EQ(Color4B(Color4F(Color4B(12, 128, 255, 0))), Color4B(12, 128, 255, 0))
        << "a round trip is exact";
    // Half of 255 is 127.5 and becomes 128, so the conversion rounds; cutting off the fraction
    // would give 127.
    EXPECT_EQ(Color4B(Color4F(0.5f, 0, 1, 1)), Color4B(128, 0, 255, 255));
    EXPECT_EQ(Color4B(Color3B::RED, 7).rgb(), Color3B::RED);

    // The sizes pin the byte layout: 12 bytes before the colour, 4 for the colour and 8 for the
    // texture coordinates. Padding or a reordered field would break code that addresses vertices
    // by byte offset.
    EXPECT_EQ(sizeof(Vertex), 24u);
    EXPECT_EQ(offsetof(Vertex, color), 12u);
    EXPECT_EQ(offsetof(Vertex, texCoord), 16u);
    Quad quad;
    // With 24 bytes a vertex, bl must be the second in the quad and br the fourth, at 3 * 24 = 72.
    EXPECT_EQ(reinterpret_cast<const char*>(&quad.bl) - reinterpret_cast<const char*>(&quad), 24);
    EXPECT_EQ(reinterpret_cast<const char*>(&quad.br) - reinterpret_cast<const char*>(&quad), 72);
}

}  // namespace
}  // namespace engine
