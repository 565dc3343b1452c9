/*
 * Keeps item-maker groups (item handles keyed by group name) and the item-maker panel built from
 * the main document's "root/makingitems". A slot click goes through OpenGroupOfItem, which finds
 * the handle's group, shows that group's page in the panel and hides the others, then
 * OpenItemMaker sets a "$" + name flag for each held item of the group and shows the panel. Slot
 * indicators come from CollectGroupItemTargets, which pairs each held grouped item's strip object
 * with its hint targets and the group's slots. Saving and restoring put the panel's visibility and
 * its state under the name "item_maker", using a temporary rename.
 */
#include "game/cInventory.h"

#include "core/XmlHelpers.h"
#include "core/cSaveDocument.h"
#include "game/HintSearch.h"
#include "game/cGameController.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "script/EventNames.h"

#include <tinyxml.h>

namespace {

// Null when the document is missing, not loaded or has no "root/makingitems"; BuildItemMaker then
// builds nothing, while RebuildItemMaker still makes a bare panel.
TiXmlElement* MakerElement(stXmlDoc* doc) {
    if (!doc || !doc->loaded || !doc->document) return nullptr;
    TiXmlNode* node = XmlFindPath(doc->document, "root/makingitems");
    return node ? node->ToElement() : nullptr;
}

// Without an element the panel is a plain object, activated but with nothing loaded.
cObject* NewPanel(stXmlDoc* doc, TiXmlElement* element) {
    cObject* panel = new cObject;
    if (element) panel->Load(doc, element);
    panel->Activate();
    return panel;
}

// Shows or hides a page at once, as a click on a slot of its group does.
void ShowPageAtOnce(cObject* page, bool shown) {
    if (shown) {
        // A page that is already visible gets "OnShow" again instead of a SetVisible call, so its
        // show handlers run on every open of the group.
        if (page->visible) page->FireEvent(EventType::OnShow, false);
        else page->SetVisible(true, 0.0f, false);
    } else if (page->visible) {
        page->SetVisible(false, 0.0f, false);
    }
}

// True only in custom mode with the plus indicator turned off; in that case show messages are held
// back, while hide messages still go out.
bool PlusIndicatorSuppressed() {
    const cGameController* controller = GetGameController();
    return IsCustomMode(controller) && !controller->mCustomMode.plusIndicator;
}

} // namespace

// operator[] creates the group on first use; adding the same handle twice leaves a single entry.
void cInventory::AddToModifyGroup(const std::string& group, cGraphics* handle) {
    if (!handle) return;
    mModifyGroups[group].items[handle] = false;
}

// Groups are searched in name order, so a handle in several groups yields the one whose name sorts
// first; the const_cast only serves the lookup in a map keyed by non-const pointers.
stModifyGroup* cInventory::FindModifyGroup(const cGraphics* handle) {
    for (auto& [name, group] : mModifyGroups)
        if (group.items.count(const_cast<cGraphics*>(handle))) return &group;
    return nullptr;
}

std::string cInventory::FindModifyGroupName(const cGraphics* handle) const {
    if (!handle) return std::string();
    for (const auto& [name, group] : mModifyGroups)
        if (group.items.count(const_cast<cGraphics*>(handle))) return name;
    return std::string();
}

stModifyGroup* cInventory::FindModifyGroupByName(const std::string& group) {
    auto it = mModifyGroups.find(group);
    return it == mModifyGroups.end() ? nullptr : &it->second;
}

// Only items with a count above 0 get their flag set; flags set earlier for items no longer held
// are left as they are.
void cInventory::PrepareItemMaker(const std::string& group) {
    const stModifyGroup* g = FindModifyGroupByName(group);
    cGameController* controller = GetGameController();
    if (!g || !controller) return;
    for (const auto& [handle, unused] : g->items)
        if (GetItemCount(handle) > 0) controller->SetFlag("$" + handle->GetName(), true);
}

void cInventory::OpenItemMaker(const std::string& group) {
    // The group is prepared even when there is no panel or the panel is already open; the show
    // itself only happens from hidden.
    if (!group.empty()) PrepareItemMaker(group);
    if (!mItemMaker || mItemMaker->visible) return;
    const cGameController* controller = GetGameController();
    // SetVisible activates on the first show, fires "OnShow" and stacks a modal panel.
    mItemMaker->SetVisible(true, controller ? controller->mDefaultFadeTime : 0.0f, false);
}

void cInventory::CloseItemMaker() {
    if (mItemMaker && mItemMaker->visible) mItemMaker->SetVisible(false, 0.0f, false);
}

bool cInventory::OpenGroupOfItem(cGraphics* handle) {
    const std::string own = FindModifyGroupName(handle);
    if (own.empty()) return false;
    // Without a panel the click ends here: the item is not taken and the group not prepared.
    if (!mItemMaker) return true;
    // Each group's page is searched for by the group's name anywhere below the panel; groups
    // without a page are skipped.
    for (const auto& [name, group] : mModifyGroups)
        if (cObject* page = mItemMaker->FindChild(name, true)) ShowPageAtOnce(page, name == own);
    OpenItemMaker(own);
    return true;
}

// Example: with need 1, a group holding an item counted 2 gives true, and an unknown group gives
// false. With need 0, the first item whose count is at least 0 gives false, and an unknown or
// empty group gives true.
bool cInventory::IsAnyGroupItemHeld(const std::string& group, int need) const {
    auto it = mModifyGroups.find(group);
    if (it != mModifyGroups.end())
        for (const auto& [handle, unused] : it->second.items)
            if (GetItemCount(handle) >= need) return need != 0;
    return need == 0;
}

