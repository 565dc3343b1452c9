/*
 * Wraps one SDL_Renderer as a process-wide instance that draws each frame either straight into the
 * window or into an ARGB screen texture, which EndDraw scales onto the window. BeginDraw and
 * EndDraw bracket a frame. BeginRenderTarget and EndRenderTarget nest texture targets on a stack
 * that saves and restores the world matrix, viewport and clip stack. The setters push viewport and
 * clip changes to SDL through ApplyViewportAndClip. Blend modes are probed once at creation into a
 * table that SdlBlendFor reads, and device or target resets walk every live texture and rebuild
 * the screen.
 */
#include "TRenderer.h"
#include "TImageCodec.h"
#include "TPlatform.h"
#include "TTexture.h"
#include "kvWriteDbg.h"

#include <SDL.h>

#include <algorithm>

namespace GX50 {

namespace {

// Set by CreateInstance and cleared by DestroyInstance; GetInstance returns null outside that
// span.
TRenderer* gInstance = nullptr;

// Used only for the log line of an unsupported mode; any mode not listed reads as "normal".
const char* BlendName(int mode) {
    switch (mode) {
    case TEffect::kBlendAdditive: return "additive";
    case TEffect::kBlendSubtractive: return "subtractive";
    case TEffect::kBlendMultiplicative: return "multiplicative";
    default: return "normal";
    }
}

Uint8 ToByte(float v) { return TColor32::ToByte(v); }

} // namespace

TRenderer* TRenderer::GetInstance() { return gInstance; }

// The clip stack starts with one entry, because every apply reads mClips.back() and
// PopClippingRectangle never removes the last one.
TRenderer::TRenderer(SDL_Renderer* renderer, const std::string& driverName)
    : mRenderer(renderer), mDriverName(driverName) {
    mClips.push_back(TURect());
}

// The screen texture is destroyed before the renderer that created it.
TRenderer::~TRenderer() {
    if (mScreen) SDL_DestroyTexture(mScreen);
    if (mRenderer) SDL_DestroyRenderer(mRenderer);
}

// A second call fails and leaves the first instance in place; the caller then still owns the
// renderer it passed. On success the instance owns it, and its destructor destroys it.
bool TRenderer::CreateInstance(SDL_Renderer* renderer, const std::string& driverName) {
    if (gInstance) return false;
    gInstance = new TRenderer(renderer, driverName);
    kvWriteDbgLine("renderer: " + driverName);
    gInstance->ProbeBlendModes();
    return true;
}

// Device textures are released first so that no texture still held elsewhere keeps a handle into
// the destroyed renderer.
void TRenderer::DestroyInstance() {
    if (!gInstance) return;
    // Textures still held somewhere must not reach a renderer that is gone.
    TTexture::ForEachLive([](TTexture& t) { t.ReleaseDeviceTexture(); });
    delete gInstance;
    gInstance = nullptr;
}

// Each mode is tried on a 1x1 target texture and as the draw blend mode. Success stores the wanted
// SDL mode; failure stores the fallback and logs it. If the probe texture cannot be created, every
// listed mode is marked unsupported and gets its fallback.
void TRenderer::ProbeBlendModes() {
    const SDL_BlendMode normal = SDL_BLENDMODE_BLEND;
    const SDL_BlendMode subtractive = SDL_ComposeCustomBlendMode(
        SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_REV_SUBTRACT,
        SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
    // Masks cut shapes with this mode, so it multiplies alpha as well as colour.
    const SDL_BlendMode multiplicative = SDL_ComposeCustomBlendMode(
        SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_SRC_COLOR, SDL_BLENDOPERATION_ADD,
        SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    struct Want {
        int mode;
        SDL_BlendMode wanted;
        SDL_BlendMode fallback;
    };
    const Want wants[] = {
        {TEffect::kBlendNormal, normal, normal},
        {TEffect::kBlendAdditive, SDL_BLENDMODE_ADD, normal},
        {TEffect::kBlendSubtractive, subtractive, normal},
        {TEffect::kBlendMultiplicative, multiplicative, SDL_BLENDMODE_MOD},
        {TEffect::kBlendNormalTarget, normal, normal},
    };
    // All eight slots start as normal and unsupported, so the indices not named in wants keep
    // normal blending.
    for (int i = 0; i < 8; ++i) {
        mBlendSdl[i] = int(normal);
        mBlendSupported[i] = false;
    }
    SDL_Texture* probe = SDL_CreateTexture(mRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 1, 1);
    for (const Want& w : wants) {
        const bool ok = probe && SDL_SetTextureBlendMode(probe, w.wanted) == 0 &&
                        SDL_SetRenderDrawBlendMode(mRenderer, w.wanted) == 0;
        mBlendSupported[w.mode] = ok;
        mBlendSdl[w.mode] = int(ok ? w.wanted : w.fallback);
        if (!ok)
            kvWriteDbg("renderer: %s blending is not supported by %s; drawn with a fallback", BlendName(w.mode),
                       mDriverName.c_str());
    }
    if (probe) SDL_DestroyTexture(probe);
    // The probe left the last mode it tried as the draw mode, so normal blending is put back.
    SDL_SetRenderDrawBlendMode(mRenderer, normal);
}

bool TRenderer::IsBlendModeSupported(int mode) const {
    return mode >= 0 && mode < 8 && mBlendSupported[mode];
}

int TRenderer::SdlBlendFor(int mode) const {
    // Indices 1, 5 and 7, and any index outside 0..7, are drawn with the normal entry.
    if (mode < 0 || mode >= 8 || mode == 1 || mode == 5 || mode == 7) mode = TEffect::kBlendNormal;
    return mBlendSdl[mode];
}

// Asking for the current size while a screen exists does nothing. Otherwise the new texture is
// created before the old one is freed, so a failed create keeps the old screen and size unchanged.
bool TRenderer::SetScreenSize(unsigned width, unsigned height) {
    if (mScreen && width == mScreenW && height == mScreenH) return true;
    SDL_Texture* screen = SDL_CreateTexture(mRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                            int(width), int(height));
    if (!screen) {
        kvWriteDbg("renderer: no screen of %ux%u: %s", width, height, SDL_GetError());
        return false;
    }
    SDL_Texture* old = mScreen;
    mScreen = screen;
    // The next frame decides again whether the window can be drawn into directly.
    mDirect = false;
    mScreenW = width;
    mScreenH = height;
    // The screen starts black, like a window does.
    SDL_SetRenderTarget(mRenderer, mScreen);
    SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(mRenderer, 0, 0, 0, 255);
    SDL_RenderClear(mRenderer);
    if (old) SDL_DestroyTexture(old);
    // The screen's viewport and clips are reset to its whole area, which drops any clips pushed on
    // it.
    const TURect whole(0, 0, width, height);
    if (mCurrentTarget) {
        // The screen's saved state is the bottom of the stack.
        mTargetStack.front().viewport = whole;
        mTargetStack.front().clips.assign(1, whole);
    } else {
        mViewport = whole;
        mClips.assign(1, whole);
    }
    // Rebinds whichever target is current, since the clear above left the screen bound.
    SDL_SetRenderTarget(mRenderer, CurrentSdlTarget());
    ApplyViewportAndClip();
    return true;
}

SDL_Texture* TRenderer::CurrentSdlTarget() const {
    return mCurrentTarget ? mCurrentTarget->GetSDLTexture() : ScreenSdlTarget();
}

bool TRenderer::WindowMatchesScreen() const {
    // SDL answers the size of the current target, so the window must be the target to ask.
    SDL_Texture* previous = SDL_GetRenderTarget(mRenderer);
    if (previous) SDL_SetRenderTarget(mRenderer, nullptr);
    int w = 0, h = 0;
    // True only when the size query succeeds and matches in both dimensions. For example, a
    // 1280x720 screen in a 1920x1080 window gives false, and the frame is then drawn into the
    // texture and scaled.
    const bool same = SDL_GetRendererOutputSize(mRenderer, &w, &h) == 0 && unsigned(w) == mScreenW && unsigned(h) == mScreenH;
    if (previous) SDL_SetRenderTarget(mRenderer, previous);
    return same;
}

// Only a rectangle at 0,0 that is at least as large as the target counts, and the viewport and top
// clip must also pass. FillRect then uses a clear instead of a quad.
bool TRenderer::CoversTarget(const TURect& rect) const {
    const TURect whole = TargetSize();
    auto covers = [&](const TURect& r) { return r.x == 0 && r.y == 0 && r.w >= whole.w && r.h >= whole.h; };
    return covers(rect) && covers(mViewport) && covers(mClips.back());
}

TURect TRenderer::TargetSize() const {
    if (mCurrentTarget) return TURect(0, 0, mCurrentTarget->GetWidth(), mCurrentTarget->GetHeight());
    return TURect(0, 0, mScreenW, mScreenH);
}

void TRenderer::ApplyViewportAndClip() {
    const SDL_Rect vp{int(mViewport.x), int(mViewport.y), int(mViewport.w), int(mViewport.h)};
    SDL_RenderSetViewport(mRenderer, &vp);
    const TURect& c = mClips.back();
    // SDL clips relative to the viewport.
    SDL_Rect clip{int(c.x) - vp.x, int(c.y) - vp.y, int(c.w), int(c.h)};
    // A clip with no width or height is normalized to a zero rectangle at the viewport origin.
    if (clip.w <= 0 || clip.h <= 0) clip = SDL_Rect{0, 0, 0, 0};
    SDL_RenderSetClipRect(mRenderer, &clip);
}

// Drawing is skipped when either the top clip or the viewport has zero width or height.
bool TRenderer::ClipIsEmpty() const {
    const TURect& c = mClips.back();
    return c.w == 0 || c.h == 0 || mViewport.w == 0 || mViewport.h == 0;
}

// Returns the target that was bound before the switch. Each call must be paired with
// RestoreTarget, which rebinds that target and reapplies the viewport and clip cleared here.
SDL_Texture* TRenderer::SwitchTarget(SDL_Texture* target) {
    SDL_Texture* previous = SDL_GetRenderTarget(mRenderer);
    if (previous != target) SDL_SetRenderTarget(mRenderer, target);
    // SDL resets the viewport and clipping when it switches; a direct read or fill wants the
    // whole texture anyway.
    SDL_RenderSetViewport(mRenderer, nullptr);
    SDL_RenderSetClipRect(mRenderer, nullptr);
    return previous;
}

void TRenderer::RestoreTarget(SDL_Texture* previous) {
    if (SDL_GetRenderTarget(mRenderer) != previous) SDL_SetRenderTarget(mRenderer, previous);
    ApplyViewportAndClip();
}

// Refuses a frame when there is no renderer or screen, or when a real window is minimized;
// headless runs still draw. Targets left open from earlier are unwound first. mFrameCount counts
// only frames that actually begin.
bool TRenderer::BeginDraw() {
    if (!mRenderer || !mScreen) return false;
    SDL_Window* window = TPlatform::GetWindow();
    if (window && !TPlatform::IsHeadless() && (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED)) return false;
    if (mCurrentTarget) {
        kvWriteDbgLine("renderer: a frame began inside a render target; the target was ended");
        while (mCurrentTarget) EndRenderTarget();
    }
    mInFrame = true;
    ++mFrameCount;
    // Drawing into the window saves filling and copying a screen-sized texture every frame;
    // a window of another size needs the texture to scale the frame into it.
    mDirect = WindowMatchesScreen();
    SDL_SetRenderTarget(mRenderer, ScreenSdlTarget());
    ApplyViewportAndClip();
    return true;
}

// Only reports whether a renderer exists; End2d has nothing to undo.
bool TRenderer::Begin2d() { return mRenderer != nullptr; }
void TRenderer::End2d() {}

// The order matters: close stray targets, run the hooks, capture the pixels, then present. The
// capture therefore includes whatever the hooks drew.
void TRenderer::EndDraw(bool present) {
    if (!mInFrame) return;
    if (mCurrentTarget) {
        kvWriteDbgLine("renderer: a frame ended inside a render target; the target was ended");
        while (mCurrentTarget) EndRenderTarget();
    }
    if (!mEndDrawHooks.empty()) {
        // Hooks run with an identity world matrix and a single clip covering the screen. The
        // caller's matrix and clips are restored afterwards.
        const TMat4 world = mWorld;
        const std::vector<TURect> clips = mClips;
        mWorld = TMat4();
        mClips.assign(1, TargetSize());
        ApplyViewportAndClip();
        // A hook may remove itself; walk a copy.
        const auto hooks = mEndDrawHooks;
        for (const auto& hook : hooks) hook.second();
        mWorld = world;
        mClips = clips;
        // Rebinds the screen in case a hook left another target bound.
        SDL_SetRenderTarget(mRenderer, ScreenSdlTarget());
        ApplyViewportAndClip();
    }
    // Pixels are read whenever a screenshot is pending or the last frame is kept. The path is
    // cleared even when the read or the encoding fails, so each request is tried once.
    if (!mScreenshotPath.empty() || mKeepLastFrame) {
        std::vector<uint32_t>& pixels = mLastFrame;
        if (ReadPixels(pixels, mLastFrameW, mLastFrameH) && !mScreenshotPath.empty()) {
            if (WritePng(mScreenshotPath, pixels, mLastFrameW, mLastFrameH))
                kvWriteDbgLine("screenshot written: " + mScreenshotPath);
        }
        mScreenshotPath.clear();
    }
    if (present && mDirect) {
        SDL_RenderPresent(mRenderer);
        ApplyViewportAndClip();
    } else if (present) {
        SDL_SetRenderTarget(mRenderer, nullptr);
        SDL_RenderSetViewport(mRenderer, nullptr);
        SDL_RenderSetClipRect(mRenderer, nullptr);
        SDL_SetTextureBlendMode(mScreen, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(mScreen, SDL_ScaleModeLinear);
        SDL_RenderCopy(mRenderer, mScreen, nullptr, nullptr);
        SDL_RenderPresent(mRenderer);
        SDL_SetRenderTarget(mRenderer, mScreen);
        ApplyViewportAndClip();
    }
    mInFrame = false;
}

// Textures without a device texture, and locked textures, are refused. If SDL cannot bind the
// target, the previous one is rebound and nothing is pushed. On success the caller's state is
// saved, and the target starts with an identity world matrix, a viewport covering it and one clip.
bool TRenderer::BeginRenderTarget(const std::shared_ptr<TTexture>& target) {
    if (!mRenderer || !target || !target->GetSDLTexture()) return false;
    if (target->IsLocked()) {
        kvWriteDbgLine("renderer: " + target->GetName() + ": cannot draw into a locked texture");
        return false;
    }
    if (SDL_SetRenderTarget(mRenderer, target->GetSDLTexture()) != 0) {
        kvWriteDbg("renderer: cannot draw into a texture: %s", SDL_GetError());
        SDL_SetRenderTarget(mRenderer, CurrentSdlTarget());
        ApplyViewportAndClip();
        return false;
    }
    mTargetStack.push_back({mCurrentTarget, mWorld, mViewport, mClips});
    mCurrentTarget = target;
    mWorld = TMat4();
    mViewport = TargetSize();
    mClips.assign(1, mViewport);
    target->MarkRenderedInto();
    ApplyViewportAndClip();
    return true;
}

// Pops one level and restores the state saved by the matching BeginRenderTarget; on an empty stack
// it does nothing.
void TRenderer::EndRenderTarget() {
    if (mTargetStack.empty()) return;
    TargetState& saved = mTargetStack.back();
    mCurrentTarget = saved.texture;
    mWorld = saved.world;
    mViewport = saved.viewport;
    // The clips are moved out because the entry is popped on the next line.
    mClips = std::move(saved.clips);
    mTargetStack.pop_back();
    SDL_SetRenderTarget(mRenderer, CurrentSdlTarget());
    ApplyViewportAndClip();
}

TURect TRenderer::GetViewport() const { return mViewport; }

void TRenderer::SetViewport(const TURect& viewport) {
    mViewport = viewport;
    ApplyViewportAndClip();
}

void TRenderer::PushClippingRectangle(const TURect& rect) {
    mClips.push_back(rect);
    ApplyViewportAndClip();
}

// The bottom clip is never popped; an extra pop only reapplies the current state.
void TRenderer::PopClippingRectangle() {
    if (mClips.size() > 1) mClips.pop_back();
    ApplyViewportAndClip();
}

// Replaces the top clip in place instead of pushing a new one.
void TRenderer::SetClippingRectangle(const TURect& rect) {
    mClips.back() = rect;
    ApplyViewportAndClip();
}

TURect TRenderer::GetClippingRectangle() const { return mClips.back(); }

void TRenderer::SetOption(const std::string& key, const std::string& value) { mOptions[key] = value; }

// A missing key gives an empty string, the same as a key set to an empty value.
std::string TRenderer::GetOption(const std::string& key) const {
    auto it = mOptions.find(key);
    return it == mOptions.end() ? std::string() : it->second;
}

// Fills with blending off, so the colour's alpha is written as it is. The rectangle is in target
// coordinates and is shifted by the viewport origin, because SDL draws relative to the viewport.
void TRenderer::FillRect(const TURect& rect, const TColor& color) {
    if (!mRenderer || ClipIsEmpty()) return;
    SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(mRenderer, ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a));
    const SDL_Rect r{int(rect.x) - int(mViewport.x), int(rect.y) - int(mViewport.y), int(rect.w), int(rect.h)};
    // A clear costs far less than a filled quad; it ignores clipping, so only for the whole target.
    if (CoversTarget(rect))
        SDL_RenderClear(mRenderer);
    else
        SDL_RenderFillRect(mRenderer, &r);
    if (mCurrentTarget) mCurrentTarget->MarkRenderedInto();
}

// Fills part of the given texture rather than the current target; a null texture falls back to the
// plain fill. Example: a rectangle at x 250, width 100, on a 300-wide texture is clamped to
// 250..300, width 50. Nothing is drawn when the clamped area is empty.
void TRenderer::FillRect(const TURect& rect, const TColor& color, const std::shared_ptr<TTexture>& texture) {
    if (!texture) {
        FillRect(rect, color);
        return;
    }
    if (!mRenderer || !texture->GetSDLTexture()) return;
    // Clipped to the texture here, since the CPU copy is filled by the same rectangle.
    const unsigned x0 = std::min(rect.x, texture->GetWidth()), y0 = std::min(rect.y, texture->GetHeight());
    const unsigned x1 = unsigned(std::min<uint64_t>(uint64_t(rect.x) + rect.w, texture->GetWidth()));
    const unsigned y1 = unsigned(std::min<uint64_t>(uint64_t(rect.y) + rect.h, texture->GetHeight()));
    if (x1 <= x0 || y1 <= y0) return;
    SDL_Texture* previous = SwitchTarget(texture->GetSDLTexture());
    SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(mRenderer, ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a));
    const SDL_Rect r{int(x0), int(y0), int(x1 - x0), int(y1 - y0)};
    SDL_RenderFillRect(mRenderer, &r);
    RestoreTarget(previous);
    // The CPU copy gets the same clamped area and colour, so it keeps matching the device texture.
    texture->FillCpuCopy(x0, y0, x1 - x0, y1 - y0, TColor32(color).argb);
}

// Ids count up from mNextHookId and are never reused, and hooks run in the order they were added.
int TRenderer::AddEndDrawHook(std::function<void()> hook) {
    mEndDrawHooks.emplace_back(mNextHookId, std::move(hook));
    return mNextHookId++;
}

// Removes every hook with that id; an unknown id does nothing.
void TRenderer::RemoveEndDrawHook(int id) {
    mEndDrawHooks.erase(std::remove_if(mEndDrawHooks.begin(), mEndDrawHooks.end(),
                                       [id](const auto& h) { return h.first == id; }),
                        mEndDrawHooks.end());
}

// Reads the whole current target as ARGB8888 with a row pitch of width times 4. On failure width
// and height are left as they were, but pixels has already been resized.
bool TRenderer::ReadPixels(std::vector<uint32_t>& pixels, unsigned& width, unsigned& height) {
    if (!mRenderer) return false;
    const TURect size = TargetSize();
    if (size.w == 0 || size.h == 0) return false;
    pixels.resize(size_t(size.w) * size.h);
    SDL_Texture* previous = SwitchTarget(CurrentSdlTarget());
    const int rc = SDL_RenderReadPixels(mRenderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), int(size.w * 4));
    RestoreTarget(previous);
    if (rc != 0) {
        kvWriteDbg("renderer: cannot read pixels back: %s", SDL_GetError());
        return false;
    }
    width = size.w;
    height = size.h;
    return true;
}

void TRenderer::RequestScreenshot(const std::string& path) { mScreenshotPath = path; }

// Writes the frame kept by EndDraw, which stays empty until some frame captured pixels.
bool TRenderer::WriteLastFrame(const std::string& path) {
    if (mLastFrame.empty()) {
        kvWriteDbgLine(path + ": no frame was drawn; no screenshot");
        return false;
    }
    if (!WritePng(path, mLastFrame, mLastFrameW, mLastFrameH)) return false;
    kvWriteDbgLine("screenshot written: " + path);
    return true;
}

bool TRenderer::WritePng(const std::string& path, const std::vector<uint32_t>& pixels, unsigned width,
                         unsigned height) {
    std::string png;
    // The pixels are passed with a row pitch equal to the width.
    if (!TImageCodec::EncodePng(pixels.data(), width, height, width, png)) {
        kvWriteDbgLine(path + ": screenshot cannot be encoded");
        return false;
    }
    return TImageCodec::WriteFile(path, png);
}

void TRenderer::OnTargetsReset() {
    // Only drawn-into contents were lost; the owners rebuild them.
    TTexture::ForEachLive([](TTexture& t) { t.MarkRenderedInto(); });
    TPlatform::NotifyTextureRefresh();
}

// Every live texture is recreated and the screen is rebuilt at its former size. mScreen is cleared
// first so that SetScreenSize skips its same-size shortcut and creates a new texture.
void TRenderer::OnDeviceReset() {
    TTexture::ForEachLive([](TTexture& t) { t.RecreateDeviceTexture(); });
    const unsigned w = mScreenW, h = mScreenH;
    if (mScreen) SDL_DestroyTexture(mScreen);
    mScreen = nullptr;
    SetScreenSize(w, h);
    TPlatform::NotifyTextureRefresh();
}

// Runs the same recovery as a real device loss, and only when a renderer exists.
void TRenderer::SimulateDeviceLoss() {
    if (mRenderer) OnDeviceReset();
}

} // namespace GX50
