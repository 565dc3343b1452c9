/*
 * The shared base of the puzzle minigames. Enter reads the settings block only while mEnteredOnce
 * is unset and looks for the skip widgets, and Update drives the controller's interface, scene and
 * gameplay each frame. Save and Load keep only the "started" and "complete" marks. The protected
 * helpers serve derived puzzles: bounded saved counts, settings and board object lookups, and
 * script events fired under the "$" + name flag. Reset clears progress and the skip handles, so
 * the next Enter searches for them again.
 */
#include "minigames/cMinigameState.h"

#include "app/StateTable.h"
#include "app/cApplication.h"
#include "core/XmlHelpers.h"
#include "core/cSaveDocument.h"
#include "framework/kvWriteDbg.h"
#include "game/cGameController.h"
#include "minigames/cCustomMGState.h"
#include "scene/cController.h"
#include "scene/cObject.h"
#include "scenes/MatchThreeLevels.h"
#include "script/EventNames.h"
#include "states/cPlayState.h"

#include <tinyxml.h>

// The base callbacks are registered here, before any derived constructor body runs, so a puzzle
// that registers the same name later replaces them.
cMinigameState::cMinigameState() { RegisterMinigameCallbacks(); }

cMinigameState::~cMinigameState() = default;

namespace {
// Null unless an application exists and its current state is the custom-minigame state.
cCustomMGState* CurrentCustomState() {
    return gApplication ? dynamic_cast<cCustomMGState*>(gApplication->mCurrentState) : nullptr;
}
// Played from the minigame replay screen.
bool IsMinigameReplayRun() {
    // Only the state just before the current one is checked.
    const cGameState* previous = GetPreviousGameState();
    return previous && previous->GetId() == StateId::kMinigameCollector;
}
} // namespace

cMinigameState* cMinigameState::GetRunning() {
    // A script call naming a hosted minigame that is not on the board acts on that minigame;
    // a fixed minigame state called meanwhile still acts on the board's.
    if (cCustomMGState* custom = CurrentCustomState()) {
        auto* caller = dynamic_cast<cMinigameState*>(GetCallingState());
        // The identity check matters: a fixed minigame state that shares a name with a hosted one
        // fails it and falls through to the board on screen.
        if (caller && custom->FindMinigame(caller->mName) == caller) return caller;
    }
    return GetOnScreen();
}

cMinigameState* cMinigameState::GetOnScreen() { return dynamic_cast<cMinigameState*>(GetActiveState()); }

bool cMinigameState::IsOnScreen() const {
    cCustomMGState* custom = CurrentCustomState();
    // True outside a custom-minigame state, true for its current minigame, and true when it hosts
    // no minigame under this name or a different object under it; false only when hosted but not
    // current.
    return !custom || custom->GetCurrentMinigame() == this || custom->FindMinigame(mName) != this;
}

void cMinigameState::Enter() {
    if (mActive) return;
    cGameState::Enter();
    cGameController* controller = mGameController;

    // The default search name, replaced when the settings block has "skip_button_name".
    std::string skipName = "minigame_skip";
    std::string additionalName;
    if (!mEnteredOnce && controller) {
        ReadSettings(skipName, &skipName, &additionalName);
        // The recharge time is read with the settings, so the skip widgets found below already see
        // it.
        mSkipRechargeTime = QuerySkipTime();
        mHasMatchThreeLevel = HasMatchThreeLevel(mName);
    }
    // Each Enter retries a widget whose handle is still empty, after Reset cleared it or after an
    // earlier search found nothing.
    if (!mSkipButton) FindSkipButton(skipName);
    if (!mAdditionalSkipButton) FindAdditionalSkipButton(additionalName);
    // A minigame that is already started, for example one loaded with "started" set, shows its
    // interface again.
    if (mStarted && mShowGui) ShowMinigameGui(true);
}

