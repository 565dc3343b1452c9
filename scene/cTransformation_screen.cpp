#include "scene/cTransformation.h"

#include "app/cApplication.h"

#include <algorithm>

stScreenExtent cTransformation::GetScreenExtent() {
    stScreenExtent s;
    const cApplication* app = gApplication;
    if (!app) return s;

    // The picture as far as the display shows it, not the display: the bars beside or above a
    // picture of another shape are no part of the screen, and an object aligned to the right or
    // the bottom would stand in them (centred ones off centre). The widescreen layout shows the
    // display's width of its wider picture.
    GX50::TVec2 corner, size;
    app->GetPictureArea(&corner, &size);
    // The comparisons keep NaN and huge values out of the conversion.
    auto whole = [](float v) { return v > 0.0f ? int(std::min(v, 65536.0f)) : 0; };
    s.width = whole(size.x);
    s.height = whole(size.y);
    s.wideWidth = app->mWidescreenWidth;
    s.wideHeight = app->mWidescreenHeight;
    return s;
}
