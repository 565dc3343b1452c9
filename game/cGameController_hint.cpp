#include "game/cGameController.h"

#include "app/cApplication.h"
#include "game/HintSearch.h"
#include "game/LocationCaption.h"
#include "game/cHint.h"
#include "scene/cObject.h"
#include "script/EventNames.h"
#include "states/StateIds.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_set>

// Which object the hint points at: something on screen, the scroller that brings it into view,
// something inside an inventory item, the door to a location with work, or an offer to
// teleport there.

namespace {

bool IsHiddenObjectType(int type) { return type >= 1 && type <= 3; }

bool IsMinigameState(int id) { return id == StateId::kCustomMinigame || (id >= StateId::kFirstMinigame && id < StateId::kCount); }

// The screen in game coordinates, edges truncated toward zero: the picture, as far as the
// display shows it. The bars beside or above a picture of another shape show nothing of it, so
// a thing there is off screen and the hint scrolls to it.
GX50::TRect ScreenRect() {
    if (!gApplication) return GX50::TRect(0, 0, 1024, 768);
    GX50::TVec2 corner, size;
    gApplication->GetPictureArea(&corner, &size);
    return GX50::TRect(int(std::trunc(corner.x)), int(std::trunc(corner.y)), int(std::trunc(corner.x + size.x)),
                       int(std::trunc(corner.y + size.y)));
}

// The centre of the object's bounds (its place when it has none) moved by its hint offset,
// truncated toward zero.
void HintPoint(cObject* object, int* x, int* y) {
    const GX50::TRect r = object->GetBoundingRect(true);
    float px, py;
    if (r.right <= r.left || r.bottom <= r.top) {
        const GX50::TMat3& m = object->UpdateMatrix();
        px = m.m[2][0];
        py = m.m[2][1];
    } else {
        px = float(r.left) + 0.5f * float(r.right - r.left);
        py = float(r.top) + 0.5f * float(r.bottom - r.top);
    }
    *x = int(std::trunc(px + object->hint_offset.x));
    *y = int(std::trunc(py + object->hint_offset.y));
}

cObject* EnabledChild(cObject* root, const std::string& name) {
    if (name.empty()) return nullptr;
    cObject* found = root->FindChild(name, true);
    return found && found->enabled ? found : nullptr;
}

} // namespace

bool cGameController::IsHintPointOnScreen(cObject* object, cObject* clip) {
    if (!object) return false;
    (void)clip;  // the clip of the receiver is its own clipping ancestors, walked below
    GX50::TRect screen = ScreenRect();
    for (cObject* a = object->GetParent(); a; a = a->GetParent()) {
        if (!a->clip_by_bbox) continue;
        const GX50::TRect r = a->GetBoundingRect(true);
        screen.left = std::max(screen.left, r.left);
        screen.top = std::max(screen.top, r.top);
        screen.right = std::min(screen.right, r.right);
        screen.bottom = std::min(screen.bottom, r.bottom);
    }
    int x = 0, y = 0;
    HintPoint(object, &x, &y);
    return x >= screen.left && x < screen.right && y >= screen.top && y < screen.bottom;
}

cObject* cGameController::FindScrollerFor(cObject* object, cObject* root) {
    if (!object || !root) return nullptr;
    const GX50::TRect screen = ScreenRect();
    int x = 0, y = 0;
    HintPoint(object, &x, &y);
    if (y < screen.top)
        if (cObject* s = EnabledChild(root, root->hint_scroller_up)) return s;
    if (y >= screen.bottom)
        if (cObject* s = EnabledChild(root, root->hint_scroller_down)) return s;
    if (x >= screen.right)
        if (cObject* s = EnabledChild(root, root->hint_scroller_right)) return s;
    if (x < screen.left)
        if (cObject* s = EnabledChild(root, root->hint_scroller_left)) return s;
    return nullptr;
}

cObject* cGameController::GetReachableHintTarget(cObject* object) {
    if (!object) return nullptr;
    if (IsHintPointOnScreen(object, nullptr)) return object;
    if (!mModalObjects.empty()) return FindScrollerFor(object, mModalObjects.back());
    return FindScrollerFor(object, GetCurrentLocationRoot());
}

