#pragma once
#include <cstddef>
#include <type_traits>
#include "TColor32.h"
#include "TVec2.h"
#include "TVec3.h"

namespace GX50 {

// One vertex of the renderer: 24 bytes, position (z ignored), packed colour, texture coordinate.
// Engine code (meshes, particles) writes arrays of this layout and draws them through a
// TVertexSet; a struct of its own with the same three members in this order may be used too.
struct TVertex {
    TVec3 pos;
    TColor32 color;
    TVec2 uv;
};
static_assert(sizeof(TVertex) == 24, "the vertex layout is fixed at 24 bytes");

// A view over an array of vertices the caller owns: the renderer reads the first GetCount()
// vertices of it. The set never allocates or frees.
class TVertexSet {
public:
    TVertexSet() = default;
    TVertexSet(TVertex* vertices, unsigned count) : mVertices(vertices), mCount(count) {}
    // Any standard-layout vertex struct of the same 24-byte layout.
    template <class V, class = std::enable_if_t<!std::is_same_v<V, TVertex>>>
    TVertexSet(V* vertices, unsigned count)
        : mVertices(reinterpret_cast<TVertex*>(vertices)), mCount(count) {
        static_assert(sizeof(V) == sizeof(TVertex) && std::is_standard_layout_v<V>,
                      "a vertex must have the 24-byte layout of TVertex");
    }

    void Set(TVertex* vertices, unsigned count) { mVertices = vertices; mCount = count; }
    TVertex* GetVertices() const { return mVertices; }
    unsigned GetCount() const { return mCount; }
    void SetCount(unsigned count) { mCount = count; }
    TVertex& operator[](unsigned i) const { return mVertices[i]; }

private:
    TVertex* mVertices = nullptr;
    unsigned mCount = 0;
};

} // namespace GX50
