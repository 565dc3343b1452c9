#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TColor.h"
#include "TColor32.h"
#include "TEffect.h"
#include "TMat4.h"
#include "TURect.h"
#include "TVertexSet.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace GX50 {

class TTexture;

// The 2-D renderer over SDL_Renderer (opengles2 preferred, then opengl, then software). One
// instance, made by kvGXInit; GetInstance is null before.
//
// Frame: BeginDraw, Begin2d, ... draws ..., End2d, EndDraw(true). Render targets, FillRect on a
// texture and texture locks work at any time, also outside a frame.
//
// Coordinates: every vertex and sprite goes through the world matrix (its 2-D part), giving
// pixels of the current target. Viewport, clipping rectangles and FillRect rectangles are in
// target pixels and are not transformed.
//
// Render targets: BeginRenderTarget saves the world matrix, viewport and clipping stack and sets
// identity, the texture's whole area and a one-entry stack; EndRenderTarget puts them back.
// Targets nest.
//
// Texture coordinates: in clamp mode coordinates outside 0..1 take the edge texels; in repeat
// mode the texture tiles (triangles are split at whole coordinate lines), for quads and meshes
// alike.
class TRenderer {
public:
    // Primitive types of DrawVertices and DrawIndexedVertices.
    enum DrawType { kTriangleList = 4, kTriangleFan = 6 };

    static TRenderer* GetInstance();

    // Starts a frame on the screen. False when there is no renderer or the window is hidden
    // away (minimised); the caller skips its drawing then.
    bool BeginDraw();
    // Ends the frame: runs the end-of-frame hooks, takes a requested screenshot and, with
    // present, shows the frame.
    void EndDraw(bool present = true);
    bool Begin2d();
    void End2d();
    bool IsInFrame() const { return mInFrame; }
    // How many frames BeginDraw has begun.
    uint64_t GetFrameCount() const { return mFrameCount; }

    // Sends drawing into target until EndRenderTarget. False (nothing changed) for a null
    // texture or when the renderer refuses it.
    bool BeginRenderTarget(const std::shared_ptr<TTexture>& target);
    void EndRenderTarget();

    const TMat4& GetWorldMatrix() const { return mWorld; }
    void SetWorldMatrix(const TMat4& matrix) { mWorld = matrix; }

    // The viewport of the current target, in its pixels.
    TURect GetViewport() const;
    void SetViewport(const TURect& viewport);

    // Clipping stack of the current target (never empty; the bottom entry is the whole target
    // until set). Drawing and FillRect are clipped to the top entry.
    void PushClippingRectangle(const TURect& rect);
    void PopClippingRectangle();  // the bottom entry stays
    void SetClippingRectangle(const TURect& rect);  // replaces the top entry
    TURect GetClippingRectangle() const;

    // Free-form options ("width", "height": the largest texture size the engine plans for).
    void SetOption(const std::string& key, const std::string& value);
    std::string GetOption(const std::string& key) const;

    // Replaces the pixels of rect (no blending) with colour: on the current target (screen or
    // render target), clipped; or, with a texture, on that texture at any time.
    void FillRect(const TURect& rect, const TColor& color);
    void FillRect(const TURect& rect, const TColor& color, const std::shared_ptr<TTexture>& texture);

    // Draws count vertices of set (all when count is above the set's count) through the current
    // effect: texture, map modes and blend mode of the default 2-D effect. False when nothing
    // could be drawn (no renderer, bad type, too few vertices).
    bool DrawVertices(int type, const TVertexSet& set, unsigned count = ~0u);
    // The same through 16-bit indices into set; indices past the set's count are refused.
    bool DrawIndexedVertices(int type, const TVertexSet& set, const uint16_t* indices, unsigned indexCount);

    TBasicEffect* GetDefault2dEffect() { return &mDefaultEffect; }
    // The effect in use: the default 2-D effect.
    TEffect* GetEffect() { return &mDefaultEffect; }

    // Four vertices of a quad, in fan order top-left, top-right, bottom-right, bottom-left,
    // z = 0. corners in that order; the texture coordinates span uvTopLeft .. uvBottomRight;
    // colour = color with its alpha multiplied by alpha.
    static void CreateVertsFromRect(TVertex* out, const TVec2 corners[4], const TVec2& uvTopLeft,
                                    const TVec2& uvBottomRight, const TColor& color, float alpha);
    // An axis-aligned quad x, y, w, h of one colour over the whole texture.
    static void CreateVertsFromRect(TVertex* out, float x, float y, float w, float h, TColor32 color);

    // End-of-frame hooks, called by EndDraw in the order added, before the screenshot and the
    // present, with the world matrix at identity and the clipping stack at the whole screen
    // (both restored afterwards). For what must be drawn over everything of the frame (a text
    // edit's caret). Returns an id for RemoveEndDrawHook.
    int AddEndDrawHook(std::function<void()> hook);
    void RemoveEndDrawHook(int id);

