#pragma once
#include <cstdint>
#include <memory>

namespace GX50 {
class TTexture;
}
class cGraphics;

// The image effects of a graphic, computed on the CPU: each filter reads a source picture
// (sampled every step pixels) and writes the graphic's texture over the graphic's rectangle.
// Pixels stay 32-bit words (alpha in bits 24-31, colour channels in 16-23, 8-15, 0-7), each
// channel kept in its bit position; the arithmetic is integer throughout.

// A picture of 32-bit pixels. Pixel (x, y) is pixels[y * step * pitch + x * step]: a source
// read with step s is downscaled by s without a copy. width and height count sampled pixels.
struct stPixelView {
    uint32_t* pixels = nullptr;
    unsigned pitch = 0;
    unsigned width = 0;
    unsigned height = 0;
    unsigned step = 1;
};

// The kernels over views; dst (step 1) receives width x height of dst; src must cover as much.
// Copy: the sampled pixels. Grayscale: g = (c1 + c2 + c3) / 3 in the three colour channels,
// alpha kept. Blur: a horizontal then a vertical pass of the 7-tap kernel 0.05 0.1 0.2 0.3 0.2
// 0.1 0.05 (taps outside the picture skipped), the vertical pass in place over rows already
// blurred above, alpha 255. Bloom: every channel plus the mean of its 10 x 10 window, clamped to
// 255. Grayscale blur: means over a 6 x 6 window, grey of the colour means, alpha the mean alpha.
void EffectCopyPixels(const stPixelView& src, const stPixelView& dst);
void EffectGrayscalePixels(const stPixelView& src, const stPixelView& dst);
void EffectBlurPixels(const stPixelView& src, const stPixelView& dst);
void EffectBloomPixels(const stPixelView& src, const stPixelView& dst);
void EffectGrayscaleBlurPixels(const stPixelView& src, const stPixelView& dst);

// The filters on a graphic: lock source for reading and the graphic's texture for writing,
// then run the kernel over the graphic's rectangle (the texture_mode rectangle when set, else
// the source rectangle), clipped to the texture, with destination (x, y) taken from source
// (x * step, y * step), clipped to the source. False (nothing written) when there is no texture
// or a lock fails.
bool EffectCopy(cGraphics& graphic, const std::shared_ptr<GX50::TTexture>& source, unsigned step);
bool EffectGrayscale(cGraphics& graphic, const std::shared_ptr<GX50::TTexture>& source, unsigned step);
bool EffectBlur(cGraphics& graphic, const std::shared_ptr<GX50::TTexture>& source, unsigned step);
bool EffectBloom(cGraphics& graphic, const std::shared_ptr<GX50::TTexture>& source, unsigned step);
bool EffectGrayscaleBlur(cGraphics& graphic, const std::shared_ptr<GX50::TTexture>& source, unsigned step);
