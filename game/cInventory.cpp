/*
 * Loads item definitions from an item file and keeps what the player holds: definitions keyed by
 * graphic name, the held list with counts, and the slots that show them. Loading reads every item
 * before any icon, so icons and parts attach to definitions that already exist. AddItem and
 * RemoveItem keep held item i paired with slot i and refresh the slots after each change; a part
 * is never held itself but marks its parent's parts map. Clear unloads graphics, cancels their
 * flights through the game controller, deletes every slot and resets all counts.
 */
#include "game/cInventory.h"

#include "core/XmlHelpers.h"
#include "framework/kvWriteDbg.h"
#include "game/cGameController.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"

#include <tinyxml.h>

#include <algorithm>

namespace {

// Each call makes a new graphic loaded from the element; the caller decides whether a definition
// keeps it.
cGraphicsRef ReadGraphic(stXmlDoc* doc, TiXmlElement* element) {
    cGraphicsRef g(new cGraphics);
    g->LoadFromXml(doc, element);
    return g;
}

// Accepts null so that absent icons, video icons and parts can be passed as they are.
void UnloadGraphic(cGraphics* g) {
    if (g) g->UnloadResources();
}

// Cancels the game controller's item flights for g; does nothing without g or without a
// controller.
void DropFlights(cGraphics* g) {
    if (!g) return;
    if (cGameController* controller = GetGameController()) controller->CancelItemFlights(g, nullptr);
}

} // namespace

// Only the slot template is deleted here; definitions hold their graphics through references.
cInventory::~cInventory() {
    delete mSlotTemplate;
    mSlotTemplate = nullptr;
}

// The document is freed whether or not it loaded; a failed load only logs and leaves earlier
// definitions unchanged.
void cInventory::LoadItems(const std::string& path) {
    stXmlDoc doc;
    XmlLoadDocument(&doc, path.c_str());
    if (!doc.loaded) {
        kvWriteDbg("%s: item file does not load (%s); no items defined", path.c_str(), XmlDescribeError(doc).c_str());
    } else {
        LoadItemsFromDocument(&doc);
    }
    XmlFreeDocument(&doc);
}

void cInventory::LoadItemsFromDocument(stXmlDoc* doc) {
    if (!doc || !doc->document) return;
    TiXmlNode* root = XmlFindPath(doc->document, "root");
    if (!root) {
        kvWriteDbg("%s: no \"root\"; no items defined", XmlDocName(doc));
        return;
    }
    // The container attribute is read only when "makingitems" exists; otherwise
    // mItemMakerContainer keeps its value.
    if (TiXmlNode* maker = XmlFindPath(root, "makingitems")) XmlAttrString(maker, "container", &mItemMakerContainer);
    // Items first, so that an icon may name any item of the file.
    for (TiXmlElement* e = root->FirstChildElement("item"); e; e = e->NextSiblingElement("item")) ReadItemElement(doc, e);
    for (TiXmlElement* e = root->FirstChildElement("icon"); e; e = e->NextSiblingElement("icon"))
        ReadIconElement(doc, e, false);
    for (TiXmlElement* e = root->FirstChildElement("video_icon"); e; e = e->NextSiblingElement("video_icon"))
        ReadIconElement(doc, e, true);
}

// The key is the graphic's own name, so the first item of a name wins.
void cInventory::ReadItemElement(stXmlDoc* doc, TiXmlElement* element) {
    cGraphicsRef g = ReadGraphic(doc, element);
    const std::string name = g->GetName();
    if (mDefinitions.count(name)) return;  // a duplicate is dropped; its graphic released
    // operator[] creates a default definition, so any attribute that is absent keeps its default.
    stItemDef& def = mDefinitions[name];
    def.item = std::move(g);
    XmlAttrInt(element, "max_count", &def.max_count);
    XmlAttrFloat(element, "offset_x", &def.offset.x);
    XmlAttrFloat(element, "offset_y", &def.offset.y);
    XmlAttrBool(element, "split_available", &def.split_available);
    XmlAttrString(element, "parent_item", &def.parent_item);
    XmlAttrString(element, "modify_group", &def.modify_group);
    std::string group;
    // Only a non-empty "group" registers the item graphic in a modify group; "modify_group" is
    // stored as plain text.
    if (XmlAttrString(element, "group", &group) && !group.empty()) AddToModifyGroup(group, def.item.get());
}

