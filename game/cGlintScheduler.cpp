/*
 * Holds the process-wide glint scheduler and wires it into the graphics hooks. Loading graphics
 * call addGlint, which queues them as pending, and destroyed graphics call removeGlint. BuildLists
 * later files each pending graphics under its scope object. Update restarts one glint of the front
 * scope's list per period, continuing after the last one restarted and wrapping to the start. The
 * scheduler is built during static initialization, so the hooks exist before any graphics loads.
 */
#include "game/cGlintScheduler.h"

#include "game/cGameController.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "scene/stGraphicsHooks.h"

#include <algorithm>

namespace {

// These are free functions because the hooks are plain function pointers; each forwards to the
// singleton.
void AddGlintHook(cGraphics* graphics) { GetGlintScheduler().AddPending(graphics); }
void RemoveGlintHook(cGraphics* graphics) { GetGlintScheduler().RemoveGraphics(graphics); }

// Built before main so that the first graphics loaded already finds its hooks.
[[maybe_unused]] const cGlintScheduler& gInitialScheduler = GetGlintScheduler();

} // namespace

// The scheduler is a function-local static: it is built on its first call (the global initializer
// above) and destroyed at exit, when its destructor unhooks it.
cGlintScheduler& GetGlintScheduler() {
    static cGlintScheduler scheduler;
    return scheduler;
}

cGlintScheduler::cGlintScheduler() { InstallHooks(); }

cGlintScheduler::~cGlintScheduler() {
    // Each hook is cleared only while it still points at this scheduler's function, so a hook
    // installed by other code in the meantime stays.
    if (gGraphicsHooks.addGlint == &AddGlintHook) gGraphicsHooks.addGlint = nullptr;
    if (gGraphicsHooks.removeGlint == &RemoveGlintHook) gGraphicsHooks.removeGlint = nullptr;
}

void cGlintScheduler::InstallHooks() {
    gGraphicsHooks.addGlint = &AddGlintHook;
    gGraphicsHooks.removeGlint = &RemoveGlintHook;
}

cObject* cGlintScheduler::GetScope(const cGraphics* graphics) {
    cObject* owner = graphics ? dynamic_cast<cObject*>(graphics->GetOwner()) : nullptr;
    if (!owner) return nullptr;
    // An owner flagged modal, or one with no parent, is its own scope; any other owner defers to
    // GetModalRoot.
    if (owner->modal || !owner->GetParent()) return owner;
    return owner->GetModalRoot();
}

void cGlintScheduler::AddPending(cGraphics* graphics) {
    // Null graphics, and any graphics arriving while mAllowed is off, are never queued, so they
    // never join a list.
    if (graphics && mAllowed) mPending.push_back(graphics);
}

void cGlintScheduler::BuildLists() {
    // Within a list, the order is the order of arrival, and Update plays glints in that order.
    for (cGraphics* graphics : mPending)
        if (cObject* scope = GetScope(graphics)) mLists[scope].push_back(graphics);
    // Graphics whose scope came out null are dropped with the rest of the queue here; they are not
    // kept for a later pass.
    mPending.clear();
}

void cGlintScheduler::RemoveGraphics(cGraphics* graphics) {
    // The scope is not recomputed here: every list is searched and every copy is erased.
    for (auto& entry : mLists) std::erase(entry.second, graphics);
    std::erase(mPending, graphics);
}

// Only the list goes; the graphics in it are not touched.
void cGlintScheduler::RemoveScope(const cObject* scope) { mLists.erase(scope); }

const std::vector<cGraphics*>* cGlintScheduler::GetList(const cObject* scope) const {
    auto it = mLists.find(scope);
    return it == mLists.end() ? nullptr : &it->second;
}

void cGlintScheduler::Reset() {
    mLists.clear();
    mPending.clear();
    mCurrentIndex = -1;
    mPeriod = 5.0f;
    mTimer = 0.0f;
    mEnabled = true;
    mAllowed = true;
}

void cGlintScheduler::SetEnabled(bool enabled) {
    mEnabled = enabled;
    cGameController* controller = GetGameController();
    // Only the current location's root list is shown or hidden; glints in modal scopes keep their
    // visibility.
    cObject* root = controller && controller->mCurrentLocation ? controller->mCurrentLocation->root.get() : nullptr;
    auto it = root ? mLists.find(root) : mLists.end();
    if (it == mLists.end()) return;
    // Visibility changes with a zero fade time, so the glints appear or vanish on this frame.
    for (cGraphics* graphics : it->second) graphics->SetVisible(enabled, 0.0f);
}

void cGlintScheduler::Update(float dt) {
    mTimer += dt;
    // Example: with mPeriod 5 and frames of 0.02 s, the scan runs on the first frame after the
    // timer passes 5, about 251 frames in.
    if (!(mTimer > mPeriod)) return;

    cGameController* controller = GetGameController();
    cObject* scope = nullptr;
    if (controller) {
        // The topmost modal object takes precedence over the location, so a close-up's glints play
        // while it is open and the location's glints wait.
        if (!controller->mModalObjects.empty()) scope = controller->mModalObjects.back();
        else if (controller->mCurrentLocation) scope = controller->mCurrentLocation->root.get();
    }
    auto it = scope ? mLists.find(scope) : mLists.end();
    // With no scope or no glints, the timer restarts, so the next check is a full period away.
    if (it == mLists.end() || it->second.empty()) {
        mTimer = 0.0f;
        return;
    }

    const std::vector<cGraphics*>& list = it->second;
    bool restarted = false;
    // The scan resumes just after the last glint restarted. If the list has shrunk below that
    // index, the loop does not run.
    for (size_t i = size_t(mCurrentIndex + 1); i < list.size(); ++i) {
        cGraphics* graphics = list[i];
        // Skipped here: graphics that are no longer glints, ones still playing, and ones whose
        // owner object is fully transparent or disabled.
        if (!graphics->IsGlint() || graphics->IsPlaying()) continue;
        const cObject* owner = dynamic_cast<const cObject*>(graphics->GetOwner());
        if (owner && !(owner->GetAbsoluteAlpha() > 0.0f && owner->enabled)) continue;
        graphics->Restart();
        mCurrentIndex = int(i);
        restarted = true;
        break;
    }
    // Example: in a list of 3, restarting index 2 wraps mCurrentIndex to -1, so the next period
    // starts again at index 0. A scan that restarted nothing also goes back to -1.
    if (!restarted || mCurrentIndex == int(list.size()) - 1) mCurrentIndex = -1;
    // With nothing to restart the timer keeps running: the next frame scans from the start.
    if (restarted) mTimer = 0.0f;
}
