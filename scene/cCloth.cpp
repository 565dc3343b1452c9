/*
 * Registers the "cloth" object kind and simulates its graphic as a grid of Verlet mass points
 * joined by sticks. Load reads the cloth keys, loads the object, clamps the grid to its name's
 * limits and only then sizes the points, sticks and mesh (PrepareStorage). BuildAtRest must
 * follow, at activation or after a copy, because it lays the points out and measures the stick
 * rest lengths. Each Update runs the configured number of Integrate and Relax steps, and only the
 * last step writes the mesh vertices. Draw draws the mesh with the cloth graphic's texture.
 */
#include "scene/cCloth.h"

#include "app/cApplication.h"
#include "core/MathHelpers.h"
#include "core/XmlHelpers.h"
#include "framework/TColor32.h"
#include "game/cGameController.h"
#include "media/cInputManager.h"
#include "scene/cObjectFactory.h"
#include "script/EventNames.h"

#include <algorithm>
#include <cmath>
#include <new>

using GX50::TMat3;
using GX50::TVec2;

namespace {
cObject* MakeCloth() { return new (std::nothrow) cCloth; }
// The comma expression runs the registration while the flag is initialised statically.
const bool kRegistered = (cObjectFactory::Register("cloth", cObject::kTypeCloth, &MakeCloth), true);
} // namespace

cCloth::cCloth() { SetTypeCode(kTypeCloth); }

cCloth::~cCloth() = default;

// A plain substring search, so order and separators do not matter: "top,left" gives 1 | 8 = 9.
int cCloth::ParseAnchorSides(const std::string& text) {
    int sides = 0;
    if (text.find("top") != std::string::npos) sides |= kAnchorTop;
    if (text.find("right") != std::string::npos) sides |= kAnchorRight;
    if (text.find("bottom") != std::string::npos) sides |= kAnchorBottom;
    if (text.find("left") != std::string::npos) sides |= kAnchorLeft;
    return sides;
}

void cCloth::Load(stXmlDoc* doc, TiXmlElement* element) {
    // The grid is brought into range once the name is known.
    cGridMesh::ReadSize(element, mGridWidth, mGridHeight);
    int value = 0;
    // A negative count becomes 0, and then neither BuildAtRest nor Update runs a single step or
    // writes a vertex.
    if (XmlAttrInt(element, "simulation_steps", &value)) mSimulationSteps = unsigned(std::max(value, 0));
    XmlAttrFloat(element, "elasticity", &mElasticity);
    XmlAttrFloat(element, "snap_distance", &mSnapDistance);
    XmlAttrFloat(element, "reaction_force", &mReactionForce);
    XmlChildVec2(element, "gravity", &mGravity);
    std::string anchor;
    // An absent or empty "anchor_side" keeps the default top anchor; a text naming no side gives
    // 0, and no point is pinned.
    if (XmlAttrString(element, "anchor_side", &anchor) && !anchor.empty()) mAnchorSides = ParseAnchorSides(anchor);

    cObject::Load(doc, element);

    cGridMesh::ClampSize(doc, name, mGridWidth, mGridHeight);
    // The points, sticks and mesh must match the clamped grid, so this follows ClampSize.
    PrepareStorage();
    // A "preload" object was activated inside cObject::Load, before its storage existed.
    if (mActivated) BuildAtRest();
}

void cCloth::PrepareStorage() {
    mClothGraphic = HoldGraphics(FindMeshGraphic(mGraphics));
    // The cloth draws the graphic itself.
    if (mClothGraphic && mClothGraphic->IsVisible()) mClothGraphic->SetVisible(false, 0.0f);
    mMesh.Build(mGridWidth, mGridHeight);
    mPoints.assign(mMesh.GetVertices().size(), stPoint{});
    mSticks.clear();
    // Each cell gets six sticks: its four sides and both diagonals. BuildAtRest sets their rest
    // lengths later.
    auto addSticks = [this](unsigned tl, unsigned tr, unsigned bl, unsigned br) {
        const unsigned pairs[6][2] = {{tl, br}, {br, tr}, {tr, tl}, {tl, bl}, {bl, br}, {bl, tr}};
        for (const auto& pair : pairs) mSticks.push_back(stStick{pair[0], pair[1], 0.0f});
    };
    cGridMesh::ForEachCell(mMesh.GetWidth(), mMesh.GetHeight(), addSticks);
}

