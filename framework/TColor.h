#pragma once

namespace GX50 {

// Colour of floats, nominally 0..1 but never clamped: data may brighten with values
// above 1 (an XML colour of 510 reads as 2.0).
struct TColor {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr TColor() = default;
    constexpr TColor(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}

    constexpr TColor operator*(const TColor& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr bool operator==(const TColor& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

} // namespace GX50
