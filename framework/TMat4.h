#pragma once
#include "TMat3.h"

namespace GX50 {

// 4x4 matrix, row-major, row-vector convention like TMat3. The 2-D part lives in elements
// 0, 1, 4, 5 (linear) and 12, 13 (translation).
struct TMat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    constexpr TMat4() = default;

    static constexpr TMat4 Identity() { return TMat4(); }
    static TMat4 Translate(float x, float y, float z);
    static TMat4 Scale(float sx, float sy, float sz);

    float& operator[](int i) { return m[i]; }
    float operator[](int i) const { return m[i]; }
    TMat4 operator*(const TMat4& o) const;
    bool operator==(const TMat4& o) const;

    // The 2-D part as a TMat3, and back.
    TMat3 To2d() const;
    static TMat4 From2d(const TMat3& t);
    TVec2 Transform(const TVec2& p) const { return To2d().Transform(p); }
};

} // namespace GX50
