/*
 * Runs the coat-of-arms board over stages. Enter builds the couples once from the "root/<name>"
 * block of the game config, reading each place's stage, successor and accepted items, the
 * stage-change items and the layout the board starts from. Only couples of mCurrentStage are
 * judged. When a stage is right, StageSolved swaps items for their successors and fires
 * "OnComplete" on the board, and the scripts' "NextStage" moves on until the stage passes
 * mLastStage, which completes the minigame. The global "ResetMinigame" and "StartMinigame"
 * callbacks reach this board through the running minigame.
 */
#include "minigames/cMinigameCoatOfArmsMultipleStages.h"

#include "core/StringHelpers.h"
#include "core/XmlHelpers.h"
#include "game/cGameController.h"
#include "minigames/cObjectSoundsOff.h"
#include "minigames/stStagedCouple.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "script/EventNames.h"

#include <algorithm>
#include <optional>
#include <tinyxml.h>

namespace {

// kPutTime is the glide time ResetBoard uses to bring the start items back; kSolveTime is the
// glide time the skip uses to bring each item to its place.
constexpr float kPutTime = 0.1f;
constexpr float kSolveTime = 0.3f;

// Null when no minigame is running or when the running one is another kind, because the
// dynamic_cast fails.
cMinigameCoatOfArmsMultipleStages* RunningStaged() {
    return dynamic_cast<cMinigameCoatOfArmsMultipleStages*>(cMinigameState::GetRunning());
}

// The running staged board resets its stages and layout; any other running minigame gets only the
// base reset. The callback returns true in every case.
bool ResetCallback(int eventArgument, cObject* target) {
    if (cMinigameCoatOfArmsMultipleStages* board = RunningStaged()) board->ResetBoard(eventArgument, target);
    else if (cMinigameState* running = cMinigameState::GetRunning()) running->ResetMinigame();
    return true;
}

// The stage text and the stage message come before the base start, so the first stage is announced
// as play begins.
bool StartCallback(int, cObject*) {
    if (cMinigameCoatOfArmsMultipleStages* board = RunningStaged()) {
        board->ShowStageText();
        board->RaiseStageMessage();
    }
    if (cMinigameState* running = cMinigameState::GetRunning()) running->StartMinigame();
    return true;
}

// The static_cast relies on every couple being a stStagedCouple, which is the only kind
// BuildStagedBoard creates.
const stStagedCouple& Staged(const stCouple& couple) { return static_cast<const stStagedCouple&>(couple); }

// For example, "  shield\t" becomes "shield", and a name made only of blanks becomes empty, so
// FindObject gets no padded names.
std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return std::string();
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

void HideAtOnce(cObject* object) {
    if (object && object->visible) object->SetVisible(false, 0.0f, false);
}

// Opacity is set to 1 even for a visible object, so an item left half-faded becomes fully shown.
void ShowAtOnce(cObject* object) {
    if (!object) return;
    if (!object->visible) object->SetVisible(true, 0.0f, false);
    object->SetOpacity(1.0f);
}

} // namespace

// The local callbacks are the ones the board's scripts call by name. The two global ones replace
// the base handlers and forward to whichever minigame is running.
cMinigameCoatOfArmsMultipleStages::cMinigameCoatOfArmsMultipleStages() {
    mName = "minigame_coat_of_arms_multiple_stages";
    RegisterLocalCallback("DropObjectFromCursor", &cMinigameCoatOfArmsMultipleStages::DropObjectFromCursor);
    RegisterLocalCallback("NextStage", &cMinigameCoatOfArmsMultipleStages::NextStage);
    RegisterLocalCallback("FreeArea", &cMinigameCoatOfArmsMultipleStages::FreeArea);
    RegisterGlobalCallback("ResetMinigame", &ResetCallback);
    RegisterGlobalCallback("StartMinigame", &StartCallback);
}

cMinigameCoatOfArmsMultipleStages::~cMinigameCoatOfArmsMultipleStages() = default;

// The board's own controller comes first, then the global one. With a modal open, the names are
// resolved in the topmost modal object, which is the last in mModalObjects.
cObject* cMinigameCoatOfArmsMultipleStages::LookupRoot() const {
    const cGameController* controller = mGameController ? mGameController : GetGameController();
    if (!controller) return nullptr;
    if (!controller->mModalObjects.empty()) return controller->mModalObjects.back();
    return controller->GetCurrentLocationRoot();
}

// A couple of another stage is never right, and unlike the base an empty couple is never right
// either. For example, with needed_items "a, b", a place of the current stage holding a or b is
// right.
bool cMinigameCoatOfArmsMultipleStages::IsRight(const stCouple& couple) const {
    const stStagedCouple& staged = Staged(couple);
    const cObject* current = staged.current.Get();
    if (!current || staged.stage != mCurrentStage) return false;
    for (const cObjectHandle& needed : staged.neededItems)
        if (needed.Get() == current) return true;
    return false;
}

