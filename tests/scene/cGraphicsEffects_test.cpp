/*
 * Checks the pixel kernels of the graphics effects against slow reference versions, then the
 * cGraphics effect path. That path covers the size and source rectangle of the texture ApplyEffect
 * makes, when it does nothing, how far apart it samples the source, that the filters stay inside a
 * texture smaller than its rectangle, and how the effect texture is registered with
 * gImageReloader. The reference helpers work on plain ARGB vectors, with Ch pulling out a channel
 * and View wrapping a vector for the kernels. Tests that build textures run under the
 * DisplayFixture, while the kernel test needs none.
 */
#include "GraphicsTestSupport.h"

#include "framework/TRandom.h"
#include "framework/TTexture.h"
#include "media/cImageReloader.h"
#include "scene/cGraphicsEffects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using DisplayTest::MakeTexture;
using DisplayTest::PixelOf;
using GX50::TRect;
using GX50::TTexture;

namespace {

class GraphicsEffects : public GraphicsTest::DisplayFixture {};

// Ch(p, 16) is red, 8 green, 0 blue and 24 alpha of an ARGB word; e.g. Ch(0xFF102030, 8) is 0x20.
uint32_t Ch(uint32_t p, int shift) { return (p >> shift) & 0xFF; }

// A reproducible picture with every channel, alpha included, varying.
std::vector<uint32_t> RandomPicture(unsigned w, unsigned h, uint64_t seed) {
    GX50::TRandom random(seed);
    std::vector<uint32_t> px(size_t(w) * h);
    // Any 32-bit value is a usable pixel, so raw Rand32 output fills all four channels; the same
    // seed gives the same picture.
    for (uint32_t& p : px) p = random.Rand32();
    return px;
}

// Only the vector's data pointer goes into the view, so the vector must outlive the view and must
// not be resized while the view is in use.
stPixelView View(std::vector<uint32_t>& px, unsigned w, unsigned h) { return stPixelView{px.data(), w, w, h, 1}; }

// The filters as described, straightforwardly, in floats where the description has them.
std::vector<uint32_t> ReferenceBlur(const std::vector<uint32_t>& src, int w, int h) {
    // The seven weights add up to 1.0, so a window lying wholly inside the picture keeps a flat
    // colour. Taps that fall outside are skipped without renormalising, which darkens the edges:
    // at x 0 only 0.3 + 0.2 + 0.1 + 0.05 = 0.65 of the weight remains.
    const float k[7] = {0.05f, 0.1f, 0.2f, 0.3f, 0.2f, 0.1f, 0.05f};
    std::vector<uint32_t> out(src.size());
    // One call filters along one axis for red, green and blue (c 0, 1, 2 read shifts 16, 8, 0) and
    // writes opaque pixels, dropping the source alpha.
    auto pass = [&](const std::vector<uint32_t>& in, std::vector<uint32_t>& dst, bool vertical) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float s[3] = {0, 0, 0};
                for (int t = -3; t <= 3; ++t) {
                    const int sx = vertical ? x : x + t, sy = vertical ? y + t : y;
                    if (sx < 0 || sx >= w || sy < 0 || sy >= h) continue;
                    // The vertical pass reads and writes the same buffer, so rows above y already
                    // hold vertically filtered values when row y is computed; the reference keeps
                    // that order rather than using a second buffer.
                    const uint32_t p = (vertical ? dst : in)[size_t(sy) * w + sx];
                    for (int c = 0; c < 3; ++c) s[c] += k[t + 3] * float(Ch(p, 16 - 8 * c));
                }
                // lround takes each float sum to the nearest integer; with weights totalling at
                // most 1 no sum can pass 255.
                dst[size_t(y) * w + x] = 0xFF000000u | uint32_t(std::lround(s[0])) << 16 |
                                         uint32_t(std::lround(s[1])) << 8 | uint32_t(std::lround(s[2]));
            }
    };
    pass(src, out, false);
    pass(out, out, true);  // in place, as the filter has always run
    return out;
}

