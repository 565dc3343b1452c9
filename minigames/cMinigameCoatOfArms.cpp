/*
 * Runs a board of couples. Each couple holds a place object, the item that belongs on it and the
 * item lying on it now, all as handles to scene objects found by name under the controller's input
 * receiver. Enter builds the board from the config block named after the minigame and puts back
 * saved or left placements. Clicks and drops then move pieces between the cursor and the places.
 * CheckArrangement decides when every judged couple holds its own item, which completes the board.
 * Placements are saved as pairs of place name and item name and return through mSavedPlacements at
 * the next build.
 */
#include "minigames/cMinigameCoatOfArms.h"

#include "core/XmlHelpers.h"
#include "core/cSaveDocument.h"
#include "framework/kvWriteDbg.h"
#include "game/cGameController.h"
#include "game/cHint.h"
#include "minigames/cObjectSoundsOff.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "script/EventNames.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <tinyxml.h>

namespace {

// Duration given to SetHeldObject and to the channel-1 slide when a piece is taken, put down or
// returned.
constexpr float kPutTime = 0.1f;
// Duration of the slide that CompleteBoard gives each item when a script completes the board.
constexpr float kSolveTime = 0.3f;

// Serves the global CompleteMinigame. A running coat-of-arms board goes through CompleteBoard, so
// with a target its items are put in place first. Any other running minigame completes directly,
// and with none running nothing happens. The call always counts as handled.
bool CompleteCallback(int eventArgument, cObject* target) {
    cMinigameState* running = cMinigameState::GetRunning();
    if (auto* board = dynamic_cast<cMinigameCoatOfArms*>(running)) board->CompleteBoard(eventArgument, target);
    else if (running) running->CompleteMinigame(eventArgument, target);
    return true;
}

// A call made beside the board shows the on-screen hint. A running board tries its own hint, which
// falls back to the play state itself. Every other case goes straight to the play state.
bool ShowHintCallback(int eventArgument, cObject* target) {
    if (cMinigameState::IsCallBesideTheBoard()) return cMinigameState::ShowHintOnScreen(eventArgument, target);
    if (auto* board = dynamic_cast<cMinigameCoatOfArms*>(cMinigameState::GetRunning()))
        return board->ShowBoardHint(eventArgument, target);
    return cMinigameState::ForwardToPlayState("ShowHint", eventArgument, target);
}

// Key of the i-th saved placement. i = 3 with field place gives item_03.place; %02u sets only a
// minimum width, so 123 gives item_123.place.
std::string PlacementKey(unsigned i, const char* field) {
    char key[32];
    std::snprintf(key, sizeof key, "item_%02u.%s", i, field);
    return key;
}

} // namespace

// The name also picks the config block root/minigame_coat_of_arms that BuildBoard reads.
cMinigameCoatOfArms::cMinigameCoatOfArms() {
    mName = "minigame_coat_of_arms";
    RegisterLocalCallback("ClickOnArea", &cMinigameCoatOfArms::ClickOnArea);
    RegisterLocalCallback("OnDrop", &cMinigameCoatOfArms::OnDrop);
    RegisterLocalCallback("MouseEnter", &cMinigameCoatOfArms::MouseEnter);
    RegisterLocalCallback("MouseLeave", &cMinigameCoatOfArms::MouseLeave);
    RegisterGlobalCallback("CompleteMinigame", &CompleteCallback);
    RegisterGlobalCallback("ShowHint", &ShowHintCallback);
}

cMinigameCoatOfArms::~cMinigameCoatOfArms() = default;

// Objects are looked up under the controller's input receiver, using the board's own controller or
// else the global one. Without a controller there is no root, so every lookup fails.
cObject* cMinigameCoatOfArms::LookupRoot() const {
    const cGameController* controller = mGameController ? mGameController : GetGameController();
    return controller ? controller->GetInputReceiver(mIgnoreItemMakerZoom) : nullptr;
}

// An empty name finds nothing and no search is made.
cObject* cMinigameCoatOfArms::FindObject(const std::string& name) const {
    if (name.empty()) return nullptr;
    cObject* root = LookupRoot();
    return root ? root->FindChild(name, true) : nullptr;
}

