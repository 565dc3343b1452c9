#pragma once
#include <string>
#include <vector>

class cHoLocationList;
class cObject;

// The hint of the hidden-object scenes, shared by their "ShowHint" callbacks: each scene
// gathers its own candidates, and these pieces do the rest the same way everywhere: the
// recharge test, the choice among the candidates, the start on the chosen one, the play
// state's hint (with the tools' items lent to the inventory for its length) and the record
// of the location root among the scene's hinted locations whenever a hint actually starts.

// The controller's hint exists and its recharge is complete.
bool IsHoHintReady();

// A listed object the hint may point at: not picked, enabled, visible, visible in its whole
// hierarchy, a non-zero "hint_priority", not a tool, and its click calls a function among its
// plain actions (the call that picks it).
bool IsHoHintCandidate(const cObject* object);

// The only candidate, or one drawn at random (a generator seeded with the platform clock);
// null for none.
cObject* ChooseHoHintTarget(const std::vector<cObject*>& candidates);

// Starts the controller's hint on target; when a hint started the current location's root
// joins hinted. False when none started (no controller, no hint, no target).
bool StartHoHint(cObject* target, cHoLocationList& hinted);

// The play state's hint with the same arguments; when it started a hint the current location's
// root joins hinted. Answers what the play state's hint answered.
bool RunPlayStateHint(int eventArgument, cObject* target, cHoLocationList& hinted);

// The item a tool lends to the play state's hint: the first "AddToInventory" of its click, when
// the tool is not picked, enabled, of absolute opacity above 0 and of non-zero "hint_priority".
// Empty otherwise.
std::string HoToolHintItem(const cObject* tool);

// RunPlayStateHint with items lent: while no modal object is open, every item the player does
// not hold yet is put into the inventory (one piece); after the hint, while still no modal
// object is open, the lent items leave it again without a trace (their use counts restored).
bool RunPlayStateHintLending(const std::vector<std::string>& items, int eventArgument, cObject* target,
                             cHoLocationList& hinted);
