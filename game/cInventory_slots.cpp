/*
 * Runs the scrolling strip of inventory slots: one slot per held item, cloned from a template read
 * from the slot file, placed at stride steps from the strip's left edge and slid toward that place
 * each frame. mSlots stays index-aligned with mHeldItems, with null entries holding places;
 * mFirstVisible is the first index in view, and mVisibleSlots is the strip width divided by the
 * stride. Slots can only be created once a template is loaded and a strip is bound. UpdateSlots
 * refreshes buttons, part marks, locks and counters after changes; UpdateScroll moves slots and
 * sends "$appear" and "$disappear". Lookups between slots and items, and the cleanup of destroyed
 * objects, complete it.
 */
#include "game/cInventory.h"

#include "core/XmlHelpers.h"
#include "framework/kvWriteDbg.h"
#include "game/cGameController.h"
#include "scene/cController.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "script/EventNames.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

TiXmlElement* ToElement(TiXmlNode* node) { return node ? node->ToElement() : nullptr; }

// The graphic a slot shows for an item: its icon, else the item graphic.
cGraphics* SlotGraphic(const stItemDef* def) {
    if (!def) return nullptr;
    return def->icon ? def->icon.get() : def->item.get();
}

void MoveGraphicsToEnd(cObject* object, cGraphics* g) {
    if (!object || !g || !object->RemoveGraphics(g)) return;
    object->AddGraphics(g, true);
}

void ShowAtOnce(cGraphics* g, bool shown) {
    if (g) g->SetVisible(shown, 0.0f);
}

// Scale that fits a graphic of that size into the box, the longer side deciding; false (the
// scale is kept) when the size or the box is empty.
bool FitScale(const GX50::TRect& box, int width, int height, float* scale) {
    // Example: a 100x80 box and a 50x200 graphic: the height is longer, so boxSide 80, side 200,
    // scale 0.4. Equal sides use the heights.
    const int boxSide = width > height ? box.Width() : box.Height();
    const int side = width > height ? width : height;
    if (side <= 0 || boxSide <= 0) return false;
    *scale = float(boxSide) / float(side);
    return true;
}

} // namespace

void cInventory::RaiseMessage(cObject* object, const std::string& message) {
    if (!object) return;
    // Without a controller the event is fired on the object directly, with no message text passed
    // along.
    if (cGameController* controller = GetGameController()) controller->SendMessage(object, message, false);
    else object->FireEvent(EventType::OnMessage, false);
}

void cInventory::LoadSlots(const std::string& path) {
    stXmlDoc doc;
    XmlLoadDocument(&doc, path.c_str());
    if (!doc.loaded) kvWriteDbg("%s: slot file does not load (%s); no slot strip", path.c_str(), XmlDescribeError(doc).c_str());
    else LoadSlotsFromDocument(&doc);
    // The document is freed whether or not it loaded.
    XmlFreeDocument(&doc);
}

void cInventory::LoadSlotsFromDocument(stXmlDoc* doc) {
    if (!doc || !doc->document) return;
    // Each load replaces the previous template, with type "simple" when none is given. The icon
    // box is the template's raw area when that is non-empty, else the first graphic's size at the
    // origin, else empty, in which case FitScale fails and scales stay as they are.
    if (TiXmlElement* element = ToElement(XmlFindPath(doc->document, "root/slot_template/object"))) {
        if (mSlotTemplate) delete mSlotTemplate;
        std::string type = "simple";
        XmlAttrString(element, "type", &type);
        mSlotTemplate = cObject::CreateByTypeName(type);
        mSlotTemplate->Load(doc, element);
        mSlotTemplate->Activate();
        const GX50::TRect& area = mSlotTemplate->GetRawArea();
        if (area.Width() > 0 && area.Height() > 0) {
            mIconBox = area;
        } else if (!mSlotTemplate->GetGraphics().empty()) {
            const cGraphics* first = mSlotTemplate->GetGraphics().front();
            mIconBox = GX50::TRect(0, 0, first->GetWidth(), first->GetHeight());
        } else {
            mIconBox = GX50::TRect();
        }
    }
    if (TiXmlElement* geometry = ToElement(XmlFindPath(doc->document, "root/geometry"))) {
        XmlAttrInt(geometry, "slot_stride", &mSlotStride);
        XmlAttrFloat(geometry, "slot_offset_x", &mSlotOffset.x);
        XmlAttrFloat(geometry, "slot_offset_y", &mSlotOffset.y);
        XmlAttrInt(geometry, "touch_distance", &mTouchDistance);
        // The scroll speed is read only when a geometry element exists.
        if (TiXmlElement* speed = ToElement(XmlFindPath(doc->document, "root/scroll_speed"))) {
            XmlAttrFloat(speed, "d", &mScrollD);
            XmlAttrFloat(speed, "c", &mScrollC);
            XmlAttrFloat(speed, "max", &mScrollMax);
        }
    }
    ComputeVisibleSlots();
}

