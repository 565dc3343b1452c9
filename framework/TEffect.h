#pragma once
#include <memory>

namespace GX50 {

class TTexture;

// A drawing effect: how the renderer's vertex draws (DrawVertices, DrawIndexedVertices) and
// sprite draws that take the effect's mode are blended. The renderer owns its effects; callers
// set a mode, draw, and set the mode back (the effect keeps it across draws and frames).
class TEffect {
public:
    // One numbering for sprites and effects. kBlendNormalTarget is the normal mode used while
    // drawing into a render target; both normal modes blend the same way here.
    enum BlendMode {
        kBlendNormal = 0,
        kBlendAdditive = 2,
        kBlendSubtractive = 3,
        kBlendMultiplicative = 4,
        kBlendNormalTarget = 6,
    };

    virtual ~TEffect() = default;

    // Modes other than the five above (the graphics element's -1 "unset" among them) draw as
    // normal.
    void SetBlendMode(int mode) { mBlendMode = mode; }
    int GetBlendMode() const { return mBlendMode; }

private:
    int mBlendMode = kBlendNormal;
};

// The default 2-D effect: one texture (or none: vertex colours only) and a map mode per axis.
class TBasicEffect : public TEffect {
public:
    enum MapMode { kClamp = 0, kRepeat = 1 };

    // The effect holds the texture until the next SetTexture; null draws untextured.
    void SetTexture(const std::shared_ptr<TTexture>& texture) { mTexture = texture; }
    const std::shared_ptr<TTexture>& GetTexture() const { return mTexture; }

    // kClamp: coordinates outside 0..1 take the edge texels. kRepeat: the texture tiles.
    void SetTextureMapMode(int u, int v) { mMapU = u; mMapV = v; }
    int GetTextureMapModeU() const { return mMapU; }
    int GetTextureMapModeV() const { return mMapV; }

private:
    std::shared_ptr<TTexture> mTexture;
    int mMapU = kClamp;
    int mMapV = kClamp;
};

} // namespace GX50
