#include "scene/cSurface.h"

#include "core/MathHelpers.h"
#include "core/XmlHelpers.h"
#include "framework/TColor32.h"
#include "framework/TEffect.h"
#include "framework/TRenderer.h"
#include "framework/TTexture.h"
#include "framework/TURect.h"
#include "framework/kvWriteDbg.h"
#include "scene/cObjectFactory.h"
#include "scene/cRenderTargetManager.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>

using GX50::TRenderer;
using GX50::TVec2;
using GX50::TVertex;

namespace {
cObject* MakeSurface() { return new (std::nothrow) cSurface; }
const bool kRegistered = (cObjectFactory::Register("surface", cObject::kTypeSurface, &MakeSurface), true);
} // namespace

cSurface::cSurface() { SetTypeCode(kTypeSurface); }

cSurface::~cSurface() { ReleaseResources(); }

unsigned cSurface::TextureSide(int size, unsigned start) {
    const unsigned s = unsigned(std::max(size, 1));
    unsigned side = start;
    while (side > s) side >>= 1;
    return side * 2;
}

void cSurface::Load(stXmlDoc* doc, TiXmlElement* element) {
    cObject::Load(doc, element);
    XmlAttrInt(element, "width", &mBoxWidth);
    XmlAttrInt(element, "height", &mBoxHeight);
    const bool hasTriangles = XmlAttrInt(element, "triangles", &mTriangles);
    // A zero-sized box still gets a texture of 2 x 2.
    mBoxWidth = std::max(mBoxWidth, 1);
    mBoxHeight = std::max(mBoxHeight, 1);
    const int triangles = std::clamp(mTriangles, kMinTriangles, kMaxTriangles);
    if (hasTriangles && triangles != mTriangles)
        kvWriteDbg("%s: object \"%s\": \"triangles\" %d brought to %d", XmlDocName(doc), name.c_str(), mTriangles,
                   triangles);
    mTriangles = triangles;
    // A "preload" object made its resources inside cObject::Load, before its size was known.
    if (mTexture) {
        ReleaseResources();
        CreateResources();
    }
}

void cSurface::OnActivate() {
    cObject::OnActivate();
    CreateResources();
}

void cSurface::Deactivate() {
    cObject::Deactivate();
    ReleaseResources();
}

void cSurface::FireEvent(int eventType, bool recursive) {
    if (IsVisibleInHierarchy()) CreateResources();
    else ReleaseResources();
    cObject::FireEvent(eventType, recursive);
}

GX50::TRect cSurface::GetBoundingRect(bool includeChildren) {
    // Children move inside the texture without telling the surface: never trust the cache.
    InvalidateBounds();
    return cObject::GetBoundingRect(includeChildren);
}

bool cSurface::CreateResources() {
    if (mTexture) return true;
    const unsigned tw = TextureSide(mBoxWidth, 2048);
    const unsigned th = TextureSide(mBoxHeight, 1024);
    mTexture = GX50::TTexture::Create(tw, th, true, GX50::TTexture::kTypeRenderTarget);
    if (!mTexture) return false;

    // The fan: the centre, then n ring vertices on the ellipse inscribed in the box; the loaded
    // count is kept, so showing the surface again never adds a segment.
    const int n = std::clamp(mTriangles, kMinTriangles, kMaxTriangles);
    const float hw = float(mBoxWidth) / 2.0f;
    const float hh = float(mBoxHeight) / 2.0f;
    const float step = 2.0f * std::numbers::pi_v<float> / float(n);
    auto vertex = [&](float x, float y) {
        TVertex v;
        v.pos = GX50::TVec3(x, y, 0.0f);
        v.color = GX50::TColor32(255, 255, 255, 255);
        v.uv = TVec2(std::clamp(x / float(tw), 0.0f, 1.0f), std::clamp(y / float(th), 0.0f, 1.0f));
        return v;
    };
    mBaseVertices.clear();
    mBaseVertices.reserve(size_t(n) + 1);
    mBaseVertices.push_back(vertex(hw, hh));
    for (int k = 1; k <= n; ++k) {
        const float a = float(k - 1) * step;
        mBaseVertices.push_back(vertex(hw * (1.0f + std::sin(a)), hh * (1.0f + std::cos(a))));
    }
    // Fan order, closed by repeating the first ring vertex: n triangles about the centre.
    mIndices.clear();
    mIndices.reserve(size_t(n) + 2);
    for (int k = 0; k <= n; ++k) mIndices.push_back(uint16_t(k));
    mIndices.push_back(1);
    mScreenVertices = mBaseVertices;
    return true;
}

