/*
 * Runs a puzzle where items sit on places joined by one-way links and move along them into free
 * places until every place with needs holds one of its needed items. Script callbacks reach the
 * running board through the global names registered in the constructor. Enter builds the board
 * once from the location's "grid" and "items" children and the settings block. The selection, move
 * and arrival methods then work on mPlaces, whose item handles are the board's only record of
 * which item stands where. A move records the item on its new place at once, while the win test
 * waits for the scripts' arrival report through ItemOnPlace.
 */
#include "minigames/cMinigameStones.h"

#include "app/cApplication.h"
#include "core/XmlHelpers.h"
#include "core/cSaveDocument.h"
#include "framework/kvStrFormat.h"
#include "framework/kvWriteDbg.h"
#include "game/cGameController.h"
#include "minigames/cObjectSoundsOff.h"
#include "scene/cController.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "script/EventNames.h"

#include <algorithm>
#include <cstdio>
#include <tinyxml.h>

namespace {

// Each callback acts only when the running state is a stones board or derives from one, and
// returns true either way.
cMinigameStones* RunningStones() { return dynamic_cast<cMinigameStones*>(cMinigameState::GetRunning()); }

bool ClickOnItemCallback(int, cObject* target) {
    if (cMinigameStones* board = RunningStones()) board->ClickOnItem(target);
    return true;
}

bool ClickOnSlotCallback(int, cObject* target) {
    if (cMinigameStones* board = RunningStones()) board->ClickOnSlot(target);
    return true;
}

bool ItemOnPlaceCallback(int eventType, cObject* target) {
    if (cMinigameStones* board = RunningStones()) board->ItemOnPlace(eventType, target);
    return true;
}

bool PlaceItemsOnPlacesCallback(int, cObject* target) {
    if (cMinigameStones* board = RunningStones()) board->PlaceItemsOnPlaces(target);
    return true;
}

bool ResetMinigameCallback(int, cObject*) {
    if (cMinigameStones* board = RunningStones()) {
        // The selected place may hold another stone once the start is back.
        board->Deselect();
        board->ResetItems();
        board->ResetMinigame();
    }
    return true;
}

// Builds the save key for place i: for example i 3 and "name" give "item_03.name". The 40-byte
// buffer truncates longer keys.
std::string ItemKey(int i, const char* field) {
    char key[40];
    std::snprintf(key, sizeof key, "item_%02d.%s", i, field);
    return key;
}

// Snaps object onto the place at once; a null object or place does nothing.
void PutAt(cObject* object, const cObject* place) {
    if (!object || !place) return;
    object->SetPosition(place->GetPosition());
    object->InvalidateTransform();
}

} // namespace

cMinigameStones::cMinigameStones() {
    mName = "minigame_stones";
    RegisterGlobalCallback("ClickOnItem", &ClickOnItemCallback);
    RegisterGlobalCallback("ClickOnSlot", &ClickOnSlotCallback);
    RegisterGlobalCallback("ItemOnPlace", &ItemOnPlaceCallback);
    RegisterGlobalCallback("PlaceItemsOnPlaces", &PlaceItemsOnPlacesCallback);
    RegisterGlobalCallback("ResetMinigame", &ResetMinigameCallback);
    RegisterLocalCallback("ResetItems", &cMinigameStones::ResetItemsCallback);
    RegisterLocalCallback("SortItems", &cMinigameStones::SortItemsCallback);
}

bool cMinigameStones::ResetItemsCallback(int, cObject*) {
    ResetItems();
    return true;
}

bool cMinigameStones::SortItemsCallback(int, cObject*) {
    SortItems();
    return true;
}

cMinigameStones::~cMinigameStones() { ReleasePaths(); }

// Drops the board's reference to each link path and nulls the pointer, so a later call (Reset,
// then the destructor) does not release it twice. The link vectors keep their size.
void cMinigameStones::ReleasePaths() {
    for (stStonePlace& place : mPlaces)
        for (cController*& path : place.linkPaths)
            if (path) {
                path->Release();
                path = nullptr;
            }
}

