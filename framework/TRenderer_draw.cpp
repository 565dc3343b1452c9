// The geometry path: every draw becomes a triangle list transformed on the CPU and handed to
// SDL_RenderGeometry. SDL refuses texture coordinates outside 0..1 (and then draws nothing), so
// triangles that reach outside are cut at the lines where the mapping changes: whole
// coordinate lines in repeat mode, the 0 and 1 lines in clamp mode. Each piece then maps into
// 0..1 exactly as the wrap or clamp would.
#include "TRenderer.h"
#include "TTexture.h"
#include "kvWriteDbg.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace GX50 {

namespace {

// Coordinates this close outside 0..1 are rounding, not tiling.
constexpr float kUvSlack = 1.0f / 4096.0f;
// More pieces than this for one triangle means a runaway coordinate; it is clamped instead.
constexpr long kMaxCellsPerTriangle = 4096;

bool gLoggedBadIndex = false;
bool gLoggedTooManyCells = false;

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// The intervals of one axis a triangle spans, with how each maps into 0..1.
struct Cell {
    float lo, hi;   // the piece's extent in texture coordinates (may be infinite)
    float shift;    // subtracted in repeat mode
    bool clamp;
};

int AxisCells(float mn, float mx, int mode, Cell* out, int capacity, long& count) {
    if (mode == TBasicEffect::kRepeat) {
        const float first = std::floor(mn + kUvSlack);
        const float last = std::ceil(mx - kUvSlack);
        const long n = std::max(1L, long(last - first));
        count = n;
        if (n > capacity) return -1;
        for (long i = 0; i < n; ++i) out[i] = {first + float(i), first + float(i + 1), first + float(i), false};
        return int(n);
    }
    int n = 0;
    if (mn < -kUvSlack) out[n++] = {-INFINITY, 0.0f, 0.0f, true};
    if (mx > -kUvSlack && mn < 1.0f + kUvSlack) out[n++] = {0.0f, 1.0f, 0.0f, true};
    if (mx > 1.0f + kUvSlack) out[n++] = {1.0f, INFINITY, 0.0f, true};
    count = n;
    return n;
}

// Whether a quad (target pixels and texture coordinates, fan order from the top-left) puts one
// texel on each pixel: upright and unflipped, its corners on whole pixels and texel edges, as
// wide and as tall as its texels. Filtering there gives the texels themselves.
template <class Vertex>
bool TexelPerPixel(const Vertex* q, unsigned textureW, unsigned textureH) {
    constexpr float kSlack = 1.0f / 256.0f;
    auto same = [](float a, float b) { return std::fabs(a - b) <= kSlack; };  // false for NaN
    auto whole = [&](float v) { return same(v, std::round(v)); };
    const float tw = float(textureW), th = float(textureH);
    if (!same(q[0].y, q[1].y) || !same(q[1].x, q[2].x) || !same(q[2].y, q[3].y) || !same(q[3].x, q[0].x))
        return false;
    for (int i = 0; i < 4; ++i)
        if (!whole(q[i].x) || !whole(q[i].y) || !whole(q[i].u * tw) || !whole(q[i].v * th)) return false;
    const float w = q[1].x - q[0].x, h = q[3].y - q[0].y;
    return w > 0.5f && h > 0.5f && same(w, (q[1].u - q[0].u) * tw) && same(h, (q[3].v - q[0].v) * th);
}

// SDL's own scale mode of a texture, changed only when it differs. A change reaches draws still
// queued, so they go first; and SDL binds the texture to change it without noting so, which
// binding it through SDL puts right (else its next draw of the texture it believes bound would
// sample this one).
void UseScaleMode(SDL_Renderer* renderer, SDL_Texture* texture, SDL_ScaleMode mode) {
    SDL_ScaleMode current = mode;
    if (SDL_GetTextureScaleMode(texture, &current) != 0 || current == mode) return;
    SDL_RenderFlush(renderer);
    SDL_SetTextureScaleMode(texture, mode);
    SDL_GL_BindTexture(texture, nullptr, nullptr);
}

} // namespace

void TRenderer::CreateVertsFromRect(TVertex* out, const TVec2 corners[4], const TVec2& uvTopLeft,
                                    const TVec2& uvBottomRight, const TColor& color, float alpha) {
    const TColor32 c(TColor(color.r, color.g, color.b, color.a * alpha));
    const TVec2 uvs[4] = {uvTopLeft, {uvBottomRight.x, uvTopLeft.y}, uvBottomRight, {uvTopLeft.x, uvBottomRight.y}};
    for (int i = 0; i < 4; ++i) out[i] = TVertex{TVec3(corners[i].x, corners[i].y, 0.0f), c, uvs[i]};
}