// True only when the board has couples and none of their place handles still resolves, as happens
// once the location's objects are unloaded. A board with no couples never counts as gone, so Enter
// does not rebuild it.
bool cMinigameCoatOfArms::BoardObjectsGone() const {
    if (mCouples.empty()) return false;
    for (const std::unique_ptr<stCouple>& couple : mCouples)
        if (couple->place.Get()) return false;
    return true;
}

void cMinigameCoatOfArms::Enter() {
    // A repeated Enter while the board is active does nothing, so the board is neither rebuilt nor
    // checked twice.
    if (mActive) return;
    cMinigameState::Enter();
    // The location was unloaded since the board was built: built again in the new one, with
    // the placement it had when it was left.
    if (mBoardBuilt && BoardObjectsGone()) {
        // Placements read by Load take precedence; without them, the ones Leave recorded are used.
        if (mSavedPlacements.empty()) mSavedPlacements = mLeftPlacements;
        mBoardBuilt = false;
    }
    if (mBoardBuilt) return;
    BuildBoard();
    ApplySavedPlacements();
    // When the board completes itself, the arrangement just set up is judged with its events fired
    // under the silencer. The quiet scope ends before CompleteBoard, so the completion's own
    // sounds play. Completion also needs a started minigame that is not yet complete.
    if (BoardAutoCompletes()) {
        bool right = false;
        {
            const cObjectSoundsOff quiet;
            right = CheckArrangement(true);
        }
        if (right && mStarted && !mComplete) CompleteBoard(EventType::kNone, nullptr);
    }
}

void cMinigameCoatOfArms::BuildBoard() {
    // Set before the checks, so a missing config or block still counts as built. Enter does not
    // retry unless BoardObjectsGone reports the place objects gone.
    mBoardBuilt = true;
    const cGameController* controller = mGameController;
    stXmlDoc* config = controller ? controller->mGameConfig : nullptr;
    if (!config || !config->loaded) return;
    mCouples.clear();
    TiXmlNode* block = XmlFindPath(config->document, ("root/" + mName).c_str());
    if (!block) return;
    // items_count defaults to 4 and is clamped to 0..kMaxSavedRecords, so a bad count cannot
    // request a huge reserve.
    int reserve = 4;
    XmlAttrInt(block, "items_count", &reserve);
    // Room only: every "couple" element is loaded whatever the count says.
    mCouples.reserve(size_t(std::clamp(reserve, 0, int(kMaxSavedRecords))));
    for (TiXmlElement* e = block->FirstChildElement("couple"); e; e = e->NextSiblingElement("couple")) {
        auto couple = std::make_unique<stCouple>();
        LoadCouple(e, *couple);
        mCouples.push_back(std::move(couple));
    }
}

// Each name is looked up once, and a name with no matching object leaves an empty handle. The item
// named by current is moved onto its place, so the board starts with the configured items lying
// where the config records them.
void cMinigameCoatOfArms::LoadCouple(TiXmlElement* element, stCouple& couple) const {
    std::string place, item, current;
    XmlAttrString(element, "place", &place);
    XmlAttrString(element, "item", &item);
    XmlAttrString(element, "current", &current);
    XmlAttrBool(element, "background", &couple.background);
    couple.place = cObjectHandle(FindObject(place));
    couple.item = cObjectHandle(FindObject(item));
    couple.current = cObjectHandle(FindObject(current));
    cObject* placeObject = couple.place.Get();
    if (cObject* lying = couple.current.Get(); lying && placeObject) {
        lying->SetPosition(placeObject->GetPosition());
        lying->InvalidateTransform();
    }
}

void cMinigameCoatOfArms::ApplySavedPlacements() {
    // Without saved placements, the items from the config stay where LoadCouple put them.
    if (mSavedPlacements.empty()) return;
    for (const std::unique_ptr<stCouple>& couple : mCouples) {
        // Every couple is emptied first, so a place missing from the saved map ends with no item
        // on it.
        couple->current.Reset();
        cObject* place = couple->place.Get();
        if (!place) continue;
        const auto saved = mSavedPlacements.find(place->name);
        if (saved == mSavedPlacements.end()) continue;
        cObject* item = FindObject(saved->second);
        couple->current = cObjectHandle(item);
        if (!item) continue;
        item->SetPosition(place->GetPosition());
        item->InvalidateTransform();
    }
    // Emptied so the placements apply only once; a later rebuild falls back to mLeftPlacements.
    mSavedPlacements.clear();
}

