#pragma once
#include "framework/TColor.h"
#include "framework/TRect.h"
#include "scene/cGraphicsKindPart.h"

#include <memory>
#include <string>

namespace GX50 {
class TTextGraphic;
class TTexture;
}
class cTextGraphic;

// The text kind of the graphics element: a localized text laid out either by the framework's
// TrueType text (rendered into the graphic's texture, drawn like an image) or, with
// "use_bm_font", by the engine's bitmap text (drawn directly with the graphic's colour, world
// matrix and blend mode). Optionally upper-cased, with constants replaced, and revealed one
// character at a time. The graphic owns the part; the part owns its text object.
class cTextKindPart : public cGraphicsKindPart {
public:
    cTextKindPart();
    ~cTextKindPart() override;

    std::unique_ptr<cGraphicsKindPart> Clone(cGraphics& target) const override;
    void LoadXml(cGraphics& g, stXmlDoc* doc, TiXmlElement* element) override;
    void UnloadResources(cGraphics& g) override;
    void Update(cGraphics& g, float dt) override;
    bool DrawTexture(cGraphics& g) override;
    bool DrawTextureWith(cGraphics& g, const GX50::stDrawParams& params) override;
    void DrawExtra(cGraphics& g, float drawAlpha) override;
    void BeforeDrawAtPosition(cGraphics& g) override;
    void DrawAtMatrix(cGraphics& g, const GX50::TMat3& matrix) override;

    // Makes the text object with an empty text and white (the XML loader does this).
    void CreateTextObject(cGraphics& g);
    void SetText(cGraphics& g, const std::string& text, bool isStringId, bool restartAppear);
    void RefreshTextConstants(cGraphics& g);
    void SetTextRect(cGraphics& g, int width, int height);
    void GetTextBounds(GX50::TRect* out) const;
    void RenderTextToTexture(cGraphics& g);
    // The text the text object holds now.
    std::string GetShownText() const;
    GX50::TTextGraphic* GetFrameworkText() const { return frameworkText.get(); }
    cTextGraphic* GetBitmapText() const { return bitmapText.get(); }

    // Settings, from the XML.
    bool replace_constants = false;
    bool to_upper = false;
    bool use_bm_font = false;
    int char_spacing = 0;
    int line_padding = 5;
    bool linePaddingGiven = false;
    bool appearOn = false;  // "appear_char_time" was given
    float appear_char_time = 0.1f;
    std::string font;
    unsigned size = 10;
    unsigned flags = 0;

    // Run-time state.
    float appearTimer = 0.0f;
    int shown = 0;  // characters revealed (code points of the full text)
    int total = 0;
    std::string fullText;  // after lookup, upper-casing and replacement
    std::string rawText;   // before replacement
    bool textDirty = false;
    // A new text no longer than the count ended a running appearance: the next update sends
    // the completion message.
    bool completionDue = false;

private:
    // A text set without restarting, or refreshed, becomes the full text; the count stays,
    // held to the new end. An appearance that had finished stays finished.
    void TakeFullText(const std::string& s);
    void AnnounceCompletion(cGraphics& g);
    // Renders the framework text when it changed or has no texture yet.
    void RenderIfStale(cGraphics& g);
    // Steps shared by SetText and the appearance: the revealed prefix of s goes to the text
    // object, and the owner hears of it.
    void Show(cGraphics& g, const std::string& s);
    // The first `shown` characters of s, never cut inside a tag (shown moves past it), with
    // the spans opened in the prefix closed at its end.
    std::string RevealedPrefix(const std::string& s);
    void SetOnTextObject(const std::string& s);
    void DropTexture(cGraphics& g);

    std::unique_ptr<GX50::TTextGraphic> frameworkText;
    std::unique_ptr<cTextGraphic> bitmapText;
    bool textureFailed = false;  // the texture could not be made for this box
    // The part of the texture the last render wrote (box coordinates); the rest of that texture
    // is transparent black. A changed text clears and uploads only this and its own part.
    GX50::TRect inked;
    std::weak_ptr<GX50::TTexture> inkedTexture;  // the texture inked describes
};
