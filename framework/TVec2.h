/*
 * Float 2-D vector arithmetic done component by component: sums, differences, negation and scaling
 * return new vectors, while the compound forms change this vector and return it for chaining.
 * Equality compares exact floats, so two values that differ only by rounding are unequal.
 */
#pragma once
#include <cmath>

namespace GX50 {

// 2-D vector of floats; points and sizes in design coordinates.
struct TVec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr TVec2() = default;
    constexpr TVec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr TVec2 operator+(const TVec2& o) const { return {x + o.x, y + o.y}; }
    constexpr TVec2 operator-(const TVec2& o) const { return {x - o.x, y - o.y}; }
    constexpr TVec2 operator-() const { return {-x, -y}; }
    constexpr TVec2 operator*(float s) const { return {x * s, y * s}; }
    // Dividing by zero follows float rules and gives infinities or NaN; nothing checks for it.
    constexpr TVec2 operator/(float s) const { return {x / s, y / s}; }
    TVec2& operator+=(const TVec2& o) { x += o.x; y += o.y; return *this; }
    TVec2& operator-=(const TVec2& o) { x -= o.x; y -= o.y; return *this; }
    TVec2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr bool operator==(const TVec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const TVec2& o) const { return !(*this == o); }

    float Length() const { return std::sqrt(x * x + y * y); }
    // Skips the square root for comparing distances: (3,4) gives 25 here, while Length gives 5.
    constexpr float LengthSquared() const { return x * x + y * y; }
    constexpr float Dot(const TVec2& o) const { return x * o.x + y * o.y; }
    // Unit vector in the same direction; the zero vector stays zero.
    TVec2 Normalized() const {
        const float len = Length();
        // (3,4) has length 5 and becomes (0.6,0.8); the zero check keeps (0,0) from dividing by
        // zero.
        return len > 0.0f ? TVec2(x / len, y / len) : TVec2();
    }
};

// Lets the scalar come first, so 2 * v equals v * 2.
inline constexpr TVec2 operator*(float s, const TVec2& v) { return v * s; }

} // namespace GX50