    // Reads the current target's pixels (ARGB, row by row, width pixels a row). False on failure.
    bool ReadPixels(std::vector<uint32_t>& pixels, unsigned& width, unsigned& height);
    // Writes the next frame (read back at EndDraw, before it is shown) as a PNG: an engine file
    // name, or an absolute path for the headless screenshot setting.
    void RequestScreenshot(const std::string& path);
    // A requested screenshot not written yet (no frame ended since the request).
    bool ScreenshotPending() const { return !mScreenshotPath.empty(); }
    // Keeps a copy of every frame at EndDraw so that the last one can be written at exit.
    // Switched on, it starts afresh: a frame kept before (an earlier run's) is dropped.
    void SetKeepLastFrame(bool keep) {
        mKeepLastFrame = keep;
        if (keep) mLastFrame.clear();
    }
    bool HasLastFrame() const { return !mLastFrame.empty(); }
    bool WriteLastFrame(const std::string& path);

    // The name of the SDL render driver in use ("opengles2", "opengl", "software").
    const std::string& GetDriverName() const { return mDriverName; }
    // Whether blend mode (TEffect numbering) is drawn as asked or by a fallback.
    bool IsBlendModeSupported(int mode) const;

    // Test hook: drops the contents of every texture as a lost device would, then notifies the
    // texture-refresh listeners (TPlatform::AdoptTextureRefreshListener).
    void SimulateDeviceLoss();

    // Platform bookkeeping; not for engine code.
    SDL_Renderer* GetSDLRenderer() const { return mRenderer; }
    static bool CreateInstance(SDL_Renderer* renderer, const std::string& driverName);
    static void DestroyInstance();
    // The size of the screen. A frame is drawn straight into the window when the window's
    // pixels are the screen's size; otherwise into a texture of the screen's size that is
    // scaled into the window when the frame is shown. Either way reads, screenshots and
    // render targets see the screen's pixels.
    bool SetScreenSize(unsigned width, unsigned height);
    // Whether the last frame begun draws straight into the window.
    bool IsDrawingToWindow() const { return mDirect; }
    void OnTargetsReset();
    void OnDeviceReset();
    // Makes sure texture is not the current target before it is read or written directly;
    // returns the SDL target to restore with RestoreTarget.
    SDL_Texture* SwitchTarget(SDL_Texture* target);
    void RestoreTarget(SDL_Texture* previous);
    // The sprite draw of TTexture: corners in world coordinates (before the world matrix), fan
    // order; clamp mode; blendMode -1 takes the default effect's. unfilteredWhenAligned: a quad
    // that puts one texel on each pixel, at whole pixels, samples the nearest texel (the same
    // pixels as filtering there, for less work); any other draw filters.
    bool DrawQuad(TTexture* texture, const TVec2 corners[4], const TVec2& uvTopLeft,
                  const TVec2& uvBottomRight, TColor32 color, int blendMode, bool unfilteredWhenAligned = false);

private:
    // A vertex on its way to SDL: target pixels, colour 0..255, texture coordinates.
    struct ScratchVertex {
        float x, y;
        float r, g, b, a;
        float u, v;
    };
    struct TargetState {
        std::shared_ptr<TTexture> texture;  // null for the screen
        TMat4 world;
        TURect viewport;
        std::vector<TURect> clips;
    };

    explicit TRenderer(SDL_Renderer* renderer, const std::string& driverName);
    ~TRenderer();
    void ProbeBlendModes();
    void ApplyViewportAndClip();
    TURect TargetSize() const;
    int SdlBlendFor(int mode) const;
    // unfiltered: the texture samples its nearest texel in this draw (else it filters).
    bool Submit(SDL_Texture* texture, int blendMode, int mapU, int mapV, bool unfiltered = false);
    template <typename IndexOf>
    bool SubmitPrimitive(int type, const TVertexSet& set, unsigned count, IndexOf index);
    void EmitTriangle(const ScratchVertex* tri, bool textured, int mapU, int mapV);
    void EmitVertex(const ScratchVertex& v);
    bool ClipIsEmpty() const;
    SDL_Texture* CurrentSdlTarget() const;
    SDL_Texture* ScreenSdlTarget() const { return mDirect ? nullptr : mScreen; }
    bool WindowMatchesScreen() const;
    bool CoversTarget(const TURect& rect) const;
    bool WritePng(const std::string& path, const std::vector<uint32_t>& pixels, unsigned width,
                  unsigned height);

    SDL_Renderer* mRenderer = nullptr;
    std::string mDriverName;
    SDL_Texture* mScreen = nullptr;
    bool mDirect = false;  // the screen is the window's own back buffer (no texture copy)
    unsigned mScreenW = 0;
    unsigned mScreenH = 0;
    TBasicEffect mDefaultEffect;
    TMat4 mWorld;
    TURect mViewport;
    std::vector<TURect> mClips;
    std::vector<TargetState> mTargetStack;  // saved states of the targets below the current one
    std::shared_ptr<TTexture> mCurrentTarget;
    bool mInFrame = false;
    uint64_t mFrameCount = 0;
    std::map<std::string, std::string> mOptions;
    std::vector<std::pair<int, std::function<void()>>> mEndDrawHooks;
    int mNextHookId = 1;
    std::string mScreenshotPath;
    bool mKeepLastFrame = false;
    std::vector<uint32_t> mLastFrame;
    unsigned mLastFrameW = 0;
    unsigned mLastFrameH = 0;
    int mBlendSdl[8] = {};
    bool mBlendSupported[8] = {};

    // Scratch buffers reused by every draw (no allocation per frame once warm).
    std::vector<ScratchVertex> mTris;      // transformed triangle list
    std::vector<SDL_Vertex> mSdlVerts;
    std::vector<ScratchVertex> mClipA, mClipB;
};

} // namespace GX50
