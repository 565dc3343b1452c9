#include "game/cGameController.h"

#include "app/cApplication.h"
#include "core/cPrefs.h"
#include "game/DiaryList.h"
#include "game/cHint.h"
#include "game/cMessageQueue.h"
#include "game/cMultiClick.h"
#include "game/cTutorial.h"
#include "game/cVideoCollector.h"
#include "gui/cFrame.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "states/cGameState.h"

// The interface's share of a play-like state's frame.

namespace {

cGameState* CurrentState() { return gApplication ? gApplication->mCurrentState : nullptr; }

constexpr int kParticleKind = 2;

// The open diary or the video collector's page takes the whole interface. The page counts
// only when the window around it is open too.
bool IsFullPageShown() {
    if (IsDiaryShown()) return true;
    const cObject* page = cVideoCollector::Instance().GetRoot();
    return page && page->IsVisibleInHierarchy();
}

} // namespace

void cGameController::UpdateInterface(float dt) {
    const cObject::cRunGuard guard;
    // 1. The open in-game menu pauses the game and runs alone.
    if (mIngameMenu) {
        mIngameMenu->Update(dt);
        if (mIngameMenu->visible) {
            cGameState* state = CurrentState();
            if (state && state->GetPauseCounter() == 0) {
                state->PauseGame(true);
                if (cObject* root = GetCurrentLocationRoot()) root->SuspendSounds();
            }
            if (gApplication) {
                // A display mode changed in the menu's options lays the interface out anew.
                static bool sKnown = false;
                static bool sFullscreen = false;
                static bool sWidescreen = false;
                stOptions options;
                gApplication->mPrefs.GetOptions(&options);
                if (!sKnown) {
                    sKnown = true;
                    sFullscreen = options.fullscreen_mode;
                    sWidescreen = options.widescreen_mode;
                } else if (options.fullscreen_mode != sFullscreen || options.widescreen_mode != sWidescreen) {
                    sFullscreen = options.fullscreen_mode;
                    sWidescreen = options.widescreen_mode;
                    if (mGuiRoot) mGuiRoot->Update(0.0f);
                    if (cObject* root = GetCurrentLocationRoot()) root->Update(0.0f);
                }
            }
            return;
        }
    }
    // 2. A modal window of the interface (other than the slot strip) runs alone.
    if (mGuiRoot) {
        cObject* top = mModalObjects.empty() ? nullptr : mModalObjects.back();
        if (top && top != mGuiRoot && top != mInventory.GetStrip() && top->GetRoot() == mGuiRoot) {
            // The window takes the input; the rest of the interface only runs its fades and timers.
            top->Update(dt);
            mGuiRoot->UpdateBackground(dt);
        } else {
            mGuiRoot->Update(dt);
        }
    }
    // 3. The rest of the interface waits while a full page is open.
    if (IsFullPageShown()) return;
    // 4.
    if (mHint) mHint->Update(dt);
    if (mMessageQueue) mMessageQueue->Update(dt);
    mInventory.UpdateScroll(dt);
    // 5-6.
    UpdateItemFlights(dt);
    // 7.
    UpdateNarrativeFlights(dt);
    // 8. The item on the cursor animates; a particle item follows the cursor instead.
    if (mActiveItem && mShowItemOnCursor) {
        if (mActiveItem->GetKind() == kParticleKind) {
            mActiveItem->SetPosition(GetHeldItemDrawPosition());
            mActiveItem->InvalidateMatrix();
        } else {
            mActiveItem->Update(dt, false);
        }
    }
}

void cGameController::DrawGui(bool drawActiveItem, const std::function<void()>& overInterface) {
    // 1.
    if (mMultiClick && mMultiClick->mEffectObject) mMultiClick->mEffectObject->Draw();
    if (mGuiRoot) mGuiRoot->Draw();
    // 2. Exclusive content: a full page, or the abilities panel with its tooltip.
    bool exclusive = IsFullPageShown();
    if (!exclusive && mAbilitiesPanel && mAbilitiesPanel->visible && mTooltip) {
        mTooltip->Draw();
        exclusive = true;
    }
    // 3.
    if (GetTutorial().active) GetTutorial().Draw();
    // 4.
    if (!exclusive) {
        if (mHint) mHint->Draw(1.0f);
        if (drawActiveItem && mActiveItem && mShowItemOnCursor && mActiveItem->GetKind() != kParticleKind && !mHeldObject)
            mActiveItem->DrawAtPosition(GetHeldItemDrawPosition());
        DrawItemFlights();
        DrawNarrativeFlights();
    }
    // What the state draws over its interface, then, whatever is open, the menu: it covers
    // everything of the game, a thing in flight or on the cursor too.
    if (overInterface) overInterface();
    if (mIngameMenu && mIngameMenu->visible) mIngameMenu->Draw();
}
