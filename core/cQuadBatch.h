#pragma once
#include "framework/TColor32.h"

namespace GX50 {
class TRenderer;
}

// Paints filled rectangles in one colour (cutscene bars, message backgrounds, overlays).
// Set the colour, with its alpha, before FillRect; it blends like any untextured draw and
// goes through the renderer's world matrix.
class cQuadBatch {
public:
    cQuadBatch();

    void SetColor(GX50::TColor32 color) { mColor = color; }
    GX50::TColor32 GetColor() const { return mColor; }

    // The rectangle from (x, y) to (x + width, y + height), untextured, in the current colour.
    // Does nothing while there is no renderer.
    void FillRect(float x, float y, float width, float height);

private:
    GX50::TRenderer* mRenderer;
    GX50::TColor32 mColor{0xFFFFFFFFu};
};