// Compares the objects themselves, so a couple whose item and current item both fail to resolve
// counts as right.
bool cMinigameCoatOfArms::IsRight(const stCouple& couple) const { return couple.current.Get() == couple.item.Get(); }

// The cursor shows hand over a place with an item to take and gears over an empty one.
void cMinigameCoatOfArms::RefreshCursor(stCouple& couple) {
    if (cObject* place = couple.place.Get()) place->SetCursor(couple.current.Get() ? "hand" : "gears");
}

// The place is held by a handle because the item's OnSuccess script may delete it. A place that is
// gone by then gets no event.
void cMinigameCoatOfArms::FireSuccess(cObject* item, cObject* place) {
    const cObjectHandle placeHandle(place);
    if (item) item->FireEvent(EventType::OnSuccess, false);
    if (cObject* p = placeHandle.Get()) p->FireEvent(EventType::OnSuccess, false);
}

// Returns true when every couple that IsJudged accepts holds its own item, so an empty board
// counts as right. With fire, each wrong item gets OnMessage and each right couple gets
// FireSuccess. Every couple's cursor is refreshed, and a background couple's item goes to the
// bottom of its parent unless the controller holds it.
bool cMinigameCoatOfArms::CheckArrangement(bool fire) {
    const cGameController* controller = mGameController ? mGameController : GetGameController();
    bool result = true;
    // Indexed: an event's script may change the board while it is walked.
    for (size_t i = 0; i < mCouples.size(); ++i) {
        stCouple& couple = *mCouples[i];
        if (IsJudged(couple)) {
            if (!IsRight(couple)) {
                result = false;
                if (fire)
                    if (cObject* current = couple.current.Get()) current->FireEvent(EventType::OnMessage, false);
            } else if (fire) {
                FireSuccess(couple.current.Get(), couple.place.Get());
            }
        }
        // Read again after the events, which may have changed what lies on the place.
        cObject* current = couple.current.Get();
        const cObject* held = controller ? controller->mHeldObject : nullptr;
        if (current && couple.background && current != held)
            if (cObject* parent = current->GetParent()) parent->MoveChildOnBottom(current);
        RefreshCursor(couple);
    }
    return result;
}

cGameController* cMinigameCoatOfArms::CursorController() const {
    // Off screen there is no controller, so every cursor helper below does nothing.
    if (!IsOnScreen()) return nullptr;
    return mGameController ? mGameController : GetGameController();
}

bool cMinigameCoatOfArms::HandHolds() const {
    const cGameController* controller = CursorController();
    return controller && (controller->mActiveItem || controller->mHeldObject);
}

cObject* cMinigameCoatOfArms::PieceInHand() const {
    const cGameController* controller = CursorController();
    if (!controller) return nullptr;
    // An active inventory item is matched to the board object of the same name.
    if (controller->mActiveItem) return FindObject(controller->mActiveItem->GetName());
    return controller->mHeldObject;
}

// Raises the piece to the top and holds it. The handle is checked after OnMouseLeave because that
// script may delete the piece; only a piece that survives gets OnMessage and sends $take to its
// parent.
void cMinigameCoatOfArms::TakeOnCursor(cObject* item) {
    cGameController* controller = CursorController();
    if (!controller || !item) return;
    const cObjectHandle handle(item);
    if (cObject* parent = item->GetParent()) parent->MoveChildOnTop(item);
    controller->SetHeldObject(item, kPutTime);
    item->FireEvent(EventType::OnMouseLeave, false);
    if (handle) item->FireEvent(EventType::OnMessage, false);
    if (handle) SendToParent(item, "$take");
}

void cMinigameCoatOfArms::SendToParent(cObject* object, const char* message) {
    cGameController* controller = mGameController ? mGameController : GetGameController();
    if (controller && object) controller->SendMessage(object->GetParent(), message, false);
}

