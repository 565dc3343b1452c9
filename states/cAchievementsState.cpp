/*
 * Keeps the award counters of the achievements overlay and shows its screen above the state it was
 * opened from. LoadGui reads the settings block once into the screen, tooltip and award handles
 * and the award table; Enter marks the unlocked awards and fades the screen in. Update waits for
 * the screen to be hidden and then hands control back through ReturnToPreviousState, either by a
 * pending state id or by a history pop. IncAwardValue feeds ShowAwardMessage, which shows one
 * announcement on the interface panel and queues the rest by name until "HideAwardMessage" pulls
 * the next one. Save and Load carry each award's value under its name.
 */
#include "states/cAchievementsState.h"

#include "app/cApplication.h"
#include "core/XmlHelpers.h"
#include "core/cSaveDocument.h"
#include "framework/kvStrFormat.h"
#include "framework/kvWriteDbg.h"
#include "game/cGameController.h"
#include "scene/cObject.h"
#include "script/EventNames.h"
#include "states/OverlaySupport.h"

#include <algorithm>
#include <cstdint>
#include <limits>

// The tooltip handlers are static and find their state themselves (the calling state, else Get);
// the pre-init handler works on this instance.
cAchievementsState::cAchievementsState() {
    RegisterGlobalCallback("ShowAwardTooltip", &cAchievementsState::ShowAwardTooltip);
    RegisterGlobalCallback("HideAwardTooltip", &cAchievementsState::HideAwardTooltip);
    RegisterLocalCallback("SendPreInitToPrevState", &cAchievementsState::SendPreInitToPrevState);
}

// Only a screen loaded from its own file is destroyed; a screen found in the interface is left to
// the interface.
cAchievementsState::~cAchievementsState() { DeleteOwnedScreen(); }

// The dynamic_cast gives null when entry 5 holds a state of another type.
cAchievementsState* cAchievementsState::Get() {
    if (!gApplication) return nullptr;
    return dynamic_cast<cAchievementsState*>(gApplication->mStates[StateId::kAchievements]);
}

// The handles are reset in every case, so no handle outlives the screen. The tooltip goes with the
// screen because it is found inside it.
void cAchievementsState::DeleteOwnedScreen() {
    if (mOwnsScreen) cObject::Destroy(mScreen.Get());
    mScreen.Reset();
    mTooltip.Reset();
}

// --- Awards ---

stAwardRecord* cAchievementsState::FindAward(const std::string& name) {
    // Linear search. With duplicate names, the later records are never found.
    for (stAwardRecord& award : mAwards)
        if (award.name == name) return &award;
    return nullptr;
}

// Once the value has reached its target, the award is frozen. Example with target 5 and value 3:
// an amount of 1 gives 4 and no message. An amount of 10 gives a sum of 13, so the value stops at
// 5 and the award is announced. A negative amount can lower a value that is still below its
// target.
void cAchievementsState::IncAwardValue(const std::string& name, int amount, bool showMessage) {
    stAwardRecord* award = FindAward(name);
    if (!award || award->value >= award->target) return;
    // Summed wide: a large amount must not wrap around below the target.
    const int64_t sum = int64_t(award->value) + int64_t(amount);
    if (sum < int64_t(award->target)) {
        // Only the lower bound needs clamping, because this branch has a sum below target, and
        // target is an int.
        award->value = int(std::max<int64_t>(sum, std::numeric_limits<int>::min()));
        return;
    }
    award->value = award->target;
    if (showMessage) ShowAwardMessage(award);
}

// Nothing happens, not even queuing, without the controller's "award_message" panel. While the
// panel still shows or fades, the name waits in the queue.
void cAchievementsState::ShowAwardMessage(const stAwardRecord* award) {
    cGameController* controller = GetGameController();
    cObject* panel = controller && controller->mGuiRoot ? controller->mGuiRoot->FindChild("award_message", true) : nullptr;
    if (!award || !panel) return;
    if (panel->visible || IsObjectAnimating(panel)) {
        mMessageQueue.push_back(award->name);
        return;
    }
    // The name is copied: the panel's scripts may raise awards of their own.
    const std::string name = award->name;
    // One panel serves every award. Only the graphics named after this award stay visible, and the
    // text is that award's string-table entry.
    ShowAtOnce(panel);
    SetGraphicsText(panel, "text", name, true);
    for (const stAwardRecord& other : mAwards) ShowGraphicsAtOnce(panel, other.name, other.name == name);
}

// The name is copied before it is erased from the queue. A name whose record is gone is dropped.
// If the panel is still busy, ShowAwardMessage appends the name again, so it moves to the back of
// the queue.
void cAchievementsState::ShowNextAwardMessage() {
    if (mMessageQueue.empty()) return;
    const std::string name = mMessageQueue.front();
    mMessageQueue.erase(mMessageQueue.begin());
    if (const stAwardRecord* award = FindAward(name)) ShowAwardMessage(award);
}