cObject* cGameController::PickHintTarget(std::vector<cObject*>& candidates, cObject* clip) {
    RankHintTargets(candidates);
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it)
        if (IsHintPointOnScreen(*it, clip)) return *it;
    cObject* scrollerRoot = clip ? clip : GetInputReceiver(false);
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it)
        if (cObject* scroller = FindScrollerFor(*it, scrollerRoot)) return scroller;
    return nullptr;
}

namespace {

// FindHintTargetInTree for a root known to be, or not to be, another location's (whose root
// is kept hidden while its objects still count).
cObject* FindTargetInTree(cGameController& gc, cObject* root, bool otherLocation) {
    if (!root) return nullptr;
    std::vector<cObject*> targets;
    CollectHintTargets(root, root, targets, false, otherLocation);
    if (!targets.empty()) return gc.PickHintTarget(targets, nullptr);
    // Nothing in sight: the close-ups that hold something.
    std::vector<cObject*> openers, modals, candidates;
    CollectZoomTargets(root, root, openers, modals, otherLocation);
    for (size_t i = 0; i < openers.size(); ++i) {
        std::vector<cObject*> inside;
        CollectModalHintTargets(modals[i], modals[i], inside, true);
        if (!inside.empty()) candidates.push_back(openers[i]);
    }
    return candidates.empty() ? nullptr : gc.PickHintTarget(candidates, nullptr);
}

} // namespace

cObject* cGameController::FindHintTargetInTree(cObject* root) {
    if (!root) return nullptr;
    return FindTargetInTree(*this, root, root != GetCurrentLocationRoot() && FindLocationRecord(root));
}

namespace {

// The walk behind FindHintTargetInLocation. seen holds the roots on the path and every root
// already found to lead to no work: whatever such a root reaches without passing the path was
// walked too and holds none, so skipping it keeps the first path found the same while each
// location is explored once per search.
bool SearchLocations(cGameController& gc, cObject* root, std::vector<cObject*>& path, cObject* excluded,
                     std::unordered_set<const cObject*>& seen) {
    if (!root) return false;
    path.push_back(root);
    seen.insert(root);
    // Every root walked here is a location record's: no search for its record is needed.
    if (FindTargetInTree(gc, root, root != gc.GetCurrentLocationRoot())) return true;
    std::vector<cObject*> links;
    CollectLocationLinks(root, links, true);
    for (cObject* link : links) {
        auto it = gc.mLocations.find(link->GetName());
        if (it == gc.mLocations.end()) continue;
        stLocationRecord& record = it->second;
        cObject* linkRoot = record.root.get();
        if (linkRoot && linkRoot == excluded) continue;
        if (IsHiddenObjectType(record.type_state)) return true;
        if (IsMinigameState(record.game_state)) {
            // Minigames are never searched through.
            if (gc.LocationHasTask(record)) return true;
            continue;
        }
        if (!linkRoot || seen.count(linkRoot)) continue;
        const size_t mark = path.size();
        if (SearchLocations(gc, linkRoot, path, excluded, seen)) return true;
        // A dead end leaves the path as it was; its roots stay seen.
        path.resize(mark);
    }
    return false;
}

} // namespace

bool cGameController::FindHintTargetInLocation(cObject* root, std::vector<cObject*>& path, cObject* excluded) {
    std::unordered_set<const cObject*> seen(path.begin(), path.end());
    return SearchLocations(*this, root, path, excluded, seen);
}

cObject* cGameController::FindInventoryItemTarget() {
    cObject* strip = FindGuiObject("inv_slots");
    if (!strip) return nullptr;
    for (const stItemDef* def : mInventory.mHeldItems) {
        if (!def || !def->item) continue;
        cObject* object = strip->FindChild(def->item->GetName(), true);
        if (!object || !object->visible) continue;
        std::vector<cObject*> targets;
        CollectHintTargets(object, object, targets, false, false);
        if (!targets.empty()) return targets.front();
    }
    return nullptr;
}

