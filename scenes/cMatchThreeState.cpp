/*
 * Runs the match-three state's life around its board. The constructor makes itself the instance
 * that the named callbacks and the level test reach through gInstance. Enter and StartLevel pick
 * the level for the current location, then either resume the kept board or tear down and rebuild
 * the board objects, and finally restore the counts kept for that level. Leave saves those counts
 * and hands the interface back. Reset drops every level, definition and pooled object. The static
 * callbacks find the instance themselves, record requests in its lists, and do nothing when there
 * is none.
 */
#include "scenes/cMatchThreeState.h"

#include "app/StateTable.h"
#include "framework/kvWriteDbg.h"
#include "game/cGameController.h"
#include "scene/cAnimator.h"
#include "scenes/MatchThreeLevels.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "script/EventNames.h"
#include "states/cMainMenuState.h"

#include <algorithm>

namespace {
// Set by the constructor and cleared by the destructor only while it still names that instance.
// Each callback checks it for null before acting.
cMatchThreeState* gInstance = nullptr;
}

namespace {
// What the hidden-object scenes and the minigames ask before they offer a board.
bool InstanceHasLevel(const std::string& name) { return gInstance && gInstance->HasLevel(name); }
} // namespace

// The last instance constructed wins: it takes gInstance, installs the level test and re-registers
// every named callback to the static handlers.
cMatchThreeState::cMatchThreeState() {
    gInstance = this;
    SetMatchThreeLevelTest(&InstanceHasLevel);
    RegisterGlobalCallback("ExitGame", &ExitGameCallback);
    RegisterGlobalCallback("GetItemFromInventory", &cMatchThreeState::GetItemFromInventory);
    RegisterGlobalCallback("ClickOnChip", &cMatchThreeState::ClickOnChip);
    RegisterGlobalCallback("DeleteChip", &cMatchThreeState::DeleteChip);
    RegisterGlobalCallback("DeleteFx", &cMatchThreeState::DeleteFx);
    RegisterGlobalCallback("GoBack", &cMatchThreeState::GoBack);
    RegisterGlobalCallback("CleanField", &cMatchThreeState::CleanField);
    RegisterGlobalCallback("ShowHint", &cMatchThreeState::ShowHintCallback);
}

// Reset deletes the pooled chips and drop effects while the settings document still exists. The
// document is freed after that.
cMatchThreeState::~cMatchThreeState() {
    Reset();
    XmlFreeDocument(&mSettings);
    if (gInstance == this) gInstance = nullptr;
}

cMatchThreeState* cMatchThreeState::GetInstance() { return gInstance; }

// Prefers the held controller, then the global one. The static fallback is used only when neither
// exists, so draws then leave the game's own sequence.
GX50::TRandom& cMatchThreeState::Random() {
    cGameController* controller = mGameController ? mGameController : GetGameController();
    static GX50::TRandom fallback;
    return controller ? controller->mRandom : fallback;
}

// A live handle is returned at once. Otherwise the lookup is repeated on every call until
// "game_goals" exists, because a null result is cached as an empty handle.
cObject* cMatchThreeState::GameGoals() {
    if (cObject* goals = mGameGoals.Get()) return goals;
    cGameController* controller = mGameController ? mGameController : GetGameController();
    mGameGoals = cObjectHandle(controller ? controller->FindGuiObject("game_goals") : nullptr);
    return mGameGoals.Get();
}

// Without the held controller the message is dropped. The target is the root of the board
// location, not of the current one.
void cMatchThreeState::SendLocationMessage(const std::string& message) {
    cGameController* controller = mGameController;
    if (!controller) return;
    controller->SendMessage(controller->GetLocationRoot(mBoardLocation), message, false);
}

