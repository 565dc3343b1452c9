/*
 * Keeps 32-bit ARGB textures on the SDL renderer: shared textures loaded by name from image files,
 * and blank or pixel-filled ones made on demand. Each texture adds itself to a live list when
 * built and leaves it when destroyed, so the renderer can visit every texture, for instance to
 * rebuild them all after device loss. The device texture holds the pixels. mPixels is a CPU copy
 * filled by ReadBack on a reading lock, and mCpuStale marks it out of date whenever the renderer
 * may hold newer pixels. A lock writes into the copy, and Unlock sends either the whole copy or
 * only a changed rectangle to the renderer. Named textures sit in a cache of weak pointers, so a
 * name stays shared only while somebody holds its texture.
 */
#include "TTexture.h"
#include "TFile.h"
#include "TImageCodec.h"
#include "TRenderer.h"
#include "kvWriteDbg.h"

#include <SDL.h>

#include <algorithm>
#include <unordered_map>

namespace GX50 {

const TAssetKind TTexture::kKind = {"TTexture", &TAsset::kKind};

// Defined only here, so only this file can make the Private that the public constructor asks for;
// make_shared can still call that constructor while other code goes through Get and the Create
// functions.
struct TTexture::Private {};

namespace {

// Cut from the name before the file is looked up, but the full name stays the cache key:
// "a.png?dynamic" and "a.png" load the same file into two separate textures.
const char* const kDynamicSuffix = "?dynamic";

std::vector<TTexture*>& Live() {
    // A function-local static, so the list exists before the first texture is built, whatever
    // order static objects are initialised in.
    static std::vector<TTexture*> live;
    return live;
}

// Shared textures by name; a texture nobody holds any more is freed and loaded again on demand.
std::unordered_map<std::string, std::weak_ptr<TTexture>>& Cache() {
    static std::unordered_map<std::string, std::weak_ptr<TTexture>> cache;
    return cache;
}

// Returns the text after the last dot of the last path part, with its case kept. "dir/img.PNG"
// gives "PNG", while "dir.v2/img" gives "" because its only dot lies in a directory name.
std::string Extension(const std::string& name) {
    const size_t dot = name.find_last_of('.');
    const size_t slash = name.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
    return name.substr(dot + 1);
}

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool IsJpegName(const std::string& name) {
    std::string ext = Extension(name);
    // Lowercased so that "PHOTO.JPG" is saved as JPEG too.
    for (char& c : ext) c = char(SDL_tolower(c));
    return ext == "jpg" || ext == "jpeg";
}

} // namespace

TTexture::TTexture(const Private&, const std::string& name) : TAsset(name) {
    Live().push_back(this);
}

TTexture::~TTexture() {
    auto& live = Live();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    ReleaseDeviceTexture();
}

void TTexture::ForEachLive(void (*fn)(TTexture&)) {
    // Loops over a copy, so fn may build or destroy textures (which changes Live) without breaking
    // this loop.
    const std::vector<TTexture*> snapshot = Live();
    for (TTexture* t : snapshot) fn(*t);
}

void TTexture::ReleaseDeviceTexture() {
    // SDL_DestroyTexture is called only while a renderer exists; without one the pointer is only
    // cleared.
    if (mTexture && TRenderer::GetInstance()) SDL_DestroyTexture(mTexture);
    mTexture = nullptr;
}

bool TTexture::CreateDeviceTexture() {
    TRenderer* renderer = TRenderer::GetInstance();
    if (!renderer) return false;
    // Target access for every texture: any of them may be drawn into, and reading one back
    // goes through the renderer too.
    mTexture = SDL_CreateTexture(renderer->GetSDLRenderer(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                 int(mWidth), int(mHeight));
    if (!mTexture) return false;
    // Every texture filters linearly and blends by alpha; DrawSprite passes mUnfilteredWhenAligned
    // so the renderer can skip the filtering on aligned draws.
    SDL_SetTextureScaleMode(mTexture, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(mTexture, SDL_BLENDMODE_BLEND);
    return true;
}

bool TTexture::UploadPixels(const TRect& rect) {
    if (!mTexture || mPixels.empty()) return false;
    const SDL_Rect area{rect.left, rect.top, rect.Width(), rect.Height()};
    // first points at the rect's top-left pixel in the CPU copy, and the pitch stays a full row of
    // mWidth*4 bytes so SDL steps whole rows. For width 256 and rect at (10,4) the offset is
    // 4*256+10 = 1034 pixels.
    const uint32_t* first = mPixels.data() + size_t(rect.top) * mWidth + size_t(rect.left);
    return SDL_UpdateTexture(mTexture, &area, first, int(mWidth * 4)) == 0;
}

bool TTexture::ReadBack() {
    TRenderer* renderer = TRenderer::GetInstance();
    if (!renderer || !mTexture) return false;
    mPixels.resize(size_t(mWidth) * mHeight);
    // SDL_RenderReadPixels reads the current render target, so the texture becomes the target for
    // the read and the previous target is put back afterwards, whether or not the read worked.
    SDL_Texture* previous = renderer->SwitchTarget(mTexture);
    const int rc = SDL_RenderReadPixels(renderer->GetSDLRenderer(), nullptr, SDL_PIXELFORMAT_ARGB8888,
                                        mPixels.data(), int(mWidth * 4));
    renderer->RestoreTarget(previous);
    if (rc != 0) {
        kvWriteDbgLine(GetName() + ": texture cannot be read back: " + SDL_GetError());
        // An empty copy after a failure makes the next reading lock try the read again.
        mPixels.clear();
        return false;
    }
    mCpuStale = false;
    return true;
}

bool TTexture::LoadImage(const std::string& file) {
    static const char* const kExtensions[] = {"", ".png", ".jpg", ".jpeg", ".bmp", ".tga"};
    // The first candidate that exists wins. If it cannot be read or decoded, the load fails
    // without trying the later extensions.
    for (const char* ext : kExtensions) {
        const std::string candidate = file + ext;
        if (!TFile::Exists(candidate)) continue;
        std::string bytes;
        if (!TFile::ReadAll(candidate, bytes)) {
            kvWriteDbgLine(candidate + ": image cannot be read");
            return false;
        }
        SDL_Surface* surface = TImageCodec::Decode(bytes, Extension(candidate));
        if (!surface) {
            kvWriteDbgLine(candidate + ": image does not decode: " + SDL_GetError());
            return false;
        }
        // The device texture is reused only at the same size; at any other size it is released
        // here and a new one is made at the image's size.
        if (mTexture && (unsigned(surface->w) != mWidth || unsigned(surface->h) != mHeight)) ReleaseDeviceTexture();
        mWidth = unsigned(surface->w);
        mHeight = unsigned(surface->h);
        bool ok = mTexture || CreateDeviceTexture();
        ok = ok && SDL_UpdateTexture(mTexture, nullptr, surface->pixels, surface->pitch) == 0;
        SDL_FreeSurface(surface);
        if (!ok) {
            kvWriteDbgLine(candidate + ": no texture for the image: " + SDL_GetError());
            ReleaseDeviceTexture();
            return false;
        }
        mSourceFile = candidate;
        // The old CPU copy no longer matches the new image, so the next reading lock reads it back
        // from the renderer.
        mPixels.clear();
        mCpuStale = true;
        return true;
    }
    kvWriteDbgLine(file + ": image not found");
    return false;
}

std::shared_ptr<TTexture> TTexture::Get(const std::string& name) {
    if (!TRenderer::GetInstance()) {
        kvWriteDbgLine(name + ": texture asked for before the display is up");
        return nullptr;
    }
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end()) {
        // An entry whose texture has expired falls through; the image is loaded again and the
        // entry is overwritten.
        if (auto shared = it->second.lock()) return shared;
    }
    std::string file = name;
    if (EndsWith(file, kDynamicSuffix)) file.resize(file.size() - std::string(kDynamicSuffix).size());
    if (file.empty()) {
        kvWriteDbgLine("\"" + name + "\": texture without a file name");
        return nullptr;
    }
    auto texture = std::make_shared<TTexture>(Private{}, name);
    // A failed load is not cached, so a later Get of the same name tries the file again.
    if (!texture->LoadImage(file)) return nullptr;
    texture->SetLoadState(kLoaded);
    cache[name] = texture;
    return texture;
}

std::shared_ptr<TTexture> TTexture::Create(unsigned width, unsigned height, bool /*renderTarget*/, int /*type*/) {
    TRenderer* renderer = TRenderer::GetInstance();
    if (!renderer) {
        kvWriteDbgLine("texture: created before the display is up");
        return nullptr;
    }
    // Sizes from 1 to 16384 on each side are accepted; anything else is refused before the
    // renderer is asked.
    if (width == 0 || height == 0 || width > 16384 || height > 16384) {
        kvWriteDbg("texture: %ux%u is not a texture size", width, height);
        return nullptr;
    }
    auto texture = std::make_shared<TTexture>(Private{}, std::string());
    texture->mWidth = width;
    texture->mHeight = height;
    if (!texture->CreateDeviceTexture()) {
        kvWriteDbg("texture: the renderer refused %ux%u: %s", width, height, SDL_GetError());
        return nullptr;
    }
    // Cleared so the texture starts transparent black. The flag makes the first reading lock read
    // back instead of trusting a copy.
    texture->ClearDevice();
    texture->mCpuStale = true;
    texture->SetLoadState(kLoaded);
    return texture;
}

std::shared_ptr<TTexture> TTexture::CreateFromPixels(unsigned width, unsigned height, const uint32_t* pixels,
                                                      unsigned pitch) {
    TRenderer* renderer = TRenderer::GetInstance();
    if (!renderer) {
        kvWriteDbgLine("texture: created before the display is up");
        return nullptr;
    }
    // pitch counts pixels and must cover a row. Rows are pitch*4 bytes apart in the upload below.
    if (width == 0 || height == 0 || width > 16384 || height > 16384 || !pixels || pitch < width) {
        kvWriteDbg("texture: %ux%u is not a texture size", width, height);
        return nullptr;
    }
    auto texture = std::make_shared<TTexture>(Private{}, std::string());
    texture->mWidth = width;
    texture->mHeight = height;
    // No clear first: the pixels cover it all, and a clear draws into the texture, which the
    // upload would then wait for.
    if (!texture->CreateDeviceTexture() || SDL_UpdateTexture(texture->mTexture, nullptr, pixels, int(pitch * 4)) != 0) {
        kvWriteDbg("texture: the renderer refused %ux%u: %s", width, height, SDL_GetError());
        return nullptr;
    }
    texture->mCpuStale = true;
    texture->SetLoadState(kLoaded);
    return texture;
}

std::shared_ptr<TTexture> TTexture::CreateFromSurface(SDL_Surface* surface) {
    if (!surface || surface->w <= 0 || surface->h <= 0) return nullptr;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return nullptr;
    // Create clears the new texture before the converted pixels are written over it. If the upload
    // fails, the new texture is dropped and null is returned.
    auto texture = Create(unsigned(argb->w), unsigned(argb->h));
    if (texture && SDL_UpdateTexture(texture->mTexture, nullptr, argb->pixels, argb->pitch) != 0) texture = nullptr;
    SDL_FreeSurface(argb);
    return texture;
}

bool TTexture::Lock(int mode, uint32_t** pixels, unsigned* pitch) {
    if (mLocked || !mTexture || !pixels || !pitch) return false;
    if (mode == kLockWrite) {
        // A write lock never reads back. An existing copy may be stale, and a first lock gets
        // zeros.
        if (mPixels.empty()) mPixels.assign(size_t(mWidth) * mHeight, 0u);
    } else if (mode == kLockRead || mode == kLockReadWrite) {
        // Reading modes read back when there is no copy yet or the renderer holds newer pixels. If
        // the read fails, the lock is refused and the lock count stays as it was.
        if ((mPixels.empty() || mCpuStale) && !ReadBack()) return false;
    } else {
        kvWriteDbg("texture: lock mode %d unknown; refused", mode);
        return false;
    }
    mLocked = true;
    mLockMode = mode;
    ++mLockCount;
    *pixels = mPixels.data();
    *pitch = mWidth;
    return true;
}

void TTexture::Unlock(const TRect* changed) {
    if (!mLocked) return;
    mLocked = false;
    // A read lock uploads nothing and leaves mLastUpload as the last writing Unlock set it.
    if (mLockMode == kLockRead) return;
    mLastUpload = TRect();
    TRect rect(0, 0, int(mWidth), int(mHeight));
    if (changed) {
        // The rectangle is clipped to the texture. For a 100x50 texture, changed (-5,10,120,20)
        // becomes (0,10,100,20).
        rect = TRect(std::max(changed->left, 0), std::max(changed->top, 0), std::min(changed->right, int(mWidth)),
                     std::min(changed->bottom, int(mHeight)));
        // Nothing written: the renderer's copy is still current.
        if (rect.IsEmpty()) return;
    }
    mLastUpload = rect;
    if (!UploadPixels(rect)) {
        kvWriteDbgLine(GetName() + ": locked pixels cannot be uploaded: " + SDL_GetError());
        // If the upload fails, the copy is marked stale, so the next reading lock reads back the
        // renderer's pixels and the write is lost.
        mCpuStale = true;
        return;
    }
    mCpuStale = false;
}

void TTexture::FillCpuCopy(unsigned x, unsigned y, unsigned w, unsigned h, uint32_t argb) {
    // Keeps a current CPU copy in step with a fill made on the renderer. Nothing happens when
    // there is no copy or it is already stale. Columns stop at the width: x=10, w=20 on a 25-wide
    // texture fills columns 10 to 24.
    if (mPixels.empty() || mCpuStale) return;
    for (unsigned row = y; row < y + h && row < mHeight; ++row) {
        uint32_t* line = mPixels.data() + size_t(row) * mWidth;
        std::fill(line + x, line + std::min(x + w, mWidth), argb);
    }
}

void TTexture::GetDrawCorners(const stDrawParams& params, TVec2 corners[4], TVec2& uvTopLeft,
                              TVec2& uvBottomRight) const {
    TRect r = params.mSourceRect;
    // An empty source rectangle means the whole texture.
    if (r.IsEmpty()) r = TRect(0, 0, int(mWidth), int(mHeight));
    const float w = float(r.Width());
    const float h = float(r.Height());
    const TVec2 local[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    for (int i = 0; i < 4; ++i) corners[i] = params.mMatrix.Transform(local[i] - params.mCenter);
    const float tw = mWidth ? float(mWidth) : 1.0f;
    const float th = mHeight ? float(mHeight) : 1.0f;
    // The UVs are the source rectangle divided by the texture size. A 256x128 texture with source
    // (64,32)-(128,96) gives (0.25,0.25) to (0.5,0.75).
    uvTopLeft = TVec2(float(r.left) / tw, float(r.top) / th);
    uvBottomRight = TVec2(float(r.right) / tw, float(r.bottom) / th);
}

void TTexture::DrawSprite(const stDrawParams& params) {
    TRenderer* renderer = TRenderer::GetInstance();
    if (!renderer || !mTexture) return;
    TVec2 corners[4], uv0, uv1;
    GetDrawCorners(params, corners, uv0, uv1);
    const TColor& c = params.mColor;
    // The record's alpha is multiplied into the colour's own alpha.
    renderer->DrawQuad(this, corners, uv0, uv1, TColor32(TColor(c.r, c.g, c.b, c.a * params.mAlpha)),
                       params.mBlendMode, mUnfilteredWhenAligned);
}

void TTexture::DrawSprite(float alpha, const TVec2& position) {
    stDrawParams params(position, alpha, 1.0f);
    params.mBlendMode = TEffect::kBlendNormal;
    DrawSprite(params);
}

bool TTexture::Save(const std::string& name, float quality) {
    uint32_t* pixels = nullptr;
    unsigned pitch = 0;
    // A read lock gives the current pixels and the Unlock below uploads nothing. The lock ends
    // before the result is checked, so a failed encode does not leave the texture locked.
    if (!Lock(kLockRead, &pixels, &pitch)) {
        kvWriteDbgLine(name + ": texture cannot be read to save it");
        return false;
    }
    std::string bytes;
    const bool encoded = IsJpegName(name) ? TImageCodec::EncodeJpeg(pixels, mWidth, mHeight, pitch, quality, bytes)
                                          : TImageCodec::EncodePng(pixels, mWidth, mHeight, pitch, bytes);
    Unlock();
    if (!encoded) {
        kvWriteDbgLine(name + ": image cannot be encoded: " + SDL_GetError());
        return false;
    }
    return TFile::WriteAtomic(name, bytes.data(), bytes.size());
}

void TTexture::RecreateDeviceTexture() {
    if (mLocked) {
        // The lock is ended by force: the CPU copy it handed out is cleared just below.
        mLocked = false;
        kvWriteDbgLine(GetName() + ": texture was locked when the device was lost; the lock ended");
    }
    ReleaseDeviceTexture();
    mPixels.clear();
    mCpuStale = true;
    // A texture loaded from a file is decoded from that file again. If that fails, or there is no
    // file, it comes back as a blank cleared texture.
    if (!mSourceFile.empty() && LoadImage(mSourceFile)) return;
    if (!CreateDeviceTexture()) {
        kvWriteDbgLine(GetName() + ": texture lost with the device cannot be rebuilt");
        return;
    }
    ClearDevice();
}

void TTexture::ClearDevice() {
    TRenderer* renderer = TRenderer::GetInstance();
    if (!renderer || !mTexture) return;
    SDL_Renderer* sdl = renderer->GetSDLRenderer();
    SDL_Texture* previous = renderer->SwitchTarget(mTexture);
    // Blend mode none makes the fill write zero alpha instead of blending over the old pixels,
    // which would change nothing.
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 0);
    SDL_RenderFillRect(sdl, nullptr);
    renderer->RestoreTarget(previous);
}

} // namespace GX50