bool cMinigameCoatOfArmsMultipleStages::IsJudged(const stCouple& couple) const {
    return Staged(couple).stage == mCurrentStage;
}

void cMinigameCoatOfArmsMultipleStages::Enter() {
    // A second Enter while the board is active does nothing.
    if (mActive) return;
    cMinigameState::Enter();
    // The location was unloaded since the board was built: built again, at its first stage.
    if (mBoardBuilt && BoardObjectsGone()) mBoardBuilt = false;
    if (!mBoardBuilt) {
        BuildStagedBoard();
        bool right = false;
        {
            // The guard is scoped, so only the first check's events run without sound.
            const cObjectSoundsOff quiet;
            right = CheckArrangement(true);
        }
        // A board already right on entering completes straight away, but only when it was started
        // and is not complete yet.
        if (right && mStarted && !mComplete) CompleteBoard(EventType::kNone, nullptr);
        // A board saved while started comes back at its first stage and initial layout.
        if (mStarted && !mComplete) ResetBoard(EventType::OnFail, nullptr);
    }
    ShowStageText();
    if (mStarted) RaiseStageMessage();
}

// mBoardBuilt is set before the early returns, so a missing config or block is not read again on
// every Enter.
void cMinigameCoatOfArmsMultipleStages::BuildStagedBoard() {
    mBoardBuilt = true;
    const cGameController* controller = mGameController;
    stXmlDoc* config = controller ? controller->mGameConfig : nullptr;
    if (!config || !config->loaded) return;
    mCurrentStage = 0;
    mLastStage = 1;
    mCouples.clear();
    mChangingItems.clear();
    mInitialLayout.clear();
    TiXmlNode* block = XmlFindPath(config->document, ("root/" + mName).c_str());
    if (!block) return;
    // places_count only sizes the reservation, with a default of 4. The clamp keeps a negative or
    // very large value from affecting the allocation.
    int reserve = 4;
    XmlAttrInt(block, "places_count", &reserve);
    XmlAttrInt(block, "last_stage", &mLastStage);
    XmlAttrString(block, "panel_help_name", &mPanelName);
    XmlAttrString(block, "panel_graphics_name", &mPanelTextName);
    mCouples.reserve(size_t(std::clamp(reserve, 0, 4096)));
    for (TiXmlElement* e = block->FirstChildElement("couple"); e; e = e->NextSiblingElement("couple")) {
        auto couple = std::make_unique<stStagedCouple>();
        LoadCouple(e, *couple);
        std::string next, needed;
        XmlAttrString(e, "next", &next);
        XmlAttrInt(e, "stage", &couple->stage);
        couple->next = cObjectHandle(FindObject(next));
        XmlAttrString(e, "needed_items", &needed);
        // Names that name no object are dropped, so "a, ,missing" accepts only a.
        for (const std::string& name : SplitString(needed, ","))
            if (cObject* object = FindObject(Trimmed(name))) couple->neededItems.emplace_back(object);
        // Only couples that hold an item when built enter mInitialLayout, and ResetBoard restores
        // from that list.
        if (couple->current.Get()) mInitialLayout.emplace_back(couple->place, couple->current);
        mCouples.push_back(std::move(couple));
    }
    for (TiXmlElement* e = block->FirstChildElement("changing_item"); e; e = e->NextSiblingElement("changing_item")) {
        stChangingItem change;
        std::string item, next;
        XmlAttrString(e, "item", &item);
        XmlAttrString(e, "next", &next);
        XmlAttrInt(e, "stage", &change.stage);
        change.item = cObjectHandle(FindObject(item));
        change.next = cObjectHandle(FindObject(next));
        mChangingItems.push_back(change);
    }
}

// For example, at stage 2 this gives "minigame_coat_of_arms_multiple_stages_info_2".
std::string cMinigameCoatOfArmsMultipleStages::StageTextId() const {
    return mName + "_info_" + std::to_string(mCurrentStage);
}

void cMinigameCoatOfArmsMultipleStages::ShowStageText() {
    // The panel and the location belong to the board on screen.
    if (!IsOnScreen()) return;
    const cGameController* controller = mGameController ? mGameController : GetGameController();
    // The panel is searched for recursively under the GUI root. When the panel or its text
    // graphics is missing, nothing is shown.
    cObject* panel = controller && controller->mGuiRoot ? controller->mGuiRoot->FindChild(mPanelName, true) : nullptr;
    if (cGraphics* text = panel ? panel->FindGraphics(mPanelTextName) : nullptr) text->SetText(StageTextId(), true, true);
}

