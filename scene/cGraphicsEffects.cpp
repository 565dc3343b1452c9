#include "scene/cGraphicsEffects.h"

#include "framework/TTexture.h"
#include "scene/cGraphics.h"

#include <algorithm>
#include <vector>

using GX50::TTexture;

namespace {

inline uint32_t At(const stPixelView& v, unsigned x, unsigned y) {
    return v.pixels[size_t(y) * v.step * v.pitch + size_t(x) * v.step];
}

inline uint32_t Channel(uint32_t p, int shift) { return (p >> shift) & 0xFFu; }

inline uint32_t Pack(uint32_t a, uint32_t c1, uint32_t c2, uint32_t c3) { return a << 24 | c1 << 16 | c2 << 8 | c3; }

// Scratch rows reused between calls: the filters run on the main thread only.
std::vector<uint32_t>& ScratchA() {
    static std::vector<uint32_t> v;
    return v;
}
std::vector<uint32_t>& ScratchB() {
    static std::vector<uint32_t> v;
    return v;
}

// The blur kernel 0.05 0.1 0.2 0.3 0.2 0.1 0.05 in twentieths.
constexpr uint32_t kBlurWeights[7] = {1, 2, 4, 6, 4, 2, 1};

// Integer means over a square window (rows y + lo .. y + hi, columns x + lo .. x + hi), only
// the positions inside the picture counting. Column sums slide down the rows and a running sum
// slides along each row, so the cost per pixel does not grow with the window. out(x, y, sums,
// count) receives the four channel sums (c3, c2, c1, alpha order by shift / 8).
template <class Out>
void BoxWindows(const stPixelView& src, int lo, int hi, Out out) {
    const int w = int(src.width), h = int(src.height);
    std::vector<uint32_t>& cols = ScratchA();  // per column, four channel sums
    cols.assign(size_t(w) * 4, 0);
    auto addRow = [&](int y, bool add) {
        for (int x = 0; x < w; ++x) {
            const uint32_t p = At(src, unsigned(x), unsigned(y));
            uint32_t* c = &cols[size_t(x) * 4];
            for (int k = 0; k < 4; ++k) c[k] = add ? c[k] + Channel(p, k * 8) : c[k] - Channel(p, k * 8);
        }
    };
    // Rows lo .. hi around y = 0, clipped.
    for (int y = std::max(0, lo); y <= std::min(h - 1, hi); ++y) addRow(y, true);
    for (int y = 0; y < h; ++y) {
        if (y > 0) {
            const int leaving = y - 1 + lo, entering = y + hi;
            if (leaving >= 0 && leaving < h) addRow(leaving, false);
            if (entering >= 0 && entering < h) addRow(entering, true);
        }
        const int rows = std::min(h - 1, y + hi) - std::max(0, y + lo) + 1;
        uint32_t sums[4] = {0, 0, 0, 0};
        for (int x = std::max(0, lo); x <= std::min(w - 1, hi); ++x)
            for (int k = 0; k < 4; ++k) sums[k] += cols[size_t(x) * 4 + size_t(k)];
        for (int x = 0; x < w; ++x) {
            if (x > 0) {
                const int leaving = x - 1 + lo, entering = x + hi;
                if (leaving >= 0 && leaving < w)
                    for (int k = 0; k < 4; ++k) sums[k] -= cols[size_t(leaving) * 4 + size_t(k)];
                if (entering >= 0 && entering < w)
                    for (int k = 0; k < 4; ++k) sums[k] += cols[size_t(entering) * 4 + size_t(k)];
            }
            const int columns = std::min(w - 1, x + hi) - std::max(0, x + lo) + 1;
            out(unsigned(x), unsigned(y), sums, uint32_t(std::max(0, rows * columns)));
        }
    }
}

} // namespace

void EffectCopyPixels(const stPixelView& src, const stPixelView& dst) {
    for (unsigned y = 0; y < dst.height; ++y) {
        uint32_t* row = dst.pixels + size_t(y) * dst.pitch;
        for (unsigned x = 0; x < dst.width; ++x) row[x] = At(src, x, y);
    }
}

void EffectGrayscalePixels(const stPixelView& src, const stPixelView& dst) {
    for (unsigned y = 0; y < dst.height; ++y) {
        uint32_t* row = dst.pixels + size_t(y) * dst.pitch;
        for (unsigned x = 0; x < dst.width; ++x) {
            const uint32_t p = At(src, x, y);
            const uint32_t g = (Channel(p, 16) + Channel(p, 8) + Channel(p, 0)) / 3;
            row[x] = Pack(p >> 24, g, g, g);
        }
    }
}

