#pragma once
#include "TVec2.h"

namespace GX50 {

// 3x3 matrix for 2-D transforms in the row-vector convention: a point (x, y, 1) is
// multiplied from the left, the translation sits in the third row, and a * b applies
// a first, then b.
struct TMat3 {
    float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

    constexpr TMat3() = default;
    constexpr TMat3(float a00, float a01, float a02,
                    float a10, float a11, float a12,
                    float a20, float a21, float a22)
        : m{{a00, a01, a02}, {a10, a11, a12}, {a20, a21, a22}} {}

    static constexpr TMat3 Identity() { return TMat3(); }
    static TMat3 Translation(float x, float y);
    // Uniform scale, and a scale by (sx, sy).
    static TMat3 Scale(float s);
    static TMat3 Scale(float sx, float sy);
    // Rotation by an angle in radians; positive turns clockwise on a screen whose y grows down.
    static TMat3 GetRotation(float radians);

    TMat3 operator*(const TMat3& o) const;
    TMat3& operator*=(const TMat3& o) { return *this = *this * o; }
    bool operator==(const TMat3& o) const;

    float Determinant() const;
    // Point through the affine part (no homogeneous divide).
    TVec2 Transform(const TVec2& p) const;
    // Direction through the linear part only.
    TVec2 TransformVector(const TVec2& v) const;
};

} // namespace GX50
