/*
 * Sets up and tears down the classic hidden-object scene and provides its script callbacks. Enter
 * reads settings from the config's "root/hog" block, and a "loc_<location name>" block inside it
 * overrides each key. It finds the list and inventory panels by name and collects the groups,
 * tools and text slots, which Leave undoes once per Enter through mLeaveOwed. The callbacks are
 * static and act on the hog scene found in the application's state table. StopPlayingMusic and
 * OnlyUniqueSent are function-local statics shared by every instance.
 */
#include "scenes/cHogState.h"

#include "app/StateTable.h"
#include "app/cApplication.h"
#include "core/XmlHelpers.h"
#include "framework/TTexture.h"
#include "game/cGameController.h"
#include "game/cGoalsList.h"
#include "game/cMultiClick.h"
#include "gui/cStaticText.h"
#include "media/cMusicManager.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "scenes/HoHint.h"
#include "scenes/HoObjectHelpers.h"
#include "scenes/MatchThreeLevels.h"
#include "script/EventNames.h"
#include "states/cMainMenuState.h"
#include "states/cPlayState.h"

// --- cHogState ---

namespace {

// A colour element and, for shadows, its offset: each read from the location block first.
void ReadStyle(TiXmlNode* hogBlock, TiXmlNode* locationBlock, const char* colorKey, const char* shadowKey,
               stHoTextStyle* style) {
    // When Enter finds no location block it passes the hog block for both, so the fallback reads
    // the same node again.
    if (!XmlChildColor(locationBlock, colorKey, &style->color)) XmlChildColor(hogBlock, colorKey, &style->color);
    // The shadow colour and offset come from the same block: the location block if it has the
    // shadow key, else the hog block.
    TiXmlNode* shadowBlock = XmlFindPath(locationBlock, shadowKey) ? locationBlock : hogBlock;
    XmlChildColor(shadowBlock, shadowKey, &style->shadowColor);
    XmlChildVec2(shadowBlock, shadowKey, &style->shadowOffset);
}

template <class Reader, class T>
void ReadKey(Reader reader, TiXmlNode* hogBlock, TiXmlNode* locationBlock, const char* key, T* out) {
    // The reader reports whether the key was there; only then is the hog block skipped.
    if (!reader(locationBlock, key, out)) reader(hogBlock, key, out);
}

// The stroke textures of block's "stroke_texture" children; empty and unloadable sources are
// skipped.
void LoadStrokeTextures(TiXmlNode* block, std::vector<std::shared_ptr<GX50::TTexture>>& textures) {
    if (!block) return;
    for (TiXmlElement* e = block->FirstChildElement("stroke_texture"); e; e = e->NextSiblingElement("stroke_texture")) {
        std::string source;
        XmlAttrString(e, "source", &source);
        if (source.empty()) continue;
        // A source TTexture::Get cannot load gives a null pointer and is skipped.
        if (auto texture = GX50::TTexture::Get(source)) textures.push_back(std::move(texture));
    }
}

cHogState* TableHog() {
    if (!gApplication) return nullptr;
    // dynamic_cast yields null if the table's hog slot holds another state type.
    return dynamic_cast<cHogState*>(gApplication->mStates[StateId::kHog]);
}

} // namespace

cHogState::cHogState() {
    // Script callbacks are registered by name; the inventory ones are the play state's own.
    RegisterGlobalCallback("ExitGame", &ExitGameCallback);
    RegisterGlobalCallback("PickObject", &cHogState::PickObject);
    RegisterGlobalCallback("ShowOnlyUnique", &cHogState::ShowOnlyUnique);
    RegisterGlobalCallback("ShowHint", &cHogState::ShowHint);
    RegisterGlobalCallback("GetItemFromInventory", &cPlayState::GetItemFromInventory);
    RegisterGlobalCallback("ScrollInventoryLeft", &cPlayState::ScrollInventoryLeft);
    RegisterGlobalCallback("ScrollInventoryRight", &cPlayState::ScrollInventoryRight);
}

