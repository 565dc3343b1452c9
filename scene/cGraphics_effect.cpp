#include "scene/cGraphics.h"

#include "framework/TTexture.h"
#include "media/cImageReloader.h"
#include "scene/cGraphicsEffects.h"

#include <algorithm>

using GX50::TRect;
using GX50::TTexture;

namespace {

// The smallest power of two at or above v (v at least 2), capped at limit; a larger v gets
// twice the cap, the largest texture made.
unsigned TextureSide(unsigned v, unsigned cap) {
    if (v > cap) return cap * 2;
    unsigned side = 2;  // a 0 or 1 pixel picture still gets a texture
    while (side < v) side <<= 1;
    return side;
}

} // namespace

void cGraphics::ApplyEffect(int divisor, std::shared_ptr<TTexture> source) {
    if (!source || mKind != kImage || divisor <= 0) return;
    const unsigned d = unsigned(divisor);
    // A source narrower than the divisor still gives one pixel.
    const unsigned w = std::max(1u, source->GetWidth() / d);
    const unsigned h = std::max(1u, source->GetHeight() / d);
    const unsigned tw = TextureSide(w, 2048);
    const unsigned th = TextureSide(h, 1024);

    if (!mTexture || mTexture->GetWidth() != tw || mTexture->GetHeight() != th) {
        if (mEffect != kEffectNone) gImageReloader.Unregister(&mTexture);
        mTexture = TTexture::Create(tw, th, true, TTexture::kTypeFilled);
        if (mTexture) mTexture->LoadNow();
    }

    // The picture is clipped to the texture when it is larger than the largest one made.
    const unsigned rw = std::min(w, tw), rh = std::min(h, th);
    mDrawParams.mSourceRect = TRect(0, 0, int(rw), int(rh));
    if (rw != tw || rh != th)
        mDrawParams.mFlags |= stDrawParams::kExplicitRect;
    else
        mDrawParams.mFlags &= ~stDrawParams::kExplicitRect;
    mScreenRectValid = false;
    if (!mTexture) return;

    if (mTexture->GetLoadState() != GX50::TAsset::kRefused) {
        // Destination (x, y) samples source (x * divisor, y * divisor): the step follows the
        // downscale, not the rounded-up texture width.
        switch (mEffect) {
        case kEffectGrayscale: EffectGrayscale(*this, source, d); break;
        case kEffectBlur: EffectBlur(*this, source, d); break;
        case kEffectBloom: EffectBloom(*this, source, d); break;
        case kEffectGrayscaleBlur: EffectGrayscaleBlur(*this, source, d); break;
        default: EffectCopy(*this, source, d); break;
        }
    }
    KeepTexturePixels();
}

void cGraphics::KeepTexturePixels() {
    gImageReloader.Unregister(&mTexture);
    if (mTexture) gImageReloader.Register(0, &mTexture, true, false);
}