// Example: a strip 500 wide with stride 96 shows 5 slots, by integer division. The stride log
// appears once, and only after a strip is bound.
void cInventory::ComputeVisibleSlots() {
    if (mSlotStride <= 0) {
        // Nothing fits a strip without a stride: no slot counts as visible, and nothing scrolls.
        if (!mStrideLogged && mStrip)
            kvWriteDbg("inventory: \"slot_stride\" is %d; no slot is visible and the strip does not scroll", mSlotStride);
        if (mStrip) mStrideLogged = true;
        mVisibleSlots = 0;
        return;
    }
    mVisibleSlots = std::max(0, mStripArea.Width() / mSlotStride);
}

void cInventory::BindGui(cObject* root) {
    cObject* strip = root ? root->FindChild("inv_slots", true) : nullptr;
    mLeftButton = root ? root->FindChild("inv_left", true) : nullptr;
    mRightButton = root ? root->FindChild("inv_right", true) : nullptr;
    // Buttons are looked up again on every call, but slots are rebuilt only when the strip
    // changes; the old strip's slots are detached and destroyed first.
    if (strip != mStrip) {
        // Slots of another strip are not shown by this one: the held items get new ones.
        for (cObject* slot : mSlots) {
            if (!slot) continue;
            if (cObject* parent = slot->GetParent()) parent->RemoveChild(slot);
            cObject::Destroy(slot);
        }
        mSlots.clear();
        mStrip = strip;
        if (mStrip) {
            for (stItemDef* def : mHeldItems) {
                const size_t before = mSlots.size();
                CreateSlot(def);
                // A failed CreateSlot still takes a null entry, so slot i stays the slot of held
                // item i.
                if (mSlots.size() == before) mSlots.push_back(nullptr);
            }
        }
    }
    mStripArea = mStrip ? mStrip->GetRawArea() : GX50::TRect();
    ComputeVisibleSlots();
    UpdateSlots();
}

// Example: stride 96, strip left 10, first visible 2: index 3 lies at (3 - 2) x 96 + 10 = 106, and
// index 0 at -182, left of the strip.
float cInventory::SlotTargetX(size_t index) const {
    return float((int(index) - mFirstVisible) * mSlotStride + mStripArea.left);
}

cObject* cInventory::CreateSlot(stItemDef* def) {
    if (!mStrip || !mSlotTemplate || !def) return nullptr;
    // The clone takes the template's type code, or is a plain object when that fails; as it is
    // pushed at index n, it starts exactly at its target and does not slide in.
    cObject* slot = cObject::CreateByTypeCode(mSlotTemplate->GetTypeCode());
    if (!slot) slot = new cObject;
    slot->CopyFrom(*mSlotTemplate);
    const size_t n = mSlots.size();
    slot->SetPosition(GX50::TVec2(SlotTargetX(n) + mSlotOffset.x, float(mStripArea.top) + mSlotOffset.y));
    slot->InvalidateTransform();
    mStrip->AddChild(slot, true);
    mSlots.push_back(slot);

    cGraphics* lock = slot->FindGraphics("lock");
    cGraphics* count = slot->FindGraphics("count");
    cGraphics* shown = SlotGraphic(def);
    // A definition with neither icon nor item graphic gets a disabled slot with lock and count
    // hidden; it is still pushed, so indices stay aligned.
    if (!shown) {
        slot->SetEnabled(false, false);
        ShowAtOnce(lock, false);
        ShowAtOnce(count, false);
        return slot;
    }
    slot->AddGraphics(shown, true);
    shown->AddRef();  // the slot's own reference, given up when the slot goes
    slot->SetEnabled(true, false);

    // Each part graphic moves into this slot, shows only when collected, takes no input, is loaded
    // if needed and gains a reference.
    for (auto& [part, collected] : def->parts) {
        slot->AddGraphics(part, true);  // detached from its former owner
        part->SetVisible(collected, 0.0f);
        part->SetEnabled(false);
        if (!part->IsLoaded()) part->LoadResources();
        part->AddRef();
    }
    PlaceSlotMarks(slot, def);
    return slot;
}

