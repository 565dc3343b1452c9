#pragma once
#include "minigames/cMinigameState.h"
#include "minigames/stCouple.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

// The coat-of-arms board (id 18, "minigame_coat_of_arms"): places of the minigame's location,
// each meant to hold one item. The player takes an item from a place onto the cursor and puts
// it into another place, swapping it with the item lying there; items may also come from the
// inventory (the scene object named like the inventory item on the cursor) or be dragged. The
// board is solved when every place holds its item. The places' and items' scripts call the
// member callbacks "ClickOnArea", "OnDrop", "MouseEnter" and "MouseLeave"; "CompleteMinigame"
// (with a target: the skip, which first puts every item in its place) and "ShowHint" (a hint on a
// misplaced item) replace the base ones. A board named "minigame_springs" does not complete on
// entering nor on a drop.
//
// The board is built from the settings block at the first Enter after construction or Reset;
// saved placements (a loaded game) are put on it then. Leaving or saving puts a held item down
// first, so that the saved placement never misses it.
class cMinigameCoatOfArms : public cMinigameState {
public:
    cMinigameCoatOfArms();
    ~cMinigameCoatOfArms() override;

    int GetId() const override { return StateId::kFirstMinigame + 1; }
    void Enter() override;
    // The base Leave, then the held item is put down.
    void Leave() override;
    void Save(cSaveDocument& document) override;
    void Load(cSaveDocument& document) override;
    void Reset() override;

    // True when every judged couple holds its right item (a couple with neither a current item
    // nor an item counts as right); with fire, also the per-couple events. Every couple gets
    // its cursor and its background order either way.
    bool CheckArrangement(bool fire);
    // Puts the piece in hand into couple's place; the item lying there goes on the cursor.
    // False when nothing is in hand.
    bool PutHeldOnPlace(stCouple& couple);
    // Puts the piece in hand into the first empty place; the couple that took it, or null.
    stCouple* PutHeldInFreePlace();
    // Takes the held object back to the place that records it; that couple, or null.
    stCouple* ReturnHeldToPlace();

    // The skip (a target is given): every item goes to its place over 0.3 s, then the base
    // completion; the internal completion (no target) leaves the board as it is.
    virtual void CompleteBoard(int eventArgument, cObject* target);
    // Starts the hint on a misplaced item, else runs the play state's hint; the result of the
    // play state's hint when it ran, else true.
    virtual bool ShowBoardHint(int eventArgument, cObject* target);

    const std::vector<std::unique_ptr<stCouple>>& GetCouples() const { return mCouples; }
    const std::map<std::string, std::string>& GetSavedPlacements() const { return mSavedPlacements; }

    // The name under which a board never completes on entering nor on a drop.
    static constexpr const char* kNoAutoCompleteName = "minigame_springs";

protected:
    // Member callbacks.
    bool ClickOnArea(int eventArgument, cObject* target);
    bool OnDrop(int eventArgument, cObject* target);
    bool MouseEnter(int eventArgument, cObject* target);
    bool MouseLeave(int eventArgument, cObject* target);

    // Whether the couple holds an item it accepts.
    virtual bool IsRight(const stCouple& couple) const;
    // Whether the couple counts towards the board's solution now.
    virtual bool IsJudged(const stCouple& couple) const { (void)couple; return true; }
    // A click or a drop left the board right.
    virtual void OnArrangementRight(bool byDrop);
    // The message a put sends to the piece's parent.
    virtual const char* SwapMessage(bool right) const { (void)right; return "$swap"; }
    // Whether a drop raises the dropped object's flag and fires "OnDrop" on its place.
    virtual bool DropFiresPlaceEvents() const { return true; }
    // Whether a drop tests the board ("minigame_springs" does not).
    virtual bool DropChecksBoard() const { return BoardAutoCompletes(); }
    // The misplaced item a hint points at and the place it belongs (null when none wants it);
    // false when no item is misplaced.
    virtual bool FindHintPair(cObject** piece, cObject** follow) const;
    // Where the couples' objects are looked up.
    virtual cObject* LookupRoot() const;
    // Reads one "couple" element into couple (the base fields).
    void LoadCouple(TiXmlElement* element, stCouple& couple) const;
    cObject* FindObject(const std::string& name) const;

    // The controller whose cursor the board plays with; null for a board hosted beside the one
    // on screen, which leaves the cursor alone.
    cGameController* CursorController() const;
    // The inventory item's scene object when one is on the cursor, else the held object.
    cObject* PieceInHand() const;
    // Whether an inventory item or an object is on the cursor.
    bool HandHolds() const;
    // The item goes on the cursor from its place (drawn last, "OnMouseLeave", "OnMessage").
    void TakeOnCursor(cObject* item);
    // A hidden piece appears at the place at once (fading in over fadeTime); a visible one
    // glides there over 0.1 s.
    void BringToPlace(cObject* piece, cObject* place, float fadeTime);
    // Lets go of the held object; the piece the controller held (and disabled) can be taken
    // again.
    void ReleaseCursor(cObject* piece);
    // The couples that record piece become empty, except keep.
    void ForgetPiece(cObject* piece, const stCouple* keep);
    // Sets a place's cursor by whether it holds an item.
    static void RefreshCursor(stCouple& couple);
    void SendToParent(cObject* object, const char* message);
    // Fires "OnSuccess" on the item, then on the place.
    static void FireSuccess(cObject* item, cObject* place);
    bool BoardAutoCompletes() const { return mName != kNoAutoCompleteName; }

    std::vector<std::unique_ptr<stCouple>> mCouples;
    std::map<std::string, std::string> mSavedPlacements;
    // The placement when the board was last left, by names: a location unloaded meanwhile
    // gets it back.
    std::map<std::string, std::string> mLeftPlacements;
    bool mBoardBuilt = false;
    // Every place of a built board is gone (its location was unloaded).
    bool BoardObjectsGone() const;

private:
    void BuildBoard();
    void ApplySavedPlacements();
};
