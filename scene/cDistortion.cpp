/*
 * Implements the "distortion" object. Load reads the grid size, radius and speed, takes the mesh
 * graphic and builds the grid. BuildAtRest places rest points on the graphic's source rectangle
 * and gives each a random phase. Each Update advances the phases and rewrites every vertex's
 * texture coordinate and world position. Draw renders the mesh instead of the graphic and hides
 * the graphic while the base drawing runs. The factory registration runs during static
 * initialisation.
 */
#include "scene/cDistortion.h"

#include "app/cApplication.h"
#include "core/MathHelpers.h"
#include "core/XmlHelpers.h"
#include "framework/TColor32.h"
#include "framework/TRandom.h"
#include "framework/kvWriteDbg.h"
#include "scene/cObjectFactory.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>

using GX50::TMat3;
using GX50::TRect;
using GX50::TVec2;

namespace {
cObject* MakeDistortion() { return new (std::nothrow) cDistortion; }
// The comma expression runs the registration while this file's statics are initialised; the stored
// value is always true.
const bool kRegistered = (cObjectFactory::Register("distortion", cObject::kTypeDistortion, &MakeDistortion), true);
} // namespace

cDistortion::cDistortion() { SetTypeCode(kTypeDistortion); }

cDistortion::~cDistortion() = default;

void cDistortion::Load(stXmlDoc* doc, TiXmlElement* element) {
    cGridMesh::ReadSize(element, mGridWidth, mGridHeight);
    XmlAttrFloat(element, "radius", &mRadius);
    XmlAttrFloat(element, "distortion_speed", &mSpeed);

    cObject::Load(doc, element);

    mGraphic = HoldGraphics(FindMeshGraphic(mGraphics));
    if (mGraphic) mGraphic->SetEnabled(false);
    cGridMesh::ClampSize(doc, name, mGridWidth, mGridHeight);
    mMesh.Build(mGridWidth, mGridHeight);
    // The size is clamped before the mesh is built, so mPoints gets one entry for each vertex of
    // the clamped grid.
    mPoints.assign(mMesh.GetVertices().size(), stPoint{});
    // A "preload" object was activated inside cObject::Load, before its storage existed.
    if (mActivated) BuildAtRest();
}

void cDistortion::OnActivate() {
    cObject::OnActivate();
    BuildAtRest();
}

void cDistortion::BuildAtRest() {
    if (!mGraphic || mMesh.IsEmpty()) return;
    const unsigned w = mMesh.GetWidth();
    const unsigned h = mMesh.GetHeight();
    const TRect r = mGraphic->GetDrawParams().mSourceRect;
    int sx = 0, sy = 0;
    // Spacing gives the pixel step between columns (sx) and rows (sy). The rest of point (x, y) is
    // (x*sx, y*sy): for example x = 2 with sx = 50 gives 100.
    cGridMesh::Spacing(r, w, h, sx, sy);
    GX50::TRandom fallback;
    // Without an application, a local generator with its default state supplies the phases.
    GX50::TRandom& random = gApplication ? gApplication->mRandom : fallback;
    for (unsigned y = 0; y < h; ++y) {
        for (unsigned x = 0; x < w; ++x) {
            stPoint& p = mPoints[y * w + x];
            p.rest = TVec2(float(int(x) * sx), float(int(y) * sy));
            p.phase = 2.0f * std::numbers::pi_v<float> * random.RandFloat();
        }
    }
    UpdateTextureRange();
}

void cDistortion::UpdateTextureRange() { mGraphic->GetTextureRange(mGraphic->GetDrawParams().mSourceRect, mUV0, mUV1); }

void cDistortion::Update(float dt) {
    if (mDestroyPending) return;
    if (mGraphic && !mMesh.IsEmpty()) {
        // The matrix is read on every update, so the rest positions follow any movement of the
        // graphic.
        const TMat3 m = mGraphic->GetMatrix();
        const TRect r = mGraphic->GetDrawParams().mSourceRect;
        const float W = float(r.Width());
        const float H = float(r.Height());
        if (W > 0.0f && H > 0.0f) {
            // A scrolling graphic keeps the range of its activation.
            if (mGraphic->GetUDirection() == 0.0f && mGraphic->GetVDirection() == 0.0f) UpdateTextureRange();
            const TVec2 range = mUV1 - mUV0;
            // The radius in pixels becomes a fraction of the rectangle. For example, radius 8 on a
            // 256-pixel-wide rectangle gives 0.03125 of the texture range.
            const float ax = mRadius / W;
            const float ay = mRadius / H;
            const TVec2 offset(float(r.left) / W, float(r.top) / H);
            const unsigned w = mMesh.GetWidth();
            const unsigned h = mMesh.GetHeight();
            for (unsigned y = 0; y < h; ++y) {
                for (unsigned x = 0; x < w; ++x) {
                    const unsigned i = y * w + x;
                    stPoint& p = mPoints[i];
                    GX50::TVertex& v = mMesh.Vertex(i);
                    p.phase += mSpeed * dt;
                    // The base coordinate runs from 0 to 1 across the grid, shifted by the
                    // rectangle's offset: with w = 5, x = 2 gives 0.5 before the shift.
                    const TVec2 base(float(x) / float(w - 1) + offset.x, float(y) / float(h - 1) + offset.y);
                    v.uv = TVec2(mUV0.x + base.x * range.x, mUV0.y + base.y * range.y);
                    // This excludes the first and last rows and columns. On a 4x4 grid only the
                    // four points with x and y in 1..2 are moved.
                    if (x > 0 && x + 1 < w && y > 0 && y + 1 < h) {
                        v.uv.x += std::cos(p.phase) * ax * range.x;
                        v.uv.y += std::sin(p.phase) * ay * range.y;
                    }
                    // Positions are recomputed from the rest values on every update and never
                    // accumulate.
                    const TVec2 position = Mat3TransformPoint(p.rest, m);
                    v.pos = GX50::TVec3(position.x, position.y, 0.0f);
                }
            }
        } else if (mActivated && !mLoggedEmptyRect) {
            // The offsets divide by the rectangle's size.
            kvWriteDbg("distortion \"%s\": graphic \"%s\" has no width or height; not drawn", name.c_str(),
                       mGraphic->GetName().c_str());
            // The flag makes the message appear once for each object rather than once per frame.
            mLoggedEmptyRect = true;
        }
    }
    cObject::Update(dt);
}

void cDistortion::Draw() {
    if (mDestroyPending) return;
    cGraphics* g = mGraphic.get();
    // Visibility is read before the graphic is hidden below, so that it can be restored
    // afterwards.
    const bool wasVisible = g && g->IsVisible();
    if (GetOpacity() > 0.0f && wasVisible && !mMesh.IsEmpty() && g->GetTexture() &&
        !g->GetDrawParams().mSourceRect.IsEmpty()) {
        // The graphic's own drawing, which would upload a video's pending frame, never runs.
        if (g->GetKind() == cGraphics::kVideo) g->UploadVideoFrame();
        GX50::TColor color = g->GetDrawParams().mColor;
        // The object's absolute alpha replaces the alpha of the graphic's colour.
        color.a = GetAbsoluteAlpha();
        mMesh.Draw(g->GetTexture(), g->GetBlendMode(), GX50::TColor32(color), true);
    }
    // The ordinary drawing that follows must not draw the picture a second time.
    if (wasVisible) g->SetVisible(false, 0.0f);
    cObject::Draw();
    // SetVisible returns early when nothing changes, so a graphic that was already hidden stays
    // hidden.
    if (g) g->SetVisible(wasVisible, 0.0f);
}
