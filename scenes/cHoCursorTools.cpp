/*
 * Moves the tools of a scene between their place and the cursor. Take records the tool in mHeld,
 * hides it and shows its twin; Update glides the held tool toward the cursor's attach point and
 * flies the tools in mReturning back to their start; OnClick decides whether a click used the tool
 * or sends it back; Cancel puts everything in place at once. SyncTwin and Draw run around the
 * drawing of the location. Each stCursorObject counts its graphic reference by hand, in its copy
 * constructor, its assignment and its destructor.
 */
#include "scenes/cHoCursorTools.h"

#include "app/cApplication.h"
#include "game/cGameController.h"
#include "media/cInputManager.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "scenes/HoObjectHelpers.h"
#include "script/EventNames.h"

#include <algorithm>
#include <cmath>

// --- stCursorObject ---

stCursorObject::stCursorObject(const stCursorObject& other)
    : startPosition(other.startPosition), currentPosition(other.currentPosition), graphic(other.graphic),
      twin(other.twin), source(other.source), itemName(other.itemName), arrived(other.arrived),
      progress(other.progress) {
    // A copy takes its own reference, so that the destructor of each copy can release exactly one.
    if (graphic) graphic->AddRef();
}

stCursorObject& stCursorObject::operator=(const stCursorObject& other) {
    if (this == &other) return *this;
    // The new reference is taken before the old one is released, so assigning an object that holds
    // the same graphic never lets its count reach zero in between.
    if (other.graphic) other.graphic->AddRef();
    if (graphic) graphic->Release();
    startPosition = other.startPosition;
    currentPosition = other.currentPosition;
    graphic = other.graphic;
    twin = other.twin;
    source = other.source;
    itemName = other.itemName;
    arrived = other.arrived;
    progress = other.progress;
    return *this;
}

stCursorObject::~stCursorObject() {
    if (graphic) graphic->Release();
}

// Assigning a default object releases the graphic through operator= and resets every field, which
// makes IsHeld false.
void stCursorObject::Clear() { *this = stCursorObject(); }

// --- cHoCursorTools ---

namespace {

// The inventory holds the item (a piece of it).
bool InInventory(const cGameController* controller, const std::string& item) {
    return controller && !item.empty() && controller->mInventory.FindItem(item) != nullptr;
}

// One piece of the tool's item leaves the inventory; the cursor keeps the item only while a
// piece of it is left.
void RemoveToolItem(cGameController* controller, const std::string& item) {
    if (controller && !item.empty()) controller->RemoveInventoryItem(item, true);
}

} // namespace

bool cHoCursorTools::Take(cObject* object) {
    const char* item = object ? object->FindClickAddToInventoryArgs() : nullptr;
    if (!item) return false;
    // Any previous record is cleared first, which releases its graphic.
    mHeld.Clear();
    mHeld.source = cObjectHandle(object);
    mHeld.itemName = item;
    // The twin is looked up by the tool's name plus "_on_cursor": a tool named "key" uses
    // "key_on_cursor".
    cObject* twin = object->ResolveActionTarget((object->name + "_on_cursor").c_str());
    mHeld.twin = cObjectHandle(twin);
    // With a twin, the glide starts from the twin's position; without one, it starts from the
    // top-left of the first graphic's screen rectangle, and a reference is kept for Draw; with
    // neither, it starts from the default vector.
    if (twin) {
        mHeld.startPosition = twin->GetPosition();
    } else if (cGraphics* graphic = FirstGraphics(object)) {
        graphic->AddRef();
        mHeld.graphic = graphic;
        const GX50::TRect& rect = graphic->GetScreenRect();
        mHeld.startPosition = GX50::TVec2(float(rect.left), float(rect.top));
    }
    mHeld.currentPosition = mHeld.startPosition;
    ShowAtOnce(object, false);
    ShowAtOnce(twin, true);
    return true;
}

