/*
 * Runs the hidden-object scene in which objects are found by their form. Enter finds the interface
 * objects, reads the hog_by_form settings, groups the pickable objects of the location into
 * records keyed by pickable group or name, collects the tools and prepares the form counters. The
 * PickObject and ShowHint callbacks reach the scene through the application's state table: Pick
 * marks an object picked and starts its effects, and the hint draws among the unpicked objects of
 * the first visible_number records. Update recounts the remaining objects when asked, swaps the
 * list and the inventory, moves tools and forms, and runs the completion once mRecords is empty.
 */
#include "scenes/cHogByFormState.h"

#include "app/StateTable.h"
#include "app/cApplication.h"
#include "core/XmlHelpers.h"
#include "framework/TPlatform.h"
#include "framework/TTexture.h"
#include "game/cGameController.h"
#include "game/cHint.h"
#include "gui/cStaticText.h"
#include "scene/cAnimator.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "scenes/HoHint.h"
#include "scenes/HoObjectHelpers.h"
#include "scenes/MatchThreeLevels.h"
#include "scenes/stHoGroup.h"
#include "script/EventNames.h"
#include "states/cMainMenuState.h"
#include "states/cPlayState.h"

#include <cstdio>

namespace {

cHogByFormState* TableByForm() {
    if (!gApplication) return nullptr;
    // The callbacks are static, so they find the scene through the state table; when that slot
    // holds a state of another type, the cast gives null and the callbacks do nothing.
    return dynamic_cast<cHogByFormState*>(gApplication->mStates[StateId::kHogByForm]);
}

// Shows or hides with the default fade, only on a change.
void FadeTo(cObject* object, bool show) {
    if (object && object->visible != show) object->SetVisible(show, DefaultFadeTime(), false);
}

} // namespace

cHogByFormState::stPickableObject::~stPickableObject() {
    // The record owns both effects; records live in mRecords as unique pointers, so DeleteRecords
    // destroys the effects along with them.
    delete pickEffect;
    delete objectEffect;
}

// Counts the objects that still exist and are not picked; handles whose object is gone do not
// count.
int cHogByFormState::stPickableObject::Remaining() const {
    int count = 0;
    for (const cObjectHandle& handle : objects)
        if (cObject* object = handle.Get(); object && !object->picked) ++count;
    return count;
}

// A record shows when one of its objects is unpicked and one is enabled, which need not be the
// same object.
bool cHogByFormState::stPickableObject::IsShown() const {
    bool unpicked = false;
    bool enabled = false;
    for (const cObjectHandle& handle : objects) {
        cObject* object = handle.Get();
        if (!object) continue;
        unpicked = unpicked || !object->picked;
        enabled = enabled || object->enabled;
    }
    return unpicked && enabled;
}

cHogByFormState::cHogByFormState() {
    RegisterGlobalCallback("ExitGame", &ExitGameCallback);
    RegisterGlobalCallback("PickObject", &cHogByFormState::PickObject);
    RegisterGlobalCallback("ShowHint", &cHogByFormState::ShowHint);
}

// The draw hook is cleared only when it is still this scene's, so a hook set by someone else
// stays.
cHogByFormState::~cHogByFormState() {
    DeleteRecords();
    if (cObject* list = mListObject.Get())
        if (list->mDrawHook == &cHogByFormState::DrawPanelHook) list->mDrawHook = nullptr;
}

// Tools go through the cursor tools and are never picked as pickables.
bool cHogByFormState::CanPick(cObject* object) { return object && !object->tool; }

