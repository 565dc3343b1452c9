#pragma once
#include <string>

class cObject;
struct stHintTeleportTarget;

// The hint-teleport window's caption: the window names the location where the hint's work
// lies and shows that location's entry.

// Names locationRoot's location in the window and shows it at once; while the window's
// "OnShow" runs the flag "$" + location name is set. The window's "location_name" text shows
// the name as a string id; of the entries only the location's own is shown. Nothing without
// a window or a root (and no flag is set).
void ShowLocationCaption(stHintTeleportTarget& record, cObject* locationRoot, cObject* target);
// Whether the entries object holds a descendant named location.
bool HasLocationEntry(const stHintTeleportTarget& record, const std::string& location);
