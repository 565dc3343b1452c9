#pragma once
#include "minigames/cMinigameHandsPawns.h"

#include <string>
#include <vector>

// The untangling puzzle on the pawns board (id 22, "minigame_hands_pawns_planarn"): the pawns
// joined by lines must stand on the chips so that no two lines cross. A pawn put down glides
// to its chip; after every move each line and each pawn is told whether it is crossed
// ("OnFail") or not ("OnSuccess"). The arrangement (the pawn object on every chip) is saved
// and restored on the first Enter after a load.
//
// A pawn record keeps its object for good: restoring puts on each chip the pawn whose object
// has the saved name, so that the lines join the same pawns as before the save.
class cMinigameHandsPawnsPlanarn : public cMinigameHandsPawns {
public:
    cMinigameHandsPawnsPlanarn();
    ~cMinigameHandsPawnsPlanarn() override;

    int GetId() const override { return StateId::kFirstMinigame + 5; }
    void Enter() override;
    // The held pawn follows the mouse with the lines that begin at it, then the base update.
    void Update(float dt) override;
    // The arrangement, with a held pawn put down first (it is not left in the hand).
    void Save(cSaveDocument& document) override;
    void Load(cSaveDocument& document) override;
    void Reset() override;

    // The win test: no two lines cross and no chip is empty.
    void CheckCircle() override;
    bool ClickOnChip(int eventType, cObject* target) override;
    // "Drop" / "DropWithoutCheck": the held pawn goes on the first free chip at once.
    bool Drop(int eventType, cObject* target);
    bool DropWithoutCheck(int eventType, cObject* target);
    // "ResetMinigame": back to the start layout while nothing is held.
    void ResetArrangement();
    // "MouseEnter" / "MouseLeave": the pawn on the chip under the mouse hears of it.
    void NotifyPawnOfChip(cObject* chipObject, int eventType);

    // Whether segments p1-p2 and q1-q2 cross; touching and collinear overlap count.
    static bool SegmentsCross(const GX50::TVec2& p1, const GX50::TVec2& p2, const GX50::TVec2& q1,
                              const GX50::TVec2& q2);

    const std::vector<std::string>& GetSavedPawnNames() const { return mSavedPawnNames; }

    // Saved tables longer than this are cut (a corrupt count must not run for ever).
    static constexpr unsigned kMaxSavedPawns = 4096;

protected:
    // The planar drop: the lines that begin at the pawn go with it, and the pawns are told.
    void PutHeldPawnDown() override { PutDown(false); }

private:
    // Fires OnFail or OnSuccess (recursive) on every pawn by the state of its lines.
    void MarkPawns();
    // Lays the lines of the chip's pawn (every line when it has none) between the chips that
    // hold their pawns.
    void LayLinesToChips(const stHandsChip* chip);
    // The chip object a line's end stands on: its pawn's chip, else the first free chip.
    cObject* ChipObjectOf(int pawnId) const;
    // Puts the held pawn on the first free chip at once.
    void PutDown(bool check);
    // Moves the objects of the lines that begin at pawn by offset.
    void MoveLinesOf(const stHandsPawn* pawn, const GX50::TVec2& offset);
    // The line objects to their begin pawn's chip, all marked crossed, then the lines laid and
    // tested.
    void SettleBoard();
    // The saved arrangement onto the chips.
    void RestoreArrangement();

    bool mRestoreArrangement = false;
    std::vector<std::string> mSavedPawnNames;
    unsigned mSavedPawnCount = 0;
};