// An item counts as moving while its controller still has keys left to play.
bool cMinigameStones::IsMoving(const cObject* object) {
    const cController* c = object ? object->GetController() : nullptr;
    return c && !c->IsEmpty() && !c->IsFinished();
}

float cMinigameStones::FadeTime() const {
    const cGameController* controller = mGameController ? mGameController : GetGameController();
    return controller ? controller->mDefaultFadeTime : 0.0f;
}

// Both searches are linear over mPlaces and return the first match.
int cMinigameStones::FindPlaceOf(const cObject* object) const {
    if (!object) return -1;
    for (size_t i = 0; i < mPlaces.size(); ++i)
        if (mPlaces[i].item.Get() == object) return int(i);
    return -1;
}

int cMinigameStones::FindPlaceObject(const cObject* object) const {
    if (!object) return -1;
    for (size_t i = 0; i < mPlaces.size(); ++i)
        if (mPlaces[i].placeObject.Get() == object) return int(i);
    return -1;
}

// Counts printf conversions. "%%" is skipped, flags, width, precision and length letters are
// passed over, and the letter after them must be an integer conversion. For example "path_%02d"
// gives one and passes, "a%d_%d" gives two and fails, and "%s" or a trailing "%" fail at once.
bool cMinigameStones::IsPathMaskValid(const std::string& mask) {
    int integers = 0;
    for (size_t i = 0; i < mask.size(); ++i) {
        if (mask[i] != '%') continue;
        if (i + 1 < mask.size() && mask[i + 1] == '%') {
            ++i;
            continue;
        }
        size_t j = i + 1;
        while (j < mask.size() && std::string_view("-+ #0123456789.hlLqjzt").find(mask[j]) != std::string_view::npos) ++j;
        if (j >= mask.size() || std::string_view("diouxX").find(mask[j]) == std::string_view::npos) return false;
        ++integers;
        i = j;
    }
    return integers == 1;
}

void cMinigameStones::Enter() {
    if (!mActive) cMinigameState::Enter();
    // The location was unloaded since the board was built: built (and shuffled) again.
    if (mBoardBuilt && !mPlaces.empty() &&
        std::none_of(mPlaces.begin(), mPlaces.end(), [](const stStonePlace& p) { return p.placeObject.Get(); }))
        mBoardBuilt = false;
    // A board that was built with no places never passes the test above, so a build that found no
    // grid or settings is not retried until Reset clears mBoardBuilt.
    if (!mBoardBuilt) BuildBoard();
    mSelectedPlace = -1;
    ClearSelection();
    // The selection starts empty on every Enter, and the draw order is set again from the places'
    // z indices.
    SortItems();
}

