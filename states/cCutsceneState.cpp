/*
 * Runs one cutscene at a time over the current location and hands control back when it ends.
 * StartCutscene builds the cutscene, locks input and glints, pauses music and ambience when asked,
 * fires "OnCutsceneStart", records where to return and requests this state. Update saves once
 * first, then advances the cutscene and the scene. Past its duration, EndCutscene undoes the locks
 * and fires "OnCutsceneEnd", and it returns to the recorded state unless a script started another
 * cutscene from that event. A cutscene dropped during its own update is kept in mRetired until the
 * update returns.
 */
#include "states/cCutsceneState.h"

#include "app/cApplication.h"
#include "core/XmlHelpers.h"
#include "core/cSaveDocument.h"
#include "framework/kvWriteDbg.h"
#include "game/cCutscene.h"
#include "game/cGameController.h"
#include "game/cGlintScheduler.h"
#include "media/cSoundManager.h"
#include "scene/cObject.h"
#include "script/EventNames.h"

// Both the running and the retired cutscene are owned here, and the template document is freed
// before it is deleted.
cCutsceneState::~cCutsceneState() {
    delete mCutscene;
    delete mRetired;
    if (mTemplate) {
        XmlFreeDocument(mTemplate);
        delete mTemplate;
    }
}

void cCutsceneState::LockInput(bool lock) {
    // Locking means passing false to SetAllowInput.
    if (cGameController* controller = GetGameController()) controller->SetAllowInput(!lock, true, 0.0f);
}

void cCutsceneState::Enter() {
    if (mActive) return;
    cGameState::Enter();
    if (!mGameController) return;
    if (mGameController->mCutsceneObject) mGameController->mCutsceneObject->Activate();
    // The mouse target is cleared so the cutscene starts with no object under the mouse.
    mGameController->mMouseTarget = nullptr;
    LockInput(true);
}

void cCutsceneState::Leave() {
    if (!mActive) return;
    cGameState::Leave();
    // A cutscene left unfinished here is dropped and does not resume on the next entry.
    DropCutscene();
    if (mGameController && mGameController->mCutsceneObject) mGameController->mCutsceneObject->Deactivate();
    mPrevStateId = StateId::kNone;
    // "Back" never returns into a finished cutscene.
    if (gApplication) gApplication->RemoveFromHistory(StateId::kCutscene);
}

void cCutsceneState::LoadGui() {
    if (mGuiLoaded) return;
    // The flag is set before reading, so a missing block or file is not looked up again until the
    // flag is cleared.
    mGuiLoaded = true;
    cGameController* controller = GetGameController();
    stXmlDoc* config = controller ? controller->mGameConfig : nullptr;
    if (!config || !config->loaded) return;
    std::string file;
    if (!XmlAttrString(XmlFindPath(config->document, "root/cutscene"), "template", &file) || file.empty()) return;
    mTemplate = new stXmlDoc;
    XmlLoadDocument(mTemplate, file.c_str());
    if (!mTemplate->loaded)
        kvWriteDbg("cutscene template \"%s\": %s; cutscenes start without it", file.c_str(),
                   XmlDescribeError(*mTemplate).c_str());
}

void cCutsceneState::Render() {
    cGameController* controller = GetGameController();
    if (!controller) return;
    if (cObject* root = controller->GetCurrentLocationRoot()) {
        gSceneDrawing = true;
        root->Draw();
        gSceneDrawing = false;
    }
    // The drawing order is location, cutscene object, GUI when the cutscene asks for it, the
    // cutscene itself, then the location fade on top.
    if (controller->mCutsceneObject) controller->mCutsceneObject->Draw();
    if (mRenderGui) controller->DrawGui(false);
    if (mCutscene) mCutscene->Draw();
    controller->DrawLocationFade();
}

void cCutsceneState::Update(float dt) {
    cGameController* controller = GetGameController();
    // 1. Before the cutscene moves: the save holds the time of its start.
    if (mSavePending) {
        cSoundManager* sounds = gApplication ? gApplication->mSoundManager : nullptr;
        // mSaveSounds is true only for the duration of this one save.
        if (sounds) sounds->mSaveSounds = true;
        if (controller) controller->Save();
        if (sounds) sounds->mSaveSounds = false;
        mSavePending = false;
    }
    // 3.
    if (!mCutscene) {
        // With no cutscene, for instance after a load that had no source, input is unlocked and
        // play is requested.
        LockInput(false);
        if (gApplication) gApplication->mPendingStateId = StateId::kPlay;
        return;
    }
    // 2.
    mUpdating = true;
    mCutscene->Update(dt);
    if (controller) {
        controller->mSceneUpdate = true;
        controller->UpdateScene(dt);
        controller->mSceneUpdate = false;
        if (controller->mCutsceneObject) controller->mCutsceneObject->Update(dt);
    }
    mUpdating = false;
    // A retired cutscene is deleted only here, once the update that ran it has returned.
    delete mRetired;
    mRetired = nullptr;
    // Equal is not enough: a cutscene at its duration plays one more frame.
    if (mCutscene && mCutscene->mTime > mCutscene->mDuration) EndCutscene();
}

