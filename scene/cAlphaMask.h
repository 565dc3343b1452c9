#pragma once
#include "framework/TRect.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace GX50 {
class TTexture;
}

// The object kind "alphamask": cuts its graphics to the shape of a mask. Its first graphic
// named "alpha_mask" supplies the mask (and is never shown once the object is active); the
// alpha of every other graphic is multiplied, pixel by pixel, by the mask's alpha at the same
// place, the graphics' own positions giving the offset. Masking always starts from each
// graphic's unmasked alpha, kept at activation, so it can be repeated without darkening:
// graphics moved by a controller are masked again every frame.
//
// Pixels are rewritten on the CPU through texture locks. A masked image gets a texture of its
// own first, so other users of the same picture stay whole; frames of an animation are masked
// in place. Rectangles are clipped to their textures. Nothing beyond the object's state is
// saved. The object holds one reference of the mask graphic.
class cAlphaMask : public cObject {
public:
    // Alpha bytes of a graphic's rectangle clipped to its texture, row by row.
    struct stAlphaRows {
        GX50::TRect rect;     // the graphic's rectangle when read
        GX50::TRect clipped;  // the part inside the texture, which the bytes cover
        std::vector<uint8_t> alpha;
        int Width() const { return clipped.Width(); }
        bool IsEmpty() const { return alpha.empty(); }
    };

    cAlphaMask();
    ~cAlphaMask() override;

    void OnActivate() override;
    void Update(float dt) override;

    // Masks the graphic at position i of the list again from its kept alpha (nothing when it
    // has no texture or nothing kept).
    void ApplyMask(size_t i);

    cGraphics* GetMaskGraphic() const { return mMaskGraphic.get(); }
    const stAlphaRows& GetMaskRows() const { return mMaskRows; }
    const std::map<int, stAlphaRows>& GetStore() const { return mStore; }

    // The alpha of rect's pixels clipped to texture; false (rows untouched) when the texture
    // cannot be read.
    static bool ReadAlphaRows(GX50::TTexture& texture, const GX50::TRect& rect, stAlphaRows& rows);

private:
    // Gives an image graphic a texture of its own with the same pixels, so that masking never
    // reaches other users of the picture. False when no copy can be made.
    bool MakeTextureOwn(cGraphics& g, size_t i);

    stAlphaRows mMaskRows;
    std::map<int, stAlphaRows> mStore;
    // The textures made by MakeTextureOwn, by list position: a graphic whose texture is
    // another one (reloaded since) gets a new copy.
    std::map<int, std::weak_ptr<GX50::TTexture>> mOwnTextures;
    cGraphicsRef mMaskGraphic;
};
