#pragma once
#include "states/cPlayState.h"

// The collection puzzle (id 15, "collection_puzzle"): a puzzle location the player opens from
// elsewhere ("OpenPuzzles") and leaves again, played exactly like the play state. The
// location keeps its state between visits; its block and the game are written only by this
// state's own saves ("SavePuzzles", the opening, the return), never by a save that other code
// makes while the puzzle runs. Leaving through the exit returns to the location the player
// came from.
class cCollectionPuzzle : public cPlayState {
public:
    cCollectionPuzzle();

    int GetId() const override { return StateId::kCollectionPuzzle; }
    std::string GetName() const override { return "collection_puzzle"; }
    bool IsLocationBound() const override { return false; }
    // Only marks the state inactive: "SavePuzzles" and the exit take it out of the history.
    void Leave() override;
    // True only while this state itself writes the game or the location.
    bool IsInGame() const override { return mSaving; }
    // Its pieces lie where the location keeps them; a move caught by a save does not go on.
    bool IsBoard() const override { return true; }
    bool IsOverlayState() const override { return true; }
    bool NeedsReturnOnExit() const override { return true; }
    // Back to the previous location, the puzzle location's state and the flags written first.
    void ReturnOnExit() override;

private:
    // "OpenPuzzles": the call's arguments name the puzzle location.
    bool OpenPuzzles(int eventArgument, cObject* target);
    // "SavePuzzles": writes the puzzle location and the flags; the state leaves the history.
    bool SavePuzzles(int eventArgument, cObject* target);

    // The current location's state and the flags, written with the saving mark set.
    void SaveCurrentLocation();
    // ChangeLocation with the default fade times, carried out at once.
    static void ChangeLocationAtOnce(const std::string& location);

    bool mSaving = false;
};
