#pragma once
#include <string>

// What the main menu asks of the current profile's game: saving and reading its flags,
// starting or restoring a game, continuing it, and where its save stands. The engine's link
// (EngineMenuGameLink) forwards to the game controller; a test may put a recording one in
// its place.
class cMenuGameLink {
public:
    virtual ~cMenuGameLink() = default;
    virtual void SaveFlags() = 0;
    virtual void LoadFlags() = 0;
    virtual void StartGame(bool readSaved, bool resetMain, bool resetBonus) = 0;
    virtual void LoadSave() = 0;
    virtual void ContinueGame(bool bonus) = 0;
    // "current_location" of the profile's save of that track; empty without one.
    virtual std::string ReadSavedLocation(bool bonus) = 0;
    // "current_state" of that save; 27 without one.
    virtual int ReadSavedState(bool bonus) = 0;
};

// The link to the application's game controller (one for the process).
cMenuGameLink& EngineMenuGameLink();
