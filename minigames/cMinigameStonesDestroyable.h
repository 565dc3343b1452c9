#pragma once
#include "minigames/cMinigameStones.h"

#include <vector>

// The stones board whose places need serving once (id 23, "minigamestones_destroyable"): when a
// needed item reaches a place the place is done for good, and the scripts may then hide
// ("destroy") the item, which frees the place for other items. Solved when every place is done.
// Places without needed items are done from the start; the start announcement can serve places
// too, so a board that starts all done completes on its first move.
class cMinigameStonesDestroyable : public cMinigameStones {
public:
    cMinigameStonesDestroyable();
    ~cMinigameStonesDestroyable() override;

    int GetId() const override { return StateId::kFirstMinigame + 6; }
    // The stones move, then the win test of this kind.
    bool ClickOnSlot(cObject* target) override;
    void ItemOnPlace(int eventType, cObject* target) override;
    // Completes when every place is done (or there are none).
    void CheckAllDone();
    // "ResetMinigame": the selection goes; a started, unfinished board's start items come back,
    // shown and enabled (an item the scripts hid once it served is one of them), and the served
    // places are open again; then the base reset.
    void ResetBoard();

    const std::vector<bool>& GetPlaceDone() const { return mPlaceDone; }

protected:
    // A place whose item is hidden takes a moved item.
    bool IsFree(const stStonePlace& place) const override;
    void OnPlacesBuilt() override;

private:
    std::vector<bool> mPlaceDone;
};