// The body runs only when the state is not already active. It sets mLeaveOwed so that exactly one
// Leave undoes its interface changes. The counts get one slot per chip kind and then per item
// kind, for example 4 chips and 2 items give 6 slots.
void cMatchThreeState::Enter() {
    if (!mActive) {
        // 1.
        cPlayState::Enter();
        mLeaveOwed = true;
        cGameController* controller = mGameController;
        // 2.
        mCollected.assign(mChipDefinitions.size() + mItemDefinitions.size(), 0);
        // 3.
        if (cObject* goals = GameGoals()) {
            goals->SetVisible(true, 0.0f, false);
            if (cObject* panel = controller ? controller->FindGuiObject("panel") : nullptr)
                if (panel->visible) panel->SetVisible(false, 0.0f, false);
        }
        // 4.
        cObject* root = controller ? controller->GetCurrentLocationRoot() : nullptr;
        StartLevel(root ? root->name : std::string());
        // 5.
        if (mCurrentLevel && !mCurrentLevel->savedCounts.empty()) {
            // Kept counts replace the fresh ones, even when StartLevel resumed the board. A
            // shorter saved list, such as 5 entries for 6 slots, is padded with zeros.
            mCollected = mCurrentLevel->savedCounts;
            // Saved counts hold one entry per goal slot: every kind must still have its own.
            if (mCollected.size() < mChipDefinitions.size() + mItemDefinitions.size())
                mCollected.resize(mChipDefinitions.size() + mItemDefinitions.size(), 0);
            UpdateGoals();
            // A board built anew (a game loaded from a save) whose kept counts reach its goals
            // was won before: it stays won, as the board it replaces was.
            if (IsLevelComplete()) mFinished = true;
        }
        // 6.
        if (controller) controller->SendMessage(controller->mGuiRoot, "$match3_btn_show_from_m3", false);
    }
    // 7.
    mCleaning = false;
    SetEnteredOnce();
}

// The lookup tries the level name first and then any level whose board location matches. If
// neither matches, or there is no controller, nothing changes and mCurrentLevel stays as it was.
void cMatchThreeState::StartLevel(const std::string& location) {
    cGameController* controller = mGameController;
    // 1.
    stLevel* level = nullptr;
    auto it = mLevels.find(location);
    if (it != mLevels.end()) level = it->second.get();
    else
        for (auto& [name, record] : mLevels)
            if (record->boardLocation == location) {
                level = record.get();
                break;
            }
    if (!level || !controller) return;
    // 2.
    if (level->automaticReturn) level->returnLocation = controller->GetPrevLocationName();
    else controller->ChangeLocation(level->boardLocation, controller->mDefaultLocationTimes.x,
                                    controller->mDefaultLocationTimes.y, 0);
    // 3.
    if (!controller->GetLocationRoot(level->boardLocation)) controller->PreloadLocation(level->boardLocation);
    // 4.
    mCurrentLevel = level;
    cObject* current = controller->GetCurrentLocationRoot();
    const std::string name = current ? current->name : std::string();
    // 5. The same board location as the board kept: resume it.
    if (HasBeenEntered() && name == mBoardLocation && !mCells.empty()) {
        SetCounterText();
        return;
    }
    // 6.
    mBoardLocation = name;
    mFinished = false;
    cObject* root = controller->GetLocationRoot(level->boardLocation);
    if (!root) root = current;
    auto find = [&](const char* n) { return root ? root->FindChild(n, true) : nullptr; };
    // The pool is deleted and the maps are cleared before the field's children are destroyed. The
    // chips on the board go with their cells.
    DiscardBoardObjects();
    mGameField = find("game_field");
    mGameFieldBlocker = find("game_field_blocker");
    mFrozenTiles = find("frozen_tiles");
    mGameHint = find("game_hint");
    mFxLayer = find("fx_layer");
    mPendingRemovals.clear();
    std::fill(mCollected.begin(), mCollected.end(), 0);
    // Removes and destroys children from the back until none remain.
    auto destroyChildren = [](cObject* parent) {
        if (!parent) return;
        while (!parent->GetChildren().empty()) cObject::Destroy(parent->RemoveChild(parent->GetChildren().back()));
    };
    destroyChildren(mGameField);
    destroyChildren(mFrozenTiles);
    // The board numbers are reset from the level before BuildBoard and InitialFill run. The chip
    // kind count is the number of chip definitions.
    mBoard.Reset(level->width, level->height, level->cells, int(mChipDefinitions.size()), level->availableChips);
    if (!mGameField)
        kvWriteDbg("matchthree: location \"%s\" has no \"game_field\"; the board is not built", mBoardLocation.c_str());
    BuildBoard();
    InitialFill();
    mMovesCheckPending = true;
    mBoardChanged = false;
    mRefillRequested = false;
    mSelectedCell = nullptr;
    mSwapDx = mSwapDy = 0;
    mHintTimer = 0.0f;
    mHintCell = mHintNeighbour = -1;
    // 7.
    if (mGameFieldBlocker && mGameField) {
        mGameFieldBlocker->SetPosition(mGameField->GetPosition());
        const GX50::TRect bounds = mGameFieldBlocker->GetBoundingRect(false);
        GX50::TVec2 scale = mGameFieldBlocker->GetScale();
        // The blocker is scaled to cover the whole board. For example, 8 cells of 64 make 512;
        // over a 256-wide picture that gives scale.x = 2. With empty bounds the old scale stays.
        if (!bounds.IsEmpty()) scale.x = level->width * level->cellSize / float(bounds.Width());
        if (!bounds.IsEmpty()) scale.y = level->height * level->cellSize / float(bounds.Height());
        mGameFieldBlocker->SetScale(scale);
        mGameFieldBlocker->SetEnabled(false, false);
    }
    // 8.
    if (mFxLayer) {
        destroyChildren(mFxLayer);
        // Effects are drawn in field coordinates, so the layer takes the field's position when
        // there is one.
        mFxLayer->SetPosition(mGameField ? mGameField->GetPosition() : mFxLayer->GetPosition());
    }
    // 9.
    SetupGoals();
}

