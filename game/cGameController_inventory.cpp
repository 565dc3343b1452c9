/*
 * Moves inventory items between the cursor, the scene and their slots. Each item flight is a
 * cAnimator on a four-point arc, stored at the same index in mItemFlights and mItemFlightObjects,
 * so every insert and erase must touch both vectors. Finished animators go into mFinishedFlights
 * and StartItemFlight reuses them. While a flight heads for a slot, that slot is disabled and its
 * icon hidden; UpdateItemFlights re-enables it on landing, or CancelItemFlights does when the
 * flight is dropped. While items fly, the main panel is held out and disabled, and it is released
 * once the list is empty.
 */
#include "game/cGameController.h"

#include "app/cApplication.h"
#include "game/DiaryList.h"
#include "game/cMessageQueue.h"
#include "gui/cMessage.h"
#include "gui/cPanel.h"
#include "media/cInputManager.h"
#include "scene/cAnimator.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "script/EventNames.h"
#include "states/cGameState.h"

#include <algorithm>
#include <cmath>

// The controller's side of the inventory: the item on the cursor, the items flying between the
// scene and their slots, and the script-facing add and remove.

namespace {

// Yields null when there is no application, and every caller checks for that.
cInputManager* Input() { return gApplication ? gApplication->mInputManager : nullptr; }

int CurrentStateId() {
    // With no application or no current state, this gives StateId::kNone.
    const cGameState* state = gApplication ? gApplication->mCurrentState : nullptr;
    return state ? state->GetId() : StateId::kNone;
}

// The range is inclusive, so it only works while the hidden-object state ids lie between kHog and
// kHogPairs.
bool IsHiddenObjectState(int id) { return id >= StateId::kHog && id <= StateId::kHogPairs; }

// The height a flight rises above the straight line between its ends.
constexpr float kFlightArc = 120.0f;

void HideAtOnce(cObject* object) {
    // Hides with no fade, and skips objects that are already hidden.
    if (object && object->visible) object->SetVisible(false, 0.0f, false);
}

// A flight of a graphic of that name (the item graphic, its icon or a part).
bool FlightCarries(const cAnimator* flight, const cGraphics* item) {
    // A match by name as well as by pointer catches a flight that carries the item's icon or a
    // copied object rather than the item graphic itself. A null flight or item never matches.
    if (!flight || !item) return false;
    const cGraphics* g = flight->GetGraphics();
    if (g && (g == item || g->GetName() == item->GetName())) return true;
    const cObject* o = flight->GetObject();
    return o && o->GetName() == item->GetName();
}

} // namespace

// Searches the interface first, and the location only when asked and nothing was found there.
// Returns true while a message widget has a positive show time and its timer has not passed it. A
// missing widget or a child of another type gives false.
bool cGameController::IsMessageDone(const std::string& name, bool alsoLocation) const {
    cObject* found = mGuiRoot ? mGuiRoot->FindDescendantByType(name, cObject::kTypeMessage) : nullptr;
    if (!found && alsoLocation && mCurrentLocation && mCurrentLocation->root)
        found = mCurrentLocation->root->FindDescendantByType(name, cObject::kTypeMessage);
    const auto* message = dynamic_cast<const GUI::cMessage*>(found);
    // A widget that never showed anything shows nothing now.
    return message && message->GetShowTime() > 0.0f && message->GetTimer() <= message->GetShowTime();
}

void cGameController::ShowMessage(const std::string& text, float time, const std::string& panelName, bool alsoLocation) {
    // Each root gets its own lookup. A missing panel, or a child that is not a message, is skipped
    // without notice.
    auto show = [&](cObject* root) {
        cObject* found = root ? root->FindChild(panelName, true) : nullptr;
        auto* message = found && found->GetTypeCode() == cObject::kTypeMessage ? dynamic_cast<GUI::cMessage*>(found) : nullptr;
        if (!message) return;
        // Raising the widget to the top of its parent's children makes it draw over its siblings.
        if (cObject* parent = message->GetParent()) parent->MoveChildOnTop(message);
        message->ShowText(text, time);
    };
    show(mGuiRoot);
    if (alsoLocation && mCurrentLocation) show(mCurrentLocation->root.get());
}

void cGameController::ShowCantUseAbility() { ShowMessage("cant_use_ability", 5.0f, "message", false); }

