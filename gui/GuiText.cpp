#include "gui/GuiText.h"

#include "framework/TPlatform.h"
#include "framework/TStringTable.h"

namespace GUI {

std::string LocalizedOrSelf(const std::string& id) {
    const GX50::str text = GX50::TPlatform::GetStringTable()->GetString(GX50::str(id));
    const std::string& s = text.std_string();
    if (s.empty() || s == GX50::TStringTable::kMissing) return id;
    return s;
}

} // namespace GUI