// A hidden piece, such as one coming from the inventory, is shown and jumped onto the place; with
// no fade time its opacity is set to 1 at once. A visible piece slides there on channel 1 over
// kPutTime.
void cMinigameCoatOfArms::BringToPlace(cObject* piece, cObject* place, float fadeTime) {
    if (!piece) return;
    if (!piece->visible) {
        piece->SetVisible(true, fadeTime, false);
        if (fadeTime <= 0.0f) piece->SetOpacity(1.0f);
        if (place) {
            piece->SetPosition(place->GetPosition());
            piece->InvalidateTransform();
        }
    } else if (place) {
        piece->AnimateChannel(1, kPutTime, false, false, false, place->GetPosition());
    }
}

void cMinigameCoatOfArms::ReleaseCursor(cObject* piece) {
    cGameController* controller = CursorController();
    if (!controller) return;
    const cObjectHandle held(controller->mHeldObject);
    controller->SetHeldObject(nullptr, 0.0f);
    // The controller disables what it holds; a piece the board puts down can be taken again.
    if (cObject* released = held.Get(); released && released == piece && !released->enabled)
        released->SetEnabled(true, false);
}

// Clears piece from every couple except keep. A null keep clears it everywhere, including any
// couple it is about to be put on.
void cMinigameCoatOfArms::ForgetPiece(cObject* piece, const stCouple* keep) {
    for (const std::unique_ptr<stCouple>& couple : mCouples)
        if (couple.get() != keep && couple->current.Get() == piece) couple->current.Reset();
}

// Puts the piece in hand onto couple's place. The piece is first forgotten everywhere, so
// couple.current afterwards can only be a different item lying there. That item goes onto the
// cursor, and the inventory item that was used leaves the inventory. Returns false only without a
// controller or a piece; a piece deleted by the events still returns true.
bool cMinigameCoatOfArms::PutHeldOnPlace(stCouple& couple) {
    cGameController* controller = mGameController ? mGameController : GetGameController();
    cObject* piece = PieceInHand();
    if (!controller || !piece) return false;
    const cObjectHandle pieceHandle(piece);
    const std::string inventoryName = controller->mActiveItem ? controller->mActiveItem->GetName() : std::string();
    cObject* place = couple.place.Get();
    BringToPlace(piece, place, controller->mDefaultFadeTime);
    ReleaseCursor(piece);
    ForgetPiece(piece, nullptr);
    if (cObject* displaced = couple.current.Get()) {
        if (!inventoryName.empty()) controller->RemoveInventoryItem(inventoryName, true);
        if (cObject* parent = displaced->GetParent()) parent->MoveChildOnTop(displaced);
        controller->SetHeldObject(displaced, kPutTime);
        displaced->FireEvent(EventType::OnMouseLeave, false);
        displaced->FireEvent(EventType::OnMessage, false);
        controller->mKeepItemOnCursor = true;
    }
    piece = pieceHandle.Get();
    if (!piece) return true;
    couple.current = pieceHandle;
    const bool right = IsRight(couple);
    if (right) FireSuccess(piece, couple.place.Get());
    else piece->FireEvent(EventType::OnFail, false);
    if (cObject* p = pieceHandle.Get()) SendToParent(p, SwapMessage(right));
    return true;
}

// Puts the piece in hand on the first couple with no item. Returns null with an empty hand or no
// free place, and the cursor stays as it is. Otherwise the cursor is released even when no board
// object has that name. The couple is returned only if the piece still exists after its events.
stCouple* cMinigameCoatOfArms::PutHeldInFreePlace() {
    cGameController* controller = mGameController ? mGameController : GetGameController();
    if (!HandHolds()) return nullptr;
    stCouple* empty = nullptr;
    for (const std::unique_ptr<stCouple>& couple : mCouples)
        if (!couple->current.Get()) {
            empty = couple.get();
            break;
        }
    if (!empty) return nullptr;
    const std::string name = controller->mActiveItem ? controller->mActiveItem->GetName() : controller->mHeldObject->name;
    cObject* piece = FindObject(name);
    const cObjectHandle pieceHandle(piece);
    if (piece) {
        cObject* place = empty->place.Get();
        BringToPlace(piece, place, controller->mDefaultFadeTime);
        // A taken piece is still recorded in the place it came from: it lies in one place only.
        ForgetPiece(piece, empty);
        empty->current = pieceHandle;
        if (place) {
            place->SetCursor("hand");
            place->FireEvent(EventType::OnDrop, false);
        }
        if (pieceHandle) {
            if (IsRight(*empty)) FireSuccess(piece, empty->place.Get());
            else piece->FireEvent(EventType::OnFail, false);
        }
    }
    ReleaseCursor(pieceHandle.Get());
    return pieceHandle ? empty : nullptr;
}

