#pragma once
#include "framework/TVec2.h"
#include "minigames/cMinigameState.h"

#include <string>
#include <utility>
#include <vector>

// The rotating-parts jigsaw (id 26, "minigame_puzzle_bear"): parts lie loose in the scene, each
// turned by some rotation steps; the player takes a part on the cursor, turns it step by step
// and drops it on a cell (a child of the "areas" object); a part dropped on an occupied cell
// swaps with the part there. Solved when every cell holds its own part (the cell's name +
// "_item") at step 0.
//
// The part in hand remembers where it came from: the place it rested on and the cell that
// recorded it, if any. A part taken in an exchange inherits the origin of the part put down in
// its stead, so that no two parts ever lie on one place. Let go of other than by the board (a
// right click, the way out, a save, the interface's buttons), a part goes back to that origin:
// into the cell again when it came from one, with the test of a part put there by a click
// (home and upright it is placed on the cell, disabled, and the board may be won). The part's
// OnDrop script calls "DropPart" for that, which is more than forgetting the part in hand: only
// the board knows the origin, and the cursor alone would put the part back where it was taken,
// onto the part it was exchanged with. The board's own releases (a put into a cell, an
// exchange, the drop area, the win, the reset) forget the origin first, so that their drops
// only forget the part in hand.
//
// The cells, parts and buttons are scene data whose scripts call the member callbacks
// "ClickOnPart", "ClickOnArea", "RotatePart", "DropPart" and "ClickOnDropArea" with the clicked
// object (for "DropPart", the part let go of) as the target. The settings block
// "root/minigame_puzzle_bear" is read on the first Enter since construction or Reset, whatever
// name the minigame runs under. The board saves which part lies in which cell and each part's
// step; the parts' positions and angles come back with the objects' own saved state. Areas and
// parts belong to the location and are held weakly; a part named in the settings that no object
// has is left out of the board.
class cMinigamePuzzleBear : public cMinigameState {
public:
    struct stPuzzleCell {
        cObjectHandle area;
        cObjectHandle part;        // the part lying in the cell; empty for none
        std::string expectedPart;  // the area's name + "_item"
    };
    struct stPuzzlePart {
        cObjectHandle part;
        int step = 0;  // 0 .. max rotation; 0 is the solved orientation
        int initialStep = 0;
    };

    cMinigamePuzzleBear();
    ~cMinigamePuzzleBear() override;

    int GetId() const override { return StateId::kFirstMinigame + 9; }
    void Enter() override;
    void Save(cSaveDocument& document) override;
    void Load(cSaveDocument& document) override;
    void Reset() override;

    // "ResetMinigame": every part back to its first step (its OnReset scripts put it back in
    // place), every cell empty, nothing on the cursor; then the base reset.
    void ResetBoard();
    // True, and the minigame completed, when every cell holds its own part at step 0; a board
    // without cells is never solved.
    bool CheckSolved();

    const std::vector<stPuzzleCell>& GetCells() const { return mCells; }
    const std::vector<stPuzzlePart>& GetParts() const { return mParts; }
    cObject* GetSelectedPart() const { return mSelectedPart.Get(); }
    // The area of the cell the part in hand goes back into when it is let go of; null when it
    // goes back to a loose place, or nothing is in hand.
    cObject* GetOriginCell() const { return mOrigin.area.Get(); }
    int GetMaxRotation() const { return mMaxRotation; }
    // The step of a part object; -1 when it is no part of the board.
    int GetStep(const cObject* part) const;

private:
    // Where the part in hand goes back to; unset while nothing is in hand and while the board
    // lets go of the part itself.
    struct stOrigin {
        bool set = false;
        GX50::TVec2 position;  // where it rested
        cObjectHandle area;    // the area of the cell that recorded it; empty for a loose place
    };

    bool ClickOnPart(int eventArgument, cObject* target);
    bool ClickOnArea(int eventArgument, cObject* target);
    bool RotatePart(int eventArgument, cObject* target);
    bool DropPart(int eventArgument, cObject* target);
    bool ClickOnDropArea(int eventArgument, cObject* target);

    void BuildBoard();
    void ApplyPending();
    cObject* FindObject(const std::string& name) const;
    // The cell whose area (or part) is object; null for none.
    stPuzzleCell* FindCell(cObjectHandle stPuzzleCell::*field, const cObject* object);
    stPuzzlePart* RecordOf(const cObject* part);
    // Takes part on the cursor and on top of its siblings.
    void Take(cObject* part);
    // Empties the cursor. Both leave the cursor alone for a board not on screen, and Release
    // leaves it alone while the cursor is letting go of a part itself.
    void Release() const;
    // Takes part in exchange for the part in hand, whose origin part inherits.
    void TakeInExchange(cObject* part);
    // part goes back to origin: into its cell again (placed on it and disabled when it is home
    // and upright; then the win test), or onto its loose place.
    void PutBack(cObject* part, const stOrigin& origin);
    // Sends part to point: through the cursor when it is held (which moves it as it lets go),
    // else at once.
    void SendTo(cObject* part, const GX50::TVec2& point) const;
    // Puts part at once where point is.
    static void PutAt(cObject* part, const GX50::TVec2& point);
    // Ends a turn still running on part at once: the cursor puts back only a part at rest, and
    // one let go of while it turns would stay where the cursor left it.
    static void FinishTurn(cObject* part);
    // The cursor, moved against the part's pivot.
    GX50::TVec2 DropPoint(const cObject* part) const;
    // part goes into cell from the cursor while the part lying there comes to the cursor;
    // part then fires OnMessage in its own place at step 0, else OnFail.
    void SwapInto(stPuzzleCell& cell, cObject* part);
    void ClearBoard();

    std::vector<stPuzzleCell> mCells;
    std::vector<stPuzzlePart> mParts;
    std::vector<std::pair<std::string, std::string>> mPendingCells;
    std::vector<std::pair<std::string, int>> mPendingParts;
    cObjectHandle mSelectedPart;
    stOrigin mOrigin;
    // Set while a part is put back: the cursor is letting go of it (or has let go of it) itself.
    bool mPuttingBack = false;
    int mMaxRotation = 3;
    bool mBoardBuilt = false;
};
