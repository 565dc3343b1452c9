#pragma once
#include "minigames/cMinigameState.h"

#include <string>
#include <vector>

// A place of a ring: the type of ball it wants, the ball lying there now and its type.
struct stRingSlot {
    bool shared = false;  // at an intersection: the same ball lies in a slot of another ring
    int neededType = 0;
    int type = 0;
    cObjectHandle ball;
};

// A ring of slots turned by its left and right buttons.
struct stRingCircle {
    cObjectHandle leftButton;
    cObjectHandle rightButton;
    std::vector<stRingSlot> slots;
    unsigned slotCount = 0;
    int sharedCount = 0;
};

// One slot as saved: the ball lying there and the ball of the start layout, by object name.
struct stSavedRingSlot {
    std::string ballName;
    int ballType = 0;
    int startType = 0;
    std::string startBallName;
};

// The ring-balls puzzle (id 25, "minigame_round_balls"): rings of ball slots that intersect,
// each turned one slot left or right by its buttons ("ClickLeft", "ClickRight"); a ball at an
// intersection lies in both rings, so a turn changes the other ring too. The board's scripts
// ask for the win test ("CheckForComplete"), which completes once every slot holds a ball of
// the type it wants; "ResetMinigame" puts the start layout back at once.
//
// The board is read from the settings block on the first Enter since construction or Reset;
// balls and buttons are scene objects held weakly. The slots' balls and the start layout are
// saved by object name; balls are not moved on loading (the scene restores their positions).
class cMinigameRingBalls : public cMinigameState {
public:
    // The turn time in tenths of a second when the settings give none.
    static constexpr float kDefaultSpeed = 7.0f;
    // Saved tables longer than this are cut (a corrupt count must not run for ever).
    static constexpr int kMaxSaved = 4096;

    cMinigameRingBalls();
    ~cMinigameRingBalls() override;

    int GetId() const override { return StateId::kFirstMinigame + 8; }
    void Enter() override;
    void Save(cSaveDocument& document) override;
    void Load(cSaveDocument& document) override;
    void Reset() override;
    // Turns the board back to its start layout, every start ball moving back at once.
    virtual void ResetRings();

    // "ClickLeft" / "ClickRight": turns the ring whose left (right) button is target; false
    // when no ring has it. A complete board turns nothing (true).
    bool ClickLeft(int eventType, cObject* target);
    bool ClickRight(int eventType, cObject* target);
    // "CheckForComplete": completes the minigame when every slot holds its type.
    bool CheckForComplete(int eventType, cObject* target);
    bool IsSolved() const;

    const std::vector<stRingCircle>& GetCircles() const { return mCircles; }
    const std::vector<stRingCircle>& GetStartCircles() const { return mStartCircles; }
    float GetSpeed() const { return mSpeed; }
    // The seconds one turn takes.
    float GetTurnTime() const { return mSpeed / 10.0f; }

private:
    void LoadBoard();
    void ApplySavedBalls();
    // Turns circle (an index of mCircles) by one slot: left moves every ball one slot down.
    void Turn(size_t circle, bool left);

    std::vector<stRingCircle> mCircles;
    std::vector<stRingCircle> mStartCircles;
    std::vector<std::vector<stSavedRingSlot>> mSavedBalls;
    bool mLoadedFromSave = false;
    float mSpeed = kDefaultSpeed;
    // The board was read (the first Enter since construction or Reset).
    bool mBoardEntered = false;
};
