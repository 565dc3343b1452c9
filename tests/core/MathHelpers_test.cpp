/*
 * Tests the matrix and number helpers. A scale-rotate-translate matrix multiplied by its inverse
 * must give identity, and a point mapped and mapped back must return. A singular matrix has
 * identity as its inverse and is reported as not invertible, as is one holding NaN.
 * Mat3TransformIntPoint divides by w and gives the origin when w is zero. VectorAngleDeg is
 * measured clockwise from up, where up is negative y. RectCenter must survive edges whose
 * difference overflows int. FloatToIntSaturated truncates toward zero and clamps to the int range.
 */
#include "core/MathHelpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

using GX50::TMat3;
using GX50::TRect;
using GX50::TVec2;

namespace {

TEST(Mat3Inverse, UndoesADrawMatrix) {
    const TMat3 m = TMat3::Scale(2.0f, 0.5f) * TMat3::GetRotation(0.7f) * TMat3::Translation(30.0f, -12.0f);
    ASSERT_TRUE(Mat3IsInvertible(m));
    // Each cell of m times its inverse must be within 1e-5 of the identity.
    const TMat3 back = m * Mat3Inverse(m);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(back.m[r][c], r == c ? 1.0f : 0.0f, 1e-5f) << r << c;
    const TVec2 p = m.Transform(TVec2(5, 7));
    const TVec2 q = Mat3TransformPoint(p, Mat3Inverse(m));
    EXPECT_NEAR(q.x, 5.0f, 1e-4f);
    EXPECT_NEAR(q.y, 7.0f, 1e-4f);
}

TEST(Mat3Inverse, SingularMatrixGivesIdentityAndIsNotInvertible) {
    const TMat3 collapsed = TMat3::Scale(0.0f, 1.0f) * TMat3::Translation(10, 10);
    EXPECT_EQ(Mat3Inverse(collapsed), TMat3::Identity());
    EXPECT_FALSE(Mat3IsInvertible(collapsed));
    // The identity fallback from Mat3Inverse passes the point through unchanged.
    EXPECT_EQ(Mat3TransformIntPoint(3, 4, Mat3Inverse(collapsed)), TVec2(3, 4));
    TMat3 nan;
    nan.m[0][0] = NAN;
    EXPECT_FALSE(Mat3IsInvertible(nan));
    EXPECT_TRUE(Mat3IsInvertible(TMat3::Identity()));
}

TEST(Mat3TransformIntPoint, DividesByWAndGivesOriginForTinyW) {
    TMat3 projective;
    projective.m[2][2] = 2.0f;  // w = 2
    EXPECT_EQ(Mat3TransformIntPoint(4, 6, projective), TVec2(2, 3));
    TMat3 flat;
    // Zeroing the third column makes w zero, so the expected result is the origin rather than a
    // division by zero.
    flat.m[0][2] = flat.m[1][2] = flat.m[2][2] = 0.0f;
    EXPECT_EQ(Mat3TransformIntPoint(4, 6, flat), TVec2(0, 0));
}

TEST(VectorAngleDeg, MeasuresClockwiseFromUp) {
    struct Case {
        TVec2 v;
        float degrees;
    };
    // The zero vector gives 90 degrees, the same as (1, 0).
    const Case cases[] = {{{0, -1}, 0}, {{1, 0}, 90}, {{0, 0}, 90}, {{-1, 0}, -90}, {{0, 1}, 180}, {{1, -1}, 45}, {{-1, 1}, -135}};
    for (const Case& c : cases) EXPECT_NEAR(VectorAngleDeg(c.v), c.degrees, 1e-4f) << c.v.x << "," << c.v.y;
}

TEST(RectCenter, IsTheMidpointOfTheEdges) {
    EXPECT_EQ(RectCenter(TRect(10, 20, 15, 40)), TVec2(12.5f, 30.0f));
    // The empty rectangle's edges would overflow an int difference.
    const TVec2 c = RectCenter(TRect(2147483647, 2147483647, -2147483647, -2147483647));
    EXPECT_NEAR(c.x, 0.0f, 1.0f);
    EXPECT_NEAR(c.y, 0.0f, 1.0f);
}

} // namespace

TEST(FloatToIntSaturated, TruncatesTowardZeroAndSaturates) {
    struct Case {
        double in;
        int out;
    };
    // Values just past either end of the int range clamp to INT_MAX or INT_MIN, and NaN gives 0.
    const Case cases[] = {{2.9, 2},           {-2.9, -2},         {1e20, INT_MAX},          {-1e20, INT_MIN},
                          {2147483647.5, INT_MAX}, {-2147483648.5, INT_MIN}, {std::nan(""), 0},
                          {HUGE_VAL, INT_MAX}, {-HUGE_VAL, INT_MIN}};
    for (const Case& c : cases) EXPECT_EQ(FloatToIntSaturated(c.in), c.out) << c.in;
}