// Slots come out in the group's map order, not slot order; items counted 0 are skipped.
void cInventory::CollectGroupSlots(const std::string& group, std::vector<cObject*>* out) const {
    auto it = mModifyGroups.find(group);
    if (!out || it == mModifyGroups.end()) return;
    for (const auto& [handle, unused] : it->second.items) {
        if (GetItemCount(handle) <= 0) continue;
        if (cObject* slot = GetSlotOfItem(handle)) out->push_back(slot);
    }
}

void cInventory::SendShowModifyActive(cObject* object) const {
    if (PlusIndicatorSuppressed()) return;
    RaiseMessage(object, "$show_modify_active");
}

void cInventory::SendHideModifyActive(cObject* object) const { RaiseMessage(object, "$hide_modify_active"); }

void cInventory::RefreshModifyIndicators() {
    // Only indices present in both vectors are visited, and null slot entries are skipped.
    for (size_t i = 0; i < mSlots.size() && i < mHeldItems.size(); ++i)
        if (mSlots[i]) PlaceSlotMarks(mSlots[i], mHeldItems[i]);
}

// Held items with no object in the strip, no group, or a group with no item counted 1 or more are
// left out.
std::vector<cInventory::stGroupItemTargets> cInventory::CollectGroupItemTargets() const {
    std::vector<stGroupItemTargets> found;
    if (!mStrip) return found;
    for (const stItemDef* def : mHeldItems) {
        if (!def || !def->item) continue;
        cObject* object = mStrip->FindChild(def->item->GetName(), true);
        const std::string group = FindModifyGroupName(def->item.get());
        if (!object || group.empty() || !IsAnyGroupItemHeld(group, 1)) continue;
        stGroupItemTargets entry;
        entry.object = object;
        CollectHintTargets(object, object, entry.targets, false, true);
        CollectGroupSlots(group, &entry.slots);
        found.push_back(std::move(entry));
    }
    return found;
}

void cInventory::UpdateModifyIndicators() {
    for (const stGroupItemTargets& entry : CollectGroupItemTargets()) {
        // The indicator goes on the group's first collected slot; an entry whose object has no
        // hint targets gets the hide message instead.
        if (entry.slots.empty()) continue;
        if (entry.targets.empty()) SendHideModifyActive(entry.slots.front());
        else SendShowModifyActive(entry.slots.front());
    }
}

// When the document, the container name, the root or the container is missing, the old panel
// stays; otherwise the old one is destroyed before the new one is added below the container.
void cInventory::BuildItemMaker(stXmlDoc* mainDocument, cObject* guiRoot) {
    TiXmlElement* element = MakerElement(mainDocument);
    if (!element || mItemMakerContainer.empty() || !guiRoot) return;
    cObject* container = guiRoot->FindChild(mItemMakerContainer, true);
    if (!container) return;
    if (mItemMaker) cObject::Destroy(mItemMaker);
    mItemMaker = NewPanel(mainDocument, element);
    container->AddChild(mItemMaker, true);
}

void cInventory::RebuildItemMaker(stXmlDoc* mainDocument) {
    if (!mItemMaker) return;
    cObject* parent = mItemMaker->GetParent();
    // The old panel is detached and mItemMaker cleared before Destroy, so no member points at it
    // while it goes away.
    cObject* old = mItemMaker;
    if (parent) parent->RemoveChild(old);
    mItemMaker = nullptr;
    cObject::Destroy(old);
    // A rebuilt interface has a new container: the old one only waits for its deletion.
    const cGameController* controller = GetGameController();
    cObject* guiRoot = controller ? controller->mGuiRoot : nullptr;
    // The old parent is kept while it still belongs to the current interface root; otherwise the
    // container is looked up again by name, and if none is found the new panel stays unattached.
    if (guiRoot && (!parent || parent->GetRoot() != guiRoot)) parent = guiRoot->FindChild(mItemMakerContainer, true);
    mItemMaker = NewPanel(mainDocument, MakerElement(mainDocument));
    if (parent) parent->AddChild(mItemMaker, true);
}

namespace {

// The panel's own block is stored under "item_maker", whatever the panel is called.
class cNamedAs {
public:
    // The object must not be null; its name is restored when the scope ends.
    cNamedAs(cObject* object, const std::string& name) : mObject(object), mName(object->GetName()) { object->SetName(name); }
    ~cNamedAs() { mObject->SetName(mName); }
    cNamedAs(const cNamedAs&) = delete;
    cNamedAs& operator=(const cNamedAs&) = delete;

private:
    cObject* mObject;
    std::string mName;
};

} // namespace

void cInventory::SaveItemMaker(cSaveDocument* doc) {
    if (!doc || !mItemMaker) return;
    const bool visible = mItemMaker->visible;
    // "visible" records the state from before the save; it is put back afterwards with no fade.
    doc->PutBool("visible", visible);
    // The panel's state is saved as if it were closed (a modal panel leaves the stack).
    mItemMaker->SetVisible(false, 0.0f, false);
    {
        const cNamedAs named(mItemMaker, "item_maker");
        mItemMaker->SaveState(*doc);
    }
    mItemMaker->SetVisible(visible, 0.0f, false);
}

void cInventory::RestoreItemMaker(cSaveDocument* doc) {
    if (!doc || !mItemMaker) return;
    // A document without "visible" leaves the panel hidden; the state is loaded under the name
    // "item_maker" before visibility is set, in the same order as the save.
    bool visible = false;
    doc->GetBool("visible", &visible);
    {
        const cNamedAs named(mItemMaker, "item_maker");
        mItemMaker->LoadState(*doc);
    }
    mItemMaker->SetVisible(visible, 0.0f, false);
}