void cMinigameStones::BuildBoard() {
    // Set first, so an early return below still counts as built.
    mBoardBuilt = true;
    ReleasePaths();
    // The paths are released before the places go, because clearing the vector drops the only
    // pointers to them.
    mPlaces.clear();
    cGameController* controller = mGameController;
    cObject* root = controller ? controller->GetCurrentLocationRoot() : nullptr;
    stXmlDoc* config = controller ? controller->mGameConfig : nullptr;
    TiXmlNode* block = config && config->loaded ? XmlFindPath(config->document, ("root/" + mName).c_str()) : nullptr;
    if (!root || !block) return;
    const char* docName = XmlDocName(config);
    cObject* grid = root->FindChild("grid", true);
    cObject* items = root->FindChild("items", true);

    bool currentAsNeeded = true;
    XmlAttrBool(block, "current_item_as_needed", &currentAsNeeded);
    // Place i is grid child i and holds items child i. Items past the grid's child count are not
    // used, and a missing grid gives no places.
    const unsigned placeCount = grid ? unsigned(grid->GetChildren().size()) : 0u;
    mPlaces.resize(placeCount);
    for (unsigned i = 0; i < placeCount; ++i) {
        stStonePlace& place = mPlaces[i];
        place.placeObject = cObjectHandle(grid->GetChild(i));
        cObject* item = items ? items->GetChild(i) : nullptr;
        if (!item) continue;
        place.item = cObjectHandle(item);
        place.startItem = place.item;
        // With "current_item_as_needed" (true by default) each place needs the item it starts
        // with; "place" elements can add more needs.
        if (currentAsNeeded) place.needed.push_back(place.item);
        // A started or finished board shows and enables every item. A fresh board shows only the
        // items a save recorded as visible, and leaves the rest as the scene has them.
        if (mStarted || mComplete) {
            item->SetVisible(true, 0.0f, false);
            item->SetEnabled(true, false);
        } else if (const auto saved = mSavedVisibility.find(item->name); saved != mSavedVisibility.end() && saved->second) {
            item->SetVisible(true, 0.0f, false);
        }
    }

    bool randomize = true;
    XmlAttrBool(block, "randomize_start_positions", &randomize);
    mEffectsPathMask.clear();
    XmlAttrString(block, "effects_path_mask", &mEffectsPathMask);
    // An invalid mask is logged and dropped, so every link is read without a path.
    if (!mEffectsPathMask.empty() && !IsPathMaskValid(mEffectsPathMask)) {
        kvWriteDbg("%s: \"root/%s\": \"effects_path_mask\" \"%s\" needs exactly one integer conversion; the links "
                   "move in straight lines",
                   docName, mName.c_str(), mEffectsPathMask.c_str());
        mEffectsPathMask.clear();
    }
    mMoveTime = 0.5f;
    XmlAttrFloat(block, "move_time", &mMoveTime);
    // Each "link" element adds one move. The "place" elements then add needs, swap start items and
    // set z indices.
    for (TiXmlElement* e = block->FirstChildElement("link"); e; e = e->NextSiblingElement("link")) ReadLink(e, root, docName);
    for (TiXmlElement* e = block->FirstChildElement("place"); e; e = e->NextSiblingElement("place")) ReadPlace(e, docName);
    // The hook runs once needs and links are read, before the items are snapped into place and
    // shuffled.
    OnPlacesBuilt();

    // Items are snapped onto their places only now, after the "starting_object" swaps.
    for (stStonePlace& place : mPlaces) PutAt(place.item.Get(), place.placeObject.Get());
    if (randomize) Shuffle();

    // The start positions are announced as arrivals that never complete the board.
    const bool wasStarted = mStarted;
    mStarted = true;
    {
        const cObjectSoundsOff quiet;
        for (size_t i = 0; i < mPlaces.size(); ++i) {
            // The shuffled layout becomes the start that ResetItems and PutStartItemsBack restore.
            // The kNone event lets items already on a needed place fire OnComplete without running
            // the win test.
            mPlaces[i].startItem = mPlaces[i].item;
            ItemOnPlace(EventType::kNone, mPlaces[i].item.Get());
        }
    }
    // A board that was not started before its build is not started after it.
    mStarted = wasStarted;
}