// A video icon only sets videoIcon; an ordinary icon becomes the item's icon and, for a part, a
// key in its parent's parts map marked not collected.
void cInventory::ReadIconElement(stXmlDoc* doc, TiXmlElement* element, bool video) {
    cGraphicsRef g = ReadGraphic(doc, element);
    stItemDef* def = FindItemDef(g->GetName());
    if (!def) return;  // an orphan is dropped
    if (video) {
        def->videoIcon = std::move(g);
        return;
    }
    def->icon = std::move(g);
    if (def->parent_item.empty()) return;
    if (stItemDef* parent = FindItemDef(def->parent_item)) parent->parts[def->icon.get()] = false;
}

// Returns the item graphic of name, or null for an unknown name.
cGraphics* cInventory::AddItem(const std::string& name, int count, bool takeAtOnce) {
    stItemDef* def = FindItemDef(name);
    if (!def) return nullptr;
    // The recursion adds count to the parent; the part's own count stays zero and its icon is
    // marked collected only if the parent's map has it.
    if (!def->parent_item.empty()) {
        // A part is never held itself: its parent is, and the part is marked collected.
        if (AddItem(def->parent_item, count, takeAtOnce)) {
            stItemDef* parent = FindItemDef(def->parent_item);
            if (parent && def->icon) {
                auto it = parent->parts.find(def->icon.get());
                if (it != parent->parts.end()) it->second = true;
            }
        }
    } else if (def->count > 0) {
        def->count += count;
    } else {
        // First take: graphics are fitted if not loaded, and the view scrolls so the newest item
        // shows; with 5 visible slots and 7 held, mFirstVisible becomes 2.
        if (def->item && !def->item->IsLoaded()) FitItemGraphics(def);
        def->count = count;
        mHeldItems.push_back(def);
        if (int(mHeldItems.size()) > mVisibleSlots) mFirstVisible = int(mHeldItems.size()) - mVisibleSlots;
        cObject* slot = CreateSlot(def);
        // Index i of the slots stays the slot of held item i, with or without a strip.
        if (!slot) mSlots.resize(mHeldItems.size(), nullptr);
        if (slot) slot->Activate();
        // The slot signal is sent only when a slot exists.
        if (takeAtOnce && slot) SendSlotSignal(def->item.get(), true, true);
    }
    UpdateSlots();
    // Of all modify-group pages under the item maker, only the one named like the item's own group
    // gets saving enabled.
    if (!FindModifyGroupName(def->item.get()).empty() && mItemMaker) {
        const std::string own = FindModifyGroupName(def->item.get());
        for (const auto& [groupName, group] : mModifyGroups) {
            cObject* page = mItemMaker->FindChild(groupName, true);
            if (page && groupName == own) page->saving_enabled = true;
        }
    }
    return def->item.get();
}

// Only held items can be removed. A splittable item is used one at a time: count 3 becomes 2 and
// keeps its slot, and at count 1 the item leaves. An item that cannot be split leaves at once with
// used set to max_count.
cGraphics* cInventory::RemoveItem(const std::string& name) {
    stItemDef* def = FindHeldDefByName(name);
    if (!def) return nullptr;
    if (def->split_available) {
        ++def->used;
        if (def->count > 1) {
            --def->count;
            UpdateSlots();
            return def->item.get();
        }
    } else {
        def->used = def->max_count;
    }
    def->count = 0;
    UnloadGraphic(def->item.get());
    UnloadGraphic(def->icon.get());
    // The index is taken before the erase so that DeleteSlot removes the matching slot.
    const size_t index = size_t(std::find(mHeldItems.begin(), mHeldItems.end(), def) - mHeldItems.begin());
    mHeldItems.erase(mHeldItems.begin() + long(index));
    if (mFirstVisible > 0) --mFirstVisible;
    DropFlights(def->item.get());
    DropFlights(def->icon.get());
    for (auto& [part, collected] : def->parts) {
        DropFlights(part);
        UnloadGraphic(part);
    }
    DeleteSlot(index);
    UpdateSlots();
    // The graphic is returned after unloading; its definition still holds it.
    return def->item.get();
}