// Count, lock, the group indicator (the graphic named by the definition's modify_group) and its
// "_active" mark are moved to the end of the slot's graphics in that order. The indicator shows
// only when the item belongs to a group in mModifyGroups and custom mode does not suppress it; the
// active mark is hidden by message.
void cInventory::PlaceSlotMarks(cObject* slot, const stItemDef* def) {
    if (!slot || !def) return;
    cGraphics* indicator = slot->FindGraphics(def->modify_group);
    cGraphics* active = slot->FindGraphics(def->modify_group + "_active");
    for (const char* name : {"count", "lock"}) MoveGraphicsToEnd(slot, slot->FindGraphics(name));
    MoveGraphicsToEnd(slot, indicator);
    MoveGraphicsToEnd(slot, active);

    bool showIndicator = !FindModifyGroupName(def->item.get()).empty();
    const cGameController* controller = GetGameController();
    if (showIndicator && IsCustomMode(controller) && !controller->mCustomMode.plusIndicator) showIndicator = false;
    ShowAtOnce(indicator, showIndicator);
    SendHideModifyActive(slot);
}

void cInventory::UpdateSlots() {
    const int held = int(mHeldItems.size());
    const bool scrolls = held > mVisibleSlots;
    // Example: 7 held, 5 visible: with first visible 1, right is enabled (5 < 6); with first
    // visible 2, it is disabled (5 < 5 is false).
    if (mLeftButton) mLeftButton->SetEnabled(scrolls && mFirstVisible > 0, false);
    if (mRightButton) mRightButton->SetEnabled(scrolls && mVisibleSlots < held - mFirstVisible, false);

    cGameController* controller = GetGameController();
    for (size_t i = 0; i < mSlots.size() && i < mHeldItems.size(); ++i) {
        cObject* slot = mSlots[i];
        const stItemDef* def = mHeldItems[i];
        if (!slot) continue;
        for (const auto& [part, collected] : def->parts) {
            // Parts held by another object are skipped; only this slot's own parts are refreshed.
            if (part->GetOwner() != slot) continue;
            part->SetVisible(collected, 0.0f);
            if (!part->IsLoaded()) part->LoadResources();
        }
        const cGraphics* shown = SlotGraphic(def);
        if (cGraphics* lock = slot->FindGraphics("lock")) {
            lock->SetEnabled(false);
            // The lock shows when the item's slot graphic is disabled, and it is moved to the end
            // of the slot's graphics to appear above it.
            const bool locked = shown && !shown->IsEnabled();
            lock->SetVisible(locked, 0.0f);
            if (locked) MoveGraphicsToEnd(slot, lock);
        }
        if (cGraphics* count = slot->FindGraphics("count")) {
            char text[32] = "";
            // Example: max_count 5, used 1, count 2 shows "2/4"; max_count 1 with count 3 shows
            // "3"; count 1 with max_count 1 hides the counter.
            if (def->max_count > 1 && def->max_count - def->used > 1)
                std::snprintf(text, sizeof text, "%d/%d", def->count, def->max_count - def->used);
            else if (def->count >= 2)
                std::snprintf(text, sizeof text, "%d", def->count);
            if (text[0]) {
                count->SetText(text, false, false);
                count->SetVisible(true, 0.0f);
                MoveGraphicsToEnd(slot, count);
            } else {
                count->SetVisible(false, 0.0f);
            }
        }
        // Flights of this item are pointed at its slot after each refresh.
        if (controller) controller->RetargetItemFlight(def->item.get(), slot);
    }
}