void cGameController::SetActiveItem(cGraphics* item, bool flyBack) {
    mShowItemOnCursor = true;
    cInputManager* input = Input();
    // Context cursors are always on outside custom mode; inside it, they follow that mode's
    // setting.
    const bool contextCursors = !IsCustomMode(this) || mCustomMode.contextCursors;

    // The held object is hidden and released only if it carries the item's name, but both pointers
    // are cleared in every case.
    auto dropHeldNamed = [this](const std::string& name) {
        if (mHeldObject && mHeldObject->GetName() == name) {
            cObject* held = mHeldObject;
            HideAtOnce(held);
            SetHeldObject(nullptr, 0.0f);
        }
        mHeldObject = nullptr;
        mActiveItemObject = nullptr;
    };

    // 1. The item already held goes back at once.
    if (item && item == mActiveItem) {
        // Picking the held item again puts it straight back, with no flight.
        mInventory.SendSlotSignal(item, false, true);
        SetFlag(item->GetName(), false);
        mActiveItem = nullptr;
        dropHeldNamed(item->GetName());
        return;
    }

    // 2. Another item is held: it goes back to its slot; particles stop on the way.
    if (cGraphics* old = mActiveItem) {
        const std::string name = old->GetName();
        if (old->GetKind() == cGraphics::kParticleSystem) old->Stop();
        // The old item flies back only when nothing new is being taken, the state is not a
        // hidden-object state, and flyBack was asked for. With a count of zero it cannot fly, so
        // the ability message shows instead. In every other case its slot is only signalled.
        if (!item && !IsHiddenObjectState(CurrentStateId()) && flyBack) {
            if (mInventory.GetItemCount(old) > 0) {
                SendMessage(mGuiRoot, "$invitem_fly", false);
                GX50::TVec2 start = GetHeldItemDrawPosition();
                StartItemFlight(old, mInventory.GetSlotOfItem(old), start);
            } else {
                ShowCantUseAbility();
            }
        } else {
            mInventory.SendSlotSignal(old, false, false);
        }
        SetFlag(name, false);
        mActiveItem = nullptr;
        dropHeldNamed(name);
    }

    if (item) {
        // 3. A locked item stays where it is.
        if (!item->IsEnabled()) {
            SendMessage(mGuiRoot, "$inv_item_locked", false);
            return;
        }
        mActiveItem = item;
        SetFlag(item->GetName(), true);
        mActiveItemObject = mInventoryObjects ? mInventoryObjects->FindChild(item->GetName(), true) : nullptr;
        if (mActiveItemObject) SetHeldObject(mActiveItemObject, 0.0f);
        // A flight still carrying this item is cancelled, which re-enables and re-shows its slot
        // while the item rides the cursor.
        CancelItemFlights(item, nullptr);
        mInventory.SendSlotSignal(item, true, false);
        if (!mToolCursor.empty() && contextCursors && input) input->SetCursor(mToolCursor);
        return;
    }

    // 4. Nothing on the cursor any more.
    mKeepItemOnCursor = false;
    // The cursor is only touched when a tool cursor is configured. With context cursors on, the
    // hovered object's own cursor wins over the restored default.
    if (!mToolCursor.empty() && input) {
        if (mMouseTarget && !mMouseTarget->cursor.empty() && contextCursors) input->SetCursor(mMouseTarget->cursor);
        else input->RestoreCursor();
    }
}

