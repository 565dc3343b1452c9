#pragma once
#include "game/stItemDef.h"

#include <map>
#include <string>
#include <vector>

class cGraphics;
class cObject;
class cSaveDocument;

// The player's inventory: the item definitions read from the item file, the items held in
// slot order, and the inventory's two sections of the saved game. The game controller holds
// exactly one for the whole run; a game start or restore empties it with Clear.
//
// An item is identified by its handle, the item graphic of its definition (its name is the
// item's name). Lookups of names without definition answer null, 0 or false and change
// nothing.
class cInventory {
public:
    cInventory() = default;
    ~cInventory() = default;
    cInventory(const cInventory&) = delete;
    cInventory& operator=(const cInventory&) = delete;

    // Reads the item file: every "item" of "root", then every "icon", then every
    // "video_icon"; duplicates and orphans are dropped. A file that does not load defines
    // nothing (logged).
    void LoadItems(const std::string& path);
    // The same from a parsed document (the file name is only for log lines).
    void LoadItemsFromDocument(stXmlDoc* doc);

    // Adds count pieces of the item; a part adds its parent and marks itself collected.
    // The handle (for a part: the part's own), or null for a name without definition.
    cGraphics* AddItem(const std::string& name, int count, bool takeAtOnce);
    // Takes one piece (a splittable stack shrinks) or the whole item; null when not held.
    cGraphics* RemoveItem(const std::string& name);
    // Nothing held, every count and used 0, every part not collected.
    void Clear();

    // The helper slot's first graphic when it shows that item, else the held item's handle.
    cGraphics* FindItem(const std::string& name) const;
    cGraphics* FindHeldItemByName(const std::string& name) const;
    stItemDef* FindItemDef(const std::string& name);
    const stItemDef* FindItemDef(const std::string& name) const;
    stItemDef* FindHeldItemDef(const cGraphics* handle) const;
    int GetItemCount(const cGraphics* handle) const;
    cGraphics* GetItemIcon(cGraphics* handle) const;
    cGraphics* GetItemIconByName(const std::string& name) const;
    cGraphics* GetItemVideoIcon(const cGraphics* handle) const;
    // False when no definition has the graphic's name or its offset is (0, 0).
    bool GetItemOffset(const cGraphics* graphic, GX50::TVec2* out) const;

    // The one test of a complete (usable) item: held, and either splittable or holding at
    // least max_count minus used pieces.
    static bool IsItemComplete(const stItemDef& def);
    // IsItemComplete for the held item of that name; false when it is not held.
    bool IsHeldItemComplete(const std::string& name) const;

    // The section "game_inventory": per held item in slot order, "sub" + part icon name
    // (true) for each collected part, then the item's name with count + used x 65536.
    void SaveItems(cSaveDocument* doc) const;
    // Reads what SaveItems wrote from the document's current object and adds the items.
    void RestoreItems(cSaveDocument* doc);

    std::map<std::string, stItemDef> mDefinitions;
    std::vector<stItemDef*> mHeldItems;  // slot order
    cObject* mHelperSlot = nullptr;      // "inventory_helper_slot"
    cObject* mPagerSlot = nullptr;       // "inventory_pager_slot"

private:
    stItemDef* FindHeldDefByName(const std::string& name) const;
    void ReadItemElement(stXmlDoc* doc, TiXmlElement* element);
    void ReadIconElement(stXmlDoc* doc, TiXmlElement* element, bool video);
};
