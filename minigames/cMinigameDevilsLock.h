#pragma once
#include "framework/TRect.h"
#include "framework/TVec2.h"
#include "minigames/cMinigameState.h"
#include "minigames/stItemObj.h"

#include <memory>
#include <vector>

class TiXmlElement;
struct stXmlDoc;

// The sliding-block puzzle (id 20, "minigame_devilslock"): blocks of one to three cells lie on
// a grid and slide along their length; the player drags them (they are dragged objects, which
// do the sliding and the collisions) until the main block reaches the exit area. The state
// builds the blocks from its settings block ("root/minigame_devilslock" of the game
// configuration, read whatever name the minigame runs under), puts them back on
// "ResetMinigame" and completes once the mouse is released with the main block touching the
// exit.
//
// The blocks it builds ("tile" + a number that counts for the whole program) are children of
// the settings' container; the state holds them weakly and destroys those still alive on Reset,
// so that the next Enter never builds a second set.
class cMinigameDevilsLock : public cMinigameState {
public:
    cMinigameDevilsLock();
    ~cMinigameDevilsLock() override;

    int GetId() const override { return StateId::kFirstMinigame + 3; }
    // The base Enter, then the board when it is not built.
    void Enter() override;
    // The win test, then the base update.
    void Update(float dt) override;
    void Reset() override;
    // "ResetMinigame": a started, unfinished board's blocks go back to where they were built.
    virtual void ResetBoard();

    const std::vector<std::unique_ptr<stItemObj>>& GetBlocks() const { return mBlocks; }
    cObject* GetMainBlock() const { return mMainBlock.Get(); }
    const GX50::TRect& GetExitArea() const { return mExitArea; }
    // The position of cell (row i, column j).
    GX50::TVec2 CellPosition(int i, int j) const;

private:
    void BuildBoard();
    void BuildBlock(stXmlDoc* doc, TiXmlElement* tile, cObject* lookupRoot);
    // Destroys the blocks this state made that still exist and forgets every record.
    void DestroyBlocks();

    GX50::TVec2 mCellSize;
    GX50::TVec2 mOrigin;
    cObjectHandle mContainer;
    GX50::TRect mExitArea;
    cObjectHandle mMainBlock;
    std::vector<std::unique_ptr<stItemObj>> mBlocks;
    bool mBoardBuilt = false;
};