// Box window from lo to hi inclusive on both axes, e.g. -5..4 is a 10 x 10 window not centred on
// the pixel. n counts only samples inside the picture, so windows at the borders average fewer
// pixels rather than padding with zero.
std::vector<uint32_t> ReferenceWindow(const std::vector<uint32_t>& src, int w, int h, int lo, int hi, bool bloom) {
    std::vector<uint32_t> out(src.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // sum[c] holds the channel at shift 8*c: 0 blue, 1 green, 2 red, 3 alpha.
            uint32_t sum[4] = {0, 0, 0, 0}, n = 0;
            for (int sy = y + lo; sy <= y + hi; ++sy)
                for (int sx = x + lo; sx <= x + hi; ++sx) {
                    if (sx < 0 || sx >= w || sy < 0 || sy >= h) continue;
                    ++n;
                    for (int c = 0; c < 4; ++c) sum[c] += Ch(src[size_t(sy) * w + sx], 8 * c);
                }
            const uint32_t p = src[size_t(y) * w + x];
            uint32_t r = 0;
            if (bloom) {
                // Bloom adds each channel's window mean, alpha included, to the pixel's own value
                // and clamps at 255: white gives 255 + 255, clamped back to 255.
                for (int c = 0; c < 4; ++c) r |= std::min<uint32_t>(255, Ch(p, 8 * c) + sum[c] / n) << (8 * c);
            } else {
                // Each channel mean is truncated before the three are averaged, and alpha becomes
                // the window's mean alpha rather than the pixel's own.
                const uint32_t g = (sum[2] / n + sum[1] / n + sum[0] / n) / 3;
                r = (sum[3] / n) << 24 | g << 16 | g << 8 | g;
            }
            out[size_t(y) * w + x] = r;
        }
    return out;
}

// Largest absolute difference in any single channel over all pixels; b must have at least as many
// entries as a.
int MaxChannelDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int worst = 0;
    for (size_t i = 0; i < a.size(); ++i)
        for (int s = 0; s < 32; s += 8) worst = std::max(worst, std::abs(int(Ch(a[i], s)) - int(Ch(b[i], s))));
    return worst;
}

} // namespace

TEST(GraphicsEffectKernels, MatchTheirDescriptions) {
    // Unequal odd sizes make a swap of width and height, or of rows and columns, show up as a
    // mismatch.
    const unsigned w = 23, h = 17;
    const std::vector<uint32_t> src = RandomPicture(w, h, 5);
    // in is a copy, so src stays the untouched input for the references; each later kernel is
    // compared against src, so the test also relies on the kernels leaving in unchanged.
    std::vector<uint32_t> in = src, out(src.size());

    EffectBlurPixels(View(in, w, h), View(out, w, h));
    // Integer arithmetic against the float description: at most a rounding step apart.
    EXPECT_LE(MaxChannelDifference(out, ReferenceBlur(src, w, h)), 1);
    // The blur writes alpha 0xFF whatever the random source alpha was.
    for (uint32_t p : out) ASSERT_EQ(p >> 24, 0xFFu);

    EffectBloomPixels(View(in, w, h), View(out, w, h));
    EXPECT_EQ(out, ReferenceWindow(src, w, h, -5, 4, true));
    EffectGrayscaleBlurPixels(View(in, w, h), View(out, w, h));
    EXPECT_EQ(out, ReferenceWindow(src, w, h, -3, 2, false));

    EffectGrayscalePixels(View(in, w, h), View(out, w, h));
    for (size_t i = 0; i < src.size(); ++i) {
        // Plain truncating mean of red, green and blue, e.g. 10, 20, 31 give 61 / 3 = 20; the
        // source alpha is kept.
        const uint32_t g = (Ch(src[i], 16) + Ch(src[i], 8) + Ch(src[i], 0)) / 3;
        ASSERT_EQ(out[i], (src[i] & 0xFF000000u) | g << 16 | g << 8 | g);
    }

    // Bloom of white stays white; blur of a flat picture keeps its inside and darkens its edges.
    std::vector<uint32_t> white(64, 0xFFFFFFFFu), result(64);
    EffectBloomPixels(View(white, 8, 8), View(result, 8, 8));
    EXPECT_EQ(result, white);
    // Alpha 0x80 checks that the opaque blur output does not depend on it; at the centre of a 20 x
    // 20 picture all 7 x 7 taps are inside, so 0x64 comes back unchanged.
    std::vector<uint32_t> grey(400, 0x80646464u);
    result.assign(400, 0);
    EffectBlurPixels(View(grey, 20, 20), View(result, 20, 20));
    EXPECT_EQ(result[10 * 20 + 10], 0xFF646464u);
    // Column 0 keeps only 0.65 of the horizontal weight: 100 x 0.65 = 65, below 100.
    EXPECT_LT(Ch(result[10 * 20 + 0], 0), 100u);
}