void cMinigameCoatOfArmsMultipleStages::RaiseStageMessage() {
    if (!IsOnScreen()) return;
    cGameController* controller = mGameController ? mGameController : GetGameController();
    if (controller) controller->SendMessage(controller->GetCurrentLocationRoot(), "$" + StageTextId(), false);
}

void cMinigameCoatOfArmsMultipleStages::FireOnBoard(const stCouple* couple, int eventType) {
    cObject* place = couple ? couple->place.Get() : nullptr;
    // Any missing link (couple, place or parent) means no event.
    if (cObject* board = place ? place->GetParent() : nullptr) board->FireEvent(eventType, false);
}

void cMinigameCoatOfArmsMultipleStages::StageSolved() {
    for (size_t i = 0; i < mCouples.size(); ++i) {
        stCouple& couple = *mCouples[i];
        cObject* current = couple.current.Get();
        // Couples of other stages and empty couples are skipped.
        if (Staged(couple).stage != mCurrentStage || !current) continue;
        cObject* next = nullptr;
        // The first changing item matching both the item and the current stage decides the
        // successor.
        for (const stChangingItem& change : mChangingItems)
            if (change.item.Get() == current && change.stage == mCurrentStage) {
                next = change.next.Get();
                break;
            }
        if (next) {
            HideAtOnce(current);
            couple.current = cObjectHandle(next);
            if (cObject* place = couple.place.Get()) {
                // The successor takes the place's position and is shown at once, with no glide.
                next->SetPosition(place->GetPosition());
                next->InvalidateTransform();
            }
            ShowAtOnce(next);
            if (couple.background)
                if (cObject* parent = next->GetParent()) parent->MoveChildOnBottom(next);
        }
        // Every current-stage item gets "OnMessage", whether it changed or not.
        if (cObject* now = couple.current.Get()) now->FireEvent(EventType::OnMessage, false);
    }
    // The board is reached through the last couple's place, so that place's parent is the one
    // told.
    if (!mCouples.empty()) FireOnBoard(mCouples.back().get(), EventType::OnComplete);
}

void cMinigameCoatOfArmsMultipleStages::OnArrangementRight(bool byDrop) {
    (void)byDrop;
    StageSolved();
}

bool cMinigameCoatOfArmsMultipleStages::NextStage(int, cObject*) {
    ++mCurrentStage;
    // With last_stage 1, stages 0 and 1 are played, and the call that reaches 2 completes the
    // minigame without checking the board.
    if (mCurrentStage > mLastStage) {
        CompleteBoard(EventType::OnComplete, nullptr);
        return true;
    }
    {
        const cObjectSoundsOff quiet;
        // The check fires the new stage's per-couple events quietly and gives every place its
        // cursor.
        CheckArrangement(true);
    }
    ShowStageText();
    RaiseStageMessage();
    return true;
}

bool cMinigameCoatOfArmsMultipleStages::FreeArea(int, cObject*) {
    // The script's call arguments give a place name. Every couple with that place becomes empty,
    // but the item lying there is neither moved nor hidden.
    const std::string name = GetCallArguments();
    for (const std::unique_ptr<stCouple>& couple : mCouples)
        if (const cObject* place = couple->place.Get(); place && place->name == name) couple->current.Reset();
    return true;
}

bool cMinigameCoatOfArmsMultipleStages::DropObjectFromCursor(int, cObject*) {
    // The call returns true even when nothing is in hand or no place is free.
    if (!HandHolds()) return true;
    stCouple* couple = PutHeldInFreePlace();
    if (!couple) return true;
    cObject* current = couple->current.Get();
    if (current) {
        // A misplaced item only gets "OnMessage", while a right one fires success on the item and
        // its place.
        if (!IsRight(*couple)) current->FireEvent(EventType::OnMessage, false);
        else FireSuccess(current, couple->place.Get());
    }
    const cGameController* controller = mGameController ? mGameController : GetGameController();
    current = couple->current.Get();
    // An item that is still the controller's held object is not reordered to the bottom.
    if (current && couple->background && (!controller || current != controller->mHeldObject))
        if (cObject* parent = current->GetParent()) parent->MoveChildOnBottom(current);
    RefreshCursor(*couple);
    return true;
}

