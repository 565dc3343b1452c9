#include "TTexture.h"

namespace GX50 {

const TAssetKind TTexture::kKind = {"TTexture", &TAsset::kKind};
struct TTexture::Private {};

TTexture::TTexture(const Private&, const std::string& name) : TAsset(name) {}
TTexture::~TTexture() = default;
std::shared_ptr<TTexture> TTexture::Get(const std::string&) { return nullptr; }
std::shared_ptr<TTexture> TTexture::Create(unsigned, unsigned, bool, int) { return nullptr; }
std::shared_ptr<TTexture> TTexture::CreateFromSurface(SDL_Surface*) { return nullptr; }
bool TTexture::Lock(int, uint32_t**, unsigned*) { return false; }
void TTexture::Unlock() {}
void TTexture::DrawSprite(const stDrawParams&) {}
void TTexture::DrawSprite(float, const TVec2&) {}
void TTexture::GetDrawCorners(const stDrawParams&, TVec2[4], TVec2&, TVec2&) const {}
bool TTexture::Save(const std::string&, float) { return false; }
void TTexture::FillCpuCopy(unsigned, unsigned, unsigned, unsigned, uint32_t) {}
void TTexture::RecreateDeviceTexture() {}
void TTexture::ForEachLive(void (*)(TTexture&)) {}

} // namespace GX50