void cMinigameStones::ReadLink(TiXmlElement* element, cObject* root, const char* docName) {
    // Both indices default to -1, so a link missing either attribute is logged and skipped.
    int a = -1, b = -1;
    XmlAttrInt(element, "place_index", &a);
    XmlAttrInt(element, "neighbor_index", &b);
    const int count = int(mPlaces.size());
    if (a < 0 || a >= count || b < 0 || b >= count) {
        kvWriteDbg("%s: \"root/%s\": link from %d to %d: a place index outside 0..%d; skipped", docName, mName.c_str(),
                   a, b, count - 1);
        return;
    }
    stStonePlace& from = mPlaces[size_t(a)];
    // Links past kMaxSlots are dropped without a log.
    if (from.links.size() >= stStonePlace::kMaxSlots) return;
    cController* path = nullptr;
    if (!mEffectsPathMask.empty()) {
        // The mask is formatted with the source index: with "path_%02d" and a of 3 the file is
        // "path_03". The target index is passed as text, such as "5", when the path is loaded.
        std::string file = GX50::StrFormat(mEffectsPathMask, a);
        // The paths lie beside the location's own files.
        cGameController* controller = mGameController;
        // The load folder is switched only while the name is resolved, and is put back at once.
        std::string saved = controller->mLoadFolder;
        if (controller->mCurrentLocation) controller->mLoadFolder = controller->mCurrentLocation->folder;
        ResolveResourcePath(controller, file);
        controller->mLoadFolder = saved;
        path = LoadController(file, std::to_string(b));
        if (path) {
            const cObject* start = from.placeObject.Get();
            const cObject* end = mPlaces[size_t(b)].placeObject.Get();
            // The path's end keys are pinned to the two places' positions, so the move starts and
            // ends exactly on them whatever the file holds.
            if (start) path->SetFirstPositionKey(start->GetPosition().x, start->GetPosition().y);
            if (end) path->SetLastPositionKey(end->GetPosition().x, end->GetPosition().y);
        }
    }
    std::string highlight;
    XmlAttrString(element, "path_highlight", &highlight);
    // links, linkPaths and linkHighlights grow together. One index k therefore names the target,
    // its path (null for a straight move) and its highlight (null when none is named or found).
    from.links.push_back(size_t(b));
    from.linkPaths.push_back(path);
    from.linkHighlights.emplace_back(highlight.empty() ? nullptr : root->FindChild(highlight, true));
}

void cMinigameStones::ReadPlace(TiXmlElement* element, const char* docName) {
    int p = -1;
    XmlAttrInt(element, "place_index", &p);
    // Missing or out-of-range indices are logged and skipped; needs past kMaxSlots are dropped
    // without a log.
    if (p < 0 || p >= int(mPlaces.size())) {
        kvWriteDbg("%s: \"root/%s\": place %d: a place index outside 0..%d; skipped", docName, mName.c_str(), p,
                   int(mPlaces.size()) - 1);
        return;
    }
    stStonePlace& place = mPlaces[size_t(p)];
    if (place.needed.size() >= stStonePlace::kMaxSlots) return;
    std::string needed, starting;
    // The first item with the needed name, in place order, joins the needs; an unknown name adds
    // nothing.
    if (XmlAttrString(element, "needed_object", &needed)) {
        for (const stStonePlace& other : mPlaces)
            if (cObject* item = other.item.Get(); item && item->name == needed) {
                place.needed.push_back(other.item);
                break;
            }
    }
    // The named item swaps with this place's item, and both start items follow. Needs stay with
    // the places, so under current_item_as_needed the item swapped out is still needed here.
    if (XmlAttrString(element, "starting_object", &starting)) {
        for (stStonePlace& other : mPlaces) {
            cObject* item = other.item.Get();
            if (&other == &place || !item || item->name != starting) continue;
            std::swap(other.item, place.item);
            other.startItem = other.item;
            place.startItem = place.item;
            break;
        }
    }
    // z_index keeps its current value when the attribute is missing.
    XmlAttrInt(element, "z_index", &place.zIndex);
}

void cMinigameStones::Shuffle() {
    GX50::TRandom* random = gApplication ? &gApplication->mRandom : nullptr;
    // Five passes scatter the items. In each pass a place gives up its item at most once: the item
    // moves to a linked, empty place that does not need it, the source leaves the open list, and
    // the sweep repeats until nothing moves. An item landing on a still-open place can move again
    // in the same pass. With no empty place nothing moves.
    for (int pass = 0; pass < 5; ++pass) {
        std::vector<size_t> open(mPlaces.size());
        for (size_t i = 0; i < open.size(); ++i) open[i] = i;
        bool moved = true;
        while (moved) {
            moved = false;
            for (size_t n = 0; n < open.size();) {
                stStonePlace& from = mPlaces[open[n]];
                cObject* item = from.item.Get();
                std::vector<size_t> targets;
                if (item)
                    for (size_t to : from.links)
                        if (!mPlaces[to].item.Get() && !mPlaces[to].Needs(item)) targets.push_back(to);
                if (targets.empty()) {
                    ++n;
                    continue;
                }
                // One target is picked at random when there are several; without the application
                // the first is taken.
                const int pick = targets.size() > 1 && random ? random->RandRange(0, int(targets.size()) - 1) : 0;
                stStonePlace& to = mPlaces[targets[size_t(pick)]];
                std::swap(from.item, to.item);
                PutAt(item, to.placeObject.Get());
                // n is not advanced, because erasing shifts the next open place into slot n.
                open.erase(open.begin() + long(n));
                moved = true;
            }
        }
    }
}