// Only an object held on the cursor and recorded on some couple goes back: it is shown if hidden
// and slides to that couple's place. With nothing held, or a held object on no couple, the result
// is null and the cursor stays as it is.
stCouple* cMinigameCoatOfArms::ReturnHeldToPlace() {
    cGameController* controller = CursorController();
    cObject* held = controller ? controller->mHeldObject : nullptr;
    if (!held) return nullptr;
    stCouple* owner = nullptr;
    for (const std::unique_ptr<stCouple>& couple : mCouples)
        if (couple->current.Get() == held) {
            owner = couple.get();
            break;
        }
    if (!owner) return nullptr;
    cObject* place = owner->place.Get();
    if (!held->visible) {
        held->SetVisible(true, controller->mDefaultFadeTime, false);
        if (controller->mDefaultFadeTime <= 0.0f) held->SetOpacity(1.0f);
    }
    if (place) held->AnimateChannel(1, kPutTime, false, false, false, place->GetPosition());
    ReleaseCursor(held);
    return owner;
}

// A click on a place with an empty hand takes the item lying there, or fires OnFail on an empty
// place. With something in hand the piece goes onto the place, and when none could be put the item
// lying there is taken instead. A click elsewhere first returns a held board piece to its own
// place. PutHeldInFreePlace then acts only if the hand still holds something, such as an inventory
// item. Every click ends with a silent check that completes a right board.
bool cMinigameCoatOfArms::ClickOnArea(int, cObject* target) {
    stCouple* found = nullptr;
    if (target)
        for (const std::unique_ptr<stCouple>& couple : mCouples)
            if (couple->place.Get() == target) {
                found = couple.get();
                break;
            }
    const bool holds = HandHolds();
    if (found && !holds) {
        if (cObject* current = found->current.Get()) TakeOnCursor(current);
        else target->FireEvent(EventType::OnFail, false);
    } else if (found) {
        if (!PutHeldOnPlace(*found))
            if (cObject* current = found->current.Get()) TakeOnCursor(current);
    } else if (holds) {
        ReturnHeldToPlace();
        PutHeldInFreePlace();
    }
    if (CheckArrangement(false)) OnArrangementRight(false);
    return true;
}

void cMinigameCoatOfArms::OnArrangementRight(bool byDrop) {
    (void)byDrop;
    // With no target, CompleteBoard skips moving the items and only completes the minigame.
    CompleteBoard(EventType::kNone, nullptr);
}

