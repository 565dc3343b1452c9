/*
 * Keeps the collection items of the collections overlay, grouped into pages, and shows the
 * collections screen, a part of the interface, above the state it was opened from. LoadGui reads
 * the settings block once: the screen found in the interface, its tooltip and the item table.
 * IncCollectionValue raises an item and, when the item is complete, sets the new-item flag and
 * tells the screen whether its page is now complete. ShowItemMessage announces items on the
 * "collections_message" panel one at a time, queuing the rest by name. Open remembers the state
 * below and whether the interface was visible. Enter shows collected items and complete pages, and
 * Update goes back once the screen is fully hidden, restoring the interface's visibility.
 */
#include "states/cCollectionsState.h"

#include "app/cApplication.h"
#include "core/XmlHelpers.h"
#include "core/cSaveDocument.h"
#include "framework/TPlatform.h"
#include "framework/TStringTable.h"
#include "framework/kvStrFormat.h"
#include "framework/kvWriteDbg.h"
#include "game/cGameController.h"
#include "scene/cObject.h"
#include "script/EventNames.h"
#include "states/OverlaySupport.h"

#include <algorithm>
#include <cstdint>
#include <set>

namespace {

// The interface update runs the top modal window of the interface alone, else the whole
// interface: whether that reaches object.
bool InterfaceUpdateReaches(const cGameController& controller, const cObject* object) {
    // While the in-game menu is visible, the screen counts as not reached.
    if (!controller.mGuiRoot || !object) return false;
    if (controller.mIngameMenu && controller.mIngameMenu->visible) return false;
    // A modal window inside the interface tree, other than the root itself, limits the reach to
    // its own subtree. For example, with an options dialog on top, a screen beside it is not
    // reached and Update runs it directly.
    cObject* top = controller.mModalObjects.empty() ? nullptr : controller.mModalObjects.back();
    if (top && top != controller.mGuiRoot && top->GetRoot() == controller.mGuiRoot)
        return object == top || object->IsDescendantOf(top);
    return object == controller.mGuiRoot || object->IsDescendantOf(controller.mGuiRoot);
}

} // namespace

// Only the tooltip handlers are registered here. Both find their state through CallbackState.
cCollectionsState::cCollectionsState() {
    RegisterGlobalCallback("ShowCollectionsTooltip", &cCollectionsState::ShowCollectionsTooltip);
    RegisterGlobalCallback("HideCollectionsTooltip", &cCollectionsState::HideCollectionsTooltip);
}

cCollectionsState* cCollectionsState::Get() {
    if (!gApplication) return nullptr;
    return dynamic_cast<cCollectionsState*>(gApplication->mStates[StateId::kCollections]);
}

// The calling state when it is a collections state, else the table's instance.
cCollectionsState* cCollectionsState::CallbackState() {
    if (auto* state = dynamic_cast<cCollectionsState*>(GetCallingState())) return state;
    return Get();
}

// An empty name finds nothing, so an item or group with an empty name never matches an object.
cObject* cCollectionsState::FindOnScreen(const std::string& name) const {
    cObject* screen = mScreen.Get();
    if (!screen || name.empty()) return nullptr;
    return screen->name == name ? screen : screen->FindChild(name, true);
}

// --- Items ---

stCollectionItem* cCollectionsState::FindItem(const std::string& name) {
    for (stCollectionItem& item : mItems)
        if (item.name == name) return &item;
    return nullptr;
}

// The sums are taken over 64 bits and then clamped to int. Either out pointer may be null. For
// example, group "a" with items 2/3 and 1/1 gives 3 of 4. A group with no items gives 0 of 0.
void cCollectionsState::GetGroupProgress(const std::string& group, int* value, int* target) const {
    int64_t values = 0, targets = 0;
    for (const stCollectionItem& item : mItems) {
        if (item.group != group) continue;
        values += item.value;
        targets += item.target;
    }
    // Clamped: the sums only go into texts and a comparison.
    auto clamp = [](int64_t v) { return int(std::min<int64_t>(std::max<int64_t>(v, INT32_MIN), INT32_MAX)); };
    if (value) *value = clamp(values);
    if (target) *target = clamp(targets);
}

// A group with no items counts as complete, since 0 >= 0.
bool cCollectionsState::IsGroupComplete(const std::string& group) const {
    int value = 0, target = 0;
    GetGroupProgress(group, &value, &target);
    return value >= target;
}

