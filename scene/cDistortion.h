#pragma once
#include "framework/TVec2.h"
#include "scene/cGraphics.h"
#include "scene/cGridMesh.h"
#include "scene/cObject.h"

#include <vector>

// The object kind "distortion": its last graphic that is not a particle system drawn through a
// grid mesh whose vertices stay put while the texture coordinates of the inner points circle
// about their rest values, each with its own random phase (water, hot air). Border points
// never move, so the outline stays. Nothing beyond the object's state is saved; phases start
// again at random after a load.
//
// The object holds one reference of the distortion graphic, which stays in its graphics list
// (disabled, so that it is never hit). A graphic whose rectangle has no width or height is not
// distorted and not drawn.
class cDistortion : public cObject {
public:
    struct stPoint {
        GX50::TVec2 rest;  // in the graphic's local pixels
        float phase = 0.0f;
    };

    cDistortion();
    ~cDistortion() override;

    void Load(stXmlDoc* doc, TiXmlElement* element) override;
    void OnActivate() override;
    void Update(float dt) override;
    void Draw() override;

    unsigned GetGridWidth() const { return mGridWidth; }
    unsigned GetGridHeight() const { return mGridHeight; }
    float GetRadius() const { return mRadius; }
    float GetSpeed() const { return mSpeed; }
    const std::vector<stPoint>& GetPoints() const { return mPoints; }
    const cGridMesh& GetMesh() const { return mMesh; }
    cGraphics* GetDistortionGraphic() const { return mGraphic.get(); }
    const GX50::TVec2& GetTextureRangeTopLeft() const { return mUV0; }
    const GX50::TVec2& GetTextureRangeBottomRight() const { return mUV1; }

private:
    // Rest positions on the graphic's rectangle and random phases.
    void BuildAtRest();
    void UpdateTextureRange();

    unsigned mGridWidth = 4;
    unsigned mGridHeight = 4;
    float mRadius = 0.0f;
    float mSpeed = 1.0f;
    GX50::TVec2 mUV0;
    GX50::TVec2 mUV1;
    std::vector<stPoint> mPoints;
    cGridMesh mMesh;
    cGraphicsRef mGraphic;
    bool mLoggedEmptyRect = false;
};
