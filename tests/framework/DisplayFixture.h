#pragma once
// Shared set-up of the display tests: the framework brought up headless once per program, a
// clean renderer state before every test, and small pixel helpers.
#include "framework/KorvendExec.h"
#include "framework/THeadlessSettings.h"
#include "framework/TPlatform.h"
#include "framework/TRenderer.h"
#include "framework/TTexture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace DisplayTest {

constexpr unsigned kScreenW = 160;
constexpr unsigned kScreenH = 120;

// Brings the display up headless (once) at the test screen size.
inline bool Up() {
    static bool up = [] {
        ::setenv("KV_HEADLESS", "1", 1);
        GX50::THeadlessSettings::Reload();
        return kvGXInit() && GX50::TPlatform::SetDisplay(kScreenW, kScreenH, false);
    }();
    return up;
}

// Resets what a test may have left in the renderer.
inline void ResetRenderer() {
    GX50::TRenderer* r = GX50::TRenderer::GetInstance();
    GX50::TBasicEffect* fx = r->GetDefault2dEffect();
    fx->SetTexture(nullptr);
    fx->SetBlendMode(0);
    fx->SetTextureMapMode(0, 0);
    r->SetWorldMatrix(GX50::TMat4());
}

// The pixel (x, y) of a texture, read through a lock.
inline uint32_t PixelOf(GX50::TTexture& t, unsigned x, unsigned y) {
    uint32_t* pixels = nullptr;
    unsigned pitch = 0;
    if (!t.Lock(GX50::TTexture::kLockRead, &pixels, &pitch)) return 0xDEADBEEFu;
    const uint32_t p = pixels[size_t(y) * pitch + x];
    t.Unlock();
    return p;
}

// True when every channel of a and b differs by at most tolerance.
inline bool Near(uint32_t a, uint32_t b, int tolerance = 2) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int ca = int((a >> shift) & 0xFF), cb = int((b >> shift) & 0xFF);
        if (std::abs(ca - cb) > tolerance) return false;
    }
    return true;
}

inline uint32_t Argb(int a, int r, int g, int b) {
    return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

// A texture filled from a function of (x, y) through a write lock.
template <class F>
std::shared_ptr<GX50::TTexture> MakeTexture(unsigned w, unsigned h, F pixel) {
    auto t = GX50::TTexture::Create(w, h, true, 0);
    uint32_t* pixels = nullptr;
    unsigned pitch = 0;
    if (!t || !t->Lock(GX50::TTexture::kLockWrite, &pixels, &pitch)) return nullptr;
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) pixels[size_t(y) * pitch + x] = pixel(x, y);
    t->Unlock();
    return t;
}

class Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Up());
        renderer = GX50::TRenderer::GetInstance();
        ResetRenderer();
    }
    void TearDown() override { ResetRenderer(); }
    GX50::TRenderer* renderer = nullptr;
};

} // namespace DisplayTest