// This uses the same frozen-at-target rule and wide sum as the awards. For example, with target 3
// and value 2, an amount of 5 sets the value to 3 and runs the completion steps below. When a
// value is still below its target, nothing but the value changes.
void cCollectionsState::IncCollectionValue(const std::string& name, int amount, bool showMessage) {
    stCollectionItem* item = FindItem(name);
    if (!item || item->value >= item->target) return;
    const int64_t sum = int64_t(item->value) + int64_t(amount);
    if (sum < int64_t(item->target)) {
        item->value = int(std::max<int64_t>(sum, INT32_MIN));
        return;
    }
    item->value = item->target;
    // Copied: the scripts below may reload the table.
    const std::string itemName = item->name;
    const std::string group = item->group;
    cGameController* controller = GetGameController();
    if (controller) controller->SetFlag("$collections_new_item", true);

    cObject* screen = mScreen.Get();
    // An incomplete page gets "$page_collected". A completed page fires its OnSuccess, becomes the
    // opening page for the next Open, and the screen gets "$all_pages_collected".
    if (!IsGroupComplete(group)) {
        if (controller) controller->SendMessage(screen, "$page_collected", true);
    } else {
        if (cObject* page = FindOnScreen(group)) page->FireEvent(EventType::OnSuccess, false);
        mLastCompletedGroup = group;
        // The screen handle is read again after the page's OnSuccess has run.
        if (controller) controller->SendMessage(mScreen.Get(), "$all_pages_collected", true);
    }
    // The item is looked up again by name. If the table changed and the item is gone, the null
    // item makes ShowItemMessage do nothing.
    if (showMessage) ShowItemMessage(FindItem(itemName));
}

// The panel shows the progress of the item's whole group, for example "3 / 4", not the item's own
// value.
void cCollectionsState::ShowItemMessage(const stCollectionItem* item) {
    cGameController* controller = GetGameController();
    cObject* panel =
        controller && controller->mGuiRoot ? controller->mGuiRoot->FindChild("collections_message", true) : nullptr;
    if (!item || !panel) return;
    if (panel->visible || IsObjectAnimating(panel)) {
        mMessageQueue.push_back(item->name);
        return;
    }
    const std::string name = item->name;
    int value = 0, target = 0;
    GetGroupProgress(item->group, &value, &target);
    ShowAtOnce(panel);
    SetGraphicsText(panel, "text", GX50::StrFormat("%d / %d", value, target).std_string());
    for (const stCollectionItem& other : mItems) ShowGraphicsAtOnce(panel, other.name, other.name == name);
}

void cCollectionsState::ShowNextItemMessage() {
    if (mMessageQueue.empty()) return;
    const std::string name = mMessageQueue.front();
    mMessageQueue.erase(mMessageQueue.begin());
    if (const stCollectionItem* item = FindItem(name)) ShowItemMessage(item);
}

// --- Callbacks ---

bool cCollectionsState::ShowCollections(int, cObject*) {
    if (cCollectionsState* state = Get()) state->Open();
    return true;
}

bool cCollectionsState::HideCollectionsMessage(int, cObject*) {
    if (cCollectionsState* state = Get()) state->ShowNextItemMessage();
    return true;
}

// Saves when the current state is in game. The opening page is chosen before the screen shows. The
// interface is made visible because the screen lives inside it, and its earlier visibility is kept
// for RestoreGuiVisibility.
void cCollectionsState::Open() {
    if (!gApplication) return;
    cGameState* current = gApplication->mCurrentState;
    if (current == this) return;
    mPreviousStateId = current ? current->GetId() : StateId::kNone;
    gApplication->mPendingStateId = StateId::kCollections;
    cGameController* controller = GetGameController();
    if (current && current->IsInGame() && controller) controller->Save();

    if (mScreen.Get() && !mItems.empty()) ShowOpeningPage();
    cObject* gui = controller ? controller->mGuiRoot : nullptr;
    mGuiWasVisible = gui && gui->visible;
    if (gui && !gui->visible) ShowAtOnce(gui);
}

