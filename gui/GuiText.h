#pragma once
#include <string>

namespace GUI {

// The string table's text of id, or id itself when the table has no text for it (or an empty
// one): data may give a string id or the text itself.
std::string LocalizedOrSelf(const std::string& id);

} // namespace GUI
