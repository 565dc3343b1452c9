/*
 * Checks, on a display brought up headless once per program, that cQuadBatch fills rectangles in
 * its current colour without sampling a texture left in the default 2D effect, and that
 * stDrawParams builds its 3×3 matrix from a translation and a scale. Pixels are read back through
 * a read lock and compared per channel with a small tolerance.
 */
#include "core/cQuadBatch.h"

#include "framework/KorvendExec.h"
#include "framework/THeadlessSettings.h"
#include "framework/TRenderer.h"
#include "framework/TTexture.h"
#include "framework/stDrawParams.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using GX50::TRenderer;
using GX50::TTexture;

namespace {

bool DisplayUp() {
    // The lambda runs once. The variable is set before Reload so that the reloaded settings see
    // it, and every later call returns the first result.
    static bool up = [] {
        ::setenv("KV_HEADLESS", "1", 1);
        GX50::THeadlessSettings::Reload();
        return kvGXInit();
    }();
    return up;
}

uint32_t PixelOf(TTexture& t, unsigned x, unsigned y) {
    uint32_t* pixels = nullptr;
    unsigned pitch = 0;
    if (!t.Lock(TTexture::kLockRead, &pixels, &pitch)) return 0xDEADBEEFu;
    // The pitch counts 32-bit pixels, so the row offset is y * pitch with no byte scaling.
    const uint32_t p = pixels[size_t(y) * pitch + x];
    t.Unlock();
    return p;
}

bool Near(uint32_t a, uint32_t b) {
    // Each of the four 8-bit channels may differ by at most 3.
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 3) return false;
    return true;
}

TEST(cQuadBatch, FillsTheRectangleUntexturedInTheCurrentColour) {
    ASSERT_TRUE(DisplayUp());
    TRenderer* renderer = TRenderer::GetInstance();
    auto target = TTexture::Create(16, 16, true, TTexture::kTypeRenderTarget);
    ASSERT_TRUE(target);
    // Opaque blue background, read back as 0xFF0000FF.
    renderer->FillRect(GX50::TURect(0, 0, 16, 16), GX50::TColor(0, 0, 1, 1), target);
    // A texture left in the effect must not show through.
    auto image = TTexture::Create(4, 4, true, TTexture::kTypeRenderTarget);
    renderer->GetDefault2dEffect()->SetTexture(image);

    cQuadBatch batch;
    EXPECT_EQ(batch.GetColor(), GX50::TColor32(0xFFFFFFFFu));
    ASSERT_TRUE(renderer->BeginRenderTarget(target));
    batch.SetColor(GX50::TColor32(255, 0, 0, 255));
    // The arguments are x, y, width and height: this covers pixels 2 to 5, and 8 to 15 below, so
    // (7,7) stays blue.
    batch.FillRect(2, 2, 4, 4);
    batch.SetColor(GX50::TColor32(255, 255, 255, 128));
    batch.FillRect(8, 8, 8, 8);
    renderer->EndRenderTarget();

    EXPECT_TRUE(Near(PixelOf(*target, 3, 3), 0xFFFF0000u)) << std::hex << PixelOf(*target, 3, 3);
    EXPECT_TRUE(Near(PixelOf(*target, 7, 7), 0xFF0000FFu)) << std::hex << PixelOf(*target, 7, 7);
    // Half-transparent white over blue: red and green come to about 255 × 128/255 ≈ 0x80, blue
    // stays 0xFF.
    EXPECT_TRUE(Near(PixelOf(*target, 12, 12), 0xFF8080FFu)) << std::hex << PixelOf(*target, 12, 12);
}

TEST(stDrawParams, ScalesOnlyWhenAskedAndPlacesTheTranslation) {
    const stDrawParams plain(GX50::TVec2(5, 6), 0.5f, 1.0f);
    // The translation sits in the last row (5, 6, 1), and the diagonal holds the scale only when
    // it is not 1.
    EXPECT_EQ(plain.mMatrix, GX50::TMat3(1, 0, 0, 0, 1, 0, 5, 6, 1));
    EXPECT_EQ(plain.mAlpha, 0.5f);
    const stDrawParams doubled(GX50::TVec2(5, 6), 1.0f, 2.0f);
    EXPECT_EQ(doubled.mMatrix, GX50::TMat3(2, 0, 0, 0, 2, 0, 5, 6, 1));
    EXPECT_EQ(doubled.mFlags, 0);
    EXPECT_EQ(doubled.mBlendMode, -1);
}

} // namespace
