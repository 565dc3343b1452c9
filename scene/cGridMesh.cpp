/*
 * Reads, sizes, builds and draws the vertex grid described in the header, and picks the graphic a
 * mesh kind draws. ReadSize and ClampSize bring sides read from XML into range before Build
 * allocates the vertices and the cell indices. Build leaves every vertex zeroed, and Draw writes
 * only their colour before drawing them as one indexed triangle list. Draw returns the shared
 * default 2D effect to clamp mapping, normal blending and no texture.
 */
#include "scene/cGridMesh.h"

#include "core/XmlHelpers.h"
#include "framework/TEffect.h"
#include "framework/TRenderer.h"
#include "framework/kvWriteDbg.h"
#include "scene/cGraphics.h"

#include <algorithm>

void cGridMesh::ReadSize(TiXmlElement* element, unsigned& width, unsigned& height) {
    int value = 0;
    // std::max turns a negative value into 0 before the unsigned cast, which would otherwise wrap
    // -1 to 4294967295.
    if (XmlAttrInt(element, "grid_width", &value)) width = unsigned(std::max(value, 0));
    if (XmlAttrInt(element, "grid_height", &value)) height = unsigned(std::max(value, 0));
}

void cGridMesh::Spacing(const GX50::TRect& rect, unsigned width, unsigned height, int& dx, int& dy) {
    // Integer division: a rect 101 pixels wide with 5 vertices gives 101 / 4 = 25, and the
    // remainder is dropped. A side below 2 gives 0 instead of dividing by zero.
    dx = width > 1 ? rect.Width() / int(width - 1) : 0;
    dy = height > 1 ? rect.Height() / int(height - 1) : 0;
}

void cGridMesh::ClampSize(const stXmlDoc* doc, const std::string& objectName, unsigned& width, unsigned& height) {
    // For example, 1 x 300 becomes 2 x 256, with one log line.
    const unsigned w = std::clamp(width, kMinSide, kMaxSide);
    const unsigned h = std::clamp(height, kMinSide, kMaxSide);
    if (w == width && h == height) return;
    kvWriteDbg("%s: object \"%s\": grid %u x %u clamped to %u x %u", XmlDocName(doc), objectName.c_str(), width,
               height, w, h);
    width = w;
    height = h;
}

void cGridMesh::Build(unsigned width, unsigned height) {
    Clear();
    // Clear runs first, so out-of-range sides leave an empty mesh rather than the previous one.
    if (width < kMinSide || height < kMinSide || width > kMaxSide || height > kMaxSide) return;
    mWidth = width;
    mHeight = height;
    mVertices.assign(size_t(width) * height, GX50::TVertex{});
    // Each cell adds two triangles of three indices: a 3 x 3 grid has 4 cells and 24 indices.
    mIndices.reserve(size_t(width - 1) * (height - 1) * 6);
    ForEachCell(width, height, [this](unsigned tl, unsigned tr, unsigned bl, unsigned br) {
        for (unsigned i : {tl, br, tr, tl, bl, br}) mIndices.push_back(uint16_t(i));
    });
}

void cGridMesh::Clear() {
    mWidth = mHeight = 0;
    mVertices.clear();
    mIndices.clear();
}

void cGridMesh::Draw(const std::shared_ptr<GX50::TTexture>& texture, int blendMode, GX50::TColor32 color, bool repeat) {
    GX50::TRenderer* renderer = GX50::TRenderer::GetInstance();
    // With no renderer or an empty mesh, nothing is drawn and the effect state is untouched.
    if (!renderer || mVertices.empty()) return;
    for (GX50::TVertex& v : mVertices) v.color = color;
    GX50::TBasicEffect* effect = renderer->GetDefault2dEffect();
    effect->SetTexture(texture);
    effect->SetBlendMode(blendMode);
    if (repeat) effect->SetTextureMapMode(GX50::TBasicEffect::kRepeat, GX50::TBasicEffect::kRepeat);
    renderer->DrawIndexedVertices(GX50::TRenderer::kTriangleList,
                                  GX50::TVertexSet(mVertices.data(), unsigned(mVertices.size())), mIndices.data(),
                                  unsigned(mIndices.size()));
    // Clamp mapping is restored only when repeat changed it; the blend mode is always reset.
    if (repeat) effect->SetTextureMapMode(GX50::TBasicEffect::kClamp, GX50::TBasicEffect::kClamp);
    effect->SetBlendMode(GX50::TEffect::kBlendNormal);
    // The effect would otherwise keep the texture alive until the next textured draw.
    effect->SetTexture(nullptr);
}

cGraphics* FindMeshGraphic(const std::vector<cGraphics*>& graphics) {
    // The walk goes from the back, so the last qualifying graphic wins.
    for (size_t i = graphics.size(); i-- > 0;)
        if (graphics[i]->GetKind() != cGraphics::kParticleSystem) return graphics[i];
    return nullptr;
}