void cCutsceneState::DropCutscene() {
    if (!mCutscene) return;
    if (mUpdating) {
        // The cutscene's own skip may be on the stack: it goes once the update is over.
        delete mRetired;
        mRetired = mCutscene;
    } else {
        delete mCutscene;
    }
    mCutscene = nullptr;
}

void cCutsceneState::EndCutscene() {
    DropCutscene();
    // The "OnCutsceneEnd" fired in here may call StartCutscene, which sets mNestedStart because
    // the current state is the cutscene state.
    RestoreGameAfterCutscene();
    if (mNestedStart) {
        // A script answered "OnCutsceneEnd" with another cutscene: it plays on here.
        mNestedStart = false;
        return;
    }
    if (gApplication) gApplication->mPendingStateId = mPrevStateId;
    mPrevStateId = StateId::kNone;
}

void cCutsceneState::RestoreGameAfterCutscene() {
    LockInput(false);
    cGameController* controller = GetGameController();
    if (controller) {
        // For example, custom mode with glitters off leaves the glints disabled. The glints are
        // never switched off here, only in StartCutscene.
        const bool glints = !controller->GetFlag("advanced_mode") && !controller->GetFlag("expert_mode") &&
                            (!controller->GetFlag("custom_mode") || controller->mCustomMode.glitters);
        if (glints) GetGlintScheduler().SetEnabled(true);
    }
    if (cSoundManager* sounds = gApplication ? gApplication->mSoundManager : nullptr) {
        sounds->PauseSounds(false, "music", false);
        sounds->PauseSounds(false, "ambient", false);
    }
    if (cObject* root = controller ? controller->GetCurrentLocationRoot() : nullptr)
        root->FireEvent(EventType::OnCutsceneEnd, true);
}

void cCutsceneState::StartCutscene(const std::string& source) {
    // 1.
    DropCutscene();
    mCutscene = new cCutscene(source, mTemplate);
    mRenderGui = mCutscene->mRenderGui;
    // 2.
    cGameController* controller = GetGameController();
    if (controller) controller->mMouseTarget = nullptr;
    LockInput(true);
    GetGlintScheduler().SetEnabled(false);
    // 3.
    if (mCutscene->mPauseMusic) {
        if (cSoundManager* sounds = gApplication ? gApplication->mSoundManager : nullptr) {
            sounds->PauseSounds(true, "music", false);
            sounds->PauseSounds(true, "ambient", false);
        }
    }
    // 4.
    if (cObject* root = controller ? controller->GetCurrentLocationRoot() : nullptr)
        root->FireEvent(EventType::OnCutsceneStart, true);
    // 5.
    const int current = gApplication ? gApplication->GetCurrentStateId() : StateId::kNone;
    if (current == StateId::kCutscene) {
        mNestedStart = true;
    } else {
        const int pending = gApplication ? gApplication->mPendingStateId : StateId::kNone;
        // A state change already requested wins over the current state. For example, from play
        // with nothing pending the return target is play. A nested start keeps the first
        // cutscene's target.
        mPrevStateId = pending != StateId::kNone ? pending : current;
    }
    // 6.
    if (gApplication) gApplication->mPendingStateId = StateId::kCutscene;
    // 7. Not from the menu (no game to save yet), and once only for nested cutscenes.
    if (mPrevStateId != StateId::kMainMenu && !mNestedStart) mSavePending = true;
}

void cCutsceneState::Save(cSaveDocument& document) {
    // Menus, loading, collectors, match-three, shop, credits and puzzles are not returned to
    // from a saved game.
    const bool resumable = mPrevStateId < StateId::kMainMenu || mPrevStateId >= StateId::kFirstMinigame;
    if (mCutscene && resumable) {
        document.PutBool("cutscene", true);
        document.PutString("cutscene_source", mCutscene->GetSource());
        document.PutFloat("cutscene_time", mCutscene->mTime);
        document.PutInt("cutscene_prev_state", mPrevStateId);
    } else {
        document.PutBool("cutscene", false);
    }
}

void cCutsceneState::Load(cSaveDocument& document) {
    bool playing = false;
    // A save without the member, or with false, leaves the state untouched.
    if (!document.GetBool("cutscene", &playing) || !playing) return;
    std::string source;
    document.GetString("cutscene_source", &source);
    int prev = StateId::kPlay;
    // The return target defaults to play when the member is missing.
    document.GetInt("cutscene_prev_state", &prev);
    // The id comes from a file: only a state the cutscene can return to.
    if (!StateId::IsValid(prev) || prev == StateId::kCutscene) {
        kvWriteDbg("cutscene save: \"cutscene_prev_state\" %d is no state to return to; play is used", prev);
        prev = StateId::kPlay;
    }
    mPrevStateId = prev;
    // With an empty source the return target is set and no cutscene is built, so the next Update
    // unlocks input and requests play.
    if (source.empty()) return;
    DropCutscene();
    mCutscene = new cCutscene(source, mTemplate);
    mRenderGui = mCutscene->mRenderGui;
    float time = 0.0f;
    document.GetFloat("cutscene_time", &time);
    mCutscene->mTime = time;
    mCutscene->Update(0.01f);
}

void cCutsceneState::Reset() {
    // Unlike cGameState::Reset, this leaves mActive and mEnteredOnce as they are.
    DropCutscene();
    mPrevStateId = StateId::kNone;
    mNestedStart = false;
    EndPause();
}
