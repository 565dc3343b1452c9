#pragma once

class cGraphics;

// Places where services outside the graphics element plug in. Each is null until its service
// exists; a null hook does nothing (or answers false).
struct stGraphicsHooks {
    // A graphic loaded as a glint ("glint" or "glint_ho") is announced to the glint scheduler,
    // and withdrawn from every glint list before it is destroyed.
    void (*addGlint)(cGraphics* graphic) = nullptr;
    void (*removeGlint)(cGraphics* graphic) = nullptr;
    // True while the render-target manager draws objects into its textures: normal blending
    // then takes the render-target mode.
    bool (*isRenderingToTarget)() = nullptr;
};

extern stGraphicsHooks gGraphicsHooks;