void cMatchThreeState::DiscardBoardObjects() {
    // The chips on the old board die with its cells; only the pooled ones are this state's.
    for (cObject* chip : mChipPool) delete chip;
    mChipPool.clear();
    mChips.clear();
    mCells.clear();
    mFrost.clear();
    mCellIndex.clear();
    mSelectedCell = nullptr;
}

// A hidden-object scene or any state numbered from the first minigame upward marks the shared
// list. A form scene marks its own list instead.
void cMatchThreeState::PreInit() {
    // The scene being left records that its match-three level was played.
    cGameState* current = GetActiveState();
    if (!current) return;
    const int id = current->GetId();
    if (id == StateId::kHog || id >= StateId::kFirstMinigame) {
        MarkMatchThreeLevelPlayed();
    } else if (id == StateId::kHogByForm) {
        FormMatchThreeLevels().MarkPlayed();
    }
}

// mLeaveOwed makes a second Leave, or one without an Enter, do nothing. The counts are saved into
// the level before the pointer is cleared.
void cMatchThreeState::Leave() {
    if (!mLeaveOwed) return;
    mLeaveOwed = false;
    cGameController* controller = mGameController;
    // 1.
    if (cObject* goals = GameGoals()) {
        goals->SetVisible(false, 0.0f, false);
        if (cObject* panel = controller ? controller->FindGuiObject("panel") : nullptr) panel->SetVisible(true, 0.0f, false);
    }
    // 2.
    if (mCurrentLevel) mCurrentLevel->savedCounts = mCollected;
    mCurrentLevel = nullptr;
    mCollected.clear();
    // 3.
    DestroyDeferred();
    // 4.
    cPlayState::Leave();
    if (controller) controller->SendMessage(controller->mGuiRoot, "$match3_btn_hide", false);
}

// Nothing happens without a current level. An empty return location is passed on as it is.
void cMatchThreeState::RequestReturn() {
    cGameController* controller = mGameController ? mGameController : GetGameController();
    if (!mCurrentLevel || !controller) return;
    controller->ChangeLocation(mCurrentLevel->returnLocation, controller->mDefaultLocationTimes.x,
                               controller->mDefaultLocationTimes.y, 0);
}

// The return is entered at once rather than waiting for the next location switch.
void cMatchThreeState::ReturnOnExit() {
    RequestReturn();
    cGameController* controller = mGameController ? mGameController : GetGameController();
    if (controller) controller->EnterPendingLocation();
}

// Clearing mLevels frees every stLevel, so mCurrentLevel must be nulled here too. mLeaveOwed is
// left untouched, so a later Leave still restores the interface.
void cMatchThreeState::Reset() {
    mEnteredOnce = false;
    mActive = false;
    EndPause();
    mLevels.clear();
    mCurrentLevel = nullptr;
    for (cAnimator* effect : mDropEffects) delete effect;
    mDropEffects.clear();
    mDropEffectKinds.clear();
    DiscardBoardObjects();
    mChipDefinitions.clear();
    mItemDefinitions.clear();
    mPendingRemovals.clear();
    mDeferredDeletions.clear();
    for (auto& list : mPieces) list.clear();
    mGameField = mGameFieldBlocker = mFxLayer = mGameHint = nullptr;
    mFrozenTiles = nullptr;
    mBoardLocation.clear();
    mGameGoals.Reset();
    mCleaning = false;
}

