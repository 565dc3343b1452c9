#pragma once
#include "script/cAction.h"

#include <string>
#include <vector>

class cObject;

// Read-only walks over a tree of scene objects that answer what the hint and the automatic
// player ask: which objects can the player usefully click or use an item on now, what does a
// click give, which object shows, enables, gives or uses a named thing. They read event
// tables, action records and the actions script blocks choose under the current flags.
// The only things they change are the objects' hint_kind and, for the length of one test,
// single flags that are put back before the call returns.
//
// Hint kinds, the ranking order: 0 advances the game through a block's chosen actions or
// through an item the player can use on it; 1 through its plain click actions; 3 it gives an
// item the player already has ready; 4 its "hint_priority" is above 100.
namespace HintKind {
enum : int { kUseOrBlock = 0, kClick = 1, kGivesReadyItem = 3, kPriority = 4 };
}

// Tests over one action list; true when some record matches.
bool ListShowsObject(const cActionList& list, const std::string& name);
bool ListEnablesObject(const cActionList& list, const std::string& name);
bool ListGivesItem(const cActionList& list, const std::string& item);
// For "ShowObject" and "EnableObject" only a record whose "value" is true counts.
bool ListHasActionOfType(const cActionList& list, int type);

// The location-wide walk: visible, enabled objects with "hint_priority" 1..100 that advance
// the game are appended; those above 100 go to the front. Modal children are skipped.
void CollectHintTargets(cObject* context, cObject* object, std::vector<cObject*>& list, bool keepDescending,
                        bool ignoreVisibility);
// The same rules inside an open close-up: only plain objects qualify, priority above 100 is
// appended, the walk always descends and modal children are searched too.
void CollectModalHintTargets(cObject* context, cObject* object, std::vector<cObject*>& list, bool ignoreVisibility);
// Pairs of an object whose click opens a close-up and that close-up, at the same index.
void CollectZoomTargets(cObject* context, cObject* object, std::vector<cObject*>& openers,
                        std::vector<cObject*>& modals, bool ignoreVisibility);
// Visible, enabled objects named like a registered location.
void CollectLocationLinks(cObject* object, std::vector<cObject*>& list, bool ignoreVisibility);
// Marks the targets that give an item another target can already use (kind 3), then sorts
// by kind, equal kinds keeping their order.
void RankHintTargets(std::vector<cObject*>& list);

// An item that object's "OnUseItem" blocks react to and that the player has ready; outName
// (when given) is untouched when this answers false.
bool FindUsableItemForObject(cObject* object, std::string* outName);
// Depth first from root, event types 0..41 (never "OnCheat"): plain actions, then each
// top-level block's actions and else-actions. Visibility plays no part. Null when none.
cObject* FindObjectThatShows(cObject* root, const std::string& name);
cObject* FindObjectThatEnables(cObject* root, const std::string& name);
cObject* FindObjectThatGives(cObject* root, const std::string& item);
// The enabled object (object itself or a visible descendant) whose "OnUseItem" makes progress
// with item; null when none.
cObject* FindObjectThatUses(cObject* object, const std::string& item);
// What a click on object gives: an item name ("AddToInventory", unless skipItems) or the
// object a "SetObjectOnCursor" puts on the cursor (object's own name when that names none).
// Empty when nothing.
std::string GetClickGivenName(cObject* object, bool skipItems);
