#pragma once
#include <cstdint>
#include "TColor.h"

namespace GX50 {

// Packed colour A<<24 | R<<16 | G<<8 | B, the pixel format of textures and vertices.
struct TColor32 {
    uint32_t argb = 0;

    constexpr TColor32() = default;
    constexpr explicit TColor32(uint32_t packed) : argb(packed) {}
    constexpr TColor32(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
        : argb(uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b)) {}
    // Float colour to bytes; components are clamped to 0..1 here since a byte cannot hold more.
    explicit TColor32(const TColor& c)
        : TColor32(ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)) {}

    constexpr uint8_t Alpha() const { return uint8_t(argb >> 24); }
    constexpr uint8_t Red() const { return uint8_t(argb >> 16); }
    constexpr uint8_t Green() const { return uint8_t(argb >> 8); }
    constexpr uint8_t Blue() const { return uint8_t(argb); }
    void SetAlpha(uint8_t a) { argb = (argb & 0x00FFFFFFu) | uint32_t(a) << 24; }
    TColor ToColor() const { return {Red() / 255.0f, Green() / 255.0f, Blue() / 255.0f, Alpha() / 255.0f}; }

    constexpr bool operator==(const TColor32& o) const { return argb == o.argb; }
    constexpr bool operator!=(const TColor32& o) const { return argb != o.argb; }

    static uint8_t ToByte(float v) {
        if (!(v > 0.0f)) return 0;  // also catches NaN
        if (v >= 1.0f) return 255;
        return uint8_t(v * 255.0f + 0.5f);
    }
};

} // namespace GX50
