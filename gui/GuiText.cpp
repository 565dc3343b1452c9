/*
 * Two label helpers: one turns a string-table id into its text and falls back to the id itself,
 * and the other writes finished text into a label's "text" graphic or into a static text widget.
 */
#include "gui/GuiText.h"

#include "framework/TPlatform.h"
#include "framework/TStringTable.h"
#include "gui/cStaticText.h"
#include "scene/cGraphics.h"

namespace GUI {

std::string LocalizedOrSelf(const std::string& id) {
    const GX50::str text = GX50::TPlatform::GetStringTable()->GetString(GX50::str(id));
    const std::string& s = text.std_string();
    if (s.empty() || s == GX50::TStringTable::kMissing) return id;
    return s;
}

bool ShowLabelText(cObject* label, const std::string& text) {
    if (!label) return false;
    // A "text" graphic wins even when the object is itself a static text.
    if (cGraphics* graphics = label->FindGraphics("text")) {
        graphics->SetText(text, false, true);
        return true;
    }
    auto* widget = dynamic_cast<cStaticText*>(label);
    if (!widget) return false;
    widget->SetText(text, false);
    return true;
}

} // namespace GUI
