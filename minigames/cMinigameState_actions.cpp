/*
 * Runs the minigame cycle (start, complete, reset) and the minigame interface, and registers the
 * named callbacks each state answers. The cycle callbacks act on GetRunning and do nothing without
 * one; the inventory and hint calls are passed to the play state's callbacks with the current
 * call's arguments. StartMinigame raises the opener's hint priority to 120 and remembers the old
 * value, and CompleteMinigame puts it back. Completing fires "OnComplete" under the minigame's
 * flag, grants the awards, hides the interface and sets name + "_complete".
 */
#include "minigames/cMinigameState.h"

#include "app/cApplication.h"
#include "game/cGameController.h"
#include "game/HintSearch.h"
#include "game/cGoalsList.h"
#include "gui/cCooldown.h"
#include "scene/cObject.h"
#include "scenes/HoAwards.h"
#include "script/EventNames.h"
#include "states/cMainMenuState.h"

#include <string>

// The cycle of a minigame (start, complete, reset), its interface and its named callbacks.

const char* const cMinigameState::kAwardsBeforeSkip[5] = {
    "award_mg_before_skip_1", "award_mg_before_skip_2", "award_mg_before_skip_3",
    "award_mg_before_skip_4", "award_mg_before_skip_5",
};
// Granted when the minigame completes while the skip charge is still below the recharge time.
const char* const cMinigameState::kAwardsWithoutSkipping[5] = {
    "award_mg_without_skipping_1", "award_mg_without_skipping_2", "award_mg_without_skipping_3",
    "award_mg_without_skipping_4", "award_mg_without_skipping_5",
};

namespace {

// A substring test: any target name containing "skip" counts as a skip.
bool NameHoldsSkip(const cObject* object) { return object && object->name.find("skip") != std::string::npos; }

bool StartMinigameCallback(int, cObject*) {
    if (cMinigameState* minigame = cMinigameState::GetRunning()) minigame->StartMinigame();
    return true;
}

bool EndMinigameCallback(int, cObject*) {
    // This pops the current state whichever minigame was named.
    if (gApplication) gApplication->PopGameState();
    return true;
}

bool ResetMinigameCallback(int, cObject*) {
    if (cMinigameState* minigame = cMinigameState::GetRunning()) minigame->ResetMinigame();
    return true;
}

bool CompleteMinigameCallback(int eventArgument, cObject* target) {
    if (cMinigameState* minigame = cMinigameState::GetRunning()) minigame->CompleteMinigame(eventArgument, target);
    return true;
}

bool ShowHelpCallback(int, cObject*) {
    cGameState* current = gApplication ? gApplication->mCurrentState : nullptr;
    cGameController* controller = GetGameController();
    if (!current || !controller) return true;
    cObject* root = controller->GetCurrentLocationRoot();
    if (!root) return true;
    // The flag is named after the current state, which is the custom-minigame state while it
    // hosts, not after the running minigame.
    const std::string flag = "$" + current->GetName();
    controller->SetFlag(flag, true);
    root->FireEvent(EventType::OnHelpRequest, false);
    controller->SetFlag(flag, false);
    return true;
}

bool ShowMinigameGuiCallback(int, cObject*) {
    if (cMinigameState* minigame = cMinigameState::GetRunning()) minigame->ShowMinigameGui(true);
    return true;
}

bool HideMinigameGuiCallback(int, cObject*) {
    if (cMinigameState* minigame = cMinigameState::GetRunning()) minigame->ShowMinigameGui(false);
    return true;
}

} // namespace

bool cMinigameState::ForwardToPlayState(const char* name, int eventArgument, cObject* target) {
    // Always true, also when there is no play state to forward to.
    cGameState* play = gApplication ? gApplication->mStates[StateId::kPlay] : nullptr;
    if (!play) return true;
    const cGameState* caller = cGameState::GetCallingState();
    // The calling state's arguments are passed on, so the play state's handler sees the same call.
    const std::string arguments = caller ? caller->GetCallArguments() : std::string();
    play->CallGlobal(name, eventArgument, target, &arguments);
    return true;
}

