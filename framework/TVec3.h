/*
 * Float 3-D vector: sums, differences and scaling return new vectors, and equality compares exact
 * floats without tolerance.
 */
#pragma once

namespace GX50 {

// 3-D vector of floats; mesh vertex positions carry z = 0.
struct TVec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr TVec3() = default;
    constexpr TVec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    constexpr TVec3 operator+(const TVec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr TVec3 operator-(const TVec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    // Scales all three components, z included.
    constexpr TVec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr bool operator==(const TVec3& o) const { return x == o.x && y == o.y && z == o.z; }
};

} // namespace GX50
