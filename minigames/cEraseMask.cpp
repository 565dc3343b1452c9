/*
 * Works an erase mask on a locked 32-bit ARGB buffer. Build clips the frame, sets every factor to
 * 255 and copies each pixel's top byte as its source alpha. Stamp lowers factors under a round
 * brush and writes the new alpha straight into the pixels. Apply rewrites the whole frame's alpha
 * from the stored factors. Every pixel is read or written at pixels + (frame.top + y) x pitch +
 * frame.left + x, so the buffer must cover the frame that Build was given.
 */
#include "minigames/cEraseMask.h"

#include <algorithm>
#include <cmath>

namespace {

// source x factor / 255 rounded to the nearest integer (never exactly half way: 255 is odd).
inline uint32_t ScaledAlpha(uint32_t source, uint32_t factor) { return (source * factor + 127u) / 255u; }

// Keeps the three colour bytes and puts alpha in the top byte. ScaledAlpha never returns more than
// 255, since (255 x 255 + 127) / 255 = 255, so the shift never spills.
inline uint32_t WithAlpha(uint32_t pixel, uint32_t alpha) { return (pixel & 0x00ffffffu) | (alpha << 24); }

} // namespace

// Build calls this first, so a Build that fails leaves an empty mask of size 0 x 0.
void cEraseMask::Clear() {
    mMask.clear();
    mSourceAlpha.clear();
    mWidth = mHeight = 0;
    mFrame = GX50::TRect();
}

unsigned cEraseMask::Build(const uint32_t* pixels, unsigned pitch, unsigned width, unsigned height,
                           const GX50::TRect& frame) {
    Clear();
    // A frame reaching past the texture is cut to it, so that no row is read outside.
    mFrame = GX50::TRect(std::max(frame.left, 0), std::max(frame.top, 0), std::min(frame.right, int(width)),
                         std::min(frame.bottom, int(height)));
    // A null buffer, or a frame with nothing left after clipping, gives an empty mask and a count
    // of 0. Apply and Stamp then touch no pixel.
    if (!pixels || mFrame.IsEmpty()) {
        mFrame = GX50::TRect();
        return 0;
    }
    mWidth = unsigned(mFrame.Width());
    mHeight = unsigned(mFrame.Height());
    mMask.assign(size_t(mWidth) * mHeight, 255);
    mSourceAlpha.resize(mMask.size());
    unsigned opaque = 0;
    for (unsigned y = 0; y < mHeight; ++y) {
        const uint32_t* row = pixels + size_t(mFrame.top + int(y)) * pitch + size_t(mFrame.left);
        uint8_t* alpha = mSourceAlpha.data() + size_t(y) * mWidth;
        for (unsigned x = 0; x < mWidth; ++x) {
            alpha[x] = uint8_t(row[x] >> 24);
            opaque += alpha[x] != 0 ? 1u : 0u;
        }
    }
    return opaque;
}

void cEraseMask::Apply(uint32_t* pixels, unsigned pitch) const {
    if (!pixels) return;
    for (unsigned y = 0; y < mHeight; ++y) {
        uint32_t* row = pixels + size_t(mFrame.top + int(y)) * pitch + size_t(mFrame.left);
        const uint8_t* factor = mMask.data() + size_t(y) * mWidth;
        const uint8_t* alpha = mSourceAlpha.data() + size_t(y) * mWidth;
        // Example: source alpha 200 with factor 128 gives (25600 + 127) / 255 = 100.
        for (unsigned x = 0; x < mWidth; ++x) row[x] = WithAlpha(row[x], ScaledAlpha(alpha[x], factor[x]));
    }
}

cEraseMask::stStampResult cEraseMask::Stamp(uint32_t* pixels, unsigned pitch, float lx, float ly, float radius,
                                            float opacity) {
    stStampResult result;
    // The test is written as !(radius > 0), so a radius of 0, a negative radius or a NaN radius
    // also returns the empty result.
    if (!pixels || mMask.empty() || !(radius > 0.0f)) return result;
    // The brush's box, truncated toward zero, then cut to the frame.
    const int y0 = std::max(int(std::trunc(ly - radius)), 0);
    const int y1 = std::min(int(std::trunc(ly + radius)), int(mHeight));
    const int x0 = std::max(int(std::trunc(lx - radius)), 0);
    const int x1 = std::min(int(std::trunc(lx + radius)), int(mWidth));
    // The bounds start inverted so that the first stamped pixel sets all four of them. They stay
    // in frame coordinates until the end. The row and column ranges exclude their upper end: ly =
    // 10.5 with radius 3 covers rows 7 to 12.
    int left = x1, top = y1, right = x0, bottom = y0;
    for (int y = y0; y < y1; ++y) {
        const float dy = float(y) - ly;
        uint8_t* factor = mMask.data() + size_t(y) * mWidth;
        const uint8_t* alpha = mSourceAlpha.data() + size_t(y) * mWidth;
        uint32_t* row = pixels + size_t(mFrame.top + y) * pitch + size_t(mFrame.left);
        for (int x = x0; x < x1; ++x) {
            const float dx = float(x) - lx;
            // Strength falls off linearly from the pixel's integer coordinate. Distance 1.5 with
            // radius 3 and opacity 1 gives 0.5, so a factor of 255 becomes lround(127.5) = 128.
            const float strength = (1.0f - std::sqrt(dx * dx + dy * dy) / radius) * opacity;
            if (!(strength > 0.0f)) continue;
            const float value = std::clamp(float(factor[x]) / 255.0f - strength, 0.0f, 1.0f);
            // Only a lowered factor is written, though a factor of 255 always passes. A factor of
            // 0 gives value 0, which is not below 0, so that pixel is skipped.
            if (!(value * 255.0f < float(factor[x]) || factor[x] == 255)) continue;
            factor[x] = uint8_t(std::lround(value * 255.0f));
            // The stored step decides: a leftover that rounds to 0 is erased, and a pixel at 0
            // is never stamped again, so it counts once.
            if (factor[x] == 0) ++result.erased;
            row[x] = WithAlpha(row[x], uint32_t(std::lround(float(alpha[x]) * value)));
            result.changed = true;
            left = std::min(left, x);
            right = std::max(right, x + 1);
            top = std::min(top, y);
            bottom = std::max(bottom, y + 1);
        }
    }
    // Right and bottom lie one past the last stamped pixel. Adding the frame origin turns them
    // into texture coordinates.
    if (result.changed)
        result.rect = GX50::TRect(mFrame.left + left, mFrame.top + top, mFrame.left + right, mFrame.top + bottom);
    return result;
}
