#include "gui/cSkip.h"

#include "app/cApplication.h"
#include "game/cGameController.h"
#include "media/cInputManager.h"
#include "scene/cObjectFactory.h"
#include "script/EventNames.h"

#include <new>

namespace GUI {

namespace {

bool LeftReleased() {
    const cInputManager* input = gApplication ? gApplication->mInputManager : nullptr;
    return input && input->mMouseButtonStates[0] == cInputManager::kReleased;
}

} // namespace

cSkip::cSkip() { SetTypeCode(kTypeSkip); }

void cSkip::Update(float dt) {
    cObject::Update(dt);
    if (!LeftReleased()) {
        mClickedThisRelease = false;
        return;
    }
    const cGameController* controller = GetGameController();
    if (visible && enabled && controller && controller->mAllowInput && !mClickedThisRelease)
        FireEvent(EventType::OnMouseClick, false);
}

void cSkip::FireEvent(int eventType, bool recursive) {
    // The dispatch clicks the button when the release lands on it, in the same frame as the
    // release anywhere: the second click of one release is dropped.
    if (eventType == EventType::OnMouseClick && LeftReleased()) {
        if (mClickedThisRelease) return;
        mClickedThisRelease = true;
    }
    cObject::FireEvent(eventType, recursive);
}

} // namespace GUI

namespace {

cObject* MakeSkip() { return new (std::nothrow) GUI::cSkip; }
const bool kRegistered = (cObjectFactory::Register("skip", cObject::kTypeSkip, &MakeSkip), true);

} // namespace
