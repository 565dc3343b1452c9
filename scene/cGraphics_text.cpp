// The text operations of the graphics element, carried out by the text kind's part.
#include "scene/cGraphics.h"

#include "scene/cTextKindPart.h"

// Null when there is no kind part or it is not a text part. Each text operation below then does
// nothing.
cTextKindPart* cGraphics::GetTextPart() const { return dynamic_cast<cTextKindPart*>(mKindPart.get()); }

// Forwards to the text part with this element as context; other kinds ignore the call.
void cGraphics::SetText(const std::string& text, bool isStringId, bool restartAppear) {
    if (cTextKindPart* part = GetTextPart()) part->SetText(*this, text, isStringId, restartAppear);
}

void cGraphics::RefreshTextConstants() {
    if (cTextKindPart* part = GetTextPart()) part->RefreshTextConstants(*this);
}

// False for every element that is not text.
bool cGraphics::IsReplacingTextConstants() const {
    const cTextKindPart* part = GetTextPart();
    return part && part->replace_constants;
}

void cGraphics::SetTextRect(int width, int height) {
    if (cTextKindPart* part = GetTextPart()) part->SetTextRect(*this, width, height);
}

// out is left untouched when the element has no text part.
void cGraphics::GetTextBounds(GX50::TRect* out) {
    if (cTextKindPart* part = GetTextPart()) part->GetTextBounds(out);
}

void cGraphics::RenderTextToTexture() {
    if (cTextKindPart* part = GetTextPart()) part->RenderTextToTexture(*this);
}
