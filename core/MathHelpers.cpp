/*
 * Single-precision maths for the engine: 3x3 matrix inversion, point transforms with the
 * homogeneous divide, screen angles, rectangle centres, and int conversions that saturate instead
 * of overflowing. Mat3BoundingRect joins these. It pushes each corner through the matrix, then
 * through FloatToIntSaturated, and widens a rectangle that starts inverted.
 */
#include "core/MathHelpers.h"

#include <algorithm>
#include <climits>
#include <cmath>

using GX50::TMat3;
using GX50::TVec2;

float MathSin(float v) { return std::sin(v); }
float MathCos(float v) { return std::cos(v); }
float MathAbs(float v) { return std::fabs(v); }

TMat3 Mat3Inverse(const TMat3& m) {
    const float det = m.Determinant();
    if (det == 0.0f) return TMat3::Identity();
    const auto& a = m.m;
    const float inv = 1.0f / det;
    // The entries are the transposed cofactors (the adjugate) times 1/det; for the scale diag(2,
    // 4, 1), det is 8 and the result is diag(0.5, 0.25, 1).
    return TMat3((a[1][1] * a[2][2] - a[1][2] * a[2][1]) * inv,
                 (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * inv,
                 (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * inv,
                 (a[1][2] * a[2][0] - a[1][0] * a[2][2]) * inv,
                 (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * inv,
                 (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * inv,
                 (a[1][0] * a[2][1] - a[1][1] * a[2][0]) * inv,
                 (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * inv,
                 (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * inv);
}

bool Mat3IsInvertible(const TMat3& m) {
    const float det = m.Determinant();
    return det != 0.0f && std::isfinite(det);
}

TVec2 Mat3TransformPoint(const TVec2& p, const TMat3& m) {
    const auto& a = m.m;
    const float w = a[0][2] * p.x + a[1][2] * p.y + a[2][2];
    if (std::fabs(w) < 1e-5f) return TVec2(0.0f, 0.0f);
    return TVec2((a[0][0] * p.x + a[1][0] * p.y + a[2][0]) / w, (a[0][1] * p.x + a[1][1] * p.y + a[2][1]) / w);
}

TVec2 Mat3TransformIntPoint(int x, int y, const TMat3& m) {
    return Mat3TransformPoint(TVec2(float(x), float(y)), m);
}

float VectorAngleDeg(const TVec2& v) {
    // atan2(x, -0) would give 180 for a vector pointing right; the horizontal case is fixed.
    if (v.y == 0.0f) return v.x >= 0.0f ? 90.0f : -90.0f;
    // atan2(x, -y) measures clockwise from straight up as screen y grows down: (1, -1) gives
    // atan2(1, 1) = 45 degrees.
    return float(std::atan2(v.x, -v.y) * 180.0 / 3.14159265358979323846);
}

TVec2 RectCenter(const GX50::TRect& r) {
    // In floats: the empty rectangle (INT_MAX, -INT_MAX) would overflow an int difference.
    return TVec2(float(r.left) + 0.5f * (float(r.right) - float(r.left)),
                 float(r.top) + 0.5f * (float(r.bottom) - float(r.top)));
}

int FloatToIntSaturated(double v) {
    if (v != v) return 0;
    // The bounds lie one past the int range because truncation toward zero keeps values like
    // -2147483648.5 inside it; the negated tests also catch infinities.
    if (!(v > -2147483649.0)) return INT_MIN;
    if (!(v < 2147483648.0)) return INT_MAX;
    return int(v);
}

int SaturateToInt(long long v) { return int(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

int SaturatingAdd(int a, int b) { return SaturateToInt(static_cast<long long>(a) + b); }

GX50::TRect Mat3BoundingRect(const TMat3& m, const TVec2 (&corners)[4]) {
    // The rectangle starts inverted, so the first corner sets all four sides and later corners
    // only widen it.
    GX50::TRect r(INT_MAX, INT_MAX, -INT_MAX, -INT_MAX);
    for (const TVec2& c : corners) {
        const TVec2 p = m.Transform(c);
        const int x = FloatToIntSaturated(p.x);
        const int y = FloatToIntSaturated(p.y);
        r.left = std::min(r.left, x);
        r.top = std::min(r.top, y);
        r.right = std::max(r.right, x);
        r.bottom = std::max(r.bottom, y);
    }
    return r;
}