cObject* cGameController::FindInventorySlotTarget() {
    // An item that opens into the item maker: its slot is the way to the work inside it. The
    // panel slides out and stays out while the hint points there.
    for (const cInventory::stGroupItemTargets& entry : mInventory.CollectGroupItemTargets()) {
        if (entry.targets.empty() || entry.slots.empty()) continue;
        if (mMainPanel) mMainPanel->FireEvent(EventType::OnMouseEnter, false);
        if (mHint) mHint->SetPanelLock(true);
        return entry.slots.front();
    }
    return nullptr;
}

cObject* cGameController::FindHintTarget() {
    cObject* pager = mInventory.mPagerSlot;
    const bool pagerReady = pager && pager->visible && pager->enabled;

    // 1. An open window: nothing outside it is offered.
    if (!mModalObjects.empty()) {
        if (pagerReady) return pager;
        cObject* top = mModalObjects.back();
        if (!top) return nullptr;
        std::vector<cObject*> targets;
        CollectHintTargets(top, top, targets, false, false);
        return targets.empty() ? nullptr : PickHintTarget(targets, nullptr);
    }
    // 2.
    if (pagerReady) return pager;

    cObject* root = GetCurrentLocationRoot();
    std::vector<cObject*> links;
    if (root) CollectLocationLinks(root, links, false);

    // 3. Doors to scenes and to minigames with work.
    for (cObject* link : links) {
        auto it = mLocations.find(link->GetName());
        if (it == mLocations.end()) continue;
        if (IsHiddenObjectType(it->second.type_state)) return GetReachableHintTarget(link);
        if (IsMinigameState(it->second.game_state) && LocationHasTask(it->second)) return GetReachableHintTarget(link);
    }
    // 4-5.
    if (cObject* found = FindHintTargetInTree(root)) return found;
    if (cObject* found = FindHintTargetInTree(mSpecialPanelsHos)) return found;

    // 6. While the inventory's items are shown, they alone are searched.
    if (cObject* strip = FindGuiObject("inv_slots")) {
        if (strip->visible) return FindInventoryItemTarget();
        if (cObject* slot = FindInventorySlotTarget()) {
            mInventory.ScrollToSlot(slot);
            return slot;
        }
    }

    // 7. Other locations: walk to the door, or offer the teleport.
    if (!root || !mCurrentLocation) return nullptr;
    stHintTeleportTarget* teleport = GetHintTeleportTarget();
    // Locations found empty behind one door are empty behind the next one too (a door whose
    // search finds work ends the search below).
    std::unordered_set<const cObject*> seen{root};
    for (cObject* link : links) {
        auto it = mLocations.find(link->GetName());
        if (it == mLocations.end() || !it->second.root) continue;
        std::vector<cObject*> path{root};
        if (!SearchLocations(*this, it->second.root.get(), path, root, seen)) continue;
        while (!path.empty()) {
            if (mCurrentLocation->is_zoom || !teleport->window) return GetReachableHintTarget(link);
            cObject* candidate = path.back();
            const bool beforeEndIsHere = path.size() > 1 && path[path.size() - 2] == root;
            // Above 16 are the minigames (27 is no state).
            const int endType = GetLocationStateType(path.back()->GetName());
            if (endType > 16 && endType < StateId::kCount && path.size() > 1) {
                // A minigame is never offered: the location before it is.
                candidate = path[path.size() - 2];
                if (candidate == root) return GetReachableHintTarget(link);
            } else if (beforeEndIsHere) {
                return GetReachableHintTarget(link);
            }
            teleport->location = candidate->GetName();
            const stLocationRecord* record = FindLocationRecord(candidate);
            if (record && record->started && HasLocationEntry(*teleport, candidate->GetName())) {
                ShowLocationCaption(*teleport, candidate, GetReachableHintTarget(link));
                return nullptr;
            }
            path.pop_back();
        }
    }
    // 8.
    return nullptr;
}

void cGameController::StartHint(cObject* target, cObject* second) {
    if (!mHint) return;
    const stHintTeleportTarget* teleport = GetHintTeleportTarget();
    if (!target && teleport->window && teleport->window->visible) return;
    // Stored before the start: a hint that arrives at once (no flight) uses it at once, and a
    // failed start keeps none for a later hint.
    mHint->mSecondObject = target ? second : nullptr;
    mHint->Start(target, true);
}
