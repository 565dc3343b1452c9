/*
 * Loads a text object's box, alignment, colour and shadow from XML, turns string ids into display
 * text, and draws that text through the object's matrix. Load builds the text graphic once and
 * passes the initial id to SetText. DrawContent calls DrawTextOf for the shadow pass and the main
 * pass. DrawTextOf composes the object's and the renderer's matrices, and DrawTextInBox works out
 * alignment and scale and draws in target pixels.
 */
#include "gui/cStaticText.h"

#include "core/StringHelpers.h"
#include "core/XmlHelpers.h"
#include "framework/TRenderer.h"
#include "framework/TStringTable.h"
#include "framework/TTextGraphic.h"
#include "framework/kvWriteDbg.h"
#include "scene/TextConstants.h"
#include "scene/cObjectFactory.h"
#include "script/EventNames.h"

#include <algorithm>

using GX50::TColor;
using GX50::TMat3;
using GX50::TTextGraphic;
using GX50::TVec2;

namespace GUI {

namespace {

// Registration runs during static initialisation; the comma expression discards the call's result
// and keeps a bool.
[[maybe_unused]] const bool kRegistered =
    (cObjectFactory::Register("text", cObject::kTypeText, &cStaticText::Create), true);

} // namespace

void stTextBox::Read(TiXmlNode* element) {
    TiXmlNode* node = XmlFindPath(element, "text");
    if (!node) return;
    XmlAttrString(node, "text", &text);
    XmlAttrString(node, "font", &font);
    XmlAttrInt(node, "width", &width);
    XmlAttrInt(node, "height", &height);
    // Starting from the current size keeps it when the attribute is missing; a negative size, like
    // a negative width or height, is clamped to 0.
    int fontSize = int(size);
    XmlAttrInt(node, "size", &fontSize);
    width = std::max(width, 0);
    height = std::max(height, 0);
    size = unsigned(std::max(fontSize, 0));
    std::string halign, valign;
    XmlAttrString(node, "halign", &halign);
    XmlAttrString(node, "valign", &valign);
    // Values other than the ones tested leave the left or top default; horizontal and vertical
    // bits are chosen independently.
    flags = 0;
    if (halign == "center") flags |= TTextGraphic::kCenter;
    else if (halign == "right") flags |= TTextGraphic::kRight;
    if (valign == "center") flags |= TTextGraphic::kMiddle;
    else if (valign == "bottom") flags |= TTextGraphic::kBottom;
}

cStaticText::cStaticText() { SetTypeCode(kTypeText); }

cStaticText::~cStaticText() = default;

cObject* cStaticText::Create() { return new cStaticText; }

void cStaticText::Load(stXmlDoc* doc, TiXmlElement* element) {
    cObject::Load(doc, element);
    // A second Load keeps the existing text graphic and its settings.
    if (mText || !element) return;

    stTextBox box;
    box.Read(element);
    if (TiXmlNode* node = XmlFindPath(element, "text")) {
        XmlAttrBool(node, "to_upper", &to_upper);
        XmlAttrBool(node, "replace_constants", &replace_constants);
    }
    mWidth = box.width;
    mHeight = box.height;
    if (TiXmlNode* shadow = XmlFindPath(element, "shadow")) {
        // Present means on, even with a zero offset.
        mShadow = true;
        XmlAttrFloat(shadow, "x", &mShadowOffset.x);
        XmlAttrFloat(shadow, "y", &mShadowOffset.y);
        // Channels are 0..255 and missing ones default to 0, so a shadow without "a" is fully
        // transparent.
        int r = 0, g = 0, b = 0, a = 0;
        XmlAttrInt(shadow, "r", &r);
        XmlAttrInt(shadow, "g", &g);
        XmlAttrInt(shadow, "b", &b);
        XmlAttrInt(shadow, "a", &a);
        mShadowColor = TColor(float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, float(a) / 255.0f);
    }
    TColor color(0.0f, 0.0f, 0.0f, 1.0f);
    XmlChildColor(element, "color", &color);

    mText.reset(TTextGraphic::Create("", unsigned(box.width), unsigned(box.height), box.flags, box.font, box.size, color));
    SetText(box.text, true);
    // The lookup is repeated only to learn whether the id exists; an empty id is not looked up and
    // never logged.
    bool found = true;
    if (!box.text.empty()) LookupStringId(box.text, &found);
    if (!found) kvWriteDbg("GraphicsText: strings.xml doesn't contain text for id %s", box.text.c_str());
}

void cStaticText::SetText(const std::string& text, bool isStringId) {
    if (!mText) return;
    std::string working = isStringId ? LookupStringId(text) : text;
    if (to_upper) UpperCaseAscii(working);
    if (replace_constants) ReplaceTextConstants(working);
    // When the table reports the id as missing, the given text is shown as it stands.
    if (working == GX50::TStringTable::kMissing) working = text;
    mText->SetText(working);
    if (cObject* parent = GetParent()) parent->FireEvent(EventType::OnTextChanged, false);
}

void cStaticText::SetShadow(const TVec2& offset, const TColor& color) {
    // Squared length, so (0,0) turns it off and (0,-3) turns it on.
    mShadow = offset.x * offset.x + offset.y * offset.y > 0.0f;
    if (!mShadow) return;
    mShadowOffset = offset;
    mShadowColor = color;
}

void cStaticText::SetColor(const TColor& color) {
    if (mText) mText->SetColor(color);
}

void cStaticText::DrawContent(float alpha) {
    if (!mText || mText->GetText().empty()) return;
    if (mShadow) {
        // The shadow pass borrows the graphic's colour and restores it, so the main pass and later
        // reads see the colour set by SetColor.
        const TColor color = mText->GetColor();
        mText->SetColor(mShadowColor);
        DrawTextOf(*this, *mText, mWidth, mHeight, alpha, mShadowOffset);
        mText->SetColor(color);
    }
    DrawTextOf(*this, *mText, mWidth, mHeight, alpha, TVec2());
}

void cStaticText::DrawTextOf(cObject& object, TTextGraphic& text, int width, int height, float alpha,
                             const TVec2& shift) {
    GX50::TRenderer* renderer = GX50::TRenderer::GetInstance();
    if (!renderer) return;
    const TVec2& pivot = object.GetPivot();
    text.SetRotation(object.GetRotation(), int(pivot.x), int(pivot.y));
    // The object's matrix through the renderer's (the display's, or a render target's).
    DrawTextInBox(text, object.UpdateMatrix() * renderer->GetWorldMatrix().To2d(), width, height, alpha, shift);
}

void cStaticText::DrawTextInBox(TTextGraphic& text, const TMat3& m, int width, int height, float alpha,
                                const TVec2& shift) {
    GX50::TRenderer* renderer = GX50::TRenderer::GetInstance();
    if (!renderer) return;
    // The text lays its lines out in its unscaled box at the scaled font size: moved by what the
    // scale adds, each line stands where the scaled picture of the box has it.
    const float sx = m.m[0][0], sy = m.m[1][1];
    const float w = float(width), h = float(height);
    const unsigned flags = text.GetFlags();
    TVec2 offset;
    // Example: width 100, sx 2, centred: offset.x = (100 - 200) / 2 = -50, so the line moves 50
    // right, to the middle of the 200-pixel scaled box.
    if (flags & TTextGraphic::kCenter) offset.x = (w - sx * w) / 2.0f;
    else if (flags & TTextGraphic::kRight) offset.x = w - sx * w;
    if (flags & TTextGraphic::kMiddle) offset.y = (h - sy * h) / 2.0f;
    else if (flags & TTextGraphic::kBottom) offset.y = h - sy * h;
    const float scale = std::min(sx, sy);
    // The shadow shift scales with the font: offset (2, 2) at scale 1.5 draws 3 pixels away.
    const TVec2 position(m.m[2][0] - offset.x + shift.x * scale, m.m[2][1] - offset.y + shift.y * scale);

    // The position is already in target pixels.
    const GX50::TMat4 world = renderer->GetWorldMatrix();
    // Identity while drawing, so the renderer does not apply its world matrix a second time;
    // restored afterwards.
    renderer->SetWorldMatrix(GX50::TMat4());
    text.Draw(position, scale, alpha);
    renderer->SetWorldMatrix(world);
}

} // namespace GUI
