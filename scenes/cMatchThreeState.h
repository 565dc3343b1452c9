#pragma once
#include "core/XmlHelpers.h"
#include "framework/TRandom.h"
#include "framework/TRect.h"
#include "framework/TVec2.h"
#include "scene/cObjectHandle.h"
#include "scenes/cMatchThreeBoard.h"
#include "states/cPlayState.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class cAnimator;
class cObject;
class cSaveDocument;
class TiXmlElement;

// The match-three board (id 12, "matchthree"): a swap-and-match board shown in a location of
// the game. Its settings block "root/matchthree" defines chip kinds, item kinds, effects,
// cell border pieces and levels; a level's board comes from a form picture, one cell per
// pixel. Entering a board location builds the board (or resumes it), play runs in Update,
// the goals show in the interface object "game_goals", and the counts collected per level
// stay across visits and in saved games. The numbers of the board and its passes live in
// cMatchThreeBoard; this state keeps the scene objects in step with them.
//
// Every draw of chance comes from the game controller's own generator. The settings live from
// LoadGui to Reset; the board objects live in the board location until another board is
// built. One instance exists; the named callbacks reach it through GetInstance.
class cMatchThreeState : public cPlayState {
public:
    // The largest board a form may give, in cells each way; the smallest that can hold a line.
    static constexpr unsigned kMaxBoardSize = 256;
    static constexpr unsigned kMinBoardSize = 3;

    // One level ("scene" element).
    struct stLevel {
        int type = 1;  // 1 collect chips, 2 clear the field, 3 bring the items down
        float cellSize = 64.0f;
        unsigned width = 8;
        unsigned height = 8;
        std::vector<int> availableChips;
        std::vector<int> availableItems;
        std::vector<int> cells;
        std::vector<int> goalCounts;
        std::vector<int> savedCounts;
        float hintTime = 7.0f;
        std::string returnLocation;  // "from_location"
        std::string boardLocation;   // "level_loc"
        bool automaticReturn = false;
        int targets = 1000;          // kept, unused
        float percentage = 1.0f;     // kept, unused
        cObject* dirtCounter = nullptr;
        int initialDirt = 0;
        int remainingDirt = 0;
    };

    cMatchThreeState();
    ~cMatchThreeState() override;

    int GetId() const override { return StateId::kMatchThree; }
    std::string GetName() const override { return "matchthree"; }
    void Enter() override;
    // Marks the played entry of the scene being left in its match-three list.
    void PreInit() override;
    bool IsLocationBound() const override { return false; }
    void Leave() override;
    // Reads the settings block (when the controller has its settings document) and finds
    // "game_goals".
    void LoadGui() override;
    void Render() override;
    void Update(float dt) override;
    // The drag swap; acts for kind 0 only, and only for a click on the board's own chips and
    // cells (under "game_field").
    void OnClick(int kind, cObject* object) override;
    void Save(cSaveDocument& document) override;
    void Load(cSaveDocument& document) override;
    void Reset() override;
    // False: a board is no game in play at exit. The controller still saves and loads this
    // state's block with every game.
    bool IsInGame() const override { return false; }
    bool NeedsReturnOnExit() const override { return true; }
    void ReturnOnExit() override;

    // The instance the named callbacks act on; null when none exists.
    static cMatchThreeState* GetInstance();

    // --- Levels and board construction (cMatchThreeState_levels.cpp, _board.cpp) ---
    bool HasLevel(const std::string& name) const { return mLevels.count(name) != 0; }
    const stLevel* FindLevel(const std::string& name) const;
    // Walk callback for each "scene" element (context: the state). A level whose form is
    // missing, does not load, is smaller than 3 or larger than 256 cells either way, or that
    // has no chip kind to draw from is not registered (logged).
    static bool LoadLevel(stXmlDoc* doc, TiXmlNode* node, void* context);
    // The cell code of one pixel of a form, and the dirt points it adds.
    static int CellCodeOfPixel(uint32_t argb, int* dirt);
    void BuildBoard();
    void InitialFill();
    // A pooled chip of that kind number, else a new object from definitions[index]; activated,
    // OnStart fired. Null when the index names no definition.
    cObject* CreateChip(int index, const std::vector<TiXmlElement*>& definitions, int kind);
    // 0 without a current level: the board kept is that of the level last left.
    int CellType(int x, int y) const { return mCurrentLevel ? mBoard.CellType(x, y) : 0; }
    bool IsMovable(int x, int y) const { return mCurrentLevel && mBoard.IsMovable(x, y); }
    cObject* GetChipAt(int x, int y) const;
    int CellIndexOf(const cObject* cell) const;
    // Moves the cell's "dirt_container" to the end (dirt on top) or the front of its children.
    void RaiseDirt(cObject* cell);

    // --- Entering, goals and completion (cMatchThreeState.cpp, _goals.cpp) ---
    void StartLevel(const std::string& location);
    void SetupGoals();
    void UpdateGoals();
    bool IsLevelComplete() const;

    // --- Play (cMatchThreeState_play.cpp) ---
    // The match pass; true when a line or a collected item was found.
    bool MatchPass(bool swapPending);
    // One fill step; true when a chip moved or was created.
    bool FillStep();
    // Requests a refill when no move is left.
    void CheckMoves();
    void ShowHint();
    // Exchanges the chips of (x, y) and its neighbour in direction (dx, dy); false (nothing
    // changed) when either cell is off the board, holds no chip or cannot move.
    bool Swap(int x, int y, int dx, int dy);
    void ProcessPendingRemovals();

    // Puts a new piece of that kind number into a cell (kNoChip: empties it); the old piece
    // goes to the pool. For tools and tests that set a board up by hand.
    void SetPiece(int index, int kind);