void cHoCursorTools::Update(float dt, cGameController* controller) {
    if (mHeld.IsHeld()) {
        stIntPoint attach;
        if (gApplication && gApplication->mInputManager) attach = gApplication->mInputManager->GetCursorAttachPoint();
        GX50::TVec2 offset;
        cObject* twin = mHeld.twin.Get();
        GX50::TVec2 itemOffset;
        cGraphics* item = controller ? controller->mInventory.FindItem(mHeld.itemName) : nullptr;
        // The offset that puts the item under the cursor is the twin's pivot, else the inventory's
        // offset for the item, else half the size of the held graphic; with none of these it is
        // zero.
        if (twin) offset = twin->GetPivot();
        else if (item && controller->mInventory.GetItemOffset(item, &itemOffset)) offset = itemOffset;
        else if (mHeld.graphic) {
            const GX50::TRect& rect = mHeld.graphic->GetScreenRect();
            offset = GX50::TVec2(float(rect.Width()) * 0.5f, float(rect.Height()) * 0.5f);
        }
        const GX50::TVec2 target(float(attach.x) - offset.x, float(attach.y) - offset.y);
        if (!mHeld.arrived) {
            // Progress grows by 8 per second, so the glide takes about an eighth of a second: at
            // dt 0.05 it goes 0.4, 0.8, 1.2 and arrives on the third frame, from which on the tool
            // sits exactly on the target.
            mHeld.progress += 8.0f * dt;
            if (mHeld.progress > 1.0f) mHeld.arrived = true;
        }
        const GX50::TVec2& start = mHeld.startPosition;
        mHeld.currentPosition = mHeld.arrived ? target
                                              : GX50::TVec2(start.x + (target.x - start.x) * mHeld.progress,
                                                            start.y + (target.y - start.y) * mHeld.progress);
        if (twin) twin->SetPosition(mHeld.currentPosition);
    }
    // An index loop is used because arriving entries are erased in place; i advances only when the
    // entry stays in the list.
    for (size_t i = 0; i < mReturning.size();) {
        stCursorObject& back = mReturning[i];
        const GX50::TVec2 way(back.startPosition.x - back.currentPosition.x, back.startPosition.y - back.currentPosition.y);
        const float distance = std::sqrt(way.x * way.x + way.y * way.y);
        if (distance >= 5.0f) {
            // Each frame covers 12·distance·dt, capped at the whole distance: from 100 px away at
            // dt 0.05 the tool moves 60 px, then 24, then 9.6 and so on, until it is less than 5
            // px away.
            const float step = std::min(distance, 12.0f * distance * dt);
            back.currentPosition = GX50::TVec2(back.currentPosition.x + way.x / distance * step,
                                               back.currentPosition.y + way.y / distance * step);
            if (cObject* twin = back.twin.Get()) twin->SetPosition(back.currentPosition);
            ++i;
            continue;
        }
        // Within 5 px the source reappears at once and the twin fades out, and then the entry is
        // erased.
        ShowAtOnce(back.source.Get(), true);
        if (cObject* twin = back.twin.Get()) twin->SetVisible(false, DefaultFadeTime(), false);
        mReturning.erase(mReturning.begin() + long(i));
    }
}

void cHoCursorTools::OnClick(int kind, cObject* object, cGameController* controller,
                             const std::function<void(cObject*)>& used) {
    if (!mHeld.IsHeld()) return;
    if (kind == 0) {
        cObject* source = mHeld.source.Get();
        // A click on the held tool itself, or one made while the controller keeps items on the
        // cursor, leaves the tool held.
        if (object == source || (controller && controller->mKeepItemOnCursor)) return;
        // When the item is still in the inventory, the click counts as a miss; when it is gone,
        // the tool counts as used.
        if (InInventory(controller, mHeld.itemName)) {
            source->FireEvent(EventType::OnFail, false);
            RemoveToolItem(controller, mHeld.itemName);
            // The record is copied into mReturning before Clear, so the copy keeps its own
            // reference to the graphic.
            mReturning.push_back(mHeld);
        } else {
            // used runs while mHeld still names the source, before Clear empties it.
            used(source);
            if (cObject* twin = mHeld.twin.Get()) twin->SetVisible(false, DefaultFadeTime(), false);
        }
        mHeld.Clear();
    } else if (kind == 1) {
        // A right click sends the tool back only when its item is still in the inventory; in
        // either case the cursor lets go of it.
        if (InInventory(controller, mHeld.itemName)) {
            RemoveToolItem(controller, mHeld.itemName);
            mReturning.push_back(mHeld);
        }
        mHeld.Clear();
    }
}

void cHoCursorTools::Cancel(cGameController* controller) {
    // With nothing held, the item name is empty and RemoveToolItem removes nothing.
    RemoveToolItem(controller, mHeld.itemName);
    ShowAtOnce(mHeld.source.Get(), true);
    ShowAtOnce(mHeld.twin.Get(), false);
    for (stCursorObject& back : mReturning) {
        ShowAtOnce(back.source.Get(), true);
        ShowAtOnce(back.twin.Get(), false);
    }
    mReturning.clear();
    mHeld.Clear();
}

void cHoCursorTools::SyncTwin(cGameController* controller) {
    cObject* twin = mHeld.twin.Get();
    // SetVisible is called without a fade, and only when the twin's visibility differs from the
    // controller's setting.
    if (controller && twin && twin->visible != controller->mShowItemOnCursor)
        twin->SetVisible(controller->mShowItemOnCursor, 0.0f, false);
}

void cHoCursorTools::Draw(cGameController* controller) {
    if (!controller) return;
    cObject* twin = mHeld.twin.Get();
    if (controller->mShowItemOnCursor && mHeld.IsHeld()) {
        // Only a tool without a twin has a graphic here; a tool with a twin is drawn through the
        // twin while it is visible.
        if (mHeld.graphic) mHeld.graphic->DrawAtPosition(mHeld.currentPosition);
        if (twin && twin->visible) twin->Draw();
    }
    // Returning tools are drawn whatever the cursor setting is; those with a twin are moved by
    // setting the twin's position instead.
    for (stCursorObject& back : mReturning)
        if (back.graphic) back.graphic->DrawAtPosition(back.currentPosition);
}

bool cHoCursorTools::GetReturningCenter(cObject* object, GX50::TVec2* out) const {
    for (const stCursorObject& back : mReturning) {
        // A null object matches no entry, and the first entry whose source is object answers.
        if (!object || back.source.Get() != object) continue;
        GX50::TVec2 half;
        // The centre is the current top-left plus half the graphic's size; an entry without a
        // graphic answers its current position.
        if (back.graphic) {
            const GX50::TRect& rect = back.graphic->GetScreenRect();
            half = GX50::TVec2(float(rect.Width()) * 0.5f, float(rect.Height()) * 0.5f);
        }
        *out = GX50::TVec2(back.currentPosition.x + half.x, back.currentPosition.y + half.y);
        return true;
    }
    return false;
}