// Per slot, the position without the offset moves toward the target at speed c x sign + d x delta,
// capped at max. Example: c 100, d 5, max 1000, delta 40, dt 0.1: speed 300, step 30; next frame
// delta 10, speed 150, step 15, cut to 10, so the slot lands exactly.
void cInventory::UpdateScroll(float dt) {
    for (size_t i = 0; i < mSlots.size(); ++i) {
        cObject* slot = mSlots[i];
        if (!slot) continue;
        const float left = float(mStripArea.left);
        const float right = float(mStripArea.right);
        const float stride = float(mSlotStride);
        const float touch = float(mTouchDistance);
        auto fullyShown = [&](float x) { return x >= left && x + stride <= right; };
        // fullyShown needs the whole stride inside the strip; shownNear uses the truncated x and
        // allows the touch distance on each side.
        auto shownNear = [&](float x) {
            const float xi = std::trunc(x);
            return xi + touch >= left && xi + stride - touch <= right;
        };

        const GX50::TVec2 position = slot->GetPosition();
        float x = position.x - mSlotOffset.x;
        const float target = SlotTargetX(i);
        const bool wasFully = fullyShown(x);
        const bool wasShown = shownNear(x);

        const float delta = target - x;
        if (delta != 0.0f) {
            const float sign = delta < 0.0f ? -1.0f : 1.0f;
            float speed = mScrollC * sign + mScrollD * delta;
            if (speed > mScrollMax) speed = mScrollMax;
            float step = speed * dt;
            // Never past the target, whatever the frame time (the largest float included).
            if (!(std::fabs(step) <= std::fabs(delta))) step = delta;
            x += step;
            slot->SetPosition(GX50::TVec2(x + mSlotOffset.x, position.y));
            slot->InvalidateTransform();
        }

        const bool isFully = fullyShown(x);
        const bool isShown = shownNear(x);
        // Example: strip 0 to 480, stride 96, touch 20: a slot at x -10 is near but not fully
        // shown, so a slot leaving is disabled as soon as it leaves full view, while one arriving
        // is enabled once within the touch distance.
        if (!wasShown && isShown) {
            slot->SetEnabled(true, false);
            RaiseMessage(slot, "$appear");
        }
        if ((wasFully && !isFully) || (slot->enabled && !isShown)) {
            slot->SetEnabled(false, false);
            RaiseMessage(slot, "$disappear");
        }
    }
}

void cInventory::ScrollLeft() {
    // Does nothing while every held item fits; ScrollRight stops when the last item is in view.
    if (int(mHeldItems.size()) <= mVisibleSlots) return;
    if (mFirstVisible > 0) --mFirstVisible;
    UpdateSlots();
}

void cInventory::ScrollRight() {
    const int held = int(mHeldItems.size());
    if (held <= mVisibleSlots) return;
    if (held - mFirstVisible > mVisibleSlots) ++mFirstVisible;
    UpdateSlots();
}

// Graphics with a (0, 0) pivot get a centered pivot and are placed at the box center; graphics
// with a pivot keep their position and only rescale.
void cInventory::FitItemGraphics(stItemDef* def) {
    if (!def) return;
    const float boxX = float(mIconBox.left + mIconBox.right) / 2.0f;
    const float boxY = float(mIconBox.top + mIconBox.bottom) / 2.0f;
    for (cGraphics* g : {def->item.get(), def->icon.get()}) {
        if (!g) continue;
        g->LoadResources();
        const int w = g->GetWidth();
        const int h = g->GetHeight();
        if (g->GetPivot() == GX50::TVec2()) {
            g->SetPivot(GX50::TVec2(float(w) / 2.0f, float(h) / 2.0f));
            g->SetPosition(GX50::TVec2(boxX, boxY));
        }
        float scale = 1.0f;
        if (FitScale(mIconBox, w, h, &scale)) g->SetScale(GX50::TVec2(scale, scale));
    }
}

void cInventory::SendSlotSignal(cGraphics* handle, bool taken, bool instantly) {
    cObject* slot = GetSlotOfItem(handle);
    stItemDef* def = FindHeldItemDef(handle);
    if (!slot || !def) return;
    static const char* const kSignals[2][2] = {{"$put_to_slot", "$put_to_slot_instantly"},
                                               {"$taken_from_slot", "$taken_from_slot_instantly"}};
    // The row is chosen by taken and the column by instantly.
    RaiseMessage(slot, kSignals[taken ? 1 : 0][instantly ? 1 : 0]);
    cGraphics* shown = SlotGraphic(def);
    float scale = 1.0f;
    if (!shown || !FitScale(mIconBox, shown->GetWidth(), shown->GetHeight(), &scale)) return;
    shown->SetScale(GX50::TVec2(scale, scale));
    // An icon that animates itself keeps animating at the fitted size.
    if (cController* own = shown->GetController(); own && def->controller_fit > 0.0f) {
        own->MultiplyScaleKeys(scale / def->controller_fit);
        def->controller_fit = scale;
        own->ApplyAtCurrentTime();
    }
}