void cCloth::OnActivate() {
    cObject::OnActivate();
    BuildAtRest();
}

void cCloth::BuildAtRest() {
    if (!mClothGraphic || mMesh.IsEmpty()) return;
    const unsigned w = mMesh.GetWidth();
    const unsigned h = mMesh.GetHeight();
    const GX50::TRect r = mClothGraphic->GetDrawParams().mSourceRect;
    mClothGraphic->GetTextureRange(r, mUV0, mUV1);
    int sx = 0, sy = 0;
    // sx and sy are the pixel steps between neighbouring grid columns and rows over the source
    // rectangle.
    cGridMesh::Spacing(r, w, h, sx, sy);
    const TVec2 range = mUV1 - mUV0;
    for (unsigned y = 0; y < h; ++y) {
        for (unsigned x = 0; x < w; ++x) {
            const unsigned i = y * w + x;
            stPoint& p = mPoints[i];
            p.position = TVec2(float(int(x) * sx), float(int(y) * sy));
            p.previous = p.position;
            // A pinned point has weight 0: Integrate never moves it and Relax moves only the
            // stick's other end. With the default top anchor on a 4 x 4 grid, points 0 to 3 are
            // pinned.
            const bool pinned = (y == 0 && (mAnchorSides & kAnchorTop)) || (x == 0 && (mAnchorSides & kAnchorLeft)) ||
                                (y == h - 1 && (mAnchorSides & kAnchorBottom)) ||
                                (x == w - 1 && (mAnchorSides & kAnchorRight));
            p.weight = pinned ? 0.0f : mElasticity;
            // Texture coordinates spread evenly over the graphic's range; on a 4-wide grid, x = 1
            // gets t.x = 1/3, so uv.x = mUV0.x + range.x / 3.
            const TVec2 t(float(x) / float(w - 1), float(y) / float(h - 1));
            mMesh.Vertex(i).uv = TVec2(mUV0.x + t.x * range.x, mUV0.y + t.y * range.y);
        }
    }
    // Rest lengths come from the laid-out positions, so a fresh cloth starts without stretch.
    for (stStick& s : mSticks) {
        const TVec2 d = mPoints[s.b].position - mPoints[s.a].position;
        s.restLength = std::sqrt(d.x * d.x + d.y * d.y);
    }
    // Settling at rest moves nothing (dt 0) and takes no push: no event fires while the
    // object is being activated or loaded.
    for (unsigned i = 0; i < mSimulationSteps; ++i) {
        Integrate(0.0f, false, i + 1 == mSimulationSteps);
        Relax();
    }
}

bool cCloth::Integrate(float dt, bool react, bool writeVertices) {
    if (!mClothGraphic || mMesh.IsEmpty()) return false;
    const TMat3 m = mClothGraphic->GetMatrix();

    const cInputManager* input = gApplication ? gApplication->mInputManager : nullptr;
    const cGameController* controller = GetGameController();
    // A collapsed graphic has no local space for the cursor.
    react = react && input && controller && controller->mAllowInput && mReactionForce > 0.0f && Mat3IsInvertible(m);
    TVec2 cursor, movement;
    if (react) {
        // The cursor is brought into the graphic's local pixels, the space of the points, for the
        // distance test.
        cursor = Mat3TransformPoint(TVec2(float(input->mMouseX), float(input->mMouseY)), Mat3Inverse(m));
        movement = TVec2(float(input->mMouseX - input->mPrevMouseX), float(input->mMouseY - input->mPrevMouseY));
    }

    const float snap2 = mSnapDistance * mSnapDistance;
    const float dt2 = dt * dt;
    bool pushed = false;
    for (size_t i = 0; i < mPoints.size(); ++i) {
        stPoint& p = mPoints[i];
        if (p.weight > 0.0f) {
            if (react) {
                const TVec2 d = p.position - cursor;
                // Comparing squared distances: with a snap distance of 10, points closer than 10
                // local pixels to the cursor are pushed.
                if (d.x * d.x + d.y * d.y < snap2) {
                    p.force += movement * mReactionForce;
                    pushed = true;
                }
            }
            const TVec2 old = p.position;
            // Verlet step: the velocity is the last displacement. Position (0, 0), previous (0,
            // -1), force (0, 1) and dt 0.1 give (0, 1.01).
            p.position += (p.position - p.previous) + p.force * dt2;
            p.previous = old;
            // The force is reset to gravity after use, so a cursor push lasts exactly one step.
            p.force = mGravity;
        }
        // Pinned points are written too, so the whole mesh follows the graphic's matrix.
        if (writeVertices) {
            const TVec2 v = Mat3TransformPoint(p.position, m);
            mMesh.Vertex(unsigned(i)).pos = GX50::TVec3(v.x, v.y, 0.0f);
        }
    }
    return pushed;
}