void cMinigameState::ReadSettings(const std::string& skipName, std::string* skipNameOut,
                                  std::string* additionalNameOut) {
    *skipNameOut = skipName;
    stXmlDoc* config = mGameController ? mGameController->mGameConfig : nullptr;
    if (!config || !config->loaded) return;
    // For example, "root/minigame_round_balls" for the ring-balls puzzle.
    TiXmlNode* block = XmlFindPath(config->document, ("root/" + mName).c_str());
    if (!block) return;
    XmlAttrString(block, "skip_button_name", skipNameOut);
    XmlAttrString(block, "additional_skip_name", additionalNameOut);
    XmlAttrBool(block, "awards_enabled", &mAwardsEnabled);
    XmlAttrBool(block, "show_mg_gui", &mShowGui);
    XmlAttrBool(block, "show_mg_reset", &mShowReset);
    XmlAttrBool(block, "show_mg_panel", &mShowPanel);
    XmlAttrBool(block, "show_mg_skip", &mShowSkip);
    XmlAttrBool(block, "pick_objects_by_bbox", &mPickObjectsByBBox);
    XmlAttrBool(block, "saving_enabled", &mSavingEnabled);
    XmlAttrBool(block, "ignore_mki_zoom", &mIgnoreItemMakerZoom);
}

void cMinigameState::FindSkipButton(const std::string& skipName) {
    cGameController* controller = mGameController;
    if (!controller) return;
    cObject* found = nullptr;
    // The location is searched first; only a skip found in the interface collects fill frames.
    if (cObject* root = controller->GetCurrentLocationRoot()) found = root->FindChild(skipName, true);
    if (!found && controller->mGuiRoot) {
        found = controller->mGuiRoot->FindChild(skipName, true);
        // The fill frames stand beside the interface's skip button.
        if (found && found->GetParent()) {
            // The fill frames are the parent's first two children; a slot that holds the skip
            // itself gets an empty handle.
            for (int i = 0; i < 2; ++i) {
                cObject* fill = found->GetParent()->GetChild(unsigned(i));
                mSkipFill[i] = cObjectHandle(fill != found ? fill : nullptr);
            }
        }
    }
    if (!found) {
        kvWriteDbg("Skip button is missing in %s minigame state", mName.c_str());
        return;
    }
    // Another kind of object under that name is no skip.
    if (found->GetTypeCode() != cObject::kTypeCooldown) return;
    mSkipButton = cObjectHandle(found);
    ApplySkipSettings();
}

void cMinigameState::FindAdditionalSkipButton(const std::string& additionalName) {
    if (additionalName.empty() || !mGameController) return;
    cObject* start = nullptr;
    // The topmost modal object is searched first, so a minigame open in a modal window finds its
    // own button.
    if (!mGameController->mModalObjects.empty()) start = mGameController->mModalObjects.back();
    else start = mGameController->GetCurrentLocationRoot();
    if (!start) return;
    cObject* found = start->FindChild(additionalName, true);
    if (found && found->GetTypeCode() == cObject::kTypeCooldown) mAdditionalSkipButton = cObjectHandle(found);
}

void cMinigameState::Leave() {
    if (!mActive) return;
    // The interface is hidden and the match-three button signalled before the base Leave clears
    // the active state.
    ShowMinigameGui(false);
    SignalMatchThreeHide();
    cGameState::Leave();
}

void cMinigameState::Render() {
    if (!mGameController) return;
    cPlayState::DrawLocation(*mGameController);
    // The win's words stay readable while the solved board closes.
    if (mComplete) cPlayState::DrawWordsOverFade(*mGameController);
    mGameController->DrawGui(true);
}

void cMinigameState::Update(float dt) {
    cGameController* controller = mGameController;
    if (!controller) return;
    if (IsPaused()) {
        // While paused, the play state's update runs instead and the skip does not charge.
        cPlayState::UpdateGame(*controller, dt, true);
        return;
    }
    if (mStarted && !mComplete) UpdateSkip(dt);
    controller->UpdateInterface(dt);
    // Picking by bounding box is forced until the minigame starts. Both flags are set only around
    // UpdateScene, so gameplay and other code see them off.
    controller->mPickObjectsByBBox = mPickObjectsByBBox || !mStarted;
    controller->mSceneUpdate = true;
    controller->UpdateScene(dt);
    controller->mSceneUpdate = false;
    controller->mPickObjectsByBBox = false;
    controller->UpdateGameplay(dt);
}

