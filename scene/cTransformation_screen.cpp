#include "scene/cTransformation.h"

#include "app/cApplication.h"
#include "framework/TRenderer.h"

stScreenExtent cTransformation::GetScreenExtent() {
    stScreenExtent s;
    const cApplication* app = gApplication;
    if (!app) return s;

    GX50::TVec2 scale = app->GetScreenScale();
    // A display mode that yields a zero scale would divide by zero: it counts as 1.
    if (scale.x == 0.0f) scale.x = 1.0f;
    if (scale.y == 0.0f) scale.y = 1.0f;

    if (const GX50::TRenderer* renderer = GX50::TRenderer::GetInstance()) {
        const GX50::TURect viewport = renderer->GetViewport();
        s.width = static_cast<int>(static_cast<float>(viewport.x + viewport.w) / scale.x);
        s.height = static_cast<int>(static_cast<float>(viewport.y + viewport.h) / scale.y);
    } else {
        // No screen yet (start-up, headless tools): the configured game size.
        s.width = app->mVideoWidth;
        s.height = app->mVideoHeight;
    }
    s.wideWidth = app->mWidescreenWidth;
    s.wideHeight = app->mWidescreenHeight;
    return s;
}