// Requires a non-empty item table, which Open checks. An empty or unfound last group falls back to
// the first item's group. Each group is handled once, with every other page hidden.
void cCollectionsState::ShowOpeningPage() {
    // The page of the last completed group; before any page is complete, the first one.
    std::string page = mLastCompletedGroup;
    if (!FindOnScreen(page)) page = mItems.front().group;
    std::set<std::string> done;
    for (const stCollectionItem& item : mItems) {
        if (!done.insert(item.group).second) continue;
        cObject* object = FindOnScreen(item.group);
        if (!object) continue;
        if (item.group == page) ShowAtOnce(object);
        else HideAtOnce(object);
    }
}

// The count shows group progress and is always shown. The "COLLECTION_TOOLTIP" string replaces "%d
// / %d" when the table has it.
bool cCollectionsState::ShowCollectionsTooltip(int, cObject* target) {
    cCollectionsState* state = CallbackState();
    cObject* tooltip = state ? state->mTooltip.Get() : nullptr;
    if (!tooltip || !target) return true;
    const stCollectionItem* item = state->FindItem(target->name);
    if (!item) return true;
    int value = 0, target_ = 0;
    state->GetGroupProgress(item->group, &value, &target_);
    // The format comes from data: the formatter renders it with these two numbers and nothing
    // else, whatever it holds.
    GX50::TStringTable* table = GX50::TPlatform::GetStringTable();
    const GX50::str format = table && table->StringExists("COLLECTION_TOOLTIP") ? table->GetString("COLLECTION_TOOLTIP")
                                                                                : GX50::str("%d / %d");
    // The tooltip is shown before placing, so that PlaceTooltip measures its picture.
    if (!tooltip->visible) tooltip->SetVisible(true, 0.0f, false);
    SetGraphicsText(tooltip, "text", item->name + "_tooltip", true);
    SetGraphicsText(tooltip, "count", GX50::StrFormat(format, value, target_).std_string());
    PlaceTooltip(tooltip, target);
    return true;
}

bool cCollectionsState::HideCollectionsTooltip(int, cObject*) {
    if (cCollectionsState* state = CallbackState()) HideAtOnce(state->mTooltip.Get());
    return true;
}

// --- State ---

void cCollectionsState::LoadGui() {
    // The screen is searched in the interface, the root itself included. It is never owned, so
    // Reset only drops the handle. mGuiLoaded is set only when the block exists.
    if (mGuiLoaded) return;
    TiXmlElement* block = FindSettingsBlock(GetName());
    if (!block) return;
    mGuiLoaded = true;

    std::string name;
    XmlAttrString(block, "object", &name);
    cGameController* controller = GetGameController();
    cObject* gui = controller ? controller->mGuiRoot : nullptr;
    cObject* screen = nullptr;
    if (!name.empty()) {
        screen = gui ? (gui->name == name ? gui : gui->FindChild(name, true)) : nullptr;
        if (!screen) kvWriteDbgLine("collections: \"object\" \"" + name + "\" is not in the interface; no screen");
    }
    mScreen = cObjectHandle(screen);
    if (screen) {
        screen->Activate();
        mTooltip = cObjectHandle(screen->FindChild("tooltip", true));
    } else {
        mTooltip.Reset();
    }

    mItems.clear();
    // The table is rebuilt with values at 0 until Load. The XML "value" attribute is the target.
    for (TiXmlElement* e = block->FirstChildElement("collection"); e; e = e->NextSiblingElement("collection")) {
        stCollectionItem item;
        XmlAttrString(e, "name", &item.name);
        XmlAttrString(e, "group", &item.group);
        XmlAttrInt(e, "value", &item.target);
        mItems.push_back(item);
    }
}

// Collected items are shown and fire OnSuccess. The others are hidden.
void cCollectionsState::Enter() {
    if (mActive) return;
    cGameState::Enter();
    std::set<std::string> completePages;
    for (const stCollectionItem& item : mItems) {
        if (cObject* object = FindOnScreen(item.name)) {
            if (item.IsCollected()) {
                ShowAtOnce(object);
                object->FireEvent(EventType::OnSuccess, false);
            } else {
                HideAtOnce(object);
            }
        }
        // One "OnSuccess" per complete page, however many items it has.
        if (IsGroupComplete(item.group) && completePages.insert(item.group).second)
            if (cObject* page = FindOnScreen(item.group)) page->FireEvent(EventType::OnSuccess, false);
    }
    // The new-item flag is cleared because the player now sees the collection.
    if (cObject* screen = mScreen.Get()) screen->SetVisible(true, mGameController ? mGameController->mDefaultFadeTime : 0.0f, false);
    if (mGameController) mGameController->SetFlag("$collections_new_item", false);
}

