/*
 * Connects the controller to the message queue that shows notices on the "add_to_inventory" and
 * "goal_completed" panels. BindMessagePanels makes the queue on the first panel found, rebinds
 * both panels and gives each the icon draw hook. mNotifyMsgShown records that a notice is up, so
 * ReshowNotifyMessage can put it back and the save pair can store and restore its item, text and
 * name flag.
 */
#include "game/cGameController.h"

#include "core/cSaveDocument.h"
#include "framework/kvWriteDbg.h"
#include "game/DiaryList.h"
#include "game/cGuide.h"
#include "game/cMessageQueue.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"

namespace {

// The panels' draw hook: the queue draws the item picture over the panel just drawn.
void DrawMessageIcon(cObject* panel) {
    // The hook gets only the panel, so the queue is reached through the global controller.
    cGameController* controller = GetGameController();
    if (controller && controller->mMessageQueue) controller->mMessageQueue->DrawIcon(panel);
}

} // namespace

void cGameController::ShowNotifyMessage(const std::string& text) {
    if (!mMessageQueue || text.empty()) return;
    // The flag takes the queue's result, so a refused notice leaves nothing to reshow.
    mNotifyMsgShown = mMessageQueue->ShowQueuedMessage(nullptr, text, false, 1);
    if (mNotifyMsgShown && IsDiaryShown()) HideDiaryRoot(mDefaultFadeTime);
}

void cGameController::BindMessagePanels(TiXmlNode* config) {
    if (!mGuiRoot) return;
    const char* const names[] = {"add_to_inventory", "goal_completed"};
    for (int index = 0; index < 2; ++index) {
        cObject* panel = mGuiRoot->FindChild(names[index], true);
        // The queue is made once, from the first panel found with its index; later calls only
        // rebind.
        if (panel && !mMessageQueue) mMessageQueue = new cMessageQueue(panel, index);
        // A rebuilt interface replaces the panels; a missing one is no longer registered.
        if (mMessageQueue) mMessageQueue->SetPanel(panel, index);
        if (panel) panel->mDrawHook = &DrawMessageIcon;
    }

    std::string file;
    cObject* guide = mGuiRoot->FindChild("guide", true);
    // The guide loads only when a config, a "guide" object and a non-empty "guide_content" are all
    // present.
    if (config && guide && XmlAttrString(config, "guide_content", &file) && !file.empty()) GetGuide().Load(guide, file);
}

void cGameController::ReshowNotifyMessage() {
    if (!mNotifyMsgShown) return;
    // An emptied queue clears the flag and reports the landing instead of redrawing.
    if (!mMessageQueue || mMessageQueue->IsEmpty()) {
        mNotifyMsgShown = false;
        if (mMessageQueue) mMessageQueue->OnItemLanded();
        return;
    }
    mMessageQueue->ShowCurrentPanel();
}

void cGameController::PutNotifyMessage(cSaveDocument& document) const {
    // Without an icon nothing is written, so restoring reads an empty item and stops.
    if (!mMessageQueue || !mMessageQueue->icon) return;
    document.PutString("notify_msg_item", mMessageQueue->icon->GetName());
    document.PutString("notify_msg_text", mMessageQueue->text);
    document.PutBool("notify_msg_show_name", mMessageQueue->show_item_name);
}

void cGameController::RestoreNotifyMessage(cSaveDocument& document) {
    std::string item, text;
    bool showName = false;
    document.GetString("notify_msg_item", &item);
    document.GetString("notify_msg_text", &text);
    document.GetBool("notify_msg_show_name", &showName);
    if (item.empty() || text.empty() || !mMessageQueue) return;
    const stItemDef* def = mInventory.FindItemDef(item);
    if (!def) {
        kvWriteDbgLine("game_controller: \"notify_msg_item\" " + item + " is no inventory item; the notice is dropped");
        return;
    }
    // Preference order: video icon, then icon, then the item's own graphics.
    cGraphics* picture = def->videoIcon ? def->videoIcon.get() : (def->icon ? def->icon.get() : def->item.get());
    if (!picture) return;
    picture->SetVisible(true, 0.0f);
    // Clearing first leaves the restored notice alone in the queue.
    mMessageQueue->Clear();
    mMessageQueue->ShowQueuedMessage(picture, text, showName, 0);
    mNotifyMsgShown = true;
}
