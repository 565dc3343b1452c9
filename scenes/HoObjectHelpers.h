#pragma once
#include "framework/TVec2.h"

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
