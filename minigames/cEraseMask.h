#pragma once
#include "framework/TRect.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The per-pixel erase mask of one frame of a texture, worked on the locked pixels (32-bit ARGB
// words, pitch in pixels) so that the texture itself stays the caller's business: it builds
// from the frame's alpha, puts the erased look back on the pixels and stamps a round brush.
//
// Each pixel keeps its remaining opacity factor (255 untouched, 0 erased) and the alpha it had
// when the mask was built; an erased pixel's alpha is source alpha x factor / 255, rounded. The
// frame is the rectangle given to Build, clipped to the texture; pixel (x, y) of the mask is
// texture pixel (frame.left + x, frame.top + y). A pixel that reached 0 is never stamped again,
// so none is counted twice.
class cEraseMask {
public:
    // Sizes the mask to frame (clipped to width x height) with every factor at 255 and takes the
    // source alpha of each pixel; returns how many pixels have an alpha above 0.
    unsigned Build(const uint32_t* pixels, unsigned pitch, unsigned width, unsigned height, const GX50::TRect& frame);
    // Writes every pixel's alpha from its source alpha and factor; colours stay.
    void Apply(uint32_t* pixels, unsigned pitch) const;

    struct stStampResult {
        unsigned erased = 0;     // pixels that reached 0 with this stamp
        bool changed = false;    // some pixel was stamped
        GX50::TRect rect;        // the texture pixels whose alpha was written (empty when none)
    };
    // A brush of radius (pixels, above 0) centred on the frame point (lx, ly) whose strength is
    // opacity at the centre and falls to 0 at the rim. Rows trunc(ly - radius) to before
    // trunc(ly + radius), columns likewise, inside the frame.
    stStampResult Stamp(uint32_t* pixels, unsigned pitch, float lx, float ly, float radius, float opacity);

    void Clear();
    bool IsEmpty() const { return mMask.empty(); }
    unsigned GetWidth() const { return mWidth; }
    unsigned GetHeight() const { return mHeight; }
    const GX50::TRect& GetFrame() const { return mFrame; }
    uint8_t GetFactor(unsigned x, unsigned y) const { return mMask[size_t(y) * mWidth + x]; }
    uint8_t GetSourceAlpha(unsigned x, unsigned y) const { return mSourceAlpha[size_t(y) * mWidth + x]; }

private:
    std::vector<uint8_t> mMask;
    std::vector<uint8_t> mSourceAlpha;
    unsigned mWidth = 0;
    unsigned mHeight = 0;
    GX50::TRect mFrame;
};
