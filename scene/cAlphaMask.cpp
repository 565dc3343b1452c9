#include "scene/cAlphaMask.h"

#include "framework/TTexture.h"
#include "scene/cObjectFactory.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

using GX50::TRect;
using GX50::TTexture;

namespace {

constexpr const char* kMaskName = "alpha_mask";

// rect cut to the texture's area; empty when they do not meet.
TRect ClipToTexture(const TRect& rect, const TTexture& texture) {
    TRect r(std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, int(texture.GetWidth())),
            std::min(rect.bottom, int(texture.GetHeight())));
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

cObject* MakeAlphaMask() { return new (std::nothrow) cAlphaMask; }
const bool kRegistered = (cObjectFactory::Register("alphamask", cObject::kTypeAlphaMask, &MakeAlphaMask), true);
} // namespace

cAlphaMask::cAlphaMask() { SetTypeCode(kTypeAlphaMask); }

cAlphaMask::~cAlphaMask() = default;

bool cAlphaMask::ReadAlphaRows(TTexture& texture, const TRect& rect, stAlphaRows& rows) {
    const TRect clipped = ClipToTexture(rect, texture);
    uint32_t* pixels = nullptr;
    unsigned pitch = 0;
    if (!texture.Lock(TTexture::kLockRead, &pixels, &pitch)) return false;
    rows.rect = rect;
    rows.clipped = clipped;
    rows.alpha.resize(size_t(clipped.Width()) * size_t(clipped.Height()));
    uint8_t* out = rows.alpha.data();
    for (int y = clipped.top; y < clipped.bottom; ++y) {
        const uint32_t* row = pixels + size_t(y) * pitch;
        for (int x = clipped.left; x < clipped.right; ++x) *out++ = uint8_t(row[x] >> 24);
    }
    texture.Unlock();
    return true;
}

void cAlphaMask::OnActivate() {
    cObject::OnActivate();
    for (size_t i = 0; i < mGraphics.size(); ++i) {
        cGraphics* g = mGraphics[i];
        if (g->GetName() == kMaskName && mMaskRows.IsEmpty()) {
            // A mask that cannot be read leaves the rows empty: a later "alpha_mask" may still
            // become the mask.
            mMaskGraphic = HoldGraphics(g);
            if (g->GetTexture()) ReadAlphaRows(*g->GetTexture(), g->GetDrawParams().mSourceRect, mMaskRows);
            if (g->IsVisible()) g->SetVisible(false, 0.0f);
            continue;
        }
        if (g->GetTexture() && !mStore.count(int(i))) {
            stAlphaRows rows;
            if (ReadAlphaRows(*g->GetTexture(), g->GetDrawParams().mSourceRect, rows)) mStore[int(i)] = std::move(rows);
        }
    }
    if (mMaskRows.IsEmpty()) return;
    for (size_t i = 0; i < mGraphics.size(); ++i) {
        if (mGraphics[i] == mMaskGraphic.get()) continue;
        ApplyMask(i);
        // The masked pixels come back after a lost display device.
        auto own = mOwnTextures.find(int(i));
        if (own != mOwnTextures.end() && own->second.lock() == mGraphics[i]->GetTexture())
            mGraphics[i]->KeepTexturePixels();
    }
}

void cAlphaMask::Update(float dt) {
    cObject::Update(dt);
    // Without mask rows nothing was masked at activation, and nothing is now.
    if (mDestroyPending || !mMaskGraphic || mMaskRows.IsEmpty()) return;
    // Only graphics under a controller move against the mask; a moving mask alone does not
    // cause masking again.
    for (size_t i = 0; i < mGraphics.size(); ++i) {
        const cGraphics* g = mGraphics[i];
        if (g != mMaskGraphic.get() && g->GetController() && g->GetOpacity() > 0.0f) ApplyMask(i);
    }
}

bool cAlphaMask::MakeTextureOwn(cGraphics& g, size_t i) {
    const std::shared_ptr<TTexture> source = g.GetTexture();
    std::shared_ptr<TTexture> copy = TTexture::Create(source->GetWidth(), source->GetHeight(), true,
                                                      TTexture::kTypeFilled);
    if (!copy) return false;
    uint32_t *from = nullptr, *to = nullptr;
    unsigned fromPitch = 0, toPitch = 0;
    if (!source->Lock(TTexture::kLockRead, &from, &fromPitch)) return false;
    if (!copy->Lock(TTexture::kLockWrite, &to, &toPitch)) {
        source->Unlock();
        return false;
    }
    for (unsigned y = 0; y < source->GetHeight(); ++y)
        std::memcpy(to + size_t(y) * toPitch, from + size_t(y) * fromPitch, size_t(source->GetWidth()) * 4);
    copy->Unlock();
    source->Unlock();

    const TRect r = g.GetDrawParams().mSourceRect;
    const int rect[4] = {r.left, r.top, r.right, r.bottom};
    g.SetTexture(copy, (g.GetDrawParams().mFlags & stDrawParams::kExplicitRect) ? rect : nullptr);
    mOwnTextures[int(i)] = copy;
    return true;
}