void cGameController::StartItemFlight(cGraphics* item, cObject* target, const GX50::TVec2& start, float startScale) {
    if (!item) return;
    cAnimator* flight = nullptr;
    // A pooled animator keeps the drop effect it loaded when it was first created, so only a new
    // one loads the file.
    if (!mFinishedFlights.empty()) {
        flight = mFinishedFlights.back();
        mFinishedFlights.pop_back();
    } else {
        flight = new cAnimator;
        if (!mDropEffectFile.empty()) flight->Load(mDropEffectFile);
    }
    cGraphics* shown = mInventory.GetItemIcon(item);
    flight->SetGraphics(shown);
    if (cObject* own = mInventoryObjects ? mInventoryObjects->FindChild(item->GetName(), true) : nullptr) {
        // The flight carries a copy of the inventory object, so the original can stay hidden in
        // place.
        cObject* copy = cObject::CreateByTypeCode(own->GetTypeCode());
        copy->CopyFrom(*own);
        flight->SetObject(copy, true);
    } else {
        flight->SetObject(nullptr, false);
    }
    flight->Start();

    // The end: the slot's icon box, where the icon will stand, or the target's own place.
    GX50::TVec2 end = start;
    GX50::TVec2 offset;
    float endScale = 1.0f;
    if (target) {
        // The third row of the target's matrix gives its translation, which is used as the base of
        // the end point.
        const GX50::TMat3& m = target->UpdateMatrix();
        const GX50::TVec2 origin(m.m[2][0], m.m[2][1]);
        // For a slot, the end is offset so the icon lands where it stands and takes the icon's x
        // scale. Another target uses the top-left of its raw area and its own x scale. With no
        // target, end stays at start, so the item rises and comes back down in place.
        if (mInventory.IsSlotObject(target)) {
            offset = shown ? shown->GetPosition() - flight->GetCentre() : GX50::TVec2();
            if (shown) endScale = shown->GetScale().x;
        } else {
            const GX50::TRect& area = target->GetRawArea();
            offset = GX50::TVec2(float(area.left), float(area.top));
            endScale = target->GetScale().x;
        }
        end = origin + offset;
        // The icon does not show in the slot until it lands.
        if (shown && shown->GetOwner() == target) shown->SetVisible(false, 0.0f);
        if (mInventory.IsSlotObject(target)) target->SetEnabled(false, false);
    }
    // Example: start (0,0) and end (300,0) give the points (0,0), (100,-120), (200,-120) and
    // (300,0): both middle points sit 120 higher in y than the straight line.
    const GX50::TVec2 lift(0.0f, -kFlightArc);
    flight->AddPositionPoint(start);
    flight->AddPositionPoint(start + (end - start) * (1.0f / 3.0f) + lift);
    flight->AddPositionPoint(start + (end - start) * (2.0f / 3.0f) + lift);
    flight->AddPositionPoint(end);
    flight->AddScalePoint(GX50::TVec2(startScale, startScale));
    flight->AddScalePoint(GX50::TVec2(endScale, endScale));
    flight->SetTarget(target, offset);
    // Both vectors grow together, which keeps index i the same flight in each.
    mItemFlights.push_back(flight);
    mItemFlightObjects.push_back(target);
}

// Moves matching flights onto a new slot. Flights bound for an object that is not a slot are left
// alone, as are flights already heading for this slot. A flight with no target passes the check
// and gets the slot.
void cGameController::RetargetItemFlight(cGraphics* item, cObject* slot) {
    if (!item || !slot) return;
    for (size_t i = 0; i < mItemFlights.size(); ++i) {
        if (!FlightCarries(mItemFlights[i], item)) continue;
        if (mItemFlightObjects[i] && !mInventory.IsSlotObject(mItemFlightObjects[i])) continue;
        if (mItemFlightObjects[i] == slot) continue;
        cGraphics* shown = mInventory.GetItemIcon(item);
        const GX50::TVec2 offset = shown ? shown->GetPosition() - mItemFlights[i]->GetCentre() : GX50::TVec2();
        mItemFlights[i]->SetTarget(slot, offset);
        mItemFlightObjects[i] = slot;
    }
}

// The index only advances when nothing was erased. A null item or target switches that test off.
void cGameController::CancelItemFlights(cGraphics* item, cObject* target) {
    for (size_t i = 0; i < mItemFlights.size();) {
        // A flight carrying the item is deleted outright, not pooled, after its slot is restored.
        if (item && FlightCarries(mItemFlights[i], item)) {
            // A slot waiting for this flight shows its icon again.
            cObject* slot = mItemFlightObjects[i];
            if (slot && mInventory.IsSlotObject(slot)) {
                if (cGraphics* shown = mItemFlights[i]->GetGraphics(); shown && shown->GetOwner() == slot)
                    shown->SetVisible(true, 0.0f);
                slot->SetEnabled(true, false);
            }
            delete mItemFlights[i];
            mItemFlights.erase(mItemFlights.begin() + long(i));
            mItemFlightObjects.erase(mItemFlightObjects.begin() + long(i));
            continue;
        }
        // A flight bound for the given target keeps flying, but without a target.
        if (target && mItemFlightObjects[i] == target) {
            mItemFlights[i]->SetTarget(nullptr);
            mItemFlightObjects[i] = nullptr;
        }
        ++i;
    }
    // Cancelling the last flight releases the main panel that UpdateItemFlights was holding.
    if (mItemFlights.empty() && mMainPanelKeptShown && mMainPanel) {
        mMainPanelKeptShown = false;
        mMainPanel->SetEnabled(true, false);
    }
}