void cMinigameCoatOfArmsMultipleStages::ResetBoard(int eventArgument, cObject* target) {
    (void)eventArgument;
    (void)target;
    // "OnReset" reaches the board before anything is cleared.
    if (!mCouples.empty()) FireOnBoard(mCouples.front().get(), EventType::OnReset);
    mCurrentStage = 0;
    for (const std::unique_ptr<stCouple>& couple : mCouples) {
        cObject* current = couple->current.Get();
        if (!current) continue;
        // The items' container goes with everything in it; the start items come back below.
        if (cObject* parent = current->GetParent()) parent->SetVisible(false, 0.0f, true);
        break;
    }
    for (const std::unique_ptr<stCouple>& couple : mCouples) couple->current.Reset();
    for (const std::unique_ptr<stCouple>& couple : mCouples) {
        cObject* place = couple->place.Get();
        // Each start item glides back over kPutTime. Its container and the item are shown again,
        // and if a place appears twice in the layout, the last item wins.
        for (const auto& [layoutPlace, layoutItem] : mInitialLayout) {
            cObject* item = layoutItem.Get();
            if (!place || layoutPlace.Get() != place || !item) continue;
            couple->current = layoutItem;
            item->AnimateChannel(1, kPutTime, false, false, false, place->GetPosition());
            ShowAtOnce(item->GetParent());
            ShowAtOnce(item);
            item->FireEvent(EventType::OnMessage, false);
        }
    }
    // The check runs without events, only refreshing cursors and order, and the base reset comes
    // last.
    CheckArrangement(false);
    ShowStageText();
    if (mStarted) RaiseStageMessage();
    ResetMinigame();
}

void cMinigameCoatOfArmsMultipleStages::CompleteBoard(int eventArgument, cObject* target) {
    std::optional<cObjectSoundsOff> quiet;
    // The skip first releases any held object and jumps to the last stage. Then every current item
    // is hidden and each last-stage couple receives its own item.
    if (target) {
        const cGameController* controller = mGameController ? mGameController : GetGameController();
        if (controller && controller->mHeldObject) ReleaseCursor(controller->mHeldObject);
        mCurrentStage = mLastStage;
        for (size_t i = 0; i < mCouples.size(); ++i) {
            stCouple& couple = *mCouples[i];
            HideAtOnce(couple.current.Get());
            cObject* item = couple.item.Get();
            if (!item || Staged(couple).stage != mLastStage) continue;
            ShowAtOnce(item);
            couple.current = couple.item;
            cObject* place = couple.place.Get();
            if (place) item->AnimateChannel(1, kSolveTime, false, false, false, place->GetPosition());
            FireSuccess(item, place);
            if (cObject* placed = couple.item.Get(); placed && couple.background)
                if (cObject* parent = placed->GetParent()) parent->MoveChildOnBottom(placed);
            // Only the first such couple's scripts may sound.
            if (!quiet) quiet.emplace();
        }
        // The last stage's successors and the board's "OnComplete" run before the base completion.
        StageSolved();
    }
    // Sound is back on before the base completion, so its effects are heard.
    quiet.reset();
    CompleteMinigame(eventArgument, target);
}

bool cMinigameCoatOfArmsMultipleStages::FindHintPair(cObject** piece, cObject** follow) const {
    for (const std::unique_ptr<stCouple>& couple : mCouples) {
        const cObject* place = couple->place.Get();
        cObject* current = couple->current.Get();
        // The pointer goes to the first judged couple with a visible, enabled place that holds a
        // wrong item.
        if (!IsJudged(*couple) || !place || !place->visible || !place->enabled || !current || IsRight(*couple))
            continue;
        *piece = current;
        *follow = nullptr;
        // The target is the place of the first judged, unsolved couple that lists this item. It
        // stays null when none does, and true is still returned.
        for (const std::unique_ptr<stCouple>& wanted : mCouples) {
            if (!IsJudged(*wanted) || IsRight(*wanted)) continue;
            const auto& needed = Staged(*wanted).neededItems;
            if (std::any_of(needed.begin(), needed.end(), [current](const cObjectHandle& h) { return h.Get() == current; })) {
                *follow = wanted->place.Get();
                break;
            }
        }
        return true;
    }
    return false;
}

void cMinigameCoatOfArmsMultipleStages::Save(cSaveDocument& document) {
    const cGameController* controller = mGameController ? mGameController : GetGameController();
    // A held item is put down only while active and with no inventory item on the cursor: first
    // into a free place, else back to its recorded place.
    if (mActive && controller && !controller->mActiveItem) {
        PutHeldInFreePlace();
        ReturnHeldToPlace();
    }
    // Stage, layout and placements are not written, so a loaded started board restarts in Enter.
    cMinigameState::Save(document);
}

void cMinigameCoatOfArmsMultipleStages::Load(cSaveDocument& document) { cMinigameState::Load(document); }

void cMinigameCoatOfArmsMultipleStages::Reset() {
    // The defaults are restored before the base Reset, so the next build starts from stage 0 with
    // the default panel names.
    mChangingItems.clear();
    mInitialLayout.clear();
    mCurrentStage = 0;
    mLastStage = 1;
    mPanelName = "panel_help";
    mPanelTextName = "help_text";
    cMinigameCoatOfArms::Reset();
}
