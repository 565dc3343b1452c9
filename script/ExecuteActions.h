#pragma once
#include "script/cAction.h"

class cObject;

// The action interpreter. Runs one list of action records on behalf of a context object (the
// object whose event fired, or the target stored with a deferred record). Re-entrant: an
// action may fire events that run nested lists on the same call stack.
//
// Returns true when the list ran to its end (or a record handed the rest of the run to the
// deferred queue), false when a record stopped it ("Break", a record without a type, a named
// call that failed). The list itself is never changed; a record's deferred flag is the only
// state written. Missing targets, graphics and names skip their record silently.
bool ExecuteActions(cObject* context, const cActionList& actions, int eventType);

// What one group's branch did with a record.
enum class eActionResult {
    NotHandled,  // not a type of this group
    Next,        // done (or skipped): go on with the next record
    Stop,        // the list stops; the interpreter returns false
    Finish,      // the list stops; the interpreter returns true
};

// The groups the interpreter's switch hands records to, each in its own source file.
// Objects, graphics and transformations (Actions_object.cpp).
eActionResult RunObjectAction(cObject* context, cAction& action, int eventType);
// Game flow: states, flags, variables, inventory, locations, input, saving, tutorial,
// messages, goals, awards, map, panels (Actions_flow.cpp).
eActionResult RunFlowAction(cObject* context, cAction& action, int eventType);
// Scripts, music, ambients, sound groups, voice-over, diary, videos, web pages
// (Actions_media.cpp).
eActionResult RunMediaAction(cObject* context, cAction& action, int eventType);