TEST_F(GraphicsEffects, TextureSizesFollowTheDownscale) {
    // Each case expects a texture of the next power of two above the downscaled size (source /
    // divisor, at least 1), never under 2, with kExplicitRect set just when the texture is larger
    // than the rectangle. For example, 1000 x 10 / 1 needs 1024 x 16, while 512 x 256 / 2 fills
    // 256 x 128 exactly and keeps no explicit rectangle.
    const struct {
        unsigned srcW, srcH;
        int divisor;
        unsigned texW, texH;
        TRect rect;
        bool explicitRect;
    } cases[] = {
        {1000, 10, 1, 1024, 16, {0, 0, 1000, 10}, true},
        {512, 256, 2, 256, 128, {0, 0, 256, 128}, false},
        {8, 8, 4, 2, 2, {0, 0, 2, 2}, false},
        // Smaller than the divisor: one pixel in a texture of the smallest size.
        {3, 1, 4, 2, 2, {0, 0, 1, 1}, true},
        {1, 1, 1, 2, 2, {0, 0, 1, 1}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.srcW << "x" << c.srcH << "/" << c.divisor);
        auto source = MakeTexture(c.srcW, c.srcH, [](unsigned, unsigned) { return 0xFF102030u; });
        ASSERT_TRUE(source);
        cGraphics g;
        g.SetEffect(cGraphics::kEffectGrayscale);
        g.ApplyEffect(c.divisor, source);
        ASSERT_NE(g.GetTexture(), nullptr);
        EXPECT_EQ(g.GetTexture()->GetWidth(), c.texW);
        EXPECT_EQ(g.GetTexture()->GetHeight(), c.texH);
        EXPECT_EQ(g.GetDrawParams().mSourceRect, c.rect);
        EXPECT_EQ((g.GetDrawParams().mFlags & stDrawParams::kExplicitRect) != 0, c.explicitRect);
        // The source colour 0xFF102030 greys to (16 + 32 + 48) / 3 = 32, i.e. 0x20 per channel,
        // with alpha kept.
        EXPECT_EQ(PixelOf(*g.GetTexture(), 0, 0), 0xFF202020u);
    }
}

TEST_F(GraphicsEffects, NothingHappensForOtherKindsNullSourcesOrBadDivisors) {
    auto source = MakeTexture(4, 4, [](unsigned, unsigned) { return 0xFFFFFFFFu; });
    cGraphics g;
    // A divisor below 1 or a null source is rejected before any texture is made, and an animation
    // graphic ignores ApplyEffect altogether.
    g.ApplyEffect(0, source);
    g.ApplyEffect(-2, source);
    g.ApplyEffect(1, nullptr);
    EXPECT_EQ(g.GetTexture(), nullptr);
    cGraphics animation;
    animation.SetKind(cGraphics::kAnimation);
    animation.ApplyEffect(1, source);
    EXPECT_EQ(animation.GetTexture(), nullptr);
}

