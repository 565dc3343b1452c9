#include "core/cQuadBatch.h"

#include "framework/TRenderer.h"
#include "framework/TVertexSet.h"

using GX50::TRenderer;

cQuadBatch::cQuadBatch() : mRenderer(TRenderer::GetInstance()) {}

void cQuadBatch::FillRect(float x, float y, float width, float height) {
    // A batch made before the renderer existed picks it up on first use.
    if (!mRenderer) mRenderer = TRenderer::GetInstance();
    if (!mRenderer) return;
    mRenderer->GetDefault2dEffect()->SetTexture(nullptr);
    GX50::TVertex vertices[4];
    TRenderer::CreateVertsFromRect(vertices, x, y, width, height, mColor);
    mRenderer->DrawVertices(TRenderer::kTriangleFan, GX50::TVertexSet(vertices, 4));
}
