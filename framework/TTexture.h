#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TAsset.h"
#include "TRect.h"
#include "TVec2.h"
#include "stDrawParams.h"

struct SDL_Texture;
struct SDL_Surface;

namespace GX50 {

// A 32-bit ARGB texture on the renderer, always held through a shared pointer.
//
// Every texture can be drawn, drawn into (TRenderer::BeginRenderTarget), cleared
// (TRenderer::FillRect with a texture) and locked, in any order and outside BeginDraw. The pixels
// live on the renderer; a CPU copy is made on the first lock and kept, refreshed from the
// renderer when the texture was drawn into since.
//
// Loading is synchronous: Get returns a loaded texture or null. A texture keeps its load state
// (TAsset) kLoaded for its whole life.
class TTexture : public TAsset {
public:
    static const TAssetKind kKind;
    const TAssetKind& GetKind() const override { return kKind; }

    enum LockMode { kLockReadWrite = 0, kLockRead = 1, kLockWrite = 2 };
    // Create's type: a hint of use, kept for the callers; every texture can do everything.
    enum Type { kTypeFilled = 0, kTypeRenderTarget = 1, kTypeStreamed = 2 };

    // One shared texture per name while somebody holds it. The name is tried as given, then
    // with ".png", ".jpg", ".jpeg", ".bmp", ".tga" appended (through TFile, so "user:", assets/
    // and case-insensitive names work). A name ending in "?dynamic" loads the image without that
    // suffix into a separate texture, shared under the full name, whose changes never reach the
    // plain one. Null (one log line) when no image is found or it does not decode, or before
    // kvGXInit.
    static std::shared_ptr<TTexture> Get(const std::string& name);

    // A new texture of transparent black pixels. renderTarget and type are hints (see above).
    // Null (logged) for a zero size or when the renderer refuses it.
    static std::shared_ptr<TTexture> Create(unsigned width, unsigned height, bool renderTarget = true,
                                            int type = kTypeFilled);
    // A new texture holding a copy of an SDL surface (any format; converted to ARGB).
    static std::shared_ptr<TTexture> CreateFromSurface(SDL_Surface* surface);
    // A new texture holding a copy of width x height ARGB pixels, row by row, pitch pixels apart.
    // Unlike Create then a write, it never waits for the renderer: nothing reads it yet. Null
    // (logged) as Create.
    static std::shared_ptr<TTexture> CreateFromPixels(unsigned width, unsigned height, const uint32_t* pixels,
                                                      unsigned pitch);

    ~TTexture() override;

    unsigned GetWidth() const { return mWidth; }
    unsigned GetHeight() const { return mHeight; }

    // Gives the pixels as 32-bit ARGB words, row by row, pitch counted in pixels (the width).
    // kLockReadWrite and kLockRead give the current contents; kLockWrite may give stale
    // contents the caller is to overwrite. False (outputs untouched) when already locked.
    bool Lock(int mode, uint32_t** pixels, unsigned* pitch);
    // Uploads what a kLockReadWrite or kLockWrite lock changed. No effect when not locked.
    // changed, when given, is the only part written since the lock (in pixels, clipped to the
    // texture): only its rows and columns go to the renderer, and an empty one uploads nothing.
    // Without it the whole texture is uploaded.
    void Unlock(const TRect* changed = nullptr);
    bool IsLocked() const { return mLocked; }
    // How many locks succeeded on this texture (tests see whether pixels were touched).
    unsigned GetLockCount() const { return mLockCount; }
    // The rectangle the last Unlock of a writing lock uploaded (empty when it uploaded nothing).
    const TRect& GetLastUpload() const { return mLastUpload; }

    // Sprite draw: the record's source rectangle through its matrix and the renderer's world
    // matrix, with the record's colour and alpha and blend mode (see stDrawParams).
    void DrawSprite(const stDrawParams& params);
    // The whole texture with its top-left corner at position (through the world matrix), white
    // at the given alpha, normal blend. Used for drawn cursors.
    void DrawSprite(float alpha, const TVec2& position);
    // A texture drawn texel for pixel at whole pixels (a text's lines, mostly) may take its
    // texels unfiltered there: the same pixels, for less work on a software rasterizer. Every
    // other draw of it filters as usual. Off by default.
    void SetUnfilteredWhenAligned(bool on) { mUnfilteredWhenAligned = on; }
    bool IsUnfilteredWhenAligned() const { return mUnfilteredWhenAligned; }
    // The four corners of a sprite draw of params (top-left, top-right, bottom-right,
    // bottom-left; through the record's matrix only, not the world matrix) and the texture
    // coordinates of the source rectangle's top-left and bottom-right corners.
    void GetDrawCorners(const stDrawParams& params, TVec2 corners[4], TVec2& uvTopLeft,
                        TVec2& uvBottomRight) const;

    // Writes the pixels as JPEG when the name ends in ".jpg" or ".jpeg" (quality 0..1), else as
    // PNG, through TFile::WriteAtomic. False (logged) when it cannot.
    bool Save(const std::string& name, float quality = 1.0f);

    // The renderer's texture (null only while the device is being rebuilt).
    SDL_Texture* GetSDLTexture() const { return mTexture; }

    // Renderer and device bookkeeping; not for engine code.
    void MarkRenderedInto() { mCpuStale = true; }
    void FillCpuCopy(unsigned x, unsigned y, unsigned w, unsigned h, uint32_t argb);
    // Rebuilds the device texture after the device was lost: loaded images are decoded again,
    // created textures come back transparent (their owners restore them on the refresh notice).
    void RecreateDeviceTexture();
    // Lets go of the device texture for good (the renderer is going away).
    void ReleaseDeviceTexture();
    static void ForEachLive(void (*fn)(TTexture&));

    // Constructed only through Get and Create.
    struct Private;
    TTexture(const Private&, const std::string& name);

private:
    bool CreateDeviceTexture();
    void ClearDevice();
    // The part rect of the CPU copy (the whole texture when rect is empty).
    bool UploadPixels(const TRect& rect);
    bool ReadBack();
    bool LoadImage(const std::string& name);

    SDL_Texture* mTexture = nullptr;
    unsigned mWidth = 0;
    unsigned mHeight = 0;
    std::string mSourceFile;        // the file it was decoded from (empty for created textures)
    std::vector<uint32_t> mPixels;  // CPU copy, made on first lock
    bool mCpuStale = true;          // the renderer holds newer pixels than mPixels
    bool mLocked = false;
    int mLockMode = 0;
    unsigned mLockCount = 0;
    TRect mLastUpload;
    bool mUnfilteredWhenAligned = false;
};

} // namespace GX50