void cHogByFormState::ReadSettings() {
    cGameController* controller = mGameController;
    stXmlDoc* config = controller->mGameConfig;
    // Without a loaded config or a hog_by_form block, every setting keeps its current value.
    TiXmlNode* block = config && config->loaded ? XmlFindPath(config->document, "root/hog_by_form") : nullptr;
    if (!block) return;
    // Overrides for one location live under "loc_" plus its name, for example "loc_kitchen".
    TiXmlNode* location = XmlFindPath(block, ("loc_" + controller->GetCurrentLocationName()).c_str());
    for (const char* key : {"awards_enabled", "saving_enabled"}) {
        // The key's first letter picks the field: "awards_enabled" writes mAwardsEnabled and
        // "saving_enabled" writes mSavingEnabled; the location's value wins, and the block's value
        // is used only when the location has none.
        bool* value = key[0] == 'a' ? &mAwardsEnabled : &mSavingEnabled;
        if (!XmlAttrBool(location, key, value)) XmlAttrBool(block, key, value);
    }
    XmlChildVec2(block, "counter", &mCounterOffset);
    if (TiXmlNode* effect = XmlFindPath(block, "pick_effect")) {
        XmlAttrString(effect, "effect", &mPickEffectFile);
        XmlAttrString(effect, "obj_effect", &mObjectEffectFile);
        // The final effect defaults to the pick effect and changes only when final_effect is
        // present.
        mFinalEffectFile = mPickEffectFile;
        XmlAttrString(effect, "final_effect", &mFinalEffectFile);
        XmlAttrBool(effect, "effect_fly", &mEffectFly);
    }
    if (TiXmlNode* form = XmlFindPath(block, "form")) {
        XmlAttrFloat(form, "size", &mFormSize);
        XmlAttrInt(form, "visible_number", &mVisibleNumber);
        XmlAttrFloat(form, "offset_x", &mFormOffset.x);
        XmlAttrFloat(form, "offset_y", &mFormOffset.y);
        XmlAttrFloat(form, "appear_speed", &mAppearSpeed);
        XmlAttrFloat(form, "shift_speed", &mShiftSpeed);
        XmlAttrBool(form, "fill_with_color", &mFillWithColor);
        std::string frame;
        XmlAttrString(form, "frame", &frame);
        // The frame texture is loaded only once; later entries keep it even if the setting names
        // another file.
        if (!mFrameTexture && !frame.empty()) mFrameTexture = GX50::TTexture::Get(frame);
        OnFormSettings(form->ToElement());
    }
}

void cHogByFormState::Enter() {
    // An Enter while the scene is already active does nothing.
    if (mActive) return;
    cGameState::Enter();
    // mLeaveOwed pairs this Enter with one Leave, which returns early while the flag is unset.
    mLeaveOwed = true;
    cGameController* controller = mGameController;
    if (!controller) return;
    cObject* root = controller->GetCurrentLocationRoot();
    cObject* gui = controller->mGuiRoot;
    mContainer = cObjectHandle(root ? root->FindChild("container", true) : nullptr);
    OnEnterHook();
    if (!mInventoryObject && gui) mInventoryObject = cObjectHandle(gui->FindChild("inventory", true));
    if (!mListObject && gui) mListObject = cObjectHandle(gui->FindChild("ho_list", true));
    if (cObject* list = mListObject.Get()) {
        for (cObject* child : list->GetChildren())
            if (child->GetTypeCode() == cObject::kTypeText) ShowAtOnce(child, false);
        InstallPanelDrawHook(list);
    }
    // The row tells the player what to find: it yields to the inventory only while an item
    // flies there, as in the other hidden-object scenes. Items merely held do not hide it.
    if (controller->mItemFlights.empty()) {
        ShowAtOnce(mInventoryObject.Get(), false);
        ShowAtOnce(mListObject.Get(), true);
    }
    EnterHoInterface(*controller);
    ReadSettings();
    // mEnteredOnce is set only when a config was loaded.
    if (controller->mGameConfig && controller->mGameConfig->loaded) mEnteredOnce = true;

    // The records and tools are rebuilt from the live location on every entry, so objects picked
    // earlier are left out.
    DeleteRecords();
    mTools.clear();
    CollectPickables(root);
    CollectTools(root);
    if (mListObject) {
        // The counter starts from the number of records, which is the number of distinct forms and
        // not of objects.
        ShowObjectsCounter(int(mRecords.size()));
        PrepareCounters();
    }
    // Registering may show the match-three button; the name joins the list kept for these scenes.
    if (root) FormMatchThreeLevels().Register(*controller, root->name);
    // The penalty is on only while something remains to find.
    SetHoPenaltySwitch(controller, !mRecords.empty());
    // A recount is requested, so the first Update writes available_ho_objects.
    mRecountPending = true;
    mCompletionRan = false;
    mFastPicks.Reset();
}