cHogState::~cHogState() {
    DeletePickFlights();
    // The draw hook is cleared only if it is still this state's, since the panel can outlive the
    // state.
    if (cObject* panel = mListPanel.Get())
        if (panel->mDrawHook == &cHogState::DrawPanelOverlay) panel->mDrawHook = nullptr;
}

bool& cHogState::OnlyUniqueSent() {
    static bool sent = false;
    return sent;
}

bool& cHogState::StopPlayingMusic() {
    // Returned by reference so the config readers write straight into it.
    static bool stop = false;
    return stop;
}

GUI::cStaticText* cHogState::GetSlot(size_t i) const {
    return i < mSlots.size() ? static_cast<GUI::cStaticText*>(mSlots[i].Get()) : nullptr;
}

void cHogState::ReadSettings(TiXmlNode* hogBlock, TiXmlNode* locationBlock) {
    ReadStyle(hogBlock, locationBlock, "visible_text_color", "visible_text_shadow", &mVisibleStyle);
    ReadStyle(hogBlock, locationBlock, "invisible_text_color", "invisible_text_shadow", &mInvisibleStyle);
    ReadStyle(hogBlock, locationBlock, "picked_text_color", "picked_text_shadow", &mPickedStyle);
    ReadStyle(hogBlock, locationBlock, "picked_tool_text_color", "picked_tool_text_shadow", &mPickedToolStyle);
    ReadKey(&XmlAttrFloat, hogBlock, locationBlock, "stroke_duration", &mStrokeDuration);
    ReadKey(&XmlAttrBool, hogBlock, locationBlock, "stop_playing_music", &StopPlayingMusic());
    ReadKey(&XmlAttrBool, hogBlock, locationBlock, "use_unique_text_place", &mUseUniqueTextPlace);
    ReadKey(&XmlAttrBool, hogBlock, locationBlock, "saving_enabled", &mSavingEnabled);
    ReadKey(&XmlAttrBool, hogBlock, locationBlock, "awards_enabled", &mAwardsEnabled);
    // Reset before each read, so a location without "ho_panel_name" does not keep the previous
    // location's panel.
    mPanelName = "ho_list";
    ReadKey(&XmlAttrString, hogBlock, locationBlock, "ho_panel_name", &mPanelName);
    // Stroke textures load only once: the location block first, and the hog block only if that
    // gave none and is a different node.
    if (mStrokeTextures.empty()) {
        LoadStrokeTextures(locationBlock, mStrokeTextures);
        if (mStrokeTextures.empty() && locationBlock != hogBlock) LoadStrokeTextures(hogBlock, mStrokeTextures);
    }
    // The pick effect block is taken whole from the location, else from the hog block.
    TiXmlNode* effect = XmlFindPath(locationBlock, "pick_effect");
    if (!effect) effect = XmlFindPath(hogBlock, "pick_effect");
    if (effect) {
        XmlAttrString(effect, "effect", &mPickEffectFile);
        XmlAttrBool(effect, "effect_fly", &mEffectFly);
    }
}

void cHogState::FindInterfaceObjects(TiXmlNode* hogBlock) {
    (void)hogBlock;
    cGameController& controller = *mGameController;
    cObject* gui = controller.mGuiRoot;
    // The inventory panel is looked up only while none is held.
    if (!mInventoryPanel && gui) mInventoryPanel = cObjectHandle(gui->FindChild("inventory", true));
    cObject* panel = mListPanel.Get();
    // A kept panel whose name no longer matches the setting is hidden, unhooked and forgotten, and
    // its slots go with it.
    if (panel && panel->name != mPanelName) {
        ShowAtOnce(panel, false);
        if (panel->mDrawHook == &cHogState::DrawPanelOverlay) panel->mDrawHook = nullptr;
        mListPanel.Reset();
        mSlots.clear();
        panel = nullptr;
    }
    if (!panel) {
        // A panel of a rebuilt interface is new: its slots are collected again.
        mSlots.clear();
        panel = gui ? gui->FindChild(mPanelName, true) : nullptr;
        mListPanel = cObjectHandle(panel);
    }
    if (panel) panel->mDrawHook = &cHogState::DrawPanelOverlay;
    // Panels are swapped at once only while no item is flying to the inventory.
    if (controller.mItemFlights.empty()) {
        ShowAtOnce(mInventoryPanel.Get(), false);
        ShowAtOnce(panel, true);
    }
    EnterHoInterface(controller);
    if (mSlots.empty()) CollectSlots();
}

