#pragma once
#include "framework/TRect.h"
#include "framework/TVec2.h"
#include "game/stItemDef.h"

#include <map>
#include <string>
#include <vector>

class cGraphics;
class cObject;
class cSaveDocument;

// An item-maker group: the items whose definition names the group (the value is unused and
// always false).
struct stModifyGroup {
    std::map<cGraphics*, bool> items;
};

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
    // Deletes the slot template; the slots and the item-maker panel belong to the interface
    // tree and go with it.
    ~cInventory();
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

    // --- The slot strip (cInventory_slots.cpp) ---
    // Reads the slot template, the geometry and the scroll speed; a file that does not load
    // changes nothing (logged).
    void LoadSlots(const std::string& path);
    void LoadSlotsFromDocument(stXmlDoc* doc);
    // Finds "inv_slots", "inv_left" and "inv_right" below root, takes the strip's area and the
    // visible slot count and refreshes. A strip other than the one bound before gets new slots
    // for the items held.
    void BindGui(cObject* root);
    // The new slot of an item just appended to the held list; null without strip or template.
    cObject* CreateSlot(stItemDef* def);
    // Scroll buttons, part marks, lock marks and counters after a change of items or position.
    void UpdateSlots();
    // Slides every slot toward its place; "$appear" / "$disappear" as slots come and go.
    void UpdateScroll(float dt);
    // One slot to the left or right, only while more items are held than slots show.
    void ScrollLeft();
    void ScrollRight();
    // Loads the item graphic and the icon and scales them into the icon box.
    void FitItemGraphics(stItemDef* def);
    // "$put_to_slot", "$put_to_slot_instantly", "$taken_from_slot" or
    // "$taken_from_slot_instantly" on the item's slot, then the icon is fitted again.
    void SendSlotSignal(cGraphics* handle, bool taken, bool instantly);
    cGraphics* GetItemInSlot(const cObject* slot) const;
    // The first slot showing a graphic of the item's name, else the last slot; null without
    // slots or handle.
    cObject* GetSlotOfItem(const cGraphics* handle) const;
    bool IsSlotObject(const cObject* object) const;
    // (target x - current x, 0): how far the slot still slides; (0, 0) for other objects.
    GX50::TVec2 GetSlotScrollOffset(const cObject* slot) const;
    void ScrollToSlot(const cObject* slot);
    // The object to point at for a held item (scrolled into view), or null.
    cObject* RevealItem(cGraphics* handle);
    int GetVisibleSlotCount() const { return mVisibleSlots; }
    int GetFirstVisibleIndex() const { return mFirstVisible; }
    const std::vector<cObject*>& GetSlots() const { return mSlots; }
    cObject* GetStrip() const { return mStrip; }

    // --- Item maker and groups (cInventory_maker.cpp) ---
    void AddToModifyGroup(const std::string& group, cGraphics* handle);
    stModifyGroup* FindModifyGroup(const cGraphics* handle);
    stModifyGroup* FindModifyGroupByName(const std::string& group);
    // The name of the first group (in name order) holding the handle; empty when none.
    std::string FindModifyGroupName(const cGraphics* handle) const;
    // Sets "$" + name for every held item of the group, then shows the panel.
    void OpenItemMaker(const std::string& group);
    // Hides an open panel at once, as its own close does (off the modal stack, its pages told).
    void CloseItemMaker();
    void PrepareItemMaker(const std::string& group);
    // need as soon as an item of the group counts at least need; else !need.
    bool IsAnyGroupItemHeld(const std::string& group, int need) const;
    void CollectGroupSlots(const std::string& group, std::vector<cObject*>* out) const;
    void SendShowModifyActive(cObject* object) const;
    void SendHideModifyActive(cObject* object) const;
    // Redoes the indicator steps of slot creation on every slot.
    void RefreshModifyIndicators();
    // The indicator of every group with a held item whose object in the strip holds hint
    // targets: "$show_modify_active" on the group's first slot, else "$hide_modify_active".
    void UpdateModifyIndicators();
    // The object in the strip of every held item whose group holds an item, with the hint
    // targets inside it (visibility ignored) and the group's slots, in slot order.
    struct stGroupItemTargets {
        cObject* object = nullptr;
        std::vector<cObject*> targets;
        std::vector<cObject*> slots;
    };
    std::vector<stGroupItemTargets> CollectGroupItemTargets() const;
    // A slot click on an item of a group: its page shows, the others hide, the panel opens;
    // without a panel nothing happens. False when the item belongs to no group (it goes on
    // the cursor instead).
    bool OpenGroupOfItem(cGraphics* handle);
    // Builds the panel from the main document's "root/makingitems" into the container named by
    // the item file; again at every game start (rebuild).
    void BuildItemMaker(stXmlDoc* mainDocument, cObject* guiRoot);
    void RebuildItemMaker(stXmlDoc* mainDocument);
    // "visible" and "item_maker" of the section "inventory_objects".
    void SaveItemMaker(cSaveDocument* doc);
    void RestoreItemMaker(cSaveDocument* doc);
    cObject* GetItemMaker() const { return mItemMaker; }

    // The controller's object-destroyed notification: no pointer here keeps object.
    void OnObjectDestroyed(const cObject* object);

    std::map<std::string, stItemDef> mDefinitions;
    std::vector<stItemDef*> mHeldItems;  // slot order
    cObject* mHelperSlot = nullptr;      // "inventory_helper_slot"
    cObject* mPagerSlot = nullptr;       // "inventory_pager_slot"
    std::map<std::string, stModifyGroup> mModifyGroups;
    std::string mItemMakerContainer;     // "container" of the item file's "root/makingitems"

private:
    // Positions of a slot index: its place in strip coordinates (without the slot offset).
    float SlotTargetX(size_t index) const;
    void ComputeVisibleSlots();
    // Redoes steps 7 to 9 of slot creation: marks over the item, indicator by group.
    void PlaceSlotMarks(cObject* slot, const stItemDef* def);
    // Removes and deletes the slot at index (flights to it lose their target).
    void DeleteSlot(size_t index);
    // Raises message on object through the controller (flag set during "OnMessage").
    static void RaiseMessage(cObject* object, const std::string& message);

    cObject* mStrip = nullptr;            // "inv_slots"
    GX50::TRect mStripArea;
    int mVisibleSlots = 0;
    cObject* mLeftButton = nullptr;       // "inv_left"
    cObject* mRightButton = nullptr;      // "inv_right"
    cObject* mSlotTemplate = nullptr;     // owned
    GX50::TRect mIconBox;
    int mSlotStride = 0;
    int mTouchDistance = 0;
    GX50::TVec2 mSlotOffset;
    float mScrollD = 0.0f;
    float mScrollC = 0.0f;
    float mScrollMax = 0.0f;
    // Index i belongs to held item i; an entry the interface tree deleted is null until the
    // strip is bound again.
    std::vector<cObject*> mSlots;
    int mFirstVisible = 0;
    bool mStrideLogged = false;
    cObject* mItemMaker = nullptr;        // in the interface tree


    stItemDef* FindHeldDefByName(const std::string& name) const;
    void ReadItemElement(stXmlDoc* doc, TiXmlElement* element);
    void ReadIconElement(stXmlDoc* doc, TiXmlElement* element, bool video);
};