void cInventory::Clear() {
    for (size_t i = 0; i < mHeldItems.size(); ++i) {
        stItemDef* def = mHeldItems[i];
        // The item, icon and video icon each get unloaded and have their flights cancelled; null
        // ones are skipped by the helpers.
        for (cGraphics* g : {def->item.get(), def->icon.get(), def->videoIcon.get()}) {
            UnloadGraphic(g);
            DropFlights(g);
        }
        for (auto& [part, collected] : def->parts) {
            collected = false;
            UnloadGraphic(part);
            DropFlights(part);
            // The slot's reference goes with it; the definition keeps its own.
            if (cObject* holder = dynamic_cast<cObject*>(part->GetOwner()); holder && holder->RemoveGraphics(part))
                part->Release();
        }
        // The slot shows the icon when there is one, else the item; its reference is released only
        // if the slot actually held it.
        cGraphics* shown = def->icon ? def->icon.get() : def->item.get();
        cObject* slot = i < mSlots.size() ? mSlots[i] : nullptr;
        if (shown && slot && slot->RemoveGraphics(shown)) shown->Release();
    }
    mHeldItems.clear();
    while (!mSlots.empty()) DeleteSlot(mSlots.size() - 1);
    mFirstVisible = 0;
    // The item maker is rebuilt from the game configuration only when a controller exists.
    if (cGameController* controller = GetGameController()) RebuildItemMaker(controller->mGameConfig);
    // Every definition is reset, held or not, so used counts start again.
    for (auto& [name, def] : mDefinitions) {
        def.count = 0;
        def.used = 0;
    }
    UpdateSlots();
}

cGraphics* cInventory::FindItem(const std::string& name) const {
    // A visible, enabled helper slot is checked first, and only its first graphic is compared.
    if (mHelperSlot && mHelperSlot->visible && mHelperSlot->enabled) {
        const std::vector<cGraphics*>& graphics = mHelperSlot->GetGraphics();
        if (!graphics.empty() && graphics.front()->GetName() == name) return graphics.front();
    }
    return FindHeldItemByName(name);
}

stItemDef* cInventory::FindHeldDefByName(const std::string& name) const {
    for (stItemDef* def : mHeldItems)
        if (def->item && def->item->GetName() == name) return def;
    return nullptr;
}

cGraphics* cInventory::FindHeldItemByName(const std::string& name) const {
    const stItemDef* def = FindHeldDefByName(name);
    return def ? def->item.get() : nullptr;
}

stItemDef* cInventory::FindItemDef(const std::string& name) {
    auto it = mDefinitions.find(name);
    return it == mDefinitions.end() ? nullptr : &it->second;
}

const stItemDef* cInventory::FindItemDef(const std::string& name) const {
    auto it = mDefinitions.find(name);
    return it == mDefinitions.end() ? nullptr : &it->second;
}

// Matches by pointer identity against held items only.
stItemDef* cInventory::FindHeldItemDef(const cGraphics* handle) const {
    if (!handle) return nullptr;
    for (stItemDef* def : mHeldItems)
        if (def->item.get() == handle) return def;
    return nullptr;
}

int cInventory::GetItemCount(const cGraphics* handle) const {
    const stItemDef* def = FindHeldItemDef(handle);
    return def ? def->count : 0;
}

cGraphics* cInventory::GetItemIcon(cGraphics* handle) const {
    if (!handle) return nullptr;
    const stItemDef* def = FindItemDef(handle->GetName());
    // Falls back to the handle itself when no icon is defined.
    return def && def->icon ? def->icon.get() : handle;
}

cGraphics* cInventory::GetItemIconByName(const std::string& name) const {
    const stItemDef* def = FindItemDef(name);
    if (!def) return nullptr;
    return def->icon ? def->icon.get() : def->item.get();
}

cGraphics* cInventory::GetItemVideoIcon(const cGraphics* handle) const {
    if (!handle) return nullptr;
    const stItemDef* def = FindItemDef(handle->GetName());
    return def ? def->videoIcon.get() : nullptr;
}

bool cInventory::GetItemOffset(const cGraphics* graphic, GX50::TVec2* out) const {
    if (!graphic) return false;
    const stItemDef* def = FindItemDef(graphic->GetName());
    // A zero offset counts as none, and out is left unchanged.
    if (!def || (def->offset.x == 0.0f && def->offset.y == 0.0f)) return false;
    *out = def->offset;
    return true;
}

// Example: max_count 3, used 1, count 2 gives 2 >= 2, so the item is complete; a splittable item
// is complete as soon as it is held.
bool cInventory::IsItemComplete(const stItemDef& def) {
    return def.count > 0 && (def.split_available || def.count >= def.max_count - def.used);
}

bool cInventory::IsHeldItemComplete(const std::string& name) const {
    const stItemDef* def = FindHeldDefByName(name);
    return def && IsItemComplete(*def);
}