void TRenderer::CreateVertsFromRect(TVertex* out, float x, float y, float w, float h, TColor32 color) {
    const TVec2 corners[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    const TVec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) out[i] = TVertex{TVec3(corners[i].x, corners[i].y, 0.0f), color, uvs[i]};
}

// Transforms the vertices named by index(0 .. count-1) into mTris as a triangle list, then
// draws them through the default effect. Both draw entries share it.
template <typename IndexOf>
bool TRenderer::SubmitPrimitive(int type, const TVertexSet& set, unsigned count, IndexOf index) {
    mTris.clear();
    const TMat3 world = mWorld.To2d();
    auto push = [&](unsigned i) {
        const TVertex& v = set[index(i)];
        const TVec2 p = world.Transform(TVec2(v.pos.x, v.pos.y));
        mTris.push_back({p.x, p.y, float(v.color.Red()), float(v.color.Green()), float(v.color.Blue()),
                         float(v.color.Alpha()), v.uv.x, v.uv.y});
    };
    if (type == kTriangleList) {
        for (unsigned i = 0; i + 2 < count; i += 3) {
            push(i);
            push(i + 1);
            push(i + 2);
        }
    } else {
        for (unsigned i = 1; i + 1 < count; ++i) {
            push(0);
            push(i);
            push(i + 1);
        }
    }
    const TBasicEffect& fx = mDefaultEffect;
    SDL_Texture* texture = fx.GetTexture() ? fx.GetTexture()->GetSDLTexture() : nullptr;
    return Submit(texture, fx.GetBlendMode(), fx.GetTextureMapModeU(), fx.GetTextureMapModeV());
}

bool TRenderer::DrawVertices(int type, const TVertexSet& set, unsigned count) {
    count = std::min(count, set.GetCount());
    if (!mRenderer || !set.GetVertices() || count < 3 || (type != kTriangleList && type != kTriangleFan)) return false;
    return SubmitPrimitive(type, set, count, [](unsigned i) { return i; });
}

bool TRenderer::DrawIndexedVertices(int type, const TVertexSet& set, const uint16_t* indices, unsigned indexCount) {
    if (!mRenderer || !set.GetVertices() || !indices || indexCount < 3 ||
        (type != kTriangleList && type != kTriangleFan))
        return false;
    for (unsigned i = 0; i < indexCount; ++i) {
        if (indices[i] >= set.GetCount()) {
            if (!gLoggedBadIndex)
                kvWriteDbg("renderer: index %u past the %u vertices of a draw; draw skipped", unsigned(indices[i]),
                           set.GetCount());
            gLoggedBadIndex = true;
            return false;
        }
    }
    return SubmitPrimitive(type, set, indexCount, [indices](unsigned i) { return unsigned(indices[i]); });
}

bool TRenderer::DrawQuad(TTexture* texture, const TVec2 corners[4], const TVec2& uvTopLeft,
                         const TVec2& uvBottomRight, TColor32 color, int blendMode, bool unfilteredWhenAligned) {
    if (!mRenderer || !texture || !texture->GetSDLTexture()) return false;
    const TMat3 world = mWorld.To2d();
    const TVec2 uvs[4] = {uvTopLeft, {uvBottomRight.x, uvTopLeft.y}, uvBottomRight, {uvTopLeft.x, uvBottomRight.y}};
    ScratchVertex q[4];
    for (int i = 0; i < 4; ++i) {
        const TVec2 p = world.Transform(corners[i]);
        q[i] = {p.x, p.y, float(color.Red()), float(color.Green()), float(color.Blue()), float(color.Alpha()),
                uvs[i].x, uvs[i].y};
    }
    mTris.clear();
    for (int i : {0, 1, 2, 0, 2, 3}) mTris.push_back(q[i]);
    if (blendMode < 0) blendMode = mDefaultEffect.GetBlendMode();
    const bool unfiltered = unfilteredWhenAligned && TexelPerPixel(q, texture->GetWidth(), texture->GetHeight());
    return Submit(texture->GetSDLTexture(), blendMode, TBasicEffect::kClamp, TBasicEffect::kClamp, unfiltered);
}

void TRenderer::EmitVertex(const ScratchVertex& v) {
    SDL_Vertex s;
    s.position = SDL_FPoint{v.x, v.y};
    auto byte = [](float c) { return Uint8(c <= 0.0f ? 0 : (c >= 255.0f ? 255 : int(c + 0.5f))); };
    s.color = SDL_Color{byte(v.r), byte(v.g), byte(v.b), byte(v.a)};
    s.tex_coord = SDL_FPoint{Clamp01(v.u), Clamp01(v.v)};
    mSdlVerts.push_back(s);
}