void cMinigameStones::ClickOnItem(cObject* target) {
    // Clicks before the start, on an item in motion, or on an item held by no place are ignored.
    if (!target || !mStarted || IsMoving(target)) return;
    const int place = FindPlaceOf(target);
    if (place < 0) return;
    mSelectedPlace = place;
    RefreshSelection();
}

// Hides every selection ring, visible link highlight and place graphic, and disables the place
// objects, so only the places RefreshSelection enables again take clicks.
void cMinigameStones::ClearSelection() {
    const float fade = FadeTime();
    for (stStonePlace& place : mPlaces) {
        if (cObject* item = place.item.Get())
            for (cGraphics* g : item->GetGraphics())
                if (g->GetName() == "selection") g->SetVisible(false, fade);
        for (const cObjectHandle& highlight : place.linkHighlights)
            if (cObject* h = highlight.Get(); h && h->visible) h->SetVisible(false, fade, false);
        cObject* object = place.placeObject.Get();
        if (!object) continue;
        for (cGraphics* g : object->GetGraphics()) g->SetVisible(false, fade);
        if (object->enabled) object->SetEnabled(false, false);
    }
}

void cMinigameStones::Deselect() {
    mSelectedPlace = -1;
    ClearSelection();
}

// Graphic 0 is the reachable look and graphic 1 the unreachable one. The enabled state follows
// reachable and is set only when it changes.
void cMinigameStones::SetPlaceReachable(stStonePlace& place, bool reachable, float fade) {
    cObject* object = place.placeObject.Get();
    if (!object) return;
    if (object->enabled != reachable) object->SetEnabled(reachable, false);
    const std::vector<cGraphics*>& graphics = object->GetGraphics();
    if (!graphics.empty()) graphics[0]->SetVisible(reachable, fade);
    if (graphics.size() >= 2) graphics[1]->SetVisible(!reachable, fade);
}

void cMinigameStones::RefreshSelection() {
    ClearSelection();
    if (mSelectedPlace < 0 || size_t(mSelectedPlace) >= mPlaces.size()) return;
    const float fade = FadeTime();
    stStonePlace& selected = mPlaces[size_t(mSelectedPlace)];
    cObject* item = selected.item.Get();
    if (item)
        for (cGraphics* g : item->GetGraphics())
            if (g->GetName() == "selection") g->SetVisible(true, fade);
    bool any = false;
    // Places that are not free are skipped and stay hidden and disabled after ClearSelection. Each
    // free place is shown as reachable when the selected place links to it, and as unreachable
    // otherwise.
    for (size_t i = 0; i < mPlaces.size(); ++i) {
        if (int(i) == mSelectedPlace || !IsFree(mPlaces[i])) continue;
        const int k = selected.LinkTo(i);
        const bool reachable = k >= 0;
        if (reachable) {
            any = true;
            // k indexes the parallel link vectors, so this is the highlight read for this link.
            if (cObject* highlight = selected.linkHighlights[size_t(k)].Get()) highlight->SetVisible(true, fade, false);
        }
        SetPlaceReachable(mPlaces[i], reachable, fade);
    }
    cGameController* controller = mGameController ? mGameController : GetGameController();
    // The item's scripts get "$can_move" when at least one place lit up, and "$no_moves"
    // otherwise.
    if (controller && item) controller->SendMessage(item, any ? "$can_move" : "$no_moves", false);
}