// Destination (x, y) samples source (x * divisor, y * divisor): neither the first pixel over and
// over (a source narrower than its texture) nor only the left half (a texture narrower than the
// downscaled source).
TEST_F(GraphicsEffects, SamplingStepIsTheDivisor) {
    // Each probe is the last downscaled column: 1366 / 2 = 683 columns, so column 682 must hold
    // source column 1364; 1366 / 3 = 455 columns, so 454 must hold 1362.
    const struct {
        unsigned srcW;
        int divisor;
        unsigned probeX;
    } cases[] = {{1000, 1, 999}, {1366, 2, 682}, {1366, 3, 454}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.srcW << "/" << c.divisor);
        // Each pixel encodes its column.
        auto source = MakeTexture(c.srcW, 4, [](unsigned x, unsigned) { return 0xFF000000u | x; });
        ASSERT_TRUE(source);
        cGraphics g;
        g.ApplyEffect(c.divisor, source);
        ASSERT_NE(g.GetTexture(), nullptr);
        // The reported width is the truncated quotient, not the power-of-two texture width.
        EXPECT_EQ(g.GetWidth(), int(c.srcW / unsigned(c.divisor)));
        for (unsigned x : {0u, 1u, c.probeX / 2, c.probeX})
            EXPECT_EQ(PixelOf(*g.GetTexture(), x, 0) & 0xFFFFFFu, x * unsigned(c.divisor)) << x;
    }
}

// A rectangle larger than the texture (the largest texture is smaller than the picture) is
// filtered only over the texture.
TEST_F(GraphicsEffects, FiltersStayInsideTheTextures) {
    auto source = MakeTexture(16, 16, [](unsigned, unsigned) { return 0xFF808080u; });
    // Each filter takes the target graphic, the source texture and the step between sampled source
    // pixels; the last check shows a graphic without a texture gives false.
    bool (*filters[])(cGraphics&, const std::shared_ptr<TTexture>&, unsigned) = {
        EffectCopy, EffectGrayscale, EffectBlur, EffectBloom, EffectGrayscaleBlur};
    for (auto filter : filters) {
        cGraphics g;
        // The rectangle is 64 x 40 on an 8 x 4 texture, so a filter that went by the rectangle
        // would write past the texture.
        const int rect[4] = {0, 0, 64, 40};
        g.SetTexture(TTexture::Create(8, 4, true, 0), rect);
        EXPECT_TRUE(filter(g, source, 1));
        // A non-zero far corner (7, 3) shows the whole texture was filled, not just part of it.
        EXPECT_NE(PixelOf(*g.GetTexture(), 7, 3), 0u);
        // And a step that would sample past the source.
        EXPECT_TRUE(filter(g, source, 3));
    }
    cGraphics none;
    EXPECT_FALSE(EffectCopy(none, source, 1));
}

// Each graphic registers its effect texture with gImageReloader once. The texture is reused while
// the size stays the same, and replaces the old entry when the size changes (64 / 2 = 32 against
// 64 / 1 = 64). The entry goes away when the graphic is destroyed.
TEST_F(GraphicsEffects, EffectTextureIsKeptForDeviceLossOnce) {
    auto source = MakeTexture(64, 64, [](unsigned x, unsigned) { return 0xFF000000u | x << 16; });
    const size_t before = gImageReloader.GetEntryCount();
    {
        cGraphics g;
        g.SetEffect(cGraphics::kEffectBlur);
        g.ApplyEffect(2, source);
        const std::shared_ptr<TTexture> first = g.GetTexture();
        g.ApplyEffect(2, source);
        EXPECT_EQ(g.GetTexture(), first);  // same size: reused
        EXPECT_EQ(gImageReloader.GetEntryCount(), before + 1);
        g.ApplyEffect(1, source);
        EXPECT_NE(g.GetTexture(), first);
        EXPECT_EQ(gImageReloader.GetEntryCount(), before + 1);
    }
    EXPECT_EQ(gImageReloader.GetEntryCount(), before);
}
