#pragma once
#include "framework/TMat3.h"

#include <memory>
#include <string>

namespace GX50 {
struct stDrawParams;
}
class TiXmlElement;
class cGraphics;
class cSaveDocument;
struct stXmlDoc;

// The behaviour of one kind of graphics (image, animation, particle system, video, text) and
// whatever state that kind keeps per graphic. A graphic owns one part, made by
// cGraphicsKindRegistry from its "type"; every hook has a do-nothing default, so a kind
// overrides only the steps it takes part in. The graphic is passed in, never stored.
class cGraphicsKindPart {
public:
    virtual ~cGraphicsKindPart() = default;

    // A part for the copy target of cGraphics::CopyFrom (called after the target's common
    // fields were copied).
    virtual std::unique_ptr<cGraphicsKindPart> Clone(cGraphics& target) const = 0;

    // XML: the kind's keys of a non-empty "source" (source is already resolved and may be
    // replaced), then the kind's keys read after "blend".
    virtual void LoadSource(cGraphics&, stXmlDoc*, TiXmlElement*, std::string& /*source*/) {}
    virtual void LoadXml(cGraphics&, stXmlDoc*, TiXmlElement*) {}

    virtual void LoadResources(cGraphics&) {}
    virtual void UnloadResources(cGraphics&) {}
    // The kind's per-frame step (animation, particles, video, text).
    virtual void Update(cGraphics&, float /*dt*/) {}
    // Draws the graphic's texture in a way of its own; false lets the graphic draw it plainly.
    virtual bool DrawTexture(cGraphics&) { return false; }
    // The same for cGraphics::DrawAtPosition, whose sprite draw of the texture is params.
    virtual bool DrawTextureWith(cGraphics&, const GX50::stDrawParams& /*params*/) { return false; }
    // What the kind draws after the texture, with the draw alpha.
    virtual void DrawExtra(cGraphics&, float /*drawAlpha*/) {}
    // Before cGraphics::DrawAtPosition draws the texture: a graphic drawn only that way (a
    // hidden one, never updated) brings its texture up to date here.
    virtual void BeforeDrawAtPosition(cGraphics&) {}
    // After cGraphics::DrawAtPosition drew the texture with matrix.
    virtual void DrawAtMatrix(cGraphics&, const GX50::TMat3& /*matrix*/) {}

    virtual void Save(cGraphics&, cSaveDocument*) {}
    virtual void Load(cGraphics&, cSaveDocument*) {}
    // A save marked the graphic unloaded: drop the media (close clips, delete instances).
    virtual void DropMedia(cGraphics&) {}

    virtual void Play(cGraphics&, bool /*reverse*/) {}
    virtual void Stop(cGraphics&) {}
    virtual void Restart(cGraphics&) {}
    virtual bool IsPlaying(const cGraphics&) const { return true; }
    // Visibility and enabling changed (the graphic's flags are already set).
    virtual void OnShow(cGraphics&, float /*fadeTime*/) {}
    virtual void OnEnable(cGraphics&) {}
    virtual bool OnTextureRefresh(cGraphics&) { return true; }
};