    // Read-only views for tests and tools.
    const cMatchThreeBoard& GetBoard() const { return mBoard; }
    stLevel* GetCurrentLevel() const { return mCurrentLevel; }
    const std::vector<int>& GetCollected() const { return mCollected; }
    cObject* GetCellObject(int index) const;
    int GetKindOf(const cObject* chip) const;
    // Where a chip rests in its cell (its definition's position); the origin for no chip.
    GX50::TVec2 GetChipRest(const cObject* chip) const;
    bool IsFinished() const { return mFinished; }
    bool IsRefillRequested() const { return mRefillRequested; }
    int GetHintCell() const { return mHintCell; }
    int GetHintNeighbour() const { return mHintNeighbour; }
    float GetHintTimer() const { return mHintTimer; }
    cObject* GetSelectedCell() const { return mSelectedCell; }
    bool IsCleaning() const { return mCleaning; }
    bool IsSwapPending() const { return mSwapDx != 0 || mSwapDy != 0; }
    size_t GetPoolSize() const { return mChipPool.size(); }
    int GetChipKindCount() const { return int(mChipDefinitions.size()); }
    bool KeepsDirtOnTop() const { return mKeepDirtOnTop; }
    const std::vector<cAnimator*>& GetDropEffects() const { return mDropEffects; }

    // The named callbacks (global: they find the instance themselves).
    static bool ClickOnChip(int eventArgument, cObject* target);
    static bool DeleteChip(int eventArgument, cObject* target);
    static bool DeleteFx(int eventArgument, cObject* target);
    static bool GoBack(int eventArgument, cObject* target);
    static bool CleanField(int eventArgument, cObject* target);
    // "ShowHint": a board in play shows a move at the next update; a won board, or none, asks
    // the play state's hint instead.
    static bool ShowHintCallback(int eventArgument, cObject* target);
    static bool GetItemFromInventory(int eventArgument, cObject* target);

private:
    struct stChipInfo {
        int kind = cMatchThreeBoard::kNoChip;
        GX50::TVec2 rest;
    };

    GX50::TRandom& Random();
    // The interface's "game_goals", looked up again when the one held is gone; null without.
    cObject* GameGoals();
    cObject* ChipOfCell(cObject* cell) const;
    void PutChip(cObject* cell, cObject* chip);
    void SyncBoard();
    void HideMarkers();
    void ShowSelectionMarkers();
    bool Defrost(int index);
    bool SweepDirt(int index);
    void StartChipEffect(cObject* chip, int index);
    void StartDropEffect(int kind, int index);
    void SendLocationMessage(const std::string& message);
    void RequestReturn();
    void SetCounterText();
    void DiscardBoardObjects();
    void DestroyDeferred();
    cObject* CellOf(const cObject* chip, int* index) const;
    bool SelectOrSwap(cObject* chip);
    GX50::TRect CellBounds(cObject* cell) const;
    void PlacePieces(cObject* cell, int x, int y);

    // Settings, copied out of the controller's document so that they outlive it.
    stXmlDoc mSettings;
    float mChipFallTime = 0.3f;
    float mChipSwapTime = 0.3f;
    float mChipDieTime = 0.3f;  // kept, unused
    bool mRandomHint = false;
    bool mKeepDirtOnTop = false;
    std::vector<TiXmlElement*> mChipDefinitions;
    std::vector<TiXmlElement*> mItemDefinitions;
    std::map<std::string, TiXmlElement*> mChipEffects;
    // "center", "left", "top_left", "top", "top_right", "right", "bottom_right", "bottom",
    // "bottom_left", "top_left_inv", "bottom_left_inv".
    std::vector<TiXmlElement*> mPieces[11];

    std::map<std::string, std::unique_ptr<stLevel>> mLevels;
    stLevel* mCurrentLevel = nullptr;
    std::string mBoardLocation;
    // The interface's "game_goals": a new game rebuilds the interface, so it is held weakly
    // and found again (GameGoals).
    cObjectHandle mGameGoals;

    // The board.
    cMatchThreeBoard mBoard;
    std::vector<cObject*> mCells;
    std::vector<cObject*> mFrost;
    std::unordered_map<const cObject*, int> mCellIndex;
    std::unordered_map<const cObject*, stChipInfo> mChips;  // every chip made, on the board or pooled
    std::vector<cObject*> mChipPool;                        // owned
    cObject* mGameField = nullptr;
    cObject* mGameFieldBlocker = nullptr;
    cObject* mFrozenTiles = nullptr;
    cObject* mGameHint = nullptr;
    cObject* mFxLayer = nullptr;

    // Play.
    cObject* mSelectedCell = nullptr;
    int mSelectedX = 0;
    int mSelectedY = 0;
    int mSelectedMouseX = 0;
    int mSelectedMouseY = 0;
    int mSwapDx = 0;
    int mSwapDy = 0;
    bool mBoardChanged = false;
    bool mMovesCheckPending = false;
    bool mRefillRequested = false;
    bool mCleaning = false;
    bool mFinished = false;
    float mHintTimer = 0.0f;
    int mHintCell = -1;
    int mHintNeighbour = -1;
    std::vector<std::pair<int, int>> mPossibleMoves;
    std::vector<int> mCollected;
    std::vector<cObject*> mPendingRemovals;  // each cell once, in the order they came
    std::vector<cObject*> mDeferredDeletions;
    std::vector<cAnimator*> mDropEffects;  // owned
    std::vector<int> mDropEffectKinds;     // parallel to mDropEffects
    std::vector<cMatchThreeBoard::stFillMove> mFillMoves;
    std::vector<int> mMatchCells;
    // Enter ran and Leave has not yet. A reset while the state runs clears the active flag but
    // not this, so the switch's Leave still undoes what Enter did to the interface.
    bool mLeaveOwed = false;
};
