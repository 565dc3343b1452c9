#pragma once
#include "minigames/cMinigameCoatOfArms.h"
#include "minigames/stChangingItem.h"

#include <string>
#include <utility>
#include <vector>

// The coat-of-arms board played over stages (id 24, "minigame_coat_of_arms_multiple_stages").
// Every place belongs to one stage and accepts any of a list of items; only the places of the
// current stage are judged. When a click or a drop leaves the stage right, the stage-solved step
// turns items into their successors and fires "OnComplete" on the board; the scripts then call
// "NextStage", which completes the minigame once it passes the last stage. A help panel of the
// interface shows a localized text per stage ("<name>_info_<stage>").
//
// The stage and the last stage belong to each board; neither is saved, so a loaded board that
// was started restarts at stage 0 with its initial layout. Taking, putting, swapping, dragging,
// the cursors and leaving with an item in hand are those of the single-stage board.
class cMinigameCoatOfArmsMultipleStages : public cMinigameCoatOfArms {
public:
    cMinigameCoatOfArmsMultipleStages();
    ~cMinigameCoatOfArmsMultipleStages() override;

    int GetId() const override { return StateId::kFirstMinigame + 7; }
    void Enter() override;
    // Puts a held item down, then only the base marks: the placement is not saved.
    void Save(cSaveDocument& document) override;
    void Load(cSaveDocument& document) override;
    void Reset() override;

    // The skip (a target is given) solves the last stage; then the base completion.
    void CompleteBoard(int eventArgument, cObject* target) override;
    // "ResetMinigame": back to stage 0 and the initial layout, then the base reset.
    void ResetBoard(int eventArgument, cObject* target);
    // Shows the stage's text in the help panel.
    void ShowStageText();
    // Sends "$<name>_info_<stage>" to the location's root.
    void RaiseStageMessage();
    // Turns the current stage's items into their successors and tells the board.
    void StageSolved();

    int GetCurrentStage() const { return mCurrentStage; }
    int GetLastStage() const { return mLastStage; }
    std::string StageTextId() const;
    const std::vector<stChangingItem>& GetChangingItems() const { return mChangingItems; }

protected:
    bool NextStage(int eventArgument, cObject* target);
    bool FreeArea(int eventArgument, cObject* target);
    bool DropObjectFromCursor(int eventArgument, cObject* target);

    bool IsRight(const stCouple& couple) const override;
    bool IsJudged(const stCouple& couple) const override;
    // A solved stage, by a click or by a drop alike.
    void OnArrangementRight(bool byDrop) override;
    const char* SwapMessage(bool right) const override { return right ? "$swap_right" : "$swap"; }
    bool DropFiresPlaceEvents() const override { return false; }
    bool DropChecksBoard() const override { return true; }
    bool FindHintPair(cObject** piece, cObject** follow) const override;
    // The top modal object, else the location's root.
    cObject* LookupRoot() const override;

private:
    void BuildStagedBoard();
    // Fires eventType on the parent of a couple's place (the board); nothing when absent.
    static void FireOnBoard(const stCouple* couple, int eventType);

    std::string mPanelName = "panel_help";
    std::string mPanelTextName = "help_text";
    std::vector<stChangingItem> mChangingItems;
    // Place and the item that lay in it when the board was built.
    std::vector<std::pair<cObjectHandle, cObjectHandle>> mInitialLayout;
    int mCurrentStage = 0;
    int mLastStage = 1;
};