bool cMinigameStones::ClickOnSlot(cObject* target) {
    if (!mStarted || mSelectedPlace < 0 || !target || IsMoving(target)) return false;
    const int to = FindPlaceObject(target);
    stStonePlace& from = mPlaces[size_t(mSelectedPlace)];
    // A click on anything but a place object, or on a place the selection has no link to, gives k
    // of -1 and no move.
    const int k = to >= 0 ? from.LinkTo(size_t(to)) : -1;
    // A move onto a taken place would lose the item lying there.
    if (k < 0 || !IsFree(mPlaces[size_t(to)])) return false;
    cObject* item = from.item.Get();
    if (!item) return false;
    const cObjectHandle itemHandle(item);
    // The item's controller is replaced by the path. AddRef adds the item's reference beside the
    // one the place keeps, the path is rewound, and its speed is scaled to fit mMoveTime: a 2
    // second path with a move_time of 0.5 plays at speed 4.
    if (cController* path = from.linkPaths[size_t(k)]) {
        item->SetController(nullptr, false);
        path->AddRef();
        path->SetRawTime(0.0f);
        path->SetTime(0.0f);
        if (mMoveTime > 0.0f && mMoveTime != path->GetDuration()) path->SetSpeed(path->GetDuration() / mMoveTime);
        item->SetController(path, false);
    } else {
        // Without a path the item slides straight to the place over mMoveTime on channel 1.
        item->AnimateChannel(1, mMoveTime, false, false, false, target->GetPosition());
    }
    const cObjectHandle targetHandle(target);
    item->FireEvent(EventType::OnUseItem, false);
    if (cObject* t = targetHandle.Get()) t->FireEvent(EventType::OnUseItem, false);
    // The board records the item on its new place as the move starts; the win test waits for the
    // scripts' ItemOnPlace on arrival.
    mPlaces[size_t(to)].item = itemHandle;
    mPlaces[size_t(mSelectedPlace)].item.Reset();
    mSelectedPlace = -1;
    ClearSelection();
    return true;
}

void cMinigameStones::ItemOnPlace(int eventType, cObject* target) {
    const int index = FindPlaceOf(target);
    if (index < 0) return;
    stStonePlace& place = mPlaces[size_t(index)];
    // Only a needed item on its own place fires OnComplete, first on the item, then on the place
    // object. The place object's handle is copied first, in case the item's scripts remove it.
    if (!place.Needs(target)) return;
    const cObjectHandle placeObject = place.placeObject;
    target->FireEvent(EventType::OnComplete, false);
    if (cObject* object = placeObject.Get()) object->FireEvent(EventType::OnComplete, false);
    // The kNone event of the start announcement, and any event before the start, skip the win
    // test.
    if (mStarted && eventType != EventType::kNone) CheckComplete();
}

void cMinigameStones::CheckComplete() {
    // Places with no needs are ignored. One place holding none of its needed items ends the test.
    for (const stStonePlace& place : mPlaces)
        if (!place.needed.empty() && !place.Needs(place.item.Get())) return;
    cGameController* controller = mGameController ? mGameController : GetGameController();
    // The location on screen is told only of its own board.
    cObject* receiver = controller && IsOnScreen() ? controller->GetInputReceiver(mIgnoreItemMakerZoom) : nullptr;
    if (receiver) receiver->FireEvent(EventType::OnSliderMoves, false);
    CompleteMinigame(EventType::OnComplete, nullptr);
}

