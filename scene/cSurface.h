#pragma once
#include "framework/TVertexSet.h"
#include "scene/cObject.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace GX50 {
class TTexture;
}

// The object kind "surface": every frame it renders its graphics and children, in its local
// coordinates, into a texture of its own, and draws that texture through a disc: a closed fan
// of "triangles" segments about the centre of the width x height box, placed by the object's
// matrix and carrying the object's alpha (a lens, a porthole, a bubble). Its graphics and
// children are seen only through the disc.
//
// The texture and the fan exist while the surface is shown: they are released when it is
// hidden, deactivated or faded below an absolute alpha of 0.001, and made again when it shows.
// The fan always has the loaded number of segments: N ring vertices and the centre.
class cSurface : public cObject {
public:
    static constexpr int kMinTriangles = 3;
    // N ring vertices and the centre must be reachable by 16-bit indices.
    static constexpr int kMaxTriangles = 65534;

    cSurface();
    ~cSurface() override;

    // The object, then "width", "height" (at least 1) and "triangles" (3..65534, logged when
    // brought into range).
    void Load(stXmlDoc* doc, TiXmlElement* element) override;
    void Draw() override;
    void Update(float dt) override;
    void Deactivate() override;
    // Makes the resources when the surface and its parents are visible, releases them
    // otherwise, then passes the event on.
    void FireEvent(int eventType, bool recursive) override;
    using cObject::GetBoundingRect;
    GX50::TRect GetBoundingRect(bool includeChildren) override;
    void OnActivate() override;

    // Rebuilds the screen vertices: the fan through the object's matrix, white at its alpha.
    void UpdateScreenVertices();
    // The texture and the fan, when there is no texture yet; false when the texture cannot be
    // made.
    bool CreateResources();
    void ReleaseResources();

    // Twice the largest power of two not above size (at least 1), counted down from start: a
    // texture side that holds the box with room to spare.
    static unsigned TextureSide(int size, unsigned start);

    int GetSurfaceWidth() const { return mBoxWidth; }
    int GetSurfaceHeight() const { return mBoxHeight; }
    int GetTriangles() const { return mTriangles; }
    const std::shared_ptr<GX50::TTexture>& GetTexture() const { return mTexture; }
    const std::vector<GX50::TVertex>& GetBaseVertices() const { return mBaseVertices; }
    const std::vector<GX50::TVertex>& GetScreenVertices() const { return mScreenVertices; }
    const std::vector<uint16_t>& GetIndices() const { return mIndices; }

private:
    // Draws the graphics and children into the texture with the identity as the object's matrix.
    void RenderTexture();

    std::shared_ptr<GX50::TTexture> mTexture;
    std::vector<GX50::TVertex> mBaseVertices;
    std::vector<GX50::TVertex> mScreenVertices;
    std::vector<uint16_t> mIndices;
    int mBoxWidth = 0;
    int mBoxHeight = 0;
    int mTriangles = 60;
};
