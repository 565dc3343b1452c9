#pragma once
#include "framework/TVec2.h"
#include "scene/cGraphics.h"
#include "scene/cGridMesh.h"
#include "scene/cObject.h"

#include <string>
#include <vector>

// The object kind "cloth": its last graphic that is not a particle system (a curtain, a flag,
// a banner) drawn as a soft cloth. A grid of mass points joined by sticks moves by Verlet
// integration under gravity, pinned along the anchor sides, and is pushed by the cursor
// passing through it, which fires "OnDragged". The graphic is drawn as a triangle mesh whose
// vertices follow the points; it is hidden from the ordinary drawing. Nothing beyond the
// object's state is saved: a loaded cloth starts again at rest.
//
// Points are in the cloth graphic's local pixels, (0, 0) at its rectangle's top-left corner.
// The object holds one reference of the cloth graphic, which stays in its graphics list.
class cCloth : public cObject {
public:
    enum { kAnchorTop = 1, kAnchorRight = 2, kAnchorBottom = 4, kAnchorLeft = 8 };

    struct stPoint {
        GX50::TVec2 position;
        GX50::TVec2 previous;
        GX50::TVec2 force;
        float weight = 0.0f;  // 0: pinned
    };
    struct stStick {
        unsigned a = 0;
        unsigned b = 0;
        float restLength = 0.0f;
    };

    cCloth();
    ~cCloth() override;

    // The cloth keys, then the object; then the mesh storage for the (clamped) grid.
    void Load(stXmlDoc* doc, TiXmlElement* element) override;
    void OnActivate() override;
    void Update(float dt) override;
    void Draw() override;
    // With a cloth as source: its settings, and a fresh grid at rest at once.
    void CopyFrom(const cObject& source) override;

    // "anchor_side": the sides whose words the text contains ("top", "right", "bottom",
    // "left"), 0 when it names none.
    static int ParseAnchorSides(const std::string& text);

    // One step: every point integrated with dt (the cursor pushes, gravity pulls), the vertices
    // written when asked, "OnDragged" when the cursor pushed, then one relaxation pass over the
    // sticks.
    void Simulate(float dt, bool writeVertices = true);
    // Lays the grid out at rest over the graphic's rectangle (at activation and after copying).
    void BuildAtRest();

    unsigned GetGridWidth() const { return mGridWidth; }
    unsigned GetGridHeight() const { return mGridHeight; }
    int GetAnchorSides() const { return mAnchorSides; }
    const GX50::TVec2& GetGravity() const { return mGravity; }
    float GetElasticity() const { return mElasticity; }
    unsigned GetSimulationSteps() const { return mSimulationSteps; }
    float GetSnapDistance() const { return mSnapDistance; }
    float GetReactionForce() const { return mReactionForce; }
    const std::vector<stPoint>& GetPoints() const { return mPoints; }
    const std::vector<stStick>& GetSticks() const { return mSticks; }
    const cGridMesh& GetMesh() const { return mMesh; }
    cGraphics* GetClothGraphic() const { return mClothGraphic.get(); }
    const GX50::TVec2& GetTextureRangeTopLeft() const { return mUV0; }
    const GX50::TVec2& GetTextureRangeBottomRight() const { return mUV1; }

private:
    // Picks the cloth graphic, hides it, and makes the points, sticks and mesh for the grid.
    void PrepareStorage();
    // Moves the points (and writes the vertices when asked); true when the cursor pushed a
    // point (only with react).
    bool Integrate(float dt, bool react, bool writeVertices);
    void Relax();

    unsigned mGridWidth = 4;
    unsigned mGridHeight = 4;
    GX50::TVec2 mGravity{0.0f, 1.0f};
    float mElasticity = 0.5f;
    unsigned mSimulationSteps = 10;
    float mSnapDistance = 10.0f;
    float mReactionForce = 1.0f;
    int mAnchorSides = kAnchorTop;
    std::vector<stPoint> mPoints;
    std::vector<stStick> mSticks;
    cGridMesh mMesh;
    GX50::TVec2 mUV0;
    GX50::TVec2 mUV1;
    cGraphicsRef mClothGraphic;
};