bool cMinigameState::ShowHintOnScreen(int eventArgument, cObject* target) {
    // The hint belongs to the board on screen, whichever minigame was named.
    cMinigameState* minigame = GetOnScreen();
    // While the skip button stands in for the hint, the hint is not asked.
    if (!minigame || minigame->BlocksHint()) return true;
    return ForwardToPlayState("ShowHint", eventArgument, target);
}

bool cMinigameState::IsCallBesideTheBoard() {
    const cMinigameState* running = GetRunning();
    // False when no minigame is running.
    return running && !running->IsOnScreen();
}

void cMinigameState::RegisterMinigameCallbacks() {
    RegisterGlobalCallback("ExitGame", &ExitGameCallback);
    RegisterGlobalCallback("GetItemFromInventory",
                           [](int a, cObject* t) { return ForwardToPlayState("GetItemFromInventory", a, t); });
    RegisterGlobalCallback("ScrollInventoryLeft",
                           [](int a, cObject* t) { return ForwardToPlayState("ScrollInventoryLeft", a, t); });
    RegisterGlobalCallback("ScrollInventoryRight",
                           [](int a, cObject* t) { return ForwardToPlayState("ScrollInventoryRight", a, t); });
    RegisterGlobalCallback("StartMinigame", &StartMinigameCallback);
    RegisterGlobalCallback("EndMinigame", &EndMinigameCallback);
    RegisterGlobalCallback("ResetMinigame", &ResetMinigameCallback);
    RegisterGlobalCallback("CompleteMinigame", &CompleteMinigameCallback);
    RegisterGlobalCallback("ShowHelp", &ShowHelpCallback);
    // The hint goes through the board on screen, so a skip shown there can block it.
    RegisterGlobalCallback("ShowHint", &ShowHintOnScreen);
    RegisterGlobalCallback("ShowMinigameGUI", &ShowMinigameGuiCallback);
    RegisterGlobalCallback("HideMinigameGUI", &HideMinigameGuiCallback);
}

void cMinigameState::ApplySkipSettings() {
    const float recharge = QuerySkipTime();
    // The charge is clamped only when the time changes. For example, charge 8 with a new time of 5
    // becomes 5; with a new time of -1 it becomes -1 and then 0.
    if (recharge != mSkipRechargeTime) {
        mSkipRechargeTime = recharge;
        if (mSkipCharge > recharge) mSkipCharge = recharge;
        if (mSkipCharge < 0.0f) mSkipCharge = 0.0f;
    }
    cGameController* controller = mGameController ? mGameController : GetGameController();
    // Custom mode takes its own skip switch; otherwise only expert mode disables the skip.
    if (IsCustomMode(controller)) mSkipEnabled = controller->mCustomMode.skip;
    else mSkipEnabled = !IsExpertMode(controller);
}

void cMinigameState::StartMinigame() {
    // A completed minigame cannot restart until Reset clears mComplete.
    if (mComplete) return;
    mSkipCharge = 0.0f;
    mStarted = true;
    mComplete = false;
    ApplySkipSettings();
    if (mShowGui) ShowMinigameGui(true);
    // A minigame open in a modal object over its location: the object that opened it must not
    // draw the hint while the minigame runs.
    if (cObject* opener = FindOpener()) {
        // Only the first raise records the priority, so a restart does not store the raised 120 as
        // the original.
        if (mOpenerPriority < 0) mOpenerPriority = opener->hint_priority;
        opener->SetHintPriority(120);
    }
}

void cMinigameState::CompleteMinigame(int eventArgument, cObject* target) {
    (void)eventArgument;
    if (mComplete) return;
    mComplete = true;
    mStarted = false;
    // The skip widget is shared: a minigame not on screen only holds it from an earlier Enter.
    if (auto* skip = IsOnScreen() ? dynamic_cast<GUI::cCooldown*>(mSkipButton.Get()) : nullptr) {
        if (skip->enabled) skip->SetEnabled(false, false);
        skip->SetValue(0.0f);
    }
    cGameController* controller = mGameController ? mGameController : GetGameController();
    const bool skipped = NameHoldsSkip(target);
    // Raised only around "OnComplete" and cleared right after.
    if (controller && skipped) controller->SetFlag("$minigame_skipped", true);
    FireForScripts(GetEventReceiver(), EventType::OnComplete);
    if (controller) controller->SetFlag("$minigame_skipped", false);
    ShowMinigameGui(false);
    if (mAwardsEnabled) {
        // For example, recharge time 60 and charge 45 grant these. With recharge time 0 the charge
        // of 0 is not below it, so none are granted. Both lists can be granted for the same
        // completion.
        if (mSkipCharge < mSkipRechargeTime)
            for (const char* award : kAwardsBeforeSkip) RaiseHoAward(award);
        if (!skipped)
            for (const char* award : kAwardsWithoutSkipping) RaiseHoAward(award);
    }
    if (cObject* opener = FindOpener()) {
        // A raised priority comes back to what it was; after a reload nothing is remembered.
        opener->SetHintPriority(mOpenerPriority >= 0 ? mOpenerPriority : 100);
        mOpenerPriority = -1;
    }
    // Set and never cleared here, so scripts can test it later.
    if (controller) controller->SetFlag(mName + "_complete", true);
}

