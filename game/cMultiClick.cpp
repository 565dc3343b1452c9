/*
 * Counts quick left-button releases on scenery without click or use-item handlers and, past a
 * limit, runs a timed penalty. Update drives everything: it measures the gap between counted
 * clicks, starts the penalty, then adds frame time to mPenaltyTime up to mEffectDuration and stops
 * it. A penalty runs while mPenaltyTime is below mEffectDuration, so loading sets the two equal
 * and StopPenalty raises the time to the duration. The effect object is owned here;
 * OnObjectDestroyed clears the pointer when it goes elsewhere.
 */
#include "game/cMultiClick.h"

#include "app/cApplication.h"
#include "core/XmlHelpers.h"
#include "game/cGameController.h"
#include "media/cInputManager.h"
#include "scene/cObject.h"
#include "scene/cRenderTargetManager.h"
#include "script/EventNames.h"
#include "script/cEvent.h"
#include "states/cGameState.h"

#include <utility>

namespace {

cInputManager* Input() { return gApplication ? gApplication->mInputManager : nullptr; }

cGameState* CurrentState() { return gApplication ? gApplication->mCurrentState : nullptr; }

bool HasEvent(const cObject* object, int eventType) { return object->GetEvent(eventType) != nullptr; }

} // namespace

cMultiClick::~cMultiClick() {
    // Out of reach first: the object's destruction reports back here through the controller.
    if (cObject* effect = std::exchange(mEffectObject, nullptr)) cObject::Destroy(effect);
}

void cMultiClick::MulticlickLoad(TiXmlNode* element) {
    if (!element) return;
    XmlAttrFloat(element, "click_delay", &mClickDelay);
    XmlAttrInt(element, "max_clicks_number", &mMaxClicks);
    XmlAttrFloat(element, "effect_duration", &mEffectDuration);
    std::string file;
    if (XmlAttrString(element, "effect", &file) && !file.empty()) {
        if (cObject* effect = LoadObjectFile(file)) {
            // A new effect replaces and destroys the earlier one; a file that fails to load keeps
            // the old effect.
            if (mEffectObject) cObject::Destroy(mEffectObject);
            mEffectObject = effect;
            effect->Activate();
            if (effect->visible) effect->SetVisible(false, 0.0f, false);
        }
    }
    // Equal times make IsRunning false, so no penalty runs right after a load.
    mPenaltyTime = mEffectDuration;
}

bool cMultiClick::ClickCounts() const {
    if (!mEnabled || mClickDelay <= 0.0f || !mController) return false;
    const cObject* target = mController->mMouseTarget;
    if (target) {
        const cObject* gui = mController->mGuiRoot;
        // Clicks on the interface root or anything below it never count.
        if (gui && (target == gui || target->IsDescendantOf(gui))) return false;
        if (HasEvent(target, EventType::OnMouseClick) || HasEvent(target, EventType::OnUseItem)) return false;
    }
    const cInputManager* input = Input();
    if (!input || input->mMouseButtonStates[0] != cInputManager::kReleased) return false;
    const cGameState* state = CurrentState();
    // A pause counter of zero or less means unpaused; with no current state the click counts.
    return !state || state->GetPauseCounter() <= 0;
}

void cMultiClick::Update(float dt) {
    // 1.
    if (mEffectObject) mEffectObject->Update(dt);
    // 2. A running penalty counts no clicks.
    if (IsRunning()) {
        mPenaltyTime += dt;
        if (mPenaltyTime >= mEffectDuration) StopPenalty();
        return;
    }
    // 3.
    mElapsed += dt;
    if (!ClickCounts()) return;
    // 4. The first click after a pause opens a new series.
    if (mElapsed >= mClickDelay) {
        mClickCount = 0;
        mElapsed = 0.0f;
        return;
    }
    // 5.
    ++mClickCount;
    // mElapsed grows each frame and resets on every counted click, so it measures the gap since
    // the previous click. With delay 0.5, max 3 and clicks 0.1 s apart, the first opens the series
    // at count 0, the next three raise it to 1, 2 and 3, and the fourth starts the penalty.
    if (mClickCount < mMaxClicks) {
        mElapsed = 0.0f;
        return;
    }
    // 6.
    mPenaltyTime = 0.0f;
    mClickCount = 0;
    StartPenalty();
    cGameState* state = CurrentState();
    // Only game states with ids from kHog to kHogPairs record the current location as
    // miss-clicked.
    if (state && state->GetId() >= StateId::kHog && state->GetId() <= StateId::kHogPairs && mController)
        if (cObject* root = mController->GetCurrentLocationRoot()) state->AddMissClickedLocation(root);
    mElapsed = 0.0f;
}

void cMultiClick::StartPenalty() {
    cInputManager* input = Input();
    // 1.
    if (cObject* effect = mEffectObject) {
        if (cObject* first = effect->GetChild(0)) {
            if (input) first->SetPosition(GX50::TVec2(float(input->mMouseX), float(input->mMouseY)));
            first->InvalidateTransform();
            // It is made visible only with custom cursors on; otherwise it keeps its own
            // visibility.
            if (input && input->mCustomCursors) first->SetVisible(true, 0.0f, false);
        }
        effect->SetVisible(true, mController ? mController->mDefaultFadeTime : 0.0f, false);
        cObject* root = mController ? mController->GetCurrentLocationRoot() : nullptr;
        if (effect->use_render_target && root) {
            // Rendered once as part of the location, so that its target holds the scene.
            root->AddChild(effect, true);
            cRenderTargetManager::Get().AddObject(effect);
            cRenderTargetManager::Get().Render(effect);
            // Removed right after rendering, so the effect does not stay in the location's tree.
            root->RemoveChild(effect);
        }
    }
    // 2-3.
    mActive = true;
    if (input) input->ShowCursor(false);
    // 4.
    if (mController) mController->ShowMessage("multiclick_start", 5.0f, "message", false);
}

void cMultiClick::StopPenalty() {
    mActive = false;
    // Stopped from outside (a scene turning the penalty off) it is over too.
    if (mPenaltyTime < mEffectDuration) mPenaltyTime = mEffectDuration;
    if (cInputManager* input = Input()) input->ShowCursor(true);
    cObject* effect = mEffectObject;
    if (!effect || !effect->visible) return;
    effect->SetVisible(false, mController ? mController->mDefaultFadeTime : 0.0f, false);
    // Only a visible effect fades out and leaves the controller's modal objects; one already
    // hidden skips both.
    if (mController) mController->RemoveModalObject(effect, true);
}

void cMultiClick::OnObjectDestroyed(const cObject* object) {
    if (object && object == mEffectObject) mEffectObject = nullptr;
}