void cHogState::CollectSlots() {
    mSlots.clear();
    mSlotTexts.clear();
    cObject* panel = mListPanel.Get();
    if (!panel) return;
    // Slots are the panel's direct children that are text objects and cStaticText.
    for (cObject* child : panel->GetChildren())
        if (child->GetTypeCode() == cObject::kTypeText && dynamic_cast<GUI::cStaticText*>(child))
            mSlots.emplace_back(child);
}

void cHogState::PreInit() {
    cGameController* controller = GetGameController();
    // Before the first entry only the hog block is read, since no location block is known yet.
    if (!HasBeenEntered() && controller && controller->mGameConfig && controller->mGameConfig->loaded) {
        if (TiXmlNode* block = XmlFindPath(controller->mGameConfig->document, "root/hog"))
            XmlAttrBool(block, "stop_playing_music", &StopPlayingMusic());
    }
    PauseHoMusic(StopPlayingMusic());
}

void cHogState::Enter() {
    // A second Enter while active does nothing; mLeaveOwed pairs this Enter with one Leave.
    if (mActive) return;
    cGameState::Enter();
    mLeaveOwed = true;
    cGameController* controller = mGameController;
    if (!controller) return;
    cObject* root = controller->GetCurrentLocationRoot();
    stXmlDoc* config = controller->mGameConfig;
    TiXmlNode* hogBlock = config && config->loaded ? XmlFindPath(config->document, "root/hog") : nullptr;
    if (hogBlock) {
        TiXmlNode* locationBlock = XmlFindPath(hogBlock, ("loc_" + controller->GetCurrentLocationName()).c_str());
        ReadSettings(hogBlock, locationBlock ? locationBlock : hogBlock);
        FindInterfaceObjects(hogBlock);
        // mEnteredOnce is set only when the hog block was found and settings were read.
        mEnteredOnce = true;
    }
    mFoundCount = 0;
    mTotalCount = 0;
    mGroups.clear();
    CollectHoGroups(root, mGroups, &mFoundCount, &mTotalCount);
    mPickFlights.reserve(mGroups.size());
    mTools.clear();
    CollectTools(root);
    // A location with no objects left, or none at all (0 of 0), starts complete.
    mComplete = mFoundCount == mTotalCount;
    UpdatePenaltySwitch();
    RebuildShownGroups();
    // The flag key is the location name with "show_only_unique" appended, so ShowOnlyUnique's
    // choice is restored on return.
    mShowOnlyUnique = controller->GetFlag(controller->GetCurrentLocationName() + "show_only_unique");
    RefreshList(true);
    mStrokes.reserve(mSlots.size());
    mFastPicks.Reset();
    if (root) RegisterMatchThreeLevel(*controller, root->name);
}

void cHogState::CollectTools(cObject* object) { CollectHoTools(object, mTools); }

void cHogState::UpdatePenaltySwitch(bool off) {
    // The penalty is on only while the scene runs and is not complete; Leave passes off.
    SetHoPenaltySwitch(mGameController, !off && !mComplete);
}

void cHogState::Leave() {
    // A second Leave, or one without Enter, is a no-op.
    if (!mLeaveOwed) return;
    mLeaveOwed = false;
    cGameController* controller = mGameController;
    if (controller) LeaveHoInterface(*controller, mListPanel.Get(), mInventoryPanel.Get());
    DeletePickFlights();
    mShownGroups.clear();
    mGroups.clear();
    mStrokes.clear();
    mCursorTools.Cancel(mGameController ? mGameController : GetGameController());
    UpdatePenaltySwitch(true);
    ResumeHoMusic(StopPlayingMusic());
    cGameState::Leave();
}