// The root itself can be an award's object. Both the "unlocked" graphics and an "unlocked" child
// object are switched.
void cAchievementsState::RefreshAwardObjects(cObject* root) {
    if (!root) return;
    for (const stAwardRecord& award : mAwards) {
        cObject* object = root->name == award.name ? root : root->FindChild(award.name, true);
        if (!object) continue;
        const bool unlocked = award.IsUnlocked();
        ShowGraphicsAtOnce(object, "unlocked", unlocked);
        if (cObject* mark = object->FindChild("unlocked", true)) {
            if (unlocked) ShowAtOnce(mark);
            else HideAtOnce(mark);
        }
    }
}

// --- Callbacks ---

bool cAchievementsState::ShowAchievements(int, cObject*) {
    // The static callbacks act on the table's instance and always report success, even without
    // one.
    if (cAchievementsState* state = Get()) state->Open();
    return true;
}

bool cAchievementsState::HideAwardMessage(int, cObject*) {
    if (cAchievementsState* state = Get()) state->ShowNextAwardMessage();
    return true;
}

// Nothing happens when the overlay is already current. The state switch is only requested through
// mPendingStateId. The game is saved first, only when the screen is loaded from its own file and
// the current state is in game. A modal, parentless screen is pushed so that it takes the input.
void cAchievementsState::Open() {
    if (!gApplication) return;
    cGameState* current = gApplication->mCurrentState;
    if (current == this) return;
    mPreviousStateId = current ? current->GetId() : StateId::kNone;
    gApplication->mPendingStateId = StateId::kAchievements;
    cGameController* controller = GetGameController();
    if (mOwnsScreen && current && current->IsInGame() && controller) controller->Save();
    cObject* screen = mScreen.Get();
    if (screen && screen->modal && !screen->GetParent() && controller) controller->PushModalObject(screen);
}

// The target's name selects the award. Targets that are not awards are ignored.
bool cAchievementsState::ShowAwardTooltip(int, cObject* target) {
    cAchievementsState* state = dynamic_cast<cAchievementsState*>(GetCallingState());
    if (!state) state = Get();
    cObject* tooltip = state ? state->mTooltip.Get() : nullptr;
    if (!tooltip || !target || state->mAwards.empty()) return true;
    const stAwardRecord* award = state->FindAward(target->name);
    if (!award) return true;
    // The tooltip is shown before it is placed, because PlaceTooltip counts a tooltip without a
    // visible picture as having no size.
    if (!tooltip->visible) tooltip->SetVisible(true, 0.0f, false);
    SetGraphicsText(tooltip, "text", award->name + "_tooltip", true);
    SetGraphicsText(tooltip, "count", GX50::StrFormat("%d / %d", award->value, award->target).std_string());
    // The count is shown only for multi-step awards. For example, target 4 with value 1 shows "1 /
    // 4", while a target of 1 shows no count.
    ShowGraphicsAtOnce(tooltip, "count", award->target >= 2);
    PlaceTooltip(tooltip, target);
    return true;
}

bool cAchievementsState::HideAwardTooltip(int, cObject*) {
    cAchievementsState* state = dynamic_cast<cAchievementsState*>(GetCallingState());
    if (!state) state = Get();
    if (state) HideAtOnce(state->mTooltip.Get());
    return true;
}

// Does nothing when StateBelow gives null, for example after a script entry.
bool cAchievementsState::SendPreInitToPrevState(int, cObject*) {
    if (cGameState* below = StateBelow(this, mPreviousStateId)) below->PreInit();
    return true;
}

// --- State ---

void cAchievementsState::LoadGui() {
    // mGuiLoaded is set only once a block exists, so a missing block lets a later call try again.
    // "object" wins over "gui_child". With neither one, the screen stays reset.
    if (mGuiLoaded) return;
    TiXmlElement* block = FindSettingsBlock(GetName());
    if (!block) return;
    mGuiLoaded = true;
    DeleteOwnedScreen();

    std::string file, guiChild;
    XmlAttrString(block, "object", &file);
    XmlAttrString(block, "gui_child", &guiChild);
    cGameController* controller = GetGameController();
    if (!file.empty()) {
        mOwnsScreen = true;
        if (cObject* screen = LoadScreenFile(file)) {
            mScreen = cObjectHandle(screen);
            // A screen loaded from its own file is activated and gets its OnStart here.
            screen->Activate();
            screen->FireEvent(EventType::OnStart, true);
        }
    } else if (!guiChild.empty()) {
        mOwnsScreen = false;
        cObject* gui = controller ? controller->mGuiRoot : nullptr;
        cObject* screen = gui ? gui->FindChild(guiChild, true) : nullptr;
        if (!screen) kvWriteDbgLine("achievements: \"gui_child\" \"" + guiChild + "\" is not in the interface; no screen");
        mScreen = cObjectHandle(screen);
    }
    if (cObject* screen = mScreen.Get()) mTooltip = cObjectHandle(screen->FindChild("tooltip", true));

    // The table is rebuilt with every value at 0. Load restores the values afterwards. The XML
    // "value" attribute is the target.
    mAwards.clear();
    for (TiXmlElement* e = block->FirstChildElement("award"); e; e = e->NextSiblingElement("award")) {
        stAwardRecord award;
        XmlAttrString(e, "name", &award.name);
        XmlAttrInt(e, "value", &award.target);
        mAwards.push_back(award);
    }
}

