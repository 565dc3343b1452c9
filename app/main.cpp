// A small program on the framework: opens a window, draws a few shapes, a generated image and a
// render target, and exits cleanly on Escape or when the window closes. Headless runs (see
// docs/headless.md) end at the frame limit and write a screenshot.
#include "framework/KorvendExec.h"
#include "framework/TPlatform.h"
#include "framework/TRenderer.h"
#include "framework/TTexture.h"
#include "framework/kvWriteDbg.h"

#include <cmath>
#include <memory>

using namespace GX50;

namespace {

constexpr unsigned kWidth = 800;
constexpr unsigned kHeight = 600;

std::shared_ptr<TTexture> gChecker;  // drawn from pixels written through a lock
std::shared_ptr<TTexture> gPanel;    // drawn into as a render target each frame
unsigned gStartTime = 0;
float gSeconds = 0.0f;

std::shared_ptr<TTexture> MakeChecker() {
    auto texture = TTexture::Create(64, 64, true, TTexture::kTypeFilled);
    uint32_t* pixels = nullptr;
    unsigned pitch = 0;
    if (!texture || !texture->Lock(TTexture::kLockWrite, &pixels, &pitch)) return nullptr;
    for (unsigned y = 0; y < 64; ++y)
        for (unsigned x = 0; x < 64; ++x)
            pixels[y * pitch + x] = ((x / 8 + y / 8) % 2) ? 0xFFF0C040u : 0xFF3060C0u;
    texture->Unlock();
    return texture;
}

void FillQuad(float x, float y, float w, float h, TColor32 color) {
    TRenderer* r = TRenderer::GetInstance();
    TVertex v[4];
    TRenderer::CreateVertsFromRect(v, x, y, w, h, color);
    r->GetDefault2dEffect()->SetTexture(nullptr);
    r->DrawVertices(TRenderer::kTriangleFan, TVertexSet(v, 4));
}

bool AppInit(const char*) {
    TPlatform::SetConfig(TPlatform::kWindowTitle, "Tessaroo framework demo");
    if (!TPlatform::SetDisplay(kWidth, kHeight, false)) return false;
    gChecker = MakeChecker();
    gPanel = TTexture::Create(256, 128, true, TTexture::kTypeRenderTarget);
    gStartTime = TPlatform::GetTime();
    return gChecker && gPanel;
}

bool AppEvent(const TEvent& event) {
    if (event.mType == TEvent::kQuit) {
        TPlatform::Exit(0);
        return false;
    }
    if (event.mType == TEvent::kKeyDown && event.mKey == TEvent::kEscape) TPlatform::Exit(0);
    return true;
}

void AppUpdate() {
    gSeconds = float(TPlatform::GetTime() - gStartTime) * 0.001f;
    // The panel is drawn into during the update, outside the frame, as the engine does.
    TRenderer* r = TRenderer::GetInstance();
    r->FillRect(TURect(0, 0, gPanel->GetWidth(), gPanel->GetHeight()), TColor(0, 0, 0, 0), gPanel);
    if (r->BeginRenderTarget(gPanel) && r->Begin2d()) {
        FillQuad(8, 8, 240, 112, TColor32(255, 255, 255, 160));
        const float x = 20 + 200 * (0.5f + 0.5f * std::sin(gSeconds * 2.0f));
        FillQuad(x, 30, 28, 68, TColor32(200, 30, 60, 255));
        r->End2d();
        r->EndRenderTarget();
    }
}

void AppDraw() {
    TRenderer* r = TRenderer::GetInstance();
    if (!r->BeginDraw()) {
        TPlatform::Sleep(100);
        return;
    }
    if (r->Begin2d()) {
        r->FillRect(TURect(0, 0, kWidth, kHeight), TColor(0.08f, 0.09f, 0.12f, 1.0f));
        FillQuad(40, 40, 200, 120, TColor32(40, 170, 90, 255));
        FillQuad(140, 100, 200, 120, TColor32(230, 120, 30, 200));

        // The checker image tiled three times over a quad, in repeat mode.
        TVertex v[4];
        const TVec2 corners[4] = {{420, 40}, {760, 40}, {760, 260}, {420, 260}};
        TRenderer::CreateVertsFromRect(v, corners, TVec2(0, 0), TVec2(3, 2), TColor(1, 1, 1, 1), 1.0f);
        TBasicEffect* fx = r->GetDefault2dEffect();
        fx->SetTexture(gChecker);
        fx->SetTextureMapMode(TBasicEffect::kRepeat, TBasicEffect::kRepeat);
        r->DrawVertices(TRenderer::kTriangleFan, TVertexSet(v, 4));
        fx->SetTextureMapMode(TBasicEffect::kClamp, TBasicEffect::kClamp);
        fx->SetTexture(nullptr);

        // The same image as a rotating sprite about its centre.
        stDrawParams sprite(TVec2(200, 400), 1.0f, 2.0f);
        sprite.mMatrix = TMat3::GetRotation(gSeconds) * sprite.mMatrix;
        sprite.mCenter = TVec2(32, 32);
        gChecker->DrawSprite(sprite);

        // The render target, drawn back at 80 % opacity.
        stDrawParams panel(TVec2(420, 340), 0.8f, 1.25f);
        gPanel->DrawSprite(panel);
        r->End2d();
    }
    r->EndDraw(true);
}

void AppShutdown() {
    gChecker.reset();
    gPanel.reset();
    kvWriteDbgLine("demo: clean exit");
}

} // namespace

int main(int argc, char** argv) {
    if (!kvGXInit()) return 1;
    const char* commandLine = argc > 1 ? argv[1] : "";
    return KorvendExec(nullptr, nullptr, commandLine, 1, AppInit, AppEvent, AppDraw, AppUpdate, AppShutdown, 0);
}