void cMatchThreeState::Render() {
    cGameController* controller = mGameController;
    if (!controller) return;
    DrawLocation(*controller);
    // The win's words stay readable while the won board closes.
    if (IsFinished()) DrawWordsOverFade(*controller);
    // Drop effects are drawn inside the interface pass. Those in state 3 are skipped.
    controller->DrawGui(true, [this] {
        for (cAnimator* effect : mDropEffects)
            if (effect->GetState() != 3) effect->Draw(false);
    });
}

// The list is swapped out first, so any deletions queued while destroying land in a fresh list
// instead of the one being walked.
void cMatchThreeState::DestroyDeferred() {
    std::vector<cObject*> list;
    list.swap(mDeferredDeletions);
    for (cObject* fx : list) {
        if (mFxLayer && fx->GetParent() == mFxLayer) cObject::Destroy(mFxLayer->RemoveChild(fx));
    }
}

// --- Named callbacks ---

bool cMatchThreeState::GetItemFromInventory(int, cObject* target) {
    // The slot's item goes on the cursor, as the board's own inventory strip offers it.
    cGameController* controller = GetGameController();
    if (!controller || !target) return true;
    if (cGraphics* item = controller->mInventory.GetItemInSlot(target)) controller->SetActiveItem(item, true);
    return true;
}

// Like every callback here, it returns true whether or not anything was done.
bool cMatchThreeState::ClickOnChip(int, cObject* target) {
    if (gInstance) gInstance->SelectOrSwap(target);
    return true;
}

// Only the chip's cell is recorded, once per cell and in arrival order. A chip that lies in no
// cell is ignored. The removal itself is left to ProcessPendingRemovals.
bool cMatchThreeState::DeleteChip(int, cObject* target) {
    cMatchThreeState* state = gInstance;
    if (!state || !target) return true;
    int index = -1;
    if (cObject* cell = state->CellOf(target, &index)) {
        if (std::find(state->mPendingRemovals.begin(), state->mPendingRemovals.end(), cell) == state->mPendingRemovals.end())
            state->mPendingRemovals.push_back(cell);
    }
    return true;
}

// Only direct children of the effect layer are queued, each once. They stay alive until
// DestroyDeferred.
bool cMatchThreeState::DeleteFx(int, cObject* target) {
    cMatchThreeState* state = gInstance;
    if (state && target && state->mFxLayer && target->GetParent() == state->mFxLayer &&
        std::find(state->mDeferredDeletions.begin(), state->mDeferredDeletions.end(), target) ==
            state->mDeferredDeletions.end())
        state->mDeferredDeletions.push_back(target);
    return true;
}

bool cMatchThreeState::GoBack(int, cObject*) {
    if (gInstance) gInstance->RequestReturn();
    return true;
}

// Every chip that stands in a cell gets OnMessage and its effect, keyed by its cell index.
// mCleaning stays set until the next Enter clears it.
bool cMatchThreeState::CleanField(int, cObject*) {
    cMatchThreeState* state = gInstance;
    if (!state) return true;
    state->mCleaning = true;
    for (size_t i = 0; i < state->mCells.size(); ++i) {
        cObject* chip = state->ChipOfCell(state->mCells[i]);
        if (!chip) continue;
        chip->FireEvent(EventType::OnMessage, false);
        state->StartChipEffect(chip, int(i));
    }
    return true;
}

bool cMatchThreeState::ShowHintCallback(int eventArgument, cObject* target) {
    cMatchThreeState* state = gInstance;
    if (state && state->mCurrentLevel && !state->mFinished) {
        // Setting the timer one second past the hint time means it is already over its limit, for
        // example 8 against 7, so the next update shows a move.
        state->mHintTimer = state->mCurrentLevel->hintTime + 1.0f;
        return true;
    }
    // A won board has no move left to show: the hint button would do nothing at all. The play
    // state's hint points at the work left elsewhere, or says that none is.
    return cPlayState::ShowHint(eventArgument, target);
}
