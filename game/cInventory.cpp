#include "game/cInventory.h"

#include "core/XmlHelpers.h"
#include "framework/kvWriteDbg.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"

#include <tinyxml.h>

namespace {

cGraphicsRef ReadGraphic(stXmlDoc* doc, TiXmlElement* element) {
    cGraphicsRef g(new cGraphics);
    g->LoadFromXml(doc, element);
    return g;
}

void UnloadGraphic(cGraphics* g) {
    if (g) g->UnloadResources();
}

} // namespace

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
    // Items first, so that an icon may name any item of the file.
    for (TiXmlElement* e = root->FirstChildElement("item"); e; e = e->NextSiblingElement("item")) ReadItemElement(doc, e);
    for (TiXmlElement* e = root->FirstChildElement("icon"); e; e = e->NextSiblingElement("icon"))
        ReadIconElement(doc, e, false);
    for (TiXmlElement* e = root->FirstChildElement("video_icon"); e; e = e->NextSiblingElement("video_icon"))
        ReadIconElement(doc, e, true);
}

void cInventory::ReadItemElement(stXmlDoc* doc, TiXmlElement* element) {
    cGraphicsRef g = ReadGraphic(doc, element);
    const std::string name = g->GetName();
    if (mDefinitions.count(name)) return;  // a duplicate is dropped; its graphic released
    stItemDef& def = mDefinitions[name];
    def.item = std::move(g);
    XmlAttrInt(element, "max_count", &def.max_count);
    XmlAttrFloat(element, "offset_x", &def.offset.x);
    XmlAttrFloat(element, "offset_y", &def.offset.y);
    XmlAttrBool(element, "split_available", &def.split_available);
    XmlAttrString(element, "parent_item", &def.parent_item);
    XmlAttrString(element, "modify_group", &def.modify_group);
}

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

cGraphics* cInventory::AddItem(const std::string& name, int count, bool takeAtOnce) {
    stItemDef* def = FindItemDef(name);
    if (!def) return nullptr;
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
        def->count = count;
        mHeldItems.push_back(def);
    }
    return def->item.get();
}

cGraphics* cInventory::RemoveItem(const std::string& name) {
    stItemDef* def = FindHeldDefByName(name);
    if (!def) return nullptr;
    if (def->split_available) {
        ++def->used;
        if (def->count > 1) {
            --def->count;
            return def->item.get();
        }
    } else {
        def->used = def->max_count;
    }
    def->count = 0;
    UnloadGraphic(def->item.get());
    UnloadGraphic(def->icon.get());
    std::erase(mHeldItems, def);
    for (auto& [part, collected] : def->parts) UnloadGraphic(part);
    return def->item.get();
}

void cInventory::Clear() {
    for (stItemDef* def : mHeldItems) {
        UnloadGraphic(def->item.get());
        UnloadGraphic(def->icon.get());
        UnloadGraphic(def->videoIcon.get());
        for (auto& [part, collected] : def->parts) {
            collected = false;
            UnloadGraphic(part);
        }
    }
    mHeldItems.clear();
    for (auto& [name, def] : mDefinitions) {
        def.count = 0;
        def.used = 0;
    }
}

cGraphics* cInventory::FindItem(const std::string& name) const {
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
    if (!def || (def->offset.x == 0.0f && def->offset.y == 0.0f)) return false;
    *out = def->offset;
    return true;
}

bool cInventory::IsItemComplete(const stItemDef& def) {
    return def.count > 0 && (def.split_available || def.count >= def.max_count - def.used);
}

bool cInventory::IsHeldItemComplete(const std::string& name) const {
    const stItemDef* def = FindHeldDefByName(name);
    return def && IsItemComplete(*def);
}