void TRenderer::EmitTriangle(const ScratchVertex* tri, bool textured, int mapU, int mapV) {
    float umin = tri[0].u, umax = tri[0].u, vmin = tri[0].v, vmax = tri[0].v;
    for (int i = 1; i < 3; ++i) {
        umin = std::min(umin, tri[i].u);
        umax = std::max(umax, tri[i].u);
        vmin = std::min(vmin, tri[i].v);
        vmax = std::max(vmax, tri[i].v);
    }
    const bool inside = umin >= -kUvSlack && umax <= 1.0f + kUvSlack && vmin >= -kUvSlack && vmax <= 1.0f + kUvSlack;
    if (!textured || inside || !std::isfinite(umin + umax + vmin + vmax)) {
        for (int i = 0; i < 3; ++i) EmitVertex(tri[i]);
        return;
    }
    Cell ucells[64], vcells[64];
    long ucount = 0, vcount = 0;
    int nu = AxisCells(umin, umax, mapU, ucells, 64, ucount);
    int nv = AxisCells(vmin, vmax, mapV, vcells, 64, vcount);
    if (nu < 0 || nv < 0 || ucount * vcount > kMaxCellsPerTriangle) {
        if (!gLoggedTooManyCells)
            kvWriteDbg("renderer: texture coordinates span %ld x %ld tiles; clamped", ucount, vcount);
        gLoggedTooManyCells = true;
        for (int i = 0; i < 3; ++i) EmitVertex(tri[i]);
        return;
    }
    auto lerp = [](const ScratchVertex& a, const ScratchVertex& b, float t) {
        return ScratchVertex{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.r + (b.r - a.r) * t,
                             a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t,
                             a.u + (b.u - a.u) * t, a.v + (b.v - a.v) * t};
    };
    // Keeps the part of the polygon in 'in' where sign * (coord - edge) >= 0.
    auto clip = [&](std::vector<ScratchVertex>& in, std::vector<ScratchVertex>& out, bool onU, float edge, float sign) {
        out.clear();
        if (!std::isfinite(edge)) {
            out = in;
            return;
        }
        const size_t n = in.size();
        for (size_t i = 0; i < n; ++i) {
            const ScratchVertex& a = in[i];
            const ScratchVertex& b = in[(i + 1) % n];
            const float da = sign * ((onU ? a.u : a.v) - edge);
            const float db = sign * ((onU ? b.u : b.v) - edge);
            if (da >= 0.0f) out.push_back(a);
            if ((da >= 0.0f) != (db >= 0.0f)) out.push_back(lerp(a, b, da / (da - db)));
        }
    };
    for (int iu = 0; iu < nu; ++iu) {
        for (int iv = 0; iv < nv; ++iv) {
            const Cell& cu = ucells[iu];
            const Cell& cv = vcells[iv];
            mClipA.assign(tri, tri + 3);
            clip(mClipA, mClipB, true, cu.lo, 1.0f);
            clip(mClipB, mClipA, true, cu.hi, -1.0f);
            clip(mClipA, mClipB, false, cv.lo, 1.0f);
            clip(mClipB, mClipA, false, cv.hi, -1.0f);
            if (mClipA.size() < 3) continue;
            for (ScratchVertex& p : mClipA) {
                p.u = cu.clamp ? Clamp01(p.u) : p.u - cu.shift;
                p.v = cv.clamp ? Clamp01(p.v) : p.v - cv.shift;
            }
            for (size_t k = 1; k + 1 < mClipA.size(); ++k) {
                EmitVertex(mClipA[0]);
                EmitVertex(mClipA[k]);
                EmitVertex(mClipA[k + 1]);
            }
        }
    }
}

bool TRenderer::Submit(SDL_Texture* texture, int blendMode, int mapU, int mapV, bool unfiltered) {
    if (mTris.empty()) return false;
    if (ClipIsEmpty()) return true;
    mSdlVerts.clear();
    for (size_t i = 0; i + 2 < mTris.size(); i += 3) EmitTriangle(&mTris[i], texture != nullptr, mapU, mapV);
    if (mSdlVerts.empty()) return true;
    const SDL_BlendMode blend = SDL_BlendMode(SdlBlendFor(blendMode));
    if (texture) {
        SDL_SetTextureBlendMode(texture, blend);
        UseScaleMode(mRenderer, texture, unfiltered ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    } else {
        SDL_SetRenderDrawBlendMode(mRenderer, blend);
    }
    if (SDL_RenderGeometry(mRenderer, texture, mSdlVerts.data(), int(mSdlVerts.size()), nullptr, 0) != 0) {
        static bool logged = false;
        if (!logged) kvWriteDbg("renderer: draw refused: %s", SDL_GetError());
        logged = true;
        return false;
    }
    if (mCurrentTarget) mCurrentTarget->MarkRenderedInto();
    return true;
}

} // namespace GX50