void cCloth::Relax() {
    for (const stStick& s : mSticks) {
        stPoint& a = mPoints[s.a];
        stPoint& b = mPoints[s.b];
        const float weights = a.weight + b.weight;
        const TVec2 d = b.position - a.position;
        const float len2 = d.x * d.x + d.y * d.y;
        // Only stretched sticks pull; both ends pinned give no finite pull. Deciding on the
        // squared length spares the root of every compressed stick.
        if (!(weights > 0.0f) || !(len2 > s.restLength * s.restLength)) continue;
        const float len = std::sqrt(len2);
        // k = (len - rest) / (len * weights) along d / len: one division for both.
        const float c = (len - s.restLength) / (len2 * weights);
        if (!std::isfinite(c)) continue;
        // Rest 10, length 12, both weights 0.5: c = 2 / 144, so each end moves 1/12 px toward the
        // other and the stick shrinks by 1/6 px per pass.
        a.position += d * (c * a.weight);
        b.position -= d * (c * b.weight);
    }
}

void cCloth::Simulate(float dt, bool writeVertices) {
    // "OnDragged" fires before relaxing; its actions may destroy the object, which is why Relax is
    // then skipped.
    if (Integrate(dt, true, writeVertices)) FireEvent(EventType::OnDragged, false);
    if (!mDestroyPending) Relax();
}

void cCloth::Update(float dt) {
    if (mDestroyPending) return;
    // "OnDragged" may run actions that destroy this object: deletion waits for the walk.
    const cRunGuard guard;
    // While the application is in the cutscene state, a frame of 0.1 s or more runs no simulation
    // steps; the object update still runs.
    const bool frozen = dt >= 0.1f && gApplication && gApplication->GetCurrentStateId() == StateId::kCutscene;
    if (!frozen) {
        // The frame's whole dt in every step. Only the last step's vertices are ever drawn.
        for (unsigned i = 0; i < mSimulationSteps && !mDestroyPending; ++i) Simulate(dt, i + 1 == mSimulationSteps);
    }
    cObject::Update(dt);
}

void cCloth::Draw() {
    if (mDestroyPending) return;
    // Without a picture the mesh would draw as a plain coloured shape.
    if (GetOpacity() > 0.0f && mClothGraphic && !mMesh.IsEmpty() && mClothGraphic->GetTexture()) {
        GX50::TColor color = mClothGraphic->GetDrawParams().mColor;
        // The graphic's own colour is kept, but its alpha becomes the object's absolute alpha.
        color.a = GetAbsoluteAlpha();
        mMesh.Draw(mClothGraphic->GetTexture(), mClothGraphic->GetBlendMode(), GX50::TColor32(color), false);
    }
    // The cloth graphic is hidden, so the base drawing does not draw it a second time.
    cObject::Draw();
}

void cCloth::CopyFrom(const cObject& source) {
    cObject::CopyFrom(source);
    // The type code is checked first; any other source copies only the object part.
    const cCloth* cloth = source.GetTypeCode() == GetTypeCode() ? dynamic_cast<const cCloth*>(&source) : nullptr;
    if (!cloth) return;
    mGridWidth = cloth->mGridWidth;
    mGridHeight = cloth->mGridHeight;
    mElasticity = cloth->mElasticity;
    mSimulationSteps = cloth->mSimulationSteps;
    mSnapDistance = cloth->mSnapDistance;
    mReactionForce = cloth->mReactionForce;
    mGravity = cloth->mGravity;
    mAnchorSides = cloth->mAnchorSides;
    // The grid is rebuilt and laid out at once, whether or not the object is active.
    PrepareStorage();
    BuildAtRest();
}