void cMinigameState::ResetMinigame() {
    // Only a started, unfinished minigame resets; the flags keep the values they already had.
    if (!mStarted || mComplete) return;
    mComplete = false;
    mStarted = true;
    FireForScripts(GetEventReceiver(), EventType::OnReset);
}

void cMinigameState::SignalMatchThreeHide() {
    cGameController* controller = mGameController ? mGameController : GetGameController();
    if (!controller || !controller->mGuiRoot) return;
    controller->SetFlag("$match3_btn_hide", true);
    controller->mGuiRoot->FireEvent(EventType::OnMessage, false);
    controller->SetFlag("$match3_btn_hide", false);
}

cObject* cMinigameState::FindOpener() const {
    cGameController* controller = mGameController ? mGameController : GetGameController();
    if (!controller || !IsOnScreen()) return nullptr;
    cObject* root = controller->GetCurrentLocationRoot();
    cObject* receiver = controller->GetInputReceiver(false);
    // The input receiver differs from the location root only while a modal object takes input;
    // that object's name is then looked for among the location's objects.
    if (!root || !receiver || receiver == root) return nullptr;
    return FindObjectThatShows(root, receiver->name);
}

void cMinigameState::ShowMinigameGui(bool show) {
    cGameController* controller = mGameController ? mGameController : GetGameController();
    // The interface shows the board on screen; another hosted minigame leaves it alone.
    if (!controller || !IsOnScreen()) return;
    const std::string flag = "$" + mName;
    controller->SetFlag(flag, true);
    cObject* panel = controller->mGuiRoot;
    const float panelFade = controller->mDefaultFadeTime;
    // The hint and skip buttons swap places: the skip shows only while showing with
    // "show_mg_skip".
    const bool showSkip = show && mShowSkip;
    if (panel) {
        if (cObject* hint = panel->FindChild("hint", true)) hint->SetVisible(!showSkip, 0.0f, false);
        if (cObject* skip = panel->FindChild("minigame_skip", true)) skip->SetVisible(showSkip, 0.0f, false);
        if (cObject* help = panel->FindChild("help", true)) {
            // An open help window is first closed and taken off the modal list, so the fade that
            // follows starts from hidden.
            if (help->visible) {
                help->SetVisible(false, 0.0f, false);
                if (help->modal) controller->RemoveModalObject(help, true);
            }
            help->SetVisible(show && mShowPanel, panelFade, false);
        }
    }
    if (cObject* additional = mAdditionalSkipButton.Get()) additional->SetVisible(showSkip, panelFade, false);
    if (panel) {
        if (cObject* reset = panel->FindChild("minigame_reset", true)) reset->SetVisible(show && mShowReset, 0.0f, false);
    }
    // The goals panel is hidden while the interface shows; on hide it comes back only when goals
    // exist.
    if (cObject* goals = cGoalsList::Instance().GetPanel()) {
        if (show) goals->SetVisible(false, 0.0f, false);
        else if (!cGoalsList::Instance().GetGoals().empty()) goals->SetVisible(true, 0.0f, false);
    }
    // The match-three button is shown only for a started, unfinished minigame that has a level;
    // every other case sends the hide signal.
    if (!mComplete && mStarted && show && mHasMatchThreeLevel) {
        controller->SendMessage(panel, "$match3_btn_show", false);
    } else {
        SignalMatchThreeHide();
    }
    controller->SetFlag(flag, false);
}
