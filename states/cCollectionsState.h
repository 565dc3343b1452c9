#pragma once
#include "scene/cObjectHandle.h"
#include "states/cGameState.h"

#include <string>
#include <vector>

// One collection item: a counter with a target, on one page (group) of the collections screen.
// Collected when its value is above 0 and not below its target.
struct stCollectionItem {
    std::string name;   // also its object on the screen, its panel graphics and string-table id
    std::string group;  // the page; also the name of the page's object on the screen
    int value = 0;
    int target = 0;     // XML "value"

    bool IsCollected() const { return value > 0 && value >= target; }
};

// The collections overlay (id 6, "collections"): keeps the items of the settings block
// "root/collections", raises them for the script action "IncCollectionValue", tells scripts
// when an item or a whole page is complete, announces items on the interface's
// "collections_message" panel (one at a time, the rest queued), and shows the collections
// screen, an object of the interface, above the state it was opened from. The interface root
// is shown while the screen is open and gets its earlier visibility back when it closes.
//
// One instance, in the state table's entry 6 (Get). The items travel in the game save as
// "game_collections".
class cCollectionsState : public cGameState {
public:
    cCollectionsState();

    static cCollectionsState* Get();

    int GetId() const override { return StateId::kCollections; }
    std::string GetName() const override { return "collections"; }
    void Enter() override;
    // Entered by a script's "SetGameState": no remembered state below (one kept from an earlier
    // opening would be stale).
    void PrepareScriptEntry() override { mPreviousStateId = StateId::kNone; }
    void Leave() override;
    // Reads the settings block once until Reset.
    void LoadGui() override;
    void Render() override;
    void Update(float dt) override;
    void Save(cSaveDocument& document) override;
    // Items whose member is missing or not an int keep their value; the screen's item objects
    // then show the items whose value is not below their target.
    void Load(cSaveDocument& document) override;
    void Reset() override;
    bool IsInGame() const override { return false; }
    bool IsOverlayState() const override { return true; }
    bool NeedsReturnOnExit() const override { return true; }
    void ReturnOnExit() override;

    // Raises the item by amount while it is below its target. On reaching it: the value stops
    // there, "$collections_new_item" is set, "$page_collected" is sent to the screen, or, when
    // this completes the item's page, the page object gets "OnSuccess" and
    // "$all_pages_collected" is sent; with showMessage the item is announced. Unknown names
    // and collected items are ignored.
    void IncCollectionValue(const std::string& name, int amount, bool showMessage);
    stCollectionItem* FindItem(const std::string& name);
    // Summed values and summed targets of the items of group.
    void GetGroupProgress(const std::string& group, int* value, int* target) const;
    bool IsGroupComplete(const std::string& group) const;
    // Announces the item on "collections_message", or queues it while the panel shows.
    void ShowItemMessage(const stCollectionItem* item);
    void ShowNextItemMessage();

    // Global callbacks: "ShowCollections" opens the screen, "HideCollectionsMessage" shows the
    // next queued announcement.
    static bool ShowCollections(int eventArgument, cObject* target);
    static bool HideCollectionsMessage(int eventArgument, cObject* target);

    const std::vector<stCollectionItem>& GetItems() const { return mItems; }
    size_t GetQueuedMessageCount() const { return mMessageQueue.size(); }
    int GetPreviousStateId() const { return mPreviousStateId; }
    const std::string& GetLastCompletedGroup() const { return mLastCompletedGroup; }
    cObject* GetScreen() const { return mScreen.Get(); }

private:
    static bool ShowCollectionsTooltip(int eventArgument, cObject* target);
    static bool HideCollectionsTooltip(int eventArgument, cObject* target);
    // The state the callback runs for: the calling state when it is this one, else the table's.
    static cCollectionsState* CallbackState();

    void Open();
    // Shows the page of the last completed group, or the first page without one.
    void ShowOpeningPage();
    void RestoreGuiVisibility();
    void ReturnToPreviousState();
    // The descendant of the screen named name; null without a screen or such an object.
    cObject* FindOnScreen(const std::string& name) const;

    cObjectHandle mScreen;
    cObjectHandle mTooltip;
    bool mGuiWasVisible = true;
    int mPreviousStateId = StateId::kNone;
    std::string mLastCompletedGroup;
    bool mGuiLoaded = false;
    std::vector<stCollectionItem> mItems;
    std::vector<std::string> mMessageQueue;  // item names, oldest first
};