void cAlphaMask::ApplyMask(size_t i) {
    if (i >= mGraphics.size() || mMaskRows.IsEmpty() || !mMaskGraphic) return;
    cGraphics& g = *mGraphics[i];
    auto stored = mStore.find(int(i));
    if (!g.GetTexture() || stored == mStore.end()) return;

    if (g.GetKind() == cGraphics::kImage) {
        auto own = mOwnTextures.find(int(i));
        if (own == mOwnTextures.end() || own->second.lock() != g.GetTexture()) MakeTextureOwn(g, i);
    }
    TTexture& texture = *g.GetTexture();

    // A rectangle that changed since it was kept (another animation frame) is read again, so
    // that the kept bytes always cover exactly the pixels written.
    const TRect rect = g.GetDrawParams().mSourceRect;
    stAlphaRows& kept = stored->second;
    if (!(kept.rect == rect) || !(kept.clipped == ClipToTexture(rect, texture))) {
        if (!ReadAlphaRows(texture, rect, kept)) return;
    }

    // The offset of the mask against the graphic, from their own positions.
    const GX50::TVec2 d = mMaskGraphic->GetPosition() - g.GetPosition();
    // Held within +-1e9, far beyond any texture, so the conversion and the sums below stay in
    // range (NaN counts as far away).
    auto whole = [](float v) { return int64_t(std::trunc(v > -1e9f ? (v < 1e9f ? v : 1e9f) : -1e9f)); };
    const int64_t dx = whole(d.x);
    const int64_t dy = whole(d.y);

    uint32_t* pixels = nullptr;
    unsigned pitch = 0;
    if (!texture.Lock(TTexture::kLockReadWrite, &pixels, &pitch)) return;

    // Bounds in locals: the pixel writes below may alias any int in memory, so bounds read
    // through a reference would be loaded again for every pixel.
    const int clipLeft = kept.clipped.left, clipTop = kept.clipped.top;
    const int clipRight = kept.clipped.right, clipBottom = kept.clipped.bottom;
    const size_t clipWidth = size_t(clipRight - clipLeft);
    const int64_t maskWidth = mMaskRows.Width();
    const int64_t maskRows = mMaskRows.clipped.Height();
    // Mask byte (mx, my) of the mask's unclipped rectangle sits at (mx - maskLeft, my - maskTop)
    // of its bytes.
    const int64_t maskLeft = int64_t(mMaskRows.clipped.left) - mMaskRows.rect.left;
    const int64_t maskTop = int64_t(mMaskRows.clipped.top) - mMaskRows.rect.top;
    // Columns x whose mask column lies inside the mask; the others become transparent.
    const int64_t firstColumn = dx + rect.left + maskLeft;
    const int inFrom = int(std::clamp<int64_t>(firstColumn, clipLeft, clipRight));
    const int inTo = int(std::clamp<int64_t>(firstColumn + maskWidth, inFrom, clipRight));
    const uint8_t* maskBytes = mMaskRows.alpha.data();
    const uint8_t* unmasked = kept.alpha.data();
    const auto clear = [](uint32_t* from, uint32_t* to) {
        for (; from < to; ++from) *from &= 0x00FFFFFFu;
    };
    // Each row in up to three spans: transparent before the mask, masked, transparent after.
    for (int y = clipTop; y < clipBottom; ++y, unmasked += clipWidth) {
        uint32_t* row = pixels + size_t(y) * pitch;
        const int64_t my = y - dy - rect.top - maskTop;
        if (my < 0 || my >= maskRows || inFrom == inTo) {
            clear(row + clipLeft, row + clipRight);
            continue;
        }
        clear(row + clipLeft, row + inFrom);
        uint32_t* out = row + inFrom;
        const uint8_t* own = unmasked + (inFrom - clipLeft);
        const uint8_t* mask = maskBytes + size_t(my) * size_t(maskWidth) + size_t(inFrom - firstColumn);
        const int span = inTo - inFrom;
        for (int i = 0; i < span; ++i) out[i] = (out[i] & 0x00FFFFFFu) | (uint32_t(own[i]) * mask[i] / 255u) << 24;
        clear(row + inTo, row + clipRight);
    }
    texture.Unlock();
}
