#pragma once
#include <vector>

class cGameController;
class cObject;

// The hint steps the hidden-object scenes share.

// The hint is missing or still recharging: a hint request does nothing.
bool IsHoHintRecharging(const cGameController* controller);
// The play state's hint; true when it started a hint.
bool RunPlayStateHint(int eventArgument, cObject* target);
// One of the candidates: the only one, or one drawn at random (a generator seeded with the
// platform clock); null for none.
cObject* ChooseHoHintCandidate(const std::vector<cObject*>& candidates);
// The play state's hint with the items of the scene's tools lent: while no modal object is
// open, the item of every tool that passes lend is put into the inventory for the search and
// taken out again after it. True when the hint started.
bool RunPlayStateHintWithTools(cGameController& controller, const std::vector<cObject*>& tools,
                               bool (*lend)(const cObject* tool), int eventArgument, cObject* target);