void cGameController::UpdateItemFlights(float dt) {
    for (size_t i = 0; i < mItemFlights.size();) {
        cAnimator* flight = mItemFlights[i];
        flight->Update(dt);
        if (flight->GetState() != cAnimator::kFinished) {
            ++i;
            continue;
        }
        cGraphics* carried = flight->GetGraphics();
        const cObject* carriedObject = flight->GetObject();
        // The name comes from the graphic, else from the carried object, else it is empty. It is
        // read before the flight is cleared and pooled.
        const std::string name = carried ? carried->GetName() : (carriedObject ? carriedObject->GetName() : std::string());
        const bool flightDisabled = carriedObject && !carriedObject->enabled;
        mItemFlights.erase(mItemFlights.begin() + long(i));
        mItemFlightObjects.erase(mItemFlightObjects.begin() + long(i));
        flight->SetGraphics(nullptr);
        flight->SetObject(nullptr, false);
        mFinishedFlights.push_back(flight);

        // The item's own scene object goes back to unit scale and stays hidden after landing.
        if (cObject* own = mInventoryObjects ? mInventoryObjects->FindChild(name, true) : nullptr) {
            own->SetScale(GX50::TVec2(1.0f, 1.0f));
            HideAtOnce(own);
        }
        cGraphics* icon = mInventory.GetItemIconByName(name);
        cGraphics* item = mInventory.FindHeldItemByName(name);
        cObject* slot = icon ? dynamic_cast<cObject*>(icon->GetOwner()) : nullptr;
        if (slot) {
            if (icon) icon->SetVisible(true, 0.0f);
            slot->SetEnabled(true, false);
            // Scripts handling OnDrop see the item's flag as set. A flag that was not already set
            // is cleared again right after.
            const bool wasSet = GetFlag(name);
            if (!wasSet) SetFlag(name, true);
            slot->FireEvent(EventType::OnDrop, false);
            if (!wasSet) SetFlag(name, false);
            // A locked item, or a copy that was disabled, moves the tutorial helper into the slot
            // and sends it the locked-drop message.
            if ((item && !item->IsEnabled()) || flightDisabled) {
                if (cObject* helper = mGuiRoot ? mGuiRoot->FindChild("tutorial_helper", true) : nullptr) {
                    if (cObject* parent = helper->GetParent()) parent->RemoveChild(helper);
                    slot->AddChild(helper, true);
                    SendMessage(helper, "$locked_item_drop", false);
                }
            }
        }
        mInventory.SendSlotSignal(item, false, false);
        // The message queue is told once per notified item, and only when it is idle.
        if (mNotifyMsgShown && mMessageQueue && !mMessageQueue->IsBusy()) {
            mNotifyMsgShown = false;
            mMessageQueue->OnItemLanded();
        }

        // After the last landing, the panel is re-enabled unless the mouse is over it. It is only
        // sent OnMouseLeave if it was not being held out.
        if (mItemFlights.empty() && !IsHiddenObjectState(CurrentStateId()) && mMainPanel && mMouseTarget != mMainPanel) {
            mMainPanel->SetEnabled(true, false);
            if (!mMainPanelKeptShown) mMainPanel->FireEvent(EventType::OnMouseLeave, false);
        }
    }
    // Runs every frame: with no flights the hold flag is cleared; otherwise a panel that can hide
    // is held out and disabled again.
    if (mItemFlights.empty()) {
        mMainPanelKeptShown = false;
    } else if (GetFlag("$gui_panel_can_hide") && mMainPanel) {
        // The panel stays out while items fly.
        mMainPanel->FireEvent(EventType::OnMouseEnter, false);
        mMainPanelKeptShown = true;
        mMainPanel->SetEnabled(false, false);
    }
}

void cGameController::DrawItemFlights() {
    for (cAnimator* flight : mItemFlights) flight->Draw(false);
}

