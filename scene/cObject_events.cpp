#include "scene/cObject.h"

#include "app/cApplication.h"
#include "game/cGameController.h"
#include "media/cInputManager.h"
#include "media/cSoundChannel.h"
#include "script/cEvent.h"
#include "script/cScriptBlock.h"

namespace {

cObject::ActionRunner gActionRunner = nullptr;

} // namespace

void cObject::SetActionRunner(ActionRunner runner) { gActionRunner = runner; }

cObject::ActionRunner cObject::GetActionRunner() { return gActionRunner; }

const std::shared_ptr<cEvent>& cObject::GetEvent(int eventType) const {
    static const std::shared_ptr<cEvent> none;
    if (eventType < 0 || eventType >= kEventCount) return none;
    return mEvents[eventType];
}

void cObject::SetEventSlot(int eventType, std::shared_ptr<cEvent> event) {
    if (eventType < 0 || eventType >= kEventCount) return;
    mEvents[eventType] = std::move(event);
}

void cObject::FireEvent(int eventType, bool recursive) {
    cGameController* controller = GetGameController();
    cInputManager* input = gApplication ? gApplication->mInputManager : nullptr;

    // 1. The object's cursor, unless an item or object on the cursor has taken it.
    if (!cursor.empty() && input && !(controller && (controller->mActiveItem || controller->mHeldObject))) {
        if (eventType == EventType::OnMouseEnter && visible && enabled) {
            if (!IsCustomMode(controller) || controller->mCustomMode.contextCursors) input->SetCursor(cursor);
        } else if (eventType == EventType::OnMouseLeave) {
            input->RestoreCursor();
        }
    }

    // 2. Scripts: the plain actions, then the blocks until one stops. The event stays alive
    // while it runs, whatever its actions do to the slot.
    if (eventType >= 0 && eventType < kEventCount && mEvents[eventType]) {
        const std::shared_ptr<cEvent> event = mEvents[eventType];
        const bool go = gActionRunner ? gActionRunner(this, event->mActions, eventType) : true;
        if (go) {
            for (size_t i = 0; i < event->mBlocks.size(); ++i)
                if (!RunScriptBlock(eventType, event->mBlocks[i].get())) break;
        }
    }

    // 3. Children, first to last; the bound is re-read because actions may change the list.
    if (recursive) {
        for (size_t i = 0; i < mChildren.size(); ++i) mChildren[i]->FireEvent(eventType, true);
    }

    // 4. Looping sounds follow the location: stopped on leaving, started again on entering.
    if (eventType == EventType::OnLeaveLocation) {
        for (cSoundChannel* channel : mPlayingSounds)
            if (channel->IsLooping() && !channel->IsStopped()) channel->StopPlayback();
    } else if (eventType == EventType::OnEnterLocation) {
        for (cSoundChannel* channel : mPlayingSounds)
            if (channel->IsLooping()) channel->Play();
    }
}

bool cObject::RunScriptBlock(int eventType, cScriptBlock* block) {
    if (!block) return true;
    auto run = [&](const cActionList& actions) {
        return gActionRunner ? gActionRunner(this, actions, eventType) : true;
    };
    cScriptBlock* chosen = nullptr;
    if (block->EvaluateCondition(this)) {
        chosen = block;
    } else {
        for (const auto& elif : block->mElifBlocks) {
            if (elif->EvaluateCondition(this)) {
                chosen = elif.get();
                break;
            }
            // A failing alternative with its own "else" decides the block.
            if (!elif->mElseActions.empty()) return run(elif->mElseActions);
        }
        if (!chosen) return run(block->mElseActions);
    }
    if (!run(chosen->mActions)) return false;
    for (size_t i = 0; i < chosen->mBlocks.size(); ++i)
        if (!RunScriptBlock(eventType, chosen->mBlocks[i].get())) return false;
    return true;
}