void cHogByFormState::ShowObjectsCounter(int count) {
    cGameController* controller = mGameController;
    cObject* counter = controller ? controller->FindGuiObject("ho_objects_cnt") : nullptr;
    if (!counter) return;
    // The counter shows only when more forms remain than fit: with visible_number 5, a count of 7
    // shows "7" and a count of 5 hides it.
    FadeTo(counter, mVisibleNumber < count);
    // The text is set only while the counter is visible, including just after FadeTo has shown it.
    if (counter->visible && counter->GetTypeCode() == cObject::kTypeText)
        if (auto* text = dynamic_cast<GUI::cStaticText*>(counter)) text->SetText(std::to_string(count), false);
}

void cHogByFormState::PrepareCounters() {
    cObject* list = mListObject.Get();
    cObject* counters = list ? list->FindChild("ho_form_counters", true) : nullptr;
    mFormCounters = cObjectHandle(counters);
    if (!counters) return;
    // The graphic "ho_form_counter_" is the template; a reference is taken before all graphics are
    // removed and released, so the template outlives its own removal.
    cGraphics* templ = counters->FindGraphics("ho_form_counter_");
    if (!templ) return;
    templ->AddRef();
    while (!counters->GetGraphics().empty()) {
        cGraphics* old = counters->GetGraphics().back();
        counters->RemoveGraphics(old);
        old->Release();
    }
    // One copy is made per visible form, named after the template plus a two-digit index: with
    // visible_number 2 the suffixes are 00 and 01.
    for (int i = 0; i < mVisibleNumber; ++i) {
        auto* copy = new cGraphics;
        copy->CopyFrom(*templ);
        char name[16];
        std::snprintf(name, sizeof name, "%02d", i);
        copy->SetName(templ->GetName() + name);
        copy->LoadResources();
        copy->SetVisible(false, 0.0f);
        counters->AddGraphics(copy, true);
    }
    // The hidden template is added back after its copies.
    templ->SetVisible(false, 0.0f);
    counters->AddGraphics(templ, true);  // the reference taken above goes to the object
}

void cHogByFormState::CollectPickables(cObject* object) {
    if (!object) return;
    // Objects that are already picked and tools are never recorded.
    if (object->pickable && !object->picked && !object->tool) {
        // Objects of one pickable_group share a record; an object without a group has a record
        // keyed by its own name.
        const std::string key = object->pickable_group.empty() ? object->name : object->pickable_group;
        stPickableObject* record = nullptr;
        for (auto& r : mRecords)
            if (r->name == key) record = r.get();
        if (!record) {
            mRecords.push_back(std::make_unique<stPickableObject>());
            record = mRecords.back().get();
            record->name = key;
            if (cObject* container = mContainer.Get()) {
                // The form graphic is the container's graphic named like the key, and it stays
                // null without a container or such a graphic.
                record->formGraphic = container->FindGraphics(key);
                if (record->formGraphic) record->formGraphic->LoadResources();
            }
        }
        record->objects.emplace_back(object);
    }
    // The recursion covers the whole subtree, including the children of recorded objects.
    for (cObject* child : object->GetChildren()) CollectPickables(child);
}

void cHogByFormState::CollectTools(cObject* object) { CollectHoTools(object, mTools); }

void cHogByFormState::DeleteRecords() { mRecords.clear(); }

void cHogByFormState::Leave() {
    // Leave does its work only once for each Enter.
    if (!mLeaveOwed) return;
    mLeaveOwed = false;
    if (cGameController* controller = mGameController) LeaveHoInterface(*controller, mListObject.Get(), mInventoryObject.Get());
    DeleteRecords();
    // Held and returning tools snap back, and the held item leaves the inventory.
    mCursorTools.Cancel(mGameController);
    SetHoPenaltySwitch(mGameController, false);
    cGameState::Leave();
}

void cHogByFormState::Save(cSaveDocument& document) {
    (void)document;
    // Saving only puts the tools back in place; this scene writes nothing into the document.
    mCursorTools.Cancel(mGameController ? mGameController : GetGameController());
}