void cSurface::ReleaseResources() {
    mBaseVertices.clear();
    mIndices.clear();
    mScreenVertices.clear();
    if (mTexture) {
        cRenderTargetManager::Get().ReleaseObject(this);
        mTexture.reset();
    }
}

void cSurface::UpdateScreenVertices() {
    const GX50::TMat3& m = UpdateMatrix();
    const float alpha = std::round(std::clamp(GetAbsoluteAlpha(), 0.0f, 1.0f) * 255.0f);
    const GX50::TColor32 color(255, 255, 255, uint8_t(alpha));
    mScreenVertices.resize(mBaseVertices.size());
    for (size_t i = 0; i < mBaseVertices.size(); ++i) {
        const TVertex& base = mBaseVertices[i];
        const TVec2 p = Mat3TransformPoint(TVec2(base.pos.x, base.pos.y), m);
        mScreenVertices[i].pos = GX50::TVec3(p.x, p.y, 0.0f);
        mScreenVertices[i].color = color;
        mScreenVertices[i].uv = base.uv;
    }
}

void cSurface::Update(float dt) {
    cObject::Update(dt);
    if (mDestroyPending) return;
    if (GetAbsoluteAlpha() < 0.001f) {
        ReleaseResources();
        return;
    }
    if (!CreateResources()) return;
    RenderTexture();
}

void cSurface::RenderTexture() {
    TRenderer* renderer = TRenderer::GetInstance();
    if (!renderer || !mTexture) return;
    cRenderTargetManager& targets = cRenderTargetManager::Get();
    const bool wasRendering = targets.IsRendering();
    // Graphics drawn now go into a target: they take its blend mode.
    targets.SetRendering(true);
    renderer->FillRect(GX50::TURect(0, 0, mTexture->GetWidth(), mTexture->GetHeight()), GX50::TColor(0, 0, 0, 0),
                       mTexture);
    if (renderer->BeginRenderTarget(mTexture)) {
        if (renderer->Begin2d()) {
            // The children are drawn in the surface's own coordinates: its matrix is the identity
            // for the pass.
            InvalidateTransform();
            mAbsoluteMatrix = GX50::TMat3();
            mMatrixValid = true;
            // The disc carries the surface's alpha; its own graphics go into the texture whole,
            // as its children do.
            const float opacity = GetOpacity();
            SetOpacity(1.0f);
            cObject::Draw();
            SetOpacity(opacity);
            InvalidateTransform();
            renderer->End2d();
        }
        renderer->EndRenderTarget();
    }
    targets.SetRendering(wasRendering);
}

void cSurface::Draw() {
    if (mDestroyPending || !(GetOpacity() > 0.0f) || !mActivated || !mTexture || mIndices.empty()) return;
    TRenderer* renderer = TRenderer::GetInstance();
    if (!renderer) return;
    GX50::TBasicEffect* effect = renderer->GetDefault2dEffect();
    effect->SetTexture(mTexture);
    effect->SetBlendMode(GX50::TEffect::kBlendNormal);
    UpdateScreenVertices();
    renderer->DrawIndexedVertices(TRenderer::kTriangleFan,
                                  GX50::TVertexSet(mScreenVertices.data(), unsigned(mScreenVertices.size())),
                                  mIndices.data(), unsigned(mIndices.size()));
    effect->SetTexture(nullptr);
}
