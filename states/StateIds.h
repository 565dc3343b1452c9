#pragma once

// The ids of the 27 game states: the index of each state in the application's state table.
// kNone (27) stands for "no state" wherever a state id is stored; ids above kLoading are the
// minigames.
namespace StateId {
enum : int {
    kPlay = 0,
    kHog = 1,
    kHogByForm = 2,
    kHogPairs = 3,
    kCustomMinigame = 4,
    kAchievements = 5,
    kCollections = 6,
    kMainMenu = 7,
    kCutscene = 8,
    kSplashScreen = 9,
    kMinigameCollector = 10,
    kHogCollector = 11,
    kMatchThree = 12,
    kShop = 13,
    kCredits = 14,
    kCollectionPuzzle = 15,
    kLoading = 16,
    kFirstMinigame = 17,
    kCount = 27,
    kNone = 27,
};

// True for 0..26, the ids that name a slot of the table.
inline bool IsValid(int id) { return id >= 0 && id < kCount; }

// True for the title's and the credits' ids: a location played in one of them is outside any
// game, no place for a saved game to go on at.
inline bool IsOutsideGame(int id) { return id == kMainMenu || id == kCredits; }
} // namespace StateId
