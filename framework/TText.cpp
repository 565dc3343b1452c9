/*
 * Holds a window's text and passes each change to its owned text graphic. Create builds the
 * graphic empty and then fills it through the virtual SetText, so a subclass override handles the
 * first text too.
 */
#include "TText.h"

namespace GX50 {

TText::TText() = default;
TText::~TText() = default;

void TText::Create(const std::string& text, unsigned width, unsigned height, unsigned flags, const std::string& font,
                   unsigned size, const TColor& color) {
    mGraphic.reset(TTextGraphic::Create(std::string(), width, height, flags, font, size, color));
    SetText(text);
}

void TText::SetText(const std::string& text) {
    mText = text;
    if (mGraphic) mGraphic->SetText(mText);
}

} // namespace GX50