void EffectBlurPixels(const stPixelView& src, const stPixelView& dst) {
    const int w = int(dst.width), h = int(dst.height);
    if (w <= 0 || h <= 0) return;
    std::vector<uint32_t>& line = ScratchA();
    line.resize(size_t(w));
    // Horizontal pass: a sampled source row, then the kernel along it.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) line[size_t(x)] = At(src, unsigned(x), unsigned(y));
        uint32_t* out = dst.pixels + size_t(y) * dst.pitch;
        for (int x = 0; x < w; ++x) {
            uint32_t s1 = 0, s2 = 0, s3 = 0;
            for (int k = -3; k <= 3; ++k) {
                const int sx = x + k;
                if (sx < 0 || sx >= w) continue;
                const uint32_t p = line[size_t(sx)], wt = kBlurWeights[k + 3];
                s1 += wt * Channel(p, 16);
                s2 += wt * Channel(p, 8);
                s3 += wt * Channel(p, 0);
            }
            out[x] = Pack(255, (s1 + 10) / 20, (s2 + 10) / 20, (s3 + 10) / 20);
        }
    }
    // Vertical pass in place: rows above y already hold this pass's results, as the filter
    // has always looked. A whole row is summed before it is written.
    std::vector<uint32_t>& acc = ScratchB();
    acc.resize(size_t(w) * 3);
    for (int y = 0; y < h; ++y) {
        std::fill(acc.begin(), acc.end(), 0u);
        for (int k = -3; k <= 3; ++k) {
            const int sy = y + k;
            if (sy < 0 || sy >= h) continue;
            const uint32_t wt = kBlurWeights[k + 3];
            const uint32_t* in = dst.pixels + size_t(sy) * dst.pitch;
            for (int x = 0; x < w; ++x) {
                const uint32_t p = in[x];
                acc[size_t(x) * 3] += wt * Channel(p, 16);
                acc[size_t(x) * 3 + 1] += wt * Channel(p, 8);
                acc[size_t(x) * 3 + 2] += wt * Channel(p, 0);
            }
        }
        uint32_t* out = dst.pixels + size_t(y) * dst.pitch;
        for (int x = 0; x < w; ++x)
            out[x] = Pack(255, (acc[size_t(x) * 3] + 10) / 20, (acc[size_t(x) * 3 + 1] + 10) / 20,
                          (acc[size_t(x) * 3 + 2] + 10) / 20);
    }
}

void EffectBloomPixels(const stPixelView& src, const stPixelView& dst) {
    stPixelView view = src;
    view.width = dst.width;
    view.height = dst.height;
    BoxWindows(view, -5, 4, [&](unsigned x, unsigned y, const uint32_t* sums, uint32_t count) {
        const uint32_t p = At(src, x, y);
        uint32_t c[4];
        for (int k = 0; k < 4; ++k) {
            const uint32_t mean = count ? sums[k] / count : 0;
            c[k] = std::min<uint32_t>(255, Channel(p, k * 8) + mean);
        }
        dst.pixels[size_t(y) * dst.pitch + x] = Pack(c[3], c[2], c[1], c[0]);
    });
}

void EffectGrayscaleBlurPixels(const stPixelView& src, const stPixelView& dst) {
    stPixelView view = src;
    view.width = dst.width;
    view.height = dst.height;
    BoxWindows(view, -3, 2, [&](unsigned x, unsigned y, const uint32_t* sums, uint32_t count) {
        if (!count) return;
        const uint32_t g = (sums[2] / count + sums[1] / count + sums[0] / count) / 3;
        dst.pixels[size_t(y) * dst.pitch + x] = Pack(sums[3] / count, g, g, g);
    });
}

namespace {

using Kernel = void (*)(const stPixelView&, const stPixelView&);

bool RunFilter(cGraphics& graphic, const std::shared_ptr<TTexture>& source, unsigned step, Kernel kernel,
               int destLock) {
    const std::shared_ptr<TTexture>& target = graphic.GetTexture();
    if (!source || !target || step == 0) return false;
    // The rectangle, clipped to both textures: a scaled size beyond the largest texture must
    // not write past it, and no sample may fall outside the source.
    const GX50::TRect rect = graphic.GetRect();
    unsigned w = unsigned(std::max(0, rect.Width()));
    unsigned h = unsigned(std::max(0, rect.Height()));
    w = std::min({w, target->GetWidth(), (source->GetWidth() + step - 1) / step});
    h = std::min({h, target->GetHeight(), (source->GetHeight() + step - 1) / step});
    if (w == 0 || h == 0) return true;
    if (source == target) return false;  // a texture cannot be locked twice

    uint32_t* srcPixels = nullptr;
    unsigned srcPitch = 0;
    if (!source->Lock(TTexture::kLockRead, &srcPixels, &srcPitch)) return false;
    uint32_t* dstPixels = nullptr;
    unsigned dstPitch = 0;
    if (!target->Lock(destLock, &dstPixels, &dstPitch)) {
        source->Unlock();
        return false;
    }
    kernel(stPixelView{srcPixels, srcPitch, w, h, step}, stPixelView{dstPixels, dstPitch, w, h, 1});
    target->Unlock();
    source->Unlock();
    return true;
}

} // namespace

bool EffectCopy(cGraphics& g, const std::shared_ptr<TTexture>& source, unsigned step) {
    return RunFilter(g, source, step, EffectCopyPixels, TTexture::kLockWrite);
}
bool EffectGrayscale(cGraphics& g, const std::shared_ptr<TTexture>& source, unsigned step) {
    return RunFilter(g, source, step, EffectGrayscalePixels, TTexture::kLockWrite);
}
bool EffectBlur(cGraphics& g, const std::shared_ptr<TTexture>& source, unsigned step) {
    return RunFilter(g, source, step, EffectBlurPixels, TTexture::kLockReadWrite);
}
bool EffectBloom(cGraphics& g, const std::shared_ptr<TTexture>& source, unsigned step) {
    return RunFilter(g, source, step, EffectBloomPixels, TTexture::kLockWrite);
}
bool EffectGrayscaleBlur(cGraphics& g, const std::shared_ptr<TTexture>& source, unsigned step) {
    return RunFilter(g, source, step, EffectGrayscaleBlurPixels, TTexture::kLockWrite);
}