// The award marks are refreshed before the fade-in, so the screen appears already correct.
void cAchievementsState::Enter() {
    if (mActive) return;
    cGameState::Enter();
    cObject* screen = mScreen.Get();
    if (!screen) return;
    RefreshAwardObjects(screen);
    const float fade = mGameController ? mGameController->mDefaultFadeTime : 0.0f;
    screen->SetVisible(true, fade, false);
}

// The modal removal mirrors Open's push. Taking the state out of the history keeps a later history
// pop from coming back here.
void cAchievementsState::Leave() {
    if (cObject* screen = mScreen.Get()) {
        cGameController* controller = GetGameController();
        if (screen->modal && !screen->GetParent() && controller) controller->RemoveModalObject(screen, true);
        HideAtOnce(screen);
        screen->Deactivate();
    }
    cGameState::Leave();
    if (gApplication) gApplication->RemoveFromHistory(StateId::kAchievements);
}

// The state below is drawn first, so this screen lies above it.
void cAchievementsState::Render() {
    RenderStateBelow(this, mPreviousStateId);
    // A screen of the interface is drawn with the interface by the state below.
    if (cObject* screen = mScreen.Get(); screen && mOwnsScreen) screen->Draw();
}

// While paused, nothing runs, including the close check.
void cAchievementsState::Update(float dt) {
    if (mPauseCounter >= 1) return;
    cGameController* controller = mGameController ? mGameController : GetGameController();
    cObject* screen = mScreen.Get();

    bool belowUpdated = false;
    if (screen && !mOwnsScreen) {
        // If the state below is a hog state (ids 1 to 3), the interface and scene are updated
        // directly instead of through that state's update. Otherwise the state below is updated
        // one level deep.
        if (mPreviousStateId >= StateId::kHog && mPreviousStateId <= StateId::kHogPairs && StateBelow(this, mPreviousStateId)) {
            if (controller) {
                controller->UpdateInterface(dt);
                controller->UpdateScene(dt);
            }
            belowUpdated = true;
        } else {
            belowUpdated = UpdateStateBelow(this, mPreviousStateId, dt);
        }
    } else if (screen) {
        screen->Update(dt);
    }
    // Gameplay is updated here only when no state below was updated this frame.
    if (!belowUpdated && controller) controller->UpdateGameplay(dt);

    // Updated as the state below another overlay, it does not close itself.
    if (!mActive) return;
    // The update may have run scripts that unloaded the screen.
    screen = mScreen.Get();
    if (!screen) {
        ReturnToPreviousState();
        return;
    }
    // A visible screen keeps the overlay open. A hidden screen that is still fading or partly
    // opaque is waited for. The exception is an interface screen whose parent is hidden, which
    // closes at once.
    if (screen->visible) return;
    cObject* parent = screen->GetParent();
    const bool parentHidden = !mOwnsScreen && parent && !parent->visible;
    if (!parentHidden && (screen->GetOpacity() > 0.0f || IsObjectAnimating(screen))) return;
    if (screen->modal && !parent && controller) controller->RemoveModalObject(screen, true);
    ReturnToPreviousState();
}

// Delegates to IsOverGameInPlay with the remembered state below.
bool cAchievementsState::NeedsReturnOnExit() const { return IsOverGameInPlay(this, mPreviousStateId); }

void cAchievementsState::ReturnOnExit() {
    if (NeedsReturnOnExit()) ReturnToPreviousState();
}

// The remembered id is cleared, so a later entry without Open does not reuse a stale state below.
void cAchievementsState::ReturnToPreviousState() {
    if (!gApplication) return;
    // Opened without "ShowAchievements" (a script's "SetGameState", a loaded game) there is
    // no remembered state: the history's newest entry takes its place.
    if (StateBelow(this, mPreviousStateId)) gApplication->mPendingStateId = mPreviousStateId;
    else gApplication->PopGameState();
    mPreviousStateId = StateId::kNone;
}

// Each award is written as one int member named after the award.
void cAchievementsState::Save(cSaveDocument& document) {
    for (const stAwardRecord& award : mAwards) document.PutInt(award.name, award.value);
}

void cAchievementsState::Load(cSaveDocument& document) {
    for (stAwardRecord& award : mAwards) document.GetInt(award.name, &award.value);
}

// mGuiLoaded is cleared so that the next LoadGui reads the block again. The panel is hidden so
// that an announcement from the old game does not linger. The queue and table go with it.
void cAchievementsState::Reset() {
    cGameState::Reset();
    mGuiLoaded = false;
    mPreviousStateId = StateId::kNone;
    mMessageQueue.clear();
    cGameController* controller = GetGameController();
    if (cObject* panel = controller && controller->mGuiRoot ? controller->mGuiRoot->FindChild("award_message", true) : nullptr)
        HideAtOnce(panel);
    mAwards.clear();
    DeleteOwnedScreen();
}