void cHogState::Save(cSaveDocument& document) {
    (void)document;
    // Saving cancels any cursor tool and writes nothing.
    mCursorTools.Cancel(mGameController ? mGameController : GetGameController());
}

bool cHogState::IsInGame() const { return mSavingEnabled && !IsHoReplayRun(); }

// A replay run still saves at exit even though it is not in game.
bool cHogState::SavesGameAtExit() const { return IsInGame() || IsHoReplayRun(); }

void cHogState::Reset() {
    cGameState::Reset();
    mHintedLocations.Clear();
    mMissClickedLocations.Clear();
    mTools.clear();
    // Per-game lists and flags are cleared; settings read from the config are kept.
    mUseUniqueTextPlace = false;
    mShowOnlyUnique = false;
    mComplete = false;
}

// --- Callbacks ---

bool cHogState::PickObject(int, cObject* target) {
    // Without a hog scene in the table the click is still reported as handled.
    cHogState* hog = TableHog();
    if (!hog) return true;
    hog->Pick(target);
    // After a pick the list panel is shown at once and the inventory hidden.
    ShowAtOnce(hog->mListPanel.Get(), true);
    ShowAtOnce(hog->mInventoryPanel.Get(), false);
    return true;
}

bool cHogState::ShowOnlyUnique(int, cObject*) {
    cHogState* hog = TableHog();
    cGameController* controller = GetGameController();
    if (hog) hog->mShowOnlyUnique = true;
    // Both the state and a per-location controller flag are set, so Enter restores the mode.
    if (controller) controller->SetFlag(controller->GetCurrentLocationName() + "show_only_unique", true);
    return true;
}

bool cHogState::ShowHint(int eventArgument, cObject* target) {
    cHogState* hog = TableHog();
    cGameController* controller = GetGameController();
    // Returns true when no hint can be given; false only after this scene started its own hint.
    if (!hog || !controller || !IsHoHintReady()) return true;
    // An open close-up is the play screen's business.
    if (!controller->mModalObjects.empty()) return RunPlayStateHint(eventArgument, target, hog->mHintedLocations);
    // Candidates come from the shown groups and, in show-only-unique mode, the unique group.
    const std::vector<cObject*> candidates = hog->CollectHintCandidates();
    if (candidates.empty()) {
        // Nothing left on the list: the tools lend their items, so that the play state's hint
        // can point at a use of a tool.
        std::vector<std::string> items;
        // Tools whose hint item is empty are left out.
        for (const cObjectHandle& tool : hog->mTools) {
            std::string item = HoToolHintItem(tool.Get());
            if (!item.empty()) items.push_back(std::move(item));
        }
        return RunPlayStateHintLending(items, eventArgument, target, hog->mHintedLocations);
    }
    StartHoHint(ChooseHoHintTarget(candidates), hog->mHintedLocations);
    return false;
}

std::vector<cObject*> cHogState::GetListedObjects() const {
    std::vector<cObject*> listed;
    for (const stHoGroup& group : mGroups)
        for (const cObjectHandle& handle : group.objects)
            if (cObject* object = handle.Get()) listed.push_back(object);
    return listed;
}

std::vector<cObject*> cHogState::CollectHintCandidates() {
    std::vector<cObject*> candidates;
    auto collect = [&candidates](const stHoGroup* group) {
        if (!group) return;
        for (const cObjectHandle& handle : group->objects)
            if (cObject* object = handle.Get(); IsHoHintCandidate(object)) candidates.push_back(object);
    };
    for (const stHoGroup* group : mShownGroups) collect(group);
    // The unique group joins only when it has its own text place and only it is shown.
    if (mUseUniqueTextPlace && mShowOnlyUnique) collect(FindUniqueHoGroup(mGroups));
    return candidates;
}
