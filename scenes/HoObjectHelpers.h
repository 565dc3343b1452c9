#pragma once
#include "framework/TVec2.h"

class cGameController;
class cGraphics;
class cObject;

// Small object operations the hidden-object scenes share.

// Shows or hides the object without a fade: its visible flag changes as SetVisible does it
// (events, activation, modal stack) and its opacity is set outright. Null is ignored.
void ShowAtOnce(cObject* object, bool show);
// The game controller's "default_fade_time"; 0 without a controller.
float DefaultFadeTime();
// The object's first graphic; null for none or a null object.
cGraphics* FirstGraphics(cObject* object);
// The translation of the object's absolute matrix.
GX50::TVec2 WorldPosition(cObject* object);
// The controller's input lock as the scenes set it: input off or on, both lock timers 0 (a
// lock that does not end by itself).
void SetHoInputLocked(cGameController& controller, bool locked);
// The scene's "stop_playing_music": the music pauses while it runs, and goes on when it is left
// for a state below the loading state other than the custom minigame.
void PauseHoMusic(bool stop);
void ResumeHoMusic(bool stop);
// The top of the modal object stack, else the current location's root.
cObject* ModalTopOrRoot(cGameController& controller);

// Interface steps every hidden-object scene takes on entering: the goals panel goes away, and
// the interface's "panel" is told "$gui_panel_force_show" and disabled.
void EnterHoInterface(cGameController& controller);
// And on leaving: "$match3_btn_hide", the list panel hidden and the inventory shown at once,
// the goals panel back when it holds goals, "tools" and "clues" hidden, and "panel" left by
// the mouse and enabled again.
void LeaveHoInterface(cGameController& controller, cObject* listPanel, cObject* inventoryPanel);

// A scene with nothing left to find ends: started from the replay screen, the top of the
// modal stack (or the root) is hidden at once and the replay screen comes back; otherwise the
// flag "complete_" + root name is set, input unlocked, "$match3_btn_hide" sent when asked and
// OnComplete fired on the root. "hog_locked" is cleared either way.
void RunHoCompletion(cGameController& controller, bool hideMatchThreeButton);

// The multi-click penalty while a scene runs: on when asked and the custom mode allows it, off
// otherwise (a running penalty stops).
void SetHoPenaltySwitch(cGameController* controller, bool on);
