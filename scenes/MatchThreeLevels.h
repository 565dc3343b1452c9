#pragma once
#include <string>
#include <vector>

class cGameController;

// The program-wide list of hidden-object scenes that have a match-three level of the same
// name, each with a mark set once the level was played from the scene. Lives for the run and
// is not saved.
struct stMatchThreeLevelEntry {
    std::string name;  // the location root's name
    bool played = false;
};

// Whether a match-three level of that name exists. The match-three state installs its level
// test; without one no level exists.
using MatchThreeLevelTest = bool (*)(const std::string& name);
void SetMatchThreeLevelTest(MatchThreeLevelTest test);
bool HasMatchThreeLevel(const std::string& name);

// A scene's entry: when a level named rootName exists, "$match3_btn_show" goes to the
// controller's interface (not recursive) and the name joins the list once.
void RegisterMatchThreeLevel(cGameController& controller, const std::string& rootName);
// The match-three state is requested from the current scene: every entry named after the
// current location's root is marked played.
void MarkMatchThreeLevelPlayed();
const std::vector<stMatchThreeLevelEntry>& GetMatchThreeLevels();
// Test support: the list emptied, no level test.
void ResetMatchThreeLevels();