// Ignores a null target, a hidden one and one whose GetController is not null. The dropped object
// keeps the couple that already holds it, or else takes the first free one, and slides to that
// place. With no free couple it stays where it was dropped.
bool cMinigameCoatOfArms::OnDrop(int, cObject* target) {
    if (!target || !target->visible || target->GetController()) return true;
    const cObjectHandle targetHandle(target);
    stCouple* owner = nullptr;
    for (const std::unique_ptr<stCouple>& couple : mCouples)
        if (couple->current.Get() == target) {
            owner = couple.get();
            break;
        }
    if (!owner)
        for (const std::unique_ptr<stCouple>& couple : mCouples)
            if (!couple->current.Get()) {
                owner = couple.get();
                owner->current = targetHandle;
                break;
            }
    if (owner)
        if (cObject* place = owner->place.Get())
            target->AnimateChannel(1, kPutTime, false, false, false, place->GetPosition());

    cGameController* controller = mGameController ? mGameController : GetGameController();
    for (size_t i = 0; i < mCouples.size(); ++i) {
        stCouple& couple = *mCouples[i];
        cObject* current = couple.current.Get();
        if (!current) continue;
        const bool isTarget = current == targetHandle.Get();
        if (isTarget && IsRight(couple)) {
            FireSuccess(current, couple.place.Get());
            if (cObject* place = couple.place.Get()) place->SetCursor("hand");
        }
        // Read again because the success scripts may have changed the couple.
        current = couple.current.Get();
        if (current && couple.background)
            if (cObject* parent = current->GetParent()) parent->MoveChildOnBottom(current);
        if (isTarget && DropFiresPlaceEvents() && controller) {
            // A flag named after the dropped item is set only around the place's OnDrop, so that
            // script can tell which item arrived.
            const std::string flag = current ? current->name : std::string();
            if (!flag.empty()) controller->SetFlag(flag, true);
            if (cObject* place = couple.place.Get()) place->FireEvent(EventType::OnDrop, false);
            if (!flag.empty()) controller->SetFlag(flag, false);
        }
    }
    // Judged without events, as after a click; a right board completes through OnArrangementRight
    // with byDrop true.
    if (DropChecksBoard() && CheckArrangement(false)) OnArrangementRight(true);
    return true;
}

// Hovering over a place is passed on to the item lying on it, except while the cursor holds that
// item.
bool cMinigameCoatOfArms::MouseEnter(int, cObject* target) {
    const cGameController* controller = mGameController ? mGameController : GetGameController();
    for (size_t i = 0; i < mCouples.size(); ++i) {
        if (!target || mCouples[i]->place.Get() != target) continue;
        cObject* current = mCouples[i]->current.Get();
        if (current && (!controller || current != controller->mHeldObject))
            current->FireEvent(EventType::OnMouseEnter, false);
    }
    return true;
}

// Unlike MouseEnter, the item gets OnMouseLeave even while the cursor holds it.
bool cMinigameCoatOfArms::MouseLeave(int, cObject* target) {
    for (size_t i = 0; i < mCouples.size(); ++i) {
        if (!target || mCouples[i]->place.Get() != target) continue;
        if (cObject* current = mCouples[i]->current.Get()) current->FireEvent(EventType::OnMouseLeave, false);
    }
    return true;
}

// With a target, as from a script's CompleteMinigame, the board is first solved visibly. Each item
// is shown, recorded on its own place, slid there over kSolveTime and given FireSuccess, and the
// silencer starts after the first couple. A null target, as passed by the board's own checks, goes
// straight to CompleteMinigame.
void cMinigameCoatOfArms::CompleteBoard(int eventArgument, cObject* target) {
    if (target) {
        // An item left on the cursor would follow it after the board is solved.
        const cGameController* controller = mGameController ? mGameController : GetGameController();
        if (controller && controller->mHeldObject) ReleaseCursor(controller->mHeldObject);
        std::optional<cObjectSoundsOff> quiet;
        for (size_t i = 0; i < mCouples.size(); ++i) {
            stCouple& couple = *mCouples[i];
            cObject* item = couple.item.Get();
            if (item && !item->visible) {
                item->SetVisible(true, 0.0f, false);
                item->SetOpacity(1.0f);
            }
            couple.current = couple.item;
            cObject* place = couple.place.Get();
            if (item && place) item->AnimateChannel(1, kSolveTime, false, false, false, place->GetPosition());
            FireSuccess(couple.item.Get(), couple.place.Get());
            // Only the first couple's scripts may sound: the rest would all play at once.
            if (!quiet) quiet.emplace();
            if (cObject* placed = couple.item.Get(); placed && couple.background)
                if (cObject* parent = placed->GetParent()) parent->MoveChildOnBottom(placed);
        }
    }
    CompleteMinigame(eventArgument, target);
}