void cMinigameState::Save(cSaveDocument& document) {
    document.PutBool("started", mStarted);
    document.PutBool("complete", mComplete);
}

void cMinigameState::Load(cSaveDocument& document) {
    document.GetBool("started", &mStarted);
    document.GetBool("complete", &mComplete);
}

unsigned cMinigameState::ReadSavedCount(cSaveDocument& document, const char* key, bool isUnsigned) const {
    unsigned count = 0;
    if (isUnsigned) {
        document.GetUInt(key, &count);
    } else {
        int signedCount = 0;
        document.GetInt(key, &signedCount);
        // For example, -3 becomes 0 and 5000 is cut to 4096 with a log line.
        count = signedCount > 0 ? unsigned(signedCount) : 0u;
    }
    if (count > kMaxSavedRecords) {
        kvWriteDbg("%s: saved \"%s\" %u is above %u; only the first %u are read", mName.c_str(), key, count,
                   kMaxSavedRecords, kMaxSavedRecords);
        count = kMaxSavedRecords;
    }
    return count;
}

GX50::TVec2 cMinigameState::RestingValue(const cObject* piece, int channel) {
    return piece ? piece->GetRestingValue(channel) : GX50::TVec2();
}

TiXmlNode* cMinigameState::FindBoardSettings(const char* path, const char* consequence, stXmlDoc** config) const {
    stXmlDoc* doc = mGameController ? mGameController->mGameConfig : nullptr;
    *config = doc && doc->loaded ? doc : nullptr;
    if (!*config) return nullptr;
    TiXmlNode* block = XmlFindPath(doc->document, path);
    if (!block) kvWriteDbg("%s: no \"%s\"; %s", XmlDocName(doc), path, consequence);
    return block;
}

void cMinigameState::ResetBase() {
    // The recharge time goes back to 0, which keeps the skip disabled until Enter reads it again.
    mSkipCharge = 0.0f;
    mSkipRechargeTime = 0.0f;
    mStarted = false;
    mComplete = false;
    // Hidden while the handles still reach the skip buttons.
    ShowMinigameGui(false);
    mSkipButton.Reset();
    mAdditionalSkipButton.Reset();
    mSkipFill[0].Reset();
    mSkipFill[1].Reset();
    // The base Reset runs last, after the minigame's own skip state is gone.
    cGameState::Reset();
}

void cMinigameState::Reset() { ResetBase(); }

bool cMinigameState::IsInGame() const { return mSavingEnabled && !IsMinigameReplayRun(); }

// True for a replayed minigame even though IsInGame is false for it.
bool cMinigameState::SavesGameAtExit() const { return IsInGame() || IsMinigameReplayRun(); }

float cMinigameState::QuerySkipTime() const {
    const cGameController* controller = mGameController ? mGameController : GetGameController();
    // 0 without a controller; a recharge time of 0 never enables the skip.
    return controller ? controller->GetSkipTime("root/" + mName) : 0.0f;
}

cObject* cMinigameState::GetEventReceiver() const {
    cGameController* controller = mGameController ? mGameController : GetGameController();
    if (!controller) return nullptr;
    // The item-maker panel takes the minigame's events while it is open over the location.
    if (cObject* maker = controller->mInventory.GetItemMaker(); maker && maker->visible) return maker;
    return controller->GetCurrentLocationRoot();
}

cObject* cMinigameState::FindBoardObject(const std::string& name) const {
    const cGameController* controller = mGameController ? mGameController : GetGameController();
    // An empty name returns null without a search.
    cObject* root = controller && !name.empty() ? controller->GetInputReceiver(mIgnoreItemMakerZoom) : nullptr;
    return root ? root->FindChild(name, true) : nullptr;
}

void cMinigameState::FireForScripts(cObject* object, int eventType) {
    cGameController* controller = mGameController ? mGameController : GetGameController();
    if (!controller || !object) return;
    // The flag is up only while the event fires, so scripts can tell which minigame raised it; it
    // is false afterwards even if it was set before.
    const std::string flag = "$" + mName;
    controller->SetFlag(flag, true);
    object->FireEvent(eventType, false);
    controller->SetFlag(flag, false);
}
