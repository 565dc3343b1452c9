#pragma once
#include "framework/TColor.h"
#include "framework/TMat3.h"
#include "framework/TVec2.h"
#include "scene/cObject.h"

#include <memory>
#include <string>

namespace GX50 {
class TTextGraphic;
}

namespace GUI {

// The settings of a text box, read from a "text" child ("font", "width", "height", "size",
// "halign", "valign"); shared by the static text and the edit box.
struct stTextBox {
    std::string text;  // "text": string id of the initial text
    std::string font;
    int width = 1;
    int height = 1;
    unsigned size = 10;
    unsigned flags = 0;  // 1 centre, 2 right, 4 middle, 8 bottom

    // Reads the child "text" of element when it exists; missing keys keep their defaults.
    void Read(TiXmlNode* element);
};

// A scene object showing one block of localized text through the framework's TrueType text
// ("type" "text", object type code 2). Its text, drawn between its graphics and its children,
// follows the object's matrix: placed by the matrix's translation, the font scaled by the
// smaller of its two scales, turned by the object's rotation about its pivot; an optional
// shadow copy is drawn first.
//
// Setting a text fires "OnTextChanged" on the parent (not recursively), changed or not.
class cStaticText : public cObject {
public:
    cStaticText();
    ~cStaticText() override;

    static cObject* Create();

    // Base loading, then (only the first time) the "text", "shadow" and "color" children.
    void Load(stXmlDoc* doc, TiXmlElement* element) override;

    // With isStringId the string table's text of that id (the id itself when the table lacks
    // it), upper-cased and with constants replaced as the widget's settings say.
    void SetText(const std::string& text, bool isStringId);
    // The shadow is on exactly when offset is not zero; turning it off keeps the stored
    // offset and colour.
    void SetShadow(const GX50::TVec2& offset, const GX50::TColor& color);
    void SetColor(const GX50::TColor& color);

    GX50::TTextGraphic* GetTextGraphic() const { return mText.get(); }
    bool HasShadow() const { return mShadow; }
    const GX50::TVec2& GetShadowOffset() const { return mShadowOffset; }
    const GX50::TColor& GetShadowColor() const { return mShadowColor; }
    int GetBoxWidth() const { return mWidth; }
    int GetBoxHeight() const { return mHeight; }
    bool to_upper = false;
    bool replace_constants = false;

    // Draws text as the object's text: through the object's matrix and the renderer's world
    // matrix, aligned in its box of width x height as its flags say, moved by shift (unscaled
    // pixels), with alpha. Shared by the edit box.
    static void DrawTextOf(cObject& object, GX50::TTextGraphic& text, int width, int height, float alpha,
                           const GX50::TVec2& shift);
    // Draws text as a picture of its box of width x height at scale 1 put through boxToTarget
    // (its box's corner at the matrix's translation): the lines of the text's own size, the font
    // scaled by the smaller of the matrix's two scales, each line aligned in the scaled box as
    // the flags say, moved by shift (unscaled pixels), with alpha. The renderer's world matrix is
    // not used (it is part of boxToTarget) and is left as it was.
    static void DrawTextInBox(GX50::TTextGraphic& text, const GX50::TMat3& boxToTarget, int width, int height,
                              float alpha, const GX50::TVec2& shift);

protected:
    void DrawContent(float alpha) override;

private:
    std::unique_ptr<GX50::TTextGraphic> mText;
    int mWidth = 1;
    int mHeight = 1;
    bool mShadow = false;
    GX50::TVec2 mShadowOffset;
    GX50::TColor mShadowColor;
};

} // namespace GUI
