/*
 * Builds and combines 2-D transforms as 3x3 matrices whose third row holds the translation, and
 * sends points and directions through them; each call returns a new value.
 */
#include "TMat3.h"
#include <cmath>

namespace GX50 {

TMat3 TMat3::Translation(float x, float y) {
    TMat3 r;
    r.m[2][0] = x;
    r.m[2][1] = y;
    return r;
}

TMat3 TMat3::Scale(float s) { return Scale(s, s); }

TMat3 TMat3::Scale(float sx, float sy) {
    TMat3 r;
    r.m[0][0] = sx;
    r.m[1][1] = sy;
    return r;
}

// With radians = pi/2, c = 0 and s = 1, so Transform maps (1, 0) to (0, 1), which points down a
// screen whose y grows down.
TMat3 TMat3::GetRotation(float radians) {
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return TMat3(c, s, 0, -s, c, 0, 0, 0, 1);
}

// r = this * o, so with row vectors this applies first: Translation(2, 3) * Scale(2) sends (1, 1)
// to (3, 4), then to (6, 8).
TMat3 TMat3::operator*(const TMat3& o) const {
    TMat3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
    return r;
}

bool TMat3::operator==(const TMat3& o) const {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (m[i][j] != o.m[i][j]) return false;
    return true;
}

// Cofactor expansion along the first row; the comparison in operator== is exact, with no
// tolerance.
float TMat3::Determinant() const {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1])
         - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0])
         + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

TVec2 TMat3::Transform(const TVec2& p) const {
    return {p.x * m[0][0] + p.y * m[1][0] + m[2][0], p.x * m[0][1] + p.y * m[1][1] + m[2][1]};
}

TVec2 TMat3::TransformVector(const TVec2& v) const {
    return {v.x * m[0][0] + v.y * m[1][0], v.x * m[0][1] + v.y * m[1][1]};
}

} // namespace GX50