// Returns early when not active, so a second Leave neither restores the interface again nor
// touches the history.
void cCollectionsState::Leave() {
    if (!mActive) return;
    if (cObject* screen = mScreen.Get()) screen->Deactivate();
    RestoreGuiVisibility();
    cGameState::Leave();
    if (gApplication) gApplication->RemoveFromHistory(StateId::kCollections);
}

// Changes the interface only when its visibility differs from the value remembered at Open.
void cCollectionsState::RestoreGuiVisibility() {
    cGameController* controller = GetGameController();
    cObject* gui = controller ? controller->mGuiRoot : nullptr;
    if (!gui || gui->visible == mGuiWasVisible) return;
    if (mGuiWasVisible) ShowAtOnce(gui);
    else HideAtOnce(gui);
}

void cCollectionsState::ReturnOnExit() {
    RestoreGuiVisibility();
    // As the close goes back (entered by a script, through the history), but never to the play
    // state for want of anything known below.
    if (StateClosedTo(this, mPreviousStateId)) ReturnToPreviousState();
}

// The state below is drawn first, then the screen over it.
void cCollectionsState::Render() {
    RenderStateBelow(this, mPreviousStateId);
    if (cObject* screen = mScreen.Get()) screen->Draw();
}

// A positive pause counter stops the whole update, the close check included.
void cCollectionsState::Update(float dt) {
    if (mPauseCounter > 0) return;
    cGameController* controller = mGameController ? mGameController : GetGameController();
    cObject* screen = mScreen.Get();
    // The interface update runs the screen when it is in the part of the interface that moves
    // now; only otherwise is it run here, so that its fades and timers keep their pace.
    if (screen && !(controller && InterfaceUpdateReaches(*controller, screen))) screen->Update(dt);
    if (controller) {
        controller->UpdateInterface(dt);
        // The clicks of the screen, its close button among them, go out here, as in the shop.
        controller->UpdateGameplay(dt);
    }
    if (!mActive) return;

    screen = mScreen.Get();
    // A screen that is gone or fully hidden closes the overlay.
    if (!screen || IsFullyHidden(screen)) {
        RestoreGuiVisibility();
        ReturnToPreviousState();
        return;
    }
    // The tooltip is pulled back inside the picture every frame while it shows.
    if (cObject* tooltip = mTooltip.Get(); tooltip && tooltip->visible) KeepInsidePicture(tooltip);
}

// The remembered id is cleared so that a later script entry does not reuse it.
void cCollectionsState::ReturnToPreviousState() {
    if (!gApplication) return;
    // Opened without "ShowCollections" there is no remembered state: the history's newest
    // entry takes its place.
    if (StateBelow(this, mPreviousStateId)) gApplication->mPendingStateId = mPreviousStateId;
    else gApplication->PopGameState();
    mPreviousStateId = StateId::kNone;
}

// Each item is written as one int member named after the item.
void cCollectionsState::Save(cSaveDocument& document) {
    for (const stCollectionItem& item : mItems) document.PutInt(item.name, item.value);
}

// Items whose member is missing keep their value. Item objects are shown at their target and
// hidden below it.
void cCollectionsState::Load(cSaveDocument& document) {
    for (stCollectionItem& item : mItems) document.GetInt(item.name, &item.value);
    if (!mScreen.Get()) return;
    for (const stCollectionItem& item : mItems) {
        cObject* object = FindOnScreen(item.name);
        if (!object) continue;
        if (item.value >= item.target) ShowAtOnce(object);
        else HideAtOnce(object);
    }
}

// Only the handles are reset, because the interface owns the screen. Clearing mLastCompletedGroup
// makes the first page the opening page again.
void cCollectionsState::Reset() {
    cGameState::Reset();
    mGuiLoaded = false;
    mPreviousStateId = StateId::kNone;
    mMessageQueue.clear();
    cGameController* controller = GetGameController();
    if (cObject* panel =
            controller && controller->mGuiRoot ? controller->mGuiRoot->FindChild("collections_message", true) : nullptr)
        HideAtOnce(panel);
    mItems.clear();
    mLastCompletedGroup.clear();
    // The screen belongs to the interface, which a new game builds again.
    mScreen.Reset();
    mTooltip.Reset();
}