void cGameController::AddInventoryItem(const std::string& name, int count, const std::string& notifyText, bool autoTake,
                                       bool notifyOption, cObject* source) {
    // The item is added first. If nothing was added, no notice or flight follows.
    cGraphics* item = mInventory.AddItem(name, count, true);
    if (!item) return;
    const int state = CurrentStateId();
    // Three routes, checked in order: a notice in the message queue, auto-taking in a
    // hidden-object state, or a flight from source in any other state. If none applies, the item
    // only joins the inventory.
    if (mMessageQueue && !notifyText.empty()) {
        // The picture shows in the message panel first and flies to its slot when it closes.
        cGraphics* icon = mInventory.GetItemIcon(item);
        if (icon && icon->IsVisible()) icon->SetVisible(false, 0.0f);
        cGraphics* shown = mInventory.GetItemVideoIcon(item);
        mMessageQueue->ShowQueuedMessage(shown ? shown : icon, notifyText, notifyOption, 0);
        mNotifyMsgShown = true;
        if (IsDiaryShown()) HideDiaryRoot(0.0f);
    } else if (autoTake && IsHiddenObjectState(state)) {
        SetActiveItem(item, true);
    } else if (!IsHiddenObjectState(state) && source) {
        cGraphics* icon = mInventory.GetItemIcon(item);
        source->InvalidateTransform();
        const GX50::TRect r = source->GetBoundingRect(true);
        // An object without extent flies from its own place.
        GX50::TVec2 centre = source->GetPosition();
        if (!r.IsEmpty())
            centre = GX50::TVec2(float((int64_t(r.left) + r.right) / 2), float((int64_t(r.top) + r.bottom) / 2));
        GX50::TVec2 start = centre;
        // Moving back by half the icon's size centres the icon on the source.
        if (icon) start = centre - GX50::TVec2(float(icon->GetWidth()) / 2.0f, float(icon->GetHeight()) / 2.0f);
        cObject* own = mInventoryObjects ? mInventoryObjects->FindChild(name, true) : nullptr;
        cObject* previous = mActiveItemObject;
        if (own) {
            mActiveItemObject = own;
            own->SetVisible(true, 0.0f, false);
            // With no pivot, the start centres the object's own bounds. With a pivot, it is the
            // source rectangle's top-left plus that pivot.
            if (own->GetPivot() == GX50::TVec2()) {
                const GX50::TRect o = own->GetBoundingRect(false);
                start = centre - GX50::TVec2(float(o.Width()) / 2.0f, float(o.Height()) / 2.0f);
            } else if (!r.IsEmpty()) {
                start = GX50::TVec2(float(r.left), float(r.top)) + own->GetPivot();
            }
        }
        StartItemFlight(item, mInventory.GetSlotOfItem(item), start);
        if (own) HideAtOnce(own);
        // mActiveItemObject points at the item's object only during StartItemFlight and is
        // restored afterwards.
        mActiveItemObject = previous;
        const stItemDef* def = mInventory.FindHeldItemDef(item);
        // An item definition whose used count is zero sends "$to_inventory"; any other item sends
        // "$invitem_fly".
        SendMessage(mGuiRoot, def && def->used == 0 ? "$to_inventory" : "$invitem_fly", false);
    }
    mInventory.UpdateModifyIndicators();
}

void cGameController::RemoveInventoryItem(const std::string& name, bool keepActive) {
    cGraphics* removed = mInventory.RemoveItem(name);
    // Only removing the item on the cursor affects the cursor.
    if (!removed || removed != mActiveItem) return;
    // With keepActive and some count left, the item is kept aside in mDeferredActiveItem. The
    // cursor is then emptied without a flight back.
    mDeferredActiveItem = keepActive && mInventory.GetItemCount(removed) > 0 ? removed : nullptr;
    SetActiveItem(nullptr, false);
}

void cGameController::DropAbility() {
    // Clearing the deferred item first makes sure nothing comes back to the cursor.
    mDeferredActiveItem = nullptr;
    SetActiveItem(nullptr, false);
}

void cGameController::TakeItemFromSlot(cObject* slot) {
    cGraphics* item = mInventory.GetItemInSlot(slot);
    if (!item) return;
    // A click that opens the item's group takes nothing.
    if (mInventory.OpenGroupOfItem(item)) return;
    SetActiveItem(item, true);
}

void cGameController::AddToHOPanel(const std::string& panel, const std::string& slot, const std::string& targetObject,
                                   const std::string& targetGraphic, const std::string& dropSource) {
    (void)targetGraphic;  // the panel flies the object, never a single graphic
    // The panel is looked up in the interface first, then in the location. A result that is not a
    // cPanel is ignored.
    cObject* found = mGuiRoot ? mGuiRoot->ResolveActionTarget(panel.c_str()) : nullptr;
    auto* strip = dynamic_cast<cPanel*>(found);
    if (!strip && mCurrentLocation && mCurrentLocation->root)
        strip = dynamic_cast<cPanel*>(mCurrentLocation->root->ResolveActionTarget(panel.c_str()));
    if (strip) strip->AddItem(slot, targetObject, dropSource);
}