void cMinigameStones::PutStartItemsBack(bool fireReset, bool showItems) {
    const cObjectSoundsOff quiet;
    // All places take back their start items first, so the events below see the whole start board.
    for (stStonePlace& place : mPlaces) place.item = place.startItem;
    for (size_t i = 0; i < mPlaces.size(); ++i) {
        cObject* item = mPlaces[i].item.Get();
        if (!item) continue;
        // The controller is cleared so that a path still playing does not carry the item off its
        // start place.
        item->SetController(nullptr, false);
        PutAt(item, mPlaces[i].placeObject.Get());
        const cObjectHandle handle(item);
        if (showItems) {
            item->SetVisible(true, 0.0f, false);
            if (handle) item->SetEnabled(true, false);
            if (!handle) continue;  // its own scripts destroyed it
        }
        // OnUseItem, OnTransformEnd and, with fireReset, OnReset follow in turn, each later one
        // only while the item still exists. OnTransformEnd lets scripts report the arrival through
        // ItemOnPlace.
        item->FireEvent(EventType::OnUseItem, false);
        if (handle) item->FireEvent(EventType::OnTransformEnd, false);
        if (fireReset && handle) item->FireEvent(EventType::OnReset, false);
    }
}

void cMinigameStones::ResetItems() {
    // Only a started, unfinished board is put back, without reset events and without showing
    // hidden items.
    if (!mStarted || mComplete) return;
    PutStartItemsBack(false, false);
}

void cMinigameStones::PlaceItemsOnPlaces(cObject* target) {
    if (!target) return;
    // Each place gets its first needed item, sent over on channel 1. Places with no needs, or
    // whose first needed item is gone, are emptied. The board records the layout at once, and the
    // win test waits for the arrival reports.
    for (stStonePlace& place : mPlaces) {
        cObject* first = place.needed.empty() ? nullptr : place.needed.front().Get();
        if (!first) {
            place.item.Reset();
            continue;
        }
        if (const cObject* object = place.placeObject.Get())
            first->AnimateChannel(1, mMoveTime, false, false, false, object->GetPosition());
        place.item = cObjectHandle(first);
    }
}

void cMinigameStones::SortItems() {
    // For each z from 0 to the place count minus 1, the first place with that z has its item
    // raised above its siblings, so a higher z is drawn above a lower one. For example, z indices
    // 2, 0, 1 on places 0, 1, 2 raise the items of places 1, 2 and 0 in that order. Other places
    // sharing a z, and z values outside that range, are left where they are.
    for (int z = 0; z < int(mPlaces.size()); ++z) {
        for (const stStonePlace& place : mPlaces) {
            if (place.zIndex != z) continue;
            if (cObject* item = place.item.Get())
                if (cObject* parent = item->GetParent()) parent->MoveChildOnTop(item);
            break;
        }
    }
}

void cMinigameStones::Save(cSaveDocument& document) {
    cMinigameState::Save(document);
    // Items are written under their place index. Empty places write nothing, so the count can
    // exceed the entries.
    document.PutInt("items_num", int(mPlaces.size()));
    for (size_t i = 0; i < mPlaces.size(); ++i) {
        const cObject* item = mPlaces[i].item.Get();
        if (!item) continue;
        document.PutString(ItemKey(int(i), "name"), item->name);
        document.PutBool(ItemKey(int(i), "visible"), item->visible);
    }
}

void cMinigameStones::Load(cSaveDocument& document) {
    cMinigameState::Load(document);
    // Only visibility by item name is kept. BuildBoard applies it to a board that is not started,
    // and positions come from a new build.
    const int count = int(ReadSavedCount(document, "items_num", false));
    for (int i = 0; i < count; ++i) {
        std::string name;
        bool visible = false;
        // Only places holding an item were written.
        if (!document.GetString(ItemKey(i, "name"), &name) || name.empty()) continue;
        document.GetBool(ItemKey(i, "visible"), &visible);
        mSavedVisibility[name] = visible;
    }
}

void cMinigameStones::Reset() {
    // The paths are released before the places are cleared, and mBoardBuilt is cleared so the next
    // Enter builds the board again.
    ReleasePaths();
    mPlaces.clear();
    mSavedVisibility.clear();
    mSelectedPlace = -1;
    mBoardBuilt = false;
    ResetBase();
}
