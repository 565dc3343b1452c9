#pragma once
#include <string>

class cObject;

namespace GUI {

// The string table's text of id, or id itself when the table has no text for it (or an empty
// one): data may give a string id or the text itself.
std::string LocalizedOrSelf(const std::string& id);

// Shows a finished text (no string-table lookup) in a label object: its graphics named "text",
// else the object itself when it is a static text. False, nothing changed, for anything else.
bool ShowLabelText(cObject* label, const std::string& text);

} // namespace GUI
