#pragma once
#include "framework/TVec2.h"
#include "minigames/cMinigameState.h"

#include <memory>
#include <string>
#include <vector>

// A pawn of the ring puzzle: the scene object "pawn_" + id.
struct stHandsPawn {
    int id = 0;
    cObjectHandle object;
};

// A place of the ring: the scene object "chip_" + id and the pawn standing on it (one of the
// state's pawns, or null). startPawnName is the planar board's start layout.
struct stHandsChip {
    int id = 0;
    cObjectHandle object;
    stHandsPawn* pawn = nullptr;
    std::string startPawnName;
};

// Hands held between two pawns: the object named by both ids ("12" for pawns 1 and 2), whose
// graphics "line" is stretched and turned to join them. clear is the planar board's crossing
// state.
struct stHandsLine {
    int begin = 0;
    int end = 0;
    cObjectHandle object;
    bool clear = true;
};

// The pawns-on-chips ring puzzle (id 21, "minigame_hands_pawns"): the player picks pawns up
// from their chips and puts them down on others (the chips' scripts call "ClickOnChip") until
// the pawns stand along the ring in the order of "right_circle", up to rotation and mirror
// image. A held pawn follows the mouse and the lines that join it follow the pawn.
//
// The board is read from the settings block on the first Enter since construction or Reset;
// the scene objects are found below the input receiver and held weakly. Only the base's
// "started" and "complete" are saved; a pawn held at saving time is put down first.
class cMinigameHandsPawns : public cMinigameState {
public:
    // The length of a line graphic at scale 1 when the settings give none (or a useless one).
    static constexpr int kDefaultLineLength = 306;
    // Lines are never stretched beyond this.
    static constexpr float kMaxLineScale = 3.0f;

    cMinigameHandsPawns();
    ~cMinigameHandsPawns() override;

    int GetId() const override { return StateId::kFirstMinigame + 4; }
    void Enter() override;
    // The held pawn follows the mouse, then the base update.
    void Update(float dt) override;
    // Puts a held pawn down first.
    void Save(cSaveDocument& document) override;
    void Reset() override;

    // Lays the lines of pawn (every line when null) between their pawns' objects.
    virtual void UpdateLines(const stHandsPawn* pawn);
    // The win test: completes the minigame when the ring is right.
    virtual void CheckCircle();
    // "ClickOnChip": picks up, puts down or swaps the pawn of the chip clicked (target).
    virtual bool ClickOnChip(int eventType, cObject* target);

    const std::vector<std::unique_ptr<stHandsChip>>& GetChips() const { return mChips; }
    const std::vector<std::unique_ptr<stHandsPawn>>& GetPawns() const { return mPawns; }
    const std::vector<stHandsLine>& GetLines() const { return mLines; }
    const std::vector<int>& GetRightCircle() const { return mRightCircle; }
    const stHandsPawn* GetHeldPawn() const { return mHeldPawn; }
    int GetLineLength() const { return mLineLength; }

    // Whether the pawn ids chip by chip are right up to rotation and mirror image (an empty
    // chip, 0, is never right).
    static bool IsRightCircle(const std::vector<int>& ids, const std::vector<int>& right);
    // The horizontal scale and the rotation (degrees) of a line graphic joining two points d
    // apart, for a graphic lineLength long at scale 1.
    static float LineScale(const GX50::TVec2& d, int lineLength);
    static float LineRotation(const GX50::TVec2& d);

protected:
    stHandsPawn* FindPawn(int id) const;
    stHandsChip* FindChipOf(const cObject* object) const;
    stHandsChip* FirstFreeChip() const;
    // Picks the chip of a click on target (a held pawn goes to the first free chip when target
    // is no chip) and exchanges its pawn with the held one; null when nothing happened.
    stHandsChip* ExchangeWithChip(cObject* target);
    // Whether the line joins pawn (every line for null).
    static bool Touches(const stHandsLine& line, const stHandsPawn* pawn);
    // Stretches and turns the line's graphics to span d.
    void LayLine(const stHandsLine& line, const GX50::TVec2& d) const;
    // Fires eventType (not recursive) on the object of every line of pawn.
    void FireOnLines(const stHandsPawn* pawn, int eventType) const;
    // Puts the held pawn on the first free chip at once (nothing without one).
    virtual void PutHeldPawnDown();
    // The held pawn's object goes under the mouse; returns how far it moved.
    GX50::TVec2 MoveHeldPawnToMouse();
    bool IsPlayable() const { return mStarted && mBoardEntered && !mComplete; }

    std::vector<stHandsLine> mLines;
    std::vector<std::unique_ptr<stHandsChip>> mChips;
    std::vector<std::unique_ptr<stHandsPawn>> mPawns;
    stHandsPawn* mHeldPawn = nullptr;
    stHandsChip* mClickedChip = nullptr;
    int mChipCount = 0;
    int mPawnCount = 0;
    int mLineLength = kDefaultLineLength;
    std::vector<int> mRightCircle;
    // The board was read (the first Enter since construction or Reset).
    bool mBoardEntered = false;

private:
    void ReadBoard();
};
