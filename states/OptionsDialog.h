#pragma once
#include "core/cPrefs.h"

class cObject;

// The options dialog: the scene object "options_dlg" whose sliders and buttons call the
// global callbacks of every state ("OpenOptionsDialog", "CloseOptionsDialog",
// "CancelOptionsChanges", the volume, brightness, cursor and display-mode switches). The
// sliders act live on the sound groups; closing stores them in the current profile and
// saves, cancelling puts back what the profile had when the dialog opened.

// The one engine-wide record of the open dialog.
struct stOptionsDialogRecord {
    // The current profile's options when the dialog opened.
    stOptions backup;
    // Set by "OpenOptionsDialog", cleared by "CloseOptionsDialog" and "CancelOptionsChanges";
    // neither of those acts while it is clear.
    bool open = false;
};
stOptionsDialogRecord& OptionsDialogRecord();

// What the dialog's Ok does in the engine ("CloseOptionsDialog"), for the game's end: the
// sliders' volumes stored in the current profile and saved. Nothing while the dialog is not open
// and on screen; the record of an opening is cleared either way.
void CloseOpenOptionsDialog();

// "options_dlg": under the in-game menu (except in the main menu), then under the current
// location's root, then in the interface; null when none holds it.
cObject* FindOptionsDialog();
