/*
 * Runs the stones board in a variant where a hidden item leaves its place free. Each place with
 * needs is marked done the first time a needed item is reported there, and stays done when that
 * item moves on. The win test is the all-done check, run after each move and after each real
 * arrival report. The "ResetMinigame" handler clears those marks and restores the start board
 * shown.
 */
#include "minigames/cMinigameStonesDestroyable.h"

#include "scene/cObject.h"
#include "script/EventNames.h"

#include <algorithm>

namespace {

// The destroyable board is tested first, because it is also a stones board and would match the
// plain cast as well.
bool ResetMinigameCallback(int, cObject*) {
    if (auto* board = dynamic_cast<cMinigameStonesDestroyable*>(cMinigameState::GetRunning())) board->ResetBoard();
    else if (auto* stones = dynamic_cast<cMinigameStones*>(cMinigameState::GetRunning())) {
        stones->Deselect();
        stones->ResetItems();
        stones->ResetMinigame();
    }
    return true;
}

} // namespace

cMinigameStonesDestroyable::cMinigameStonesDestroyable() {
    mName = "minigamestones_destroyable";
    RegisterGlobalCallback("ResetMinigame", &ResetMinigameCallback);
}

cMinigameStonesDestroyable::~cMinigameStonesDestroyable() = default;

// A hidden item frees its place, so a move there replaces its handle on the board.
bool cMinigameStonesDestroyable::IsFree(const stStonePlace& place) const {
    const cObject* item = place.item.Get();
    return !item || !item->visible;
}

void cMinigameStonesDestroyable::OnPlacesBuilt() {
    mPlaceDone.assign(mPlaces.size(), false);
    // Places with no needs count as done from the start.
    for (size_t i = 0; i < mPlaces.size(); ++i) mPlaceDone[i] = mPlaces[i].needed.empty();
}

bool cMinigameStonesDestroyable::ClickOnSlot(cObject* target) {
    if (!cMinigameStones::ClickOnSlot(target)) return false;
    CheckAllDone();
    return true;
}

void cMinigameStonesDestroyable::ItemOnPlace(int eventType, cObject* target) {
    if (!target) return;
    // Only the first place not yet done that holds target and needs it is marked.
    for (size_t i = 0; i < mPlaces.size() && i < mPlaceDone.size(); ++i) {
        if (mPlaceDone[i] || mPlaces[i].item.Get() != target || !mPlaces[i].Needs(target)) continue;
        const cObjectHandle placeObject = mPlaces[i].placeObject;
        target->FireEvent(EventType::OnComplete, false);
        if (cObject* object = placeObject.Get()) object->FireEvent(EventType::OnComplete, false);
        mPlaceDone[i] = true;
        if (mStarted && eventType != EventType::kNone) CheckAllDone();
        return;
    }
}

void cMinigameStonesDestroyable::CheckAllDone() {
    if (std::all_of(mPlaceDone.begin(), mPlaceDone.end(), [](bool done) { return done; }))
        CompleteMinigame(EventType::OnComplete, nullptr);
}

void cMinigameStonesDestroyable::ResetBoard() {
    // The selected place may hold another stone once the start is back.
    Deselect();
    // The deselect happens on any board; the marks and items are reset only on a started,
    // unfinished one.
    if (!mStarted || mComplete) return;
    for (size_t i = 0; i < mPlaces.size() && i < mPlaceDone.size(); ++i)
        if (!mPlaces[i].needed.empty()) mPlaceDone[i] = false;
    // A served item the scripts hid would stay hidden on a place that counts as free and
    // unserved again: the board could never be won. The start comes back whole.
    PutStartItemsBack(true, true);
    ResetMinigame();
}
