#pragma once

// Adds the GUI widgets to the object factory under their type keywords and codes. Called by
// the application's constructor; repeating it changes nothing.
void RegisterGuiWidgets();