// Finds the first visible, enabled place holding a wrong item. piece is that item and follow is
// the place it belongs on, or null when it is no couple's item. Returns false when there is no
// such place, leaving both outputs untouched.
bool cMinigameCoatOfArms::FindHintPair(cObject** piece, cObject** follow) const {
    for (const std::unique_ptr<stCouple>& couple : mCouples) {
        const cObject* place = couple->place.Get();
        cObject* current = couple->current.Get();
        if (!place || !place->visible || !place->enabled || !current || current == couple->item.Get()) continue;
        *piece = current;
        *follow = nullptr;
        for (const std::unique_ptr<stCouple>& wanted : mCouples)
            if (wanted->item.Get() == current) {
                *follow = wanted->place.Get();
                break;
            }
        return true;
    }
    return false;
}

// The board's own hint needs a ready hint, a started and unfinished minigame and a wrong item
// somewhere; otherwise the call goes to the play state.
bool cMinigameCoatOfArms::ShowBoardHint(int eventArgument, cObject* target) {
    cGameController* controller = mGameController ? mGameController : GetGameController();
    cObject* piece = nullptr;
    cObject* follow = nullptr;
    if (controller && controller->mHint && controller->mHint->IsReady() && mStarted && !mComplete &&
        FindHintPair(&piece, &follow)) {
        controller->StartHint(piece, follow);
        return true;
    }
    return ForwardToPlayState("ShowHint", eventArgument, target);
}

// After the base Leave, a held piece is put in a free place or returned to its own. Each place's
// item is then recorded by name, and Enter uses the record if the location was unloaded meanwhile.
void cMinigameCoatOfArms::Leave() {
    if (!mActive) return;
    cMinigameState::Leave();
    PutHeldInFreePlace();
    ReturnHeldToPlace();
    mLeftPlacements.clear();
    for (const std::unique_ptr<stCouple>& couple : mCouples)
        if (const cObject* place = couple->place.Get())
            if (const cObject* current = couple->current.Get()) mLeftPlacements[place->name] = current->name;
}

// While the board is active and no inventory item is in hand, a held piece is put down first so it
// is saved on a place.
void cMinigameCoatOfArms::Save(cSaveDocument& document) {
    const cGameController* controller = mGameController ? mGameController : GetGameController();
    if (mActive && controller && !controller->mActiveItem) {
        PutHeldInFreePlace();
        ReturnHeldToPlace();
    }
    cMinigameState::Save(document);
    if (!mBoardBuilt) {
        // Placements read from a save and not yet put on a board are kept as they came.
        document.PutUInt("PLACES_CNT", unsigned(mSavedPlacements.size()));
        unsigned i = 0;
        for (const auto& [place, item] : mSavedPlacements) {
            document.PutString(PlacementKey(i, "place"), place);
            document.PutString(PlacementKey(i, "item"), item);
            ++i;
        }
        return;
    }
    // The count is the number of couples, but only couples with both a place and an item are
    // written. Four couples with couple 1 empty give PLACES_CNT 4 and keys 00, 02 and 03.
    document.PutUInt("PLACES_CNT", unsigned(mCouples.size()));
    for (size_t i = 0; i < mCouples.size(); ++i) {
        const cObject* current = mCouples[i]->current.Get();
        const cObject* place = mCouples[i]->place.Get();
        if (!current || !place) continue;
        document.PutString(PlacementKey(unsigned(i), "place"), place->name);
        document.PutString(PlacementKey(unsigned(i), "item"), current->name);
    }
}

// An index with a missing key is skipped, and a place named twice keeps the last item. The map
// waits for ApplySavedPlacements after the next build.
void cMinigameCoatOfArms::Load(cSaveDocument& document) {
    cMinigameState::Load(document);
    const unsigned count = ReadSavedCount(document, "PLACES_CNT", true);
    for (unsigned i = 0; i < count; ++i) {
        std::string place, item;
        // Only places that held an item were written.
        if (!document.GetString(PlacementKey(i, "place"), &place) || !document.GetString(PlacementKey(i, "item"), &item))
            continue;
        mSavedPlacements[place] = item;
    }
}

// Drops the couples and both placement maps so that the next Enter builds a fresh board.
void cMinigameCoatOfArms::Reset() {
    mSavedPlacements.clear();
    mLeftPlacements.clear();
    mCouples.clear();
    mBoardBuilt = false;
    ResetBase();
}