// The scene counts as in the game only when saving is enabled and this is not a replay run.
bool cHogByFormState::IsInGame() const { return mSavingEnabled && !IsHoReplayRun(); }

// A replay run saves at exit even when saving is disabled.
bool cHogByFormState::SavesGameAtExit() const { return IsInGame() || IsHoReplayRun(); }

void cHogByFormState::Reset() {
    cGameState::Reset();
    // The hinted and miss-clicked locations last across entries, and only Reset clears them.
    mHintedLocations.Clear();
    mMissClickedLocations.Clear();
    mTools.clear();
}

void cHogByFormState::OnClick(int kind, cObject* object) {
    // A used tool leaves the scene with its twin.
    mCursorTools.OnClick(kind, object, mGameController, [](cObject* tool) { ShowAtOnce(tool, false); });
}

// --- Picking ---

void cHogByFormState::Pick(cObject* object) {
    if (!object) return;
    // A tool is taken on the cursor only when nothing is held and its click adds an item;
    // otherwise it goes on to the record search, where CanPick rejects it.
    if (object->tool && !mCursorTools.GetHeld().IsHeld() && mCursorTools.Take(object)) return;
    stPickableObject* record = nullptr;
    // The first record that holds the object wins; the loops run on but keep that record.
    for (auto& r : mRecords)
        for (const cObjectHandle& handle : r->objects)
            if (!record && handle.Get() == object) record = r.get();
    // Unknown objects, tools and objects already picked are ignored, so a second pick of the same
    // object does nothing.
    if (!record || !CanPick(object) || object->picked) return;
    object->picked = true;
    ShowAtOnce(object, false);
    // The pick effect needs both the pick and the final effect files; the object effect is skipped
    // only when its file is exactly "false".
    if (!mPickEffectFile.empty() && !mFinalEffectFile.empty()) StartPickEffect(*record, object);
    if (mObjectEffectFile != "false") StartObjectEffect(*record, object);
    // The counter shows one less than the number of records still listed.
    if (mListObject) ShowObjectsCounter(int(mRecords.size()) - 1);
    SetHoPenaltySwitch(mGameController, !mRecords.empty());
    // These picks use the one-second window: picks 150 ms apart build a streak, while picks 1500
    // ms apart break it.
    if (const char* award = mFastPicks.OnPick(GX50::TPlatform::GetTime(), cFastPickLadder::kUniqueWindowMs))
        RaiseHoAward(award);
}

bool cHogByFormState::PickObject(int, cObject* target) {
    cHogByFormState* scene = TableByForm();
    // The answer is always true, even when the scene is not found.
    if (!scene) return true;
    scene->Pick(target);
    // The recount runs in the next Update; after every pick the list is shown and the inventory
    // hidden.
    scene->mRecountPending = true;
    ShowAtOnce(scene->mListObject.Get(), true);
    ShowAtOnce(scene->mInventoryObject.Get(), false);
    return true;
}

bool cHogByFormState::ShowHint(int eventArgument, cObject* target) {
    cGameController* controller = GetGameController();
    cHogByFormState* scene = TableByForm();
    // Without a scene or a ready hint, the request is consumed and no hint starts.
    if (!scene || !IsHoHintReady()) return true;
    std::vector<cObject*> candidates;
    // Only the first visible_number records supply candidates: with visible_number 3, these are
    // the objects of records 0 to 2.
    for (size_t i = 0; i < scene->mRecords.size() && int(i) < scene->mVisibleNumber; ++i)
        for (const cObjectHandle& handle : scene->mRecords[i]->objects) {
            cObject* object = handle.Get();
            // A candidate must be unpicked, visible through its hierarchy, enabled, and have at
            // least one graphic.
            if (object && !object->picked && object->IsVisibleInHierarchy() && object->enabled &&
                !object->GetGraphics().empty())
                candidates.push_back(object);
        }
    if (candidates.empty()) {
        // The tools lend their items, so that the play state's hint can point at their use.
        std::vector<std::string> items;
        for (const cObjectHandle& handle : scene->mTools) {
            cObject* tool = handle.Get();
            // Only tools with a graphic are asked for their item, and an empty answer skips the
            // tool.
            const std::string item = tool && !tool->GetGraphics().empty() ? HoToolHintItem(tool) : std::string();
            if (!item.empty()) items.push_back(item);
        }
        RunPlayStateHintLending(items, eventArgument, target, scene->mHintedLocations);
        return true;
    }
    std::vector<cObject*> onScreen;
    // Candidates whose hint point is on screen are preferred; when there are none, all candidates
    // stay in the draw.
    for (cObject* object : candidates)
        if (controller->IsHintPointOnScreen(object, nullptr)) onScreen.push_back(object);
    cObject* chosen = ChooseHoHintTarget(onScreen.empty() ? candidates : onScreen);
    // The controller may give a reachable target in place of the chosen one; a null answer keeps
    // the chosen object.
    cObject* reachable = controller->GetReachableHintTarget(chosen);
    StartHoHint(reachable ? reachable : chosen, scene->mHintedLocations);
    return true;
}

