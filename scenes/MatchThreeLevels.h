#pragma once
#include <string>
#include <vector>

class cGameController;

// A list of hidden-object scenes that have a match-three level of the same name, each with a
// mark set once the level was played from the scene. Each kind of scene keeps its own list
// for the program's run; it is not saved.
struct stMatchThreeLevelEntry {
    std::string name;  // the location root's name
    bool played = false;
};

class cMatchThreeLevelList {
public:
    // A scene's entry: when a level named rootName exists, "$match3_btn_show" goes to the
    // controller's interface (not recursive) and the name joins the list once.
    void Register(cGameController& controller, const std::string& rootName);
    // The match-three state is requested from the current scene: every entry named after the
    // current location's root is marked played.
    void MarkPlayed();
    const std::vector<stMatchThreeLevelEntry>& GetEntries() const { return mEntries; }
    void Clear() { mEntries.clear(); }

private:
    std::vector<stMatchThreeLevelEntry> mEntries;
};

// Whether a match-three level of that name exists. The match-three state installs its level
// test; without one no level exists.
using MatchThreeLevelTest = bool (*)(const std::string& name);
void SetMatchThreeLevelTest(MatchThreeLevelTest test);
bool HasMatchThreeLevel(const std::string& name);

// The list of the classic scenes (and of the minigames, which share it).
cMatchThreeLevelList& ClassicMatchThreeLevels();
void RegisterMatchThreeLevel(cGameController& controller, const std::string& rootName);
void MarkMatchThreeLevelPlayed();
const std::vector<stMatchThreeLevelEntry>& GetMatchThreeLevels();
// The list of the scenes played by forms, and that of the pairs scenes.
cMatchThreeLevelList& FormMatchThreeLevels();
cMatchThreeLevelList& PairsMatchThreeLevels();
// Test support: the lists emptied, no level test.
void ResetMatchThreeLevels();
