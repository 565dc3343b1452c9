#include "game/cGameController.h"

#include "game/cHint.h"
#include "scene/cObject.h"

// The interface's share of a play-like state's frame. The hint, the inventory, the message
// queue and the item flights join these steps with their own parts of the game.

void cGameController::UpdateInterface(float dt) {
    const cObject::cRunGuard guard;
    if (mIngameMenu) {
        mIngameMenu->Update(dt);
        // Nothing else moves behind the open in-game menu.
        if (mIngameMenu->visible) return;
    }
    if (!mGuiRoot) return;
    // A modal window of the interface runs alone.
    cObject* top = mModalObjects.empty() ? nullptr : mModalObjects.back();
    if (top && top != mGuiRoot && top->GetRoot() == mGuiRoot) top->Update(dt);
    else mGuiRoot->Update(dt);
    if (mHint) mHint->Update(dt);
}

void cGameController::DrawGui(bool drawActiveItem) {
    (void)drawActiveItem;  // the item on the cursor is drawn by the inventory's part
    if (mGuiRoot) mGuiRoot->Draw();
    if (mHint) mHint->Draw(1.0f);
    // Last: the menu covers everything.
    if (mIngameMenu && mIngameMenu->visible) mIngameMenu->Draw();
}
