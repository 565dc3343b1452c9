#pragma once
#include <string>

class cGameState;
class cObject;
class TiXmlElement;

// What the overlay screens (achievements, collections, shop) share: the state they cover,
// panels shown at once, tooltips placed over their targets and the texts of named graphics.

// The state of the table below an overlay: null when previousId names no slot of the table,
// the slot is empty, or the slot holds the overlay itself. An overlay entered without its
// opening callback (a script's "SetGameState", a loaded game) has no state below it.
cGameState* StateBelow(const cGameState* overlay, int previousId);
// The state the overlay's close goes back to: the state below (StateBelow), else, for an
// overlay entered without its opening callback, the newest entry of the state history; null
// when neither is known (a close would then fall back to the play state, which need not hold a
// game).
cGameState* StateClosedTo(const cGameState* overlay, int previousId);
// The state the close goes back to (StateClosedTo) is one the game's end saves the game from
// (SavesGameAtExit: a game in play, a replayed room, a replay screen) or returns to one at the
// game's end (a board, a puzzle, another screen over a game, followed as the closes would go one
// after the other): the game's end should close the overlay, so that the game is saved with what
// was done on it.
bool IsOverGameInPlay(const cGameState* overlay, int previousId);
// Renders / updates the state below (StateBelow). Only one level deep per call chain: two
// overlays that name each other as the state below draw and update each other once, never
// endlessly. False when nothing ran.
bool RenderStateBelow(const cGameState* overlay, int previousId);
bool UpdateStateBelow(const cGameState* overlay, int previousId, float dt);

// A fade or a transformation animation of the object still runs.
bool IsObjectAnimating(const cObject* object);
// Hidden, fully transparent and still: a closing screen has finished closing.
bool IsFullyHidden(const cObject* object);
// Shows a hidden object at once at full opacity (first activation, "OnShow", the modal push
// of a modal object); a shown one only gets its full opacity back.
void ShowAtOnce(cObject* object);
// Hides a shown object at once ("OnHide", leaving the modal stack).
void HideAtOnce(cObject* object);
// Places tooltip above target, kept inside the picture (what the player sees, in game units at
// every display scale); below target when it would pass the picture's top. A target without
// area or visible picture counts as a rectangle of no size at its own place, a tooltip without
// a visible picture as one of no size. Without an application nothing bounds it.
void PlaceTooltip(cObject* tooltip, cObject* target);
// Moves a shown tooltip back inside the picture by what sticks out of it; the left and top
// edges win over the right and bottom when it is larger than the picture. Untouched when it
// is inside, has no rectangle or there is no application.
void KeepInsidePicture(cObject* tooltip);
// Sets the text of the object's graphics of that name (with isStringId, the string table's
// text of that id); nothing without one.
void SetGraphicsText(cObject* object, const std::string& graphicsName, const std::string& text,
                     bool isStringId = false);
// Shows or hides the object's graphics of that name at once; nothing without one.
void ShowGraphicsAtOnce(cObject* object, const std::string& graphicsName, bool visible);
// The string-table text of id.
std::string LocalizedText(const std::string& id);
// The directory part of a file name ("gui/awards/screen.xml" -> "gui/awards/"), "" for a bare
// name: what a screen file's bare picture names are relative to.
std::string DirectoryOf(const std::string& file);
// Loads an overlay's screen file with its own folder put before bare file names; null (logged
// by the loader) when it does not load.
cObject* LoadScreenFile(const std::string& file);
// The element "root/" + name of the game controller's settings document; null when the
// document is not loaded or has no such element.
TiXmlElement* FindSettingsBlock(const std::string& name);