// The item is found through the shared index of mSlots and mHeldItems.
cGraphics* cInventory::GetItemInSlot(const cObject* slot) const {
    if (!slot) return nullptr;
    for (size_t i = 0; i < mSlots.size() && i < mHeldItems.size(); ++i)
        if (mSlots[i] == slot) return mHeldItems[i]->item.get();
    return nullptr;
}

cObject* cInventory::GetSlotOfItem(const cGraphics* handle) const {
    if (!handle) return nullptr;
    cObject* last = nullptr;
    for (cObject* slot : mSlots) {
        if (!slot) continue;
        last = slot;
        if (slot->FindGraphics(handle->GetName())) return slot;
    }
    return last;
}

bool cInventory::IsSlotObject(const cObject* object) const {
    return object && std::find(mSlots.begin(), mSlots.end(), object) != mSlots.end();
}

GX50::TVec2 cInventory::GetSlotScrollOffset(const cObject* slot) const {
    if (!slot) return GX50::TVec2();
    for (size_t i = 0; i < mSlots.size(); ++i) {
        if (mSlots[i] != slot) continue;
        const int current = int(slot->GetPosition().x - mSlotOffset.x);
        return GX50::TVec2(float(int(SlotTargetX(i)) - current), 0.0f);
    }
    return GX50::TVec2();
}

// Example: 5 visible, first visible 0, slot index 7 sets first visible to 3, showing 3 to 7; an
// index before first visible becomes the first.
void cInventory::ScrollToSlot(const cObject* slot) {
    if (!slot) return;
    auto it = std::find(mSlots.begin(), mSlots.end(), slot);
    if (it == mSlots.end()) return;
    const int i = int(it - mSlots.begin());
    if (i < mFirstVisible) mFirstVisible = i;
    else if (i >= mFirstVisible + mVisibleSlots) mFirstVisible = std::max(0, i - mVisibleSlots + 1);
    UpdateSlots();
}

// The helper slot wins when it is visible, enabled and its first graphic is the handle. Otherwise
// the held item's slot is scrolled into view, and the owner of its slot graphic is returned, or
// null when that owner is not a cObject.
cObject* cInventory::RevealItem(cGraphics* handle) {
    if (!handle) return nullptr;
    if (mHelperSlot && mHelperSlot->visible && mHelperSlot->enabled && !mHelperSlot->GetGraphics().empty() &&
        mHelperSlot->GetGraphics().front() == handle)
        return mHelperSlot;
    for (size_t i = 0; i < mHeldItems.size(); ++i) {
        if (mHeldItems[i]->item.get() != handle) continue;
        if (i < mSlots.size() && mSlots[i]) ScrollToSlot(mSlots[i]);
        cGraphics* shown = SlotGraphic(mHeldItems[i]);
        return shown ? dynamic_cast<cObject*>(shown->GetOwner()) : nullptr;
    }
    return nullptr;
}

// Erasing shifts every later slot down by one index; flights aimed at the slot are cancelled
// before it is destroyed.
void cInventory::DeleteSlot(size_t index) {
    if (index >= mSlots.size()) return;
    cObject* slot = mSlots[index];
    mSlots.erase(mSlots.begin() + long(index));
    if (!slot) return;
    if (cGameController* controller = GetGameController()) controller->CancelItemFlights(nullptr, slot);
    if (cObject* parent = slot->GetParent()) parent->RemoveChild(slot);
    cObject::Destroy(slot);
}

void cInventory::OnObjectDestroyed(const cObject* object) {
    if (!object) return;
    if (mHelperSlot == object) mHelperSlot = nullptr;
    if (mPagerSlot == object) mPagerSlot = nullptr;
    if (mStrip == object) mStrip = nullptr;
    if (mLeftButton == object) mLeftButton = nullptr;
    if (mRightButton == object) mRightButton = nullptr;
    if (mItemMaker == object) mItemMaker = nullptr;
    // Kept in place: index i stays the slot of held item i.
    for (cObject*& slot : mSlots)
        if (slot == object) slot = nullptr;
}
