#pragma once
#include "framework/TColor32.h"
#include "framework/TRect.h"
#include "framework/TVertexSet.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GX50 {
class TTexture;
}
class TiXmlElement;
class cGraphics;
struct stXmlDoc;

// A grid of width x height vertices, row by row (vertex = row * width + column), drawn as one
// triangle list with 16-bit indices. Cells go in row-major order; the cell whose top-left
// vertex is TL, with TR = TL + 1, BL = TL + width and BR = BL + 1, has the triangles TL BR TR
// and TL BL BR. The cloth and the distortion draw a graphic of theirs through one.
class cGridMesh {
public:
    // 256 x 256 vertices is the largest grid whose indices fit 16 bits.
    static constexpr unsigned kMinSide = 2;
    static constexpr unsigned kMaxSide = 256;

    // "grid_width" and "grid_height" of element into the sides they are present for; negative
    // values read as 0 (ClampSize then brings them into range).
    static void ReadSize(TiXmlElement* element, unsigned& width, unsigned& height);
    // The spacing of a grid laid over rect, in whole pixels, as the picture's pixel grid has it.
    static void Spacing(const GX50::TRect& rect, unsigned width, unsigned height, int& dx, int& dy);
    // Brings both sides of a grid read from data into kMinSide..kMaxSide: a side of 0 or 1
    // would divide the grid spacing by zero. One log line naming the document and the object
    // when a side changed.
    static void ClampSize(const stXmlDoc* doc, const std::string& objectName, unsigned& width, unsigned& height);

    // Calls fn(TL, TR, BL, BR) for every cell in row-major order.
    template <class Fn>
    static void ForEachCell(unsigned width, unsigned height, Fn fn) {
        for (unsigned y = 0; y + 1 < height; ++y)
            for (unsigned x = 0; x + 1 < width; ++x) {
                const unsigned tl = y * width + x;
                const unsigned bl = tl + width;
                fn(tl, tl + 1, bl, bl + 1);
            }
    }

    // Zeroed vertices and the indices of the cells; sides outside kMinSide..kMaxSide make an
    // empty mesh.
    void Build(unsigned width, unsigned height);
    void Clear();
    bool IsEmpty() const { return mVertices.empty(); }
    unsigned GetWidth() const { return mWidth; }
    unsigned GetHeight() const { return mHeight; }
    GX50::TVertex& Vertex(unsigned i) { return mVertices[i]; }
    const std::vector<GX50::TVertex>& GetVertices() const { return mVertices; }
    const std::vector<uint16_t>& GetIndices() const { return mIndices; }

    // Gives every vertex color, then draws the mesh with texture and blend mode, tiling the
    // texture with repeat; the effect's map modes and blend mode are set back to clamp and normal.
    void Draw(const std::shared_ptr<GX50::TTexture>& texture, int blendMode, GX50::TColor32 color, bool repeat);

private:
    unsigned mWidth = 0;
    unsigned mHeight = 0;
    std::vector<GX50::TVertex> mVertices;
    std::vector<uint16_t> mIndices;
};

// The graphic a mesh kind draws: the last one of the list that is not a particle system; null
// when there is none.
cGraphics* FindMeshGraphic(const std::vector<cGraphics*>& graphics);