// --- Frame ---

void cHogByFormState::Update(float dt) {
    cGameController* controller = mGameController;
    if (!controller) return;
    cObject* root = controller->GetCurrentLocationRoot();
    // While paused or without a root, the game still updates in its paused mode, the scene's own
    // logic is skipped, and mFrameTime is 0.
    if (IsPaused() || !root) {
        mFrameTime = 0.0f;
        cPlayState::UpdateGame(*controller, dt, true);
        return;
    }
    mFrameTime = dt;
    cPlayState::UpdateGame(*controller, dt, false);
    if (mRecountPending) {
        mRecountPending = false;
        int remaining = 0;
        for (auto& record : mRecords) remaining += record->Remaining();
        // available_ho_objects is written, and OnMessage fired on the root, only when the count
        // has changed.
        if (controller->GetIntVar("available_ho_objects") != remaining) {
            controller->SetIntVar("available_ho_objects", remaining);
            root->FireEvent(EventType::OnMessage, false);
        }
    }

    cObject* list = mListObject.Get();
    cObject* inventory = mInventoryObject.Get();
    // An item flying into the inventory shows it for the while; an item on the cursor keeps
    // the row in view.
    const bool itemFlight = !controller->mItemFlights.empty();
    // During a flight the inventory fades in and the list fades out.
    if (itemFlight) {
        FadeTo(inventory, true);
        FadeTo(list, false);
    }
    // When an item is active or no flight runs, a hidden list fades back in and the inventory
    // fades out.
    if ((controller->mActiveItem || !itemFlight) && list && !list->visible) {
        FadeTo(inventory, false);
        FadeTo(list, true);
    }

    mCursorTools.Update(dt, controller);
    UpdateForms(dt);
    OnUpdateEnd(dt);

    if (!mRecords.empty()) {
        // While forms remain, hog_locked follows whether a tool is held or on its way back.
        controller->SetFlag("hog_locked", mCursorTools.IsBusy());
        return;
    }
    // The completion runs once per entry, because Enter resets mCompletionRan.
    if (mCompletionRan) return;
    mCompletionRan = true;
    // Input is locked first; RunHoCompletion unlocks it again outside a replay run.
    SetHoInputLocked(*controller, true);
    // The root is kept through a handle because completion may pop the state; Get after completion
    // gives null when the root no longer exists.
    const cObjectHandle rootHandle(root);
    RunHoCompletion(*controller, false);
    // Awards need this scene's awards setting and no awards_disabled flag.
    RaiseHoCompletionAwards(rootHandle.Get(), mAwardsEnabled && !controller->GetFlag("awards_disabled"),
                            mHintedLocations, mMissClickedLocations);
}

void cHogByFormState::Render() {
    cGameController* controller = mGameController;
    if (!controller) return;
    // The twin's visibility is set before the location is drawn; the held and returning graphics
    // are drawn over the location, and the interface comes last.
    mCursorTools.SyncTwin(controller);
    cPlayState::DrawLocation(*controller);
    mCursorTools.Draw(controller);
    controller->DrawGui(false);
}
