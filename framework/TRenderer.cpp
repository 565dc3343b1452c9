#include "TRenderer.h"
#include "TTexture.h"

namespace GX50 {

namespace {
TRenderer* gInstance = nullptr;
}

TRenderer* TRenderer::GetInstance() { return gInstance; }
TRenderer::TRenderer(SDL_Renderer* renderer, const std::string& driverName)
    : mRenderer(renderer), mDriverName(driverName) {}
TRenderer::~TRenderer() = default;
bool TRenderer::CreateInstance(SDL_Renderer*, const std::string&) { return false; }
void TRenderer::DestroyInstance() {}
bool TRenderer::BeginDraw() { return false; }
void TRenderer::EndDraw(bool) {}
bool TRenderer::Begin2d() { return mInFrame; }
void TRenderer::End2d() {}
bool TRenderer::BeginRenderTarget(const std::shared_ptr<TTexture>&) { return false; }
void TRenderer::EndRenderTarget() {}
TURect TRenderer::GetViewport() const { return mViewport; }
void TRenderer::SetViewport(const TURect& viewport) { mViewport = viewport; }
void TRenderer::PushClippingRectangle(const TURect& rect) { mClips.push_back(rect); }
void TRenderer::PopClippingRectangle() { if (mClips.size() > 1) mClips.pop_back(); }
void TRenderer::SetClippingRectangle(const TURect& rect) { if (mClips.empty()) mClips.push_back(rect); else mClips.back() = rect; }
TURect TRenderer::GetClippingRectangle() const { return mClips.empty() ? TURect() : mClips.back(); }
void TRenderer::SetOption(const std::string& key, const std::string& value) { mOptions[key] = value; }
std::string TRenderer::GetOption(const std::string& key) const { auto it = mOptions.find(key); return it == mOptions.end() ? std::string() : it->second; }
void TRenderer::FillRect(const TURect&, const TColor&) {}
void TRenderer::FillRect(const TURect&, const TColor&, const std::shared_ptr<TTexture>&) {}
bool TRenderer::DrawVertices(int, const TVertexSet&, unsigned) { return false; }
bool TRenderer::DrawIndexedVertices(int, const TVertexSet&, const uint16_t*, unsigned) { return false; }
void TRenderer::CreateVertsFromRect(TVertex*, const TVec2[4], const TVec2&, const TVec2&, const TColor&, float) {}
void TRenderer::CreateVertsFromRect(TVertex*, float, float, float, float, TColor32) {}
int TRenderer::AddEndDrawHook(std::function<void()> hook) { mEndDrawHooks.emplace_back(mNextHookId, std::move(hook)); return mNextHookId++; }
void TRenderer::RemoveEndDrawHook(int) {}
bool TRenderer::ReadPixels(std::vector<uint32_t>&, unsigned&, unsigned&) { return false; }
void TRenderer::RequestScreenshot(const std::string& path) { mScreenshotPath = path; }
bool TRenderer::WriteLastFrame(const std::string&) { return false; }
bool TRenderer::IsBlendModeSupported(int) const { return false; }
void TRenderer::SimulateDeviceLoss() {}
void TRenderer::OnDisplayResized() {}
void TRenderer::OnTargetsReset() {}
void TRenderer::OnDeviceReset() {}
SDL_Texture* TRenderer::SwitchTarget(SDL_Texture*) { return nullptr; }
void TRenderer::RestoreTarget(SDL_Texture*) {}

} // namespace GX50
