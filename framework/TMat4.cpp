/*
 * Builds 4x4 translate and scale matrices, multiplies them in row-major order (element i*4+j is
 * row i, column j), and converts their 2-D part to and from TMat3.
 */
#include "TMat4.h"

namespace GX50 {

TMat4 TMat4::Translate(float x, float y, float z) {
    TMat4 r;
    r.m[12] = x;
    r.m[13] = y;
    r.m[14] = z;
    return r;
}

TMat4 TMat4::Scale(float sx, float sy, float sz) {
    TMat4 r;
    r.m[0] = sx;
    r.m[5] = sy;
    r.m[10] = sz;
    return r;
}

TMat4 TMat4::operator*(const TMat4& o) const {
    TMat4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k) s += m[i * 4 + k] * o.m[k * 4 + j];
            r.m[i * 4 + j] = s;
        }
    return r;
}

bool TMat4::operator==(const TMat4& o) const {
    for (int i = 0; i < 16; ++i)
        if (m[i] != o.m[i]) return false;
    return true;
}

TMat3 TMat4::To2d() const {
    // Elements 2, 3, 6, 7, 8 to 11, 14 and 15 are dropped, and the third column becomes (0, 0, 1).
    return TMat3(m[0], m[1], 0, m[4], m[5], 0, m[12], m[13], 1);
}

// The TMat3's third column is not copied, and the z row and column stay those of the identity.
TMat4 TMat4::From2d(const TMat3& t) {
    TMat4 r;
    r.m[0] = t.m[0][0];
    r.m[1] = t.m[0][1];
    r.m[4] = t.m[1][0];
    r.m[5] = t.m[1][1];
    r.m[12] = t.m[2][0];
    r.m[13] = t.m[2][1];
    return r;
}

} // namespace GX50
