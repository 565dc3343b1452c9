#pragma once
#include <span>
#include <string>

class cAction;
class cApplication;
class cGameState;
class cObject;

// Building the application's table of game states, finding states, and the script actions
// that work on them. Everything here reaches the application through gApplication unless it
// takes one; without an application the lookups answer null and the actions do nothing.

// Creates one state.
using StateFactory = cGameState* (*)();

// Fills the application's table from the engine's factories: each state goes into the slot
// of its own id. Runs no LoadGui and no Enter.
void BuildStateTable(cApplication& application);
// The same from given lists. A state of the first list goes into the slot of its id; the
// state made by the minigame factory at position i must have the id 17 + i. A state whose
// id is outside the table or does not fit, or whose slot is taken, is deleted with a log
// line and the slot keeps what it had. Null factories, and factories returning null, are
// skipped.
void BuildStateTable(cApplication& application, std::span<const StateFactory> stateFactories,
                     std::span<const StateFactory> minigameFactories);

// The minigame factory list (position i makes the state of id 17 + i; null: not built).
std::span<const StateFactory> GetMinigameFactories();

// The first state of the table, in id order, whose name equals name exactly; null when none.
// The custom-minigame state first selects (without entering) a minigame it hosts under that
// name, and then answers to it; while it is current it answers to every name it hosts and the
// lookup selects nothing.
cGameState* FindStateByName(const std::string& name);
// The current state (null before the first switch or after a switch to an empty slot); while
// the custom-minigame state is current, the minigame it hosts (null when none).
cGameState* GetActiveState();
// The newest entry of the history; null when it is empty.
cGameState* GetPreviousGameState();

// "SetGameState": the state of that name gets its PreInit (and, unless it is current, its
// PrepareScriptEntry) and its id is requested (for a minigame the current custom-minigame state
// hosts, that minigame too). False (nothing requested) when no state has the name.
bool SetGameStateByName(const std::string& name);
// "ResetGameState": the state of that name is reset (for a minigame the custom-minigame state
// hosts, that minigame). False when no state has the name.
bool ResetGameStateByName(const std::string& name);
// "CreateMinigame": the custom-minigame state makes or picks the minigame name of the kind of
// the state named templateName and enters it, and the custom-minigame state is requested.
// False without that state.
bool CreateCustomMinigame(const std::string& name, const std::string& templateName);
// A changed difficulty: every minigame of the table and every hosted one decides again
// whether its skip charges.
void ApplySkipSettingsToMinigames();

// "CallFunction" with its target already resolved: the state named by the action's "state"
// (the current state when empty) runs the callback named by "function", a global one before
// a local one; a minigame the current custom-minigame state hosts beside the running one runs
// its own. Returns whether the script goes on:
// - an empty function name, or a callback found and run: true;
// - "state" names no state (or there is no current state): false;
// - no callback of that name: false while no state switch is pending; while one is pending
//   the action is queued in the game controller's deferred calls with its target and event
//   type, to run after the switch, and the result is true. The queue keeps alive the event
//   that owns the action (looked up in context, the object whose script runs); an action no
//   event owns must stay alive until the queue has run it. *queued (when given) tells this
//   case apart: the caller's list then stops.
bool RunCallFunction(cAction& action, cObject* target, int eventType, const cObject* context = nullptr,
                     bool* queued = nullptr);
