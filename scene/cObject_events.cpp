#include "scene/cObject.h"

#include "app/cApplication.h"
#include "framework/kvWriteDbg.h"
#include "game/cGameController.h"
#include "media/cInputManager.h"
#include "media/cSoundChannel.h"
#include "script/EventNames.h"
#include "script/ExecuteActions.h"
#include "script/cEvent.h"
#include "script/cScriptBlock.h"

#include <algorithm>

namespace {

// Depth of running events, action lists and update walks; objects destroyed meanwhile wait in
// gDoomed until it returns to 0.
int gRunDepth = 0;
cObject::EventObserver gEventObserver = nullptr;
std::vector<cObject*> gDoomed;
// Events whose scripts are running, one inside another; whether the current chain was logged
// as too deep.
int gScriptNesting = 0;
bool gNestingLogged = false;

// Counts one event's scripts as running.
class cScriptNestingGuard {
public:
    cScriptNestingGuard() { ++gScriptNesting; }
    ~cScriptNestingGuard() {
        if (--gScriptNesting == 0) gNestingLogged = false;
    }
    cScriptNestingGuard(const cScriptNestingGuard&) = delete;
    cScriptNestingGuard& operator=(const cScriptNestingGuard&) = delete;
};

} // namespace

cObject::cRunGuard::cRunGuard() { ++gRunDepth; }

cObject::cRunGuard::~cRunGuard() {
    if (--gRunDepth > 0) return;
    // Deleting may run destructors of kinds that fire events themselves; keep the depth up so
    // that anything they destroy joins this round.
    ++gRunDepth;
    while (!gDoomed.empty()) {
        cObject* object = gDoomed.back();
        gDoomed.pop_back();
        delete object;
    }
    --gRunDepth;
}

void cObject::Destroy(cObject* object) {
    if (!object) return;
    if (gRunDepth == 0) {
        delete object;
        return;
    }
    if (object->mDestroyPending) return;
    // A marked ancestor takes its subtree along.
    for (cObject* a = object->mParent; a; a = a->mParent)
        if (a->mDestroyPending) return;
    object->mDestroyPending = true;
    // Any marked descendant goes with this object: drop its own entry so it is deleted once.
    gDoomed.erase(std::remove_if(gDoomed.begin(), gDoomed.end(),
                                 [object](cObject* o) { return o->IsDescendantOf(object); }),
                  gDoomed.end());
    gDoomed.push_back(object);
}

void cObject::SetEventObserver(EventObserver observer) { gEventObserver = observer; }

void cObject::ForgetDestroyPending() {
    gDoomed.erase(std::remove(gDoomed.begin(), gDoomed.end(), this), gDoomed.end());
}

const std::shared_ptr<cEvent>& cObject::GetEvent(int eventType) const {
    static const std::shared_ptr<cEvent> none;
    if (eventType < 0 || eventType >= kEventCount) return none;
    return mEvents[eventType];
}

void cObject::SetEventSlot(int eventType, std::shared_ptr<cEvent> event) {
    if (eventType < 0 || eventType >= kEventCount) return;
    mEvents[eventType] = std::move(event);
}

void cObject::AddClickAction(cAction* action) {
    if (!action) return;
    std::shared_ptr<cEvent>& slot = mEvents[EventType::OnMouseClick];
    if (!slot) {
        slot = std::make_shared<cEvent>();
        slot->mType = EventType::OnMouseClick;
    }
    slot->mActions.push_back(action);
}

const char* cObject::FindClickAddToInventoryArgs() const {
    const std::shared_ptr<cEvent>& event = mEvents[EventType::OnMouseClick];
    if (!event) return nullptr;
    auto first = [](const cActionList& list) -> const char* {
        for (const cAction* a : list)
            if (a && a->type == ActionType::AddToInventory) return a->item.c_str();
        return nullptr;
    };
    if (const char* found = first(event->mActions)) return found;
    for (const auto& block : event->mBlocks) {
        if (const char* found = first(block->mActions)) return found;
        if (const char* found = first(block->mElseActions)) return found;
    }
    return nullptr;
}

void cObject::FireEvent(int eventType, bool recursive) {
    // An object waiting for deletion takes part in nothing.
    if (mDestroyPending) return;
    if (gScriptNesting >= kMaxEventNesting) {
        if (!gNestingLogged)
            kvWriteDbg("Object \"%s\": event \"%s\" nested deeper than %d events; not fired (the events fire "
                       "each other without end)",
                       name.c_str(), EventNameFromType(eventType).c_str(), kMaxEventNesting);
        gNestingLogged = true;
        return;
    }
    const cRunGuard guard;
    if (gEventObserver) gEventObserver(this, eventType);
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
        const cScriptNestingGuard nesting;
        if (ExecuteActions(this, event->mActions, eventType)) {
            for (size_t i = 0; i < event->mBlocks.size(); ++i)
                if (!RunScriptBlock(eventType, event->mBlocks[i].get())) break;
        }
    }

    // 3. Children, first to last; the bound is re-read because actions may change the list.
    if (recursive) {
        for (size_t i = 0; i < mChildren.size(); ++i) mChildren[i]->FireEvent(eventType, true);
    }

    // 4. Looping sounds follow the location: stopped on leaving, started again on entering.
    // By index: a channel's stop may take it out of the list.
    if (eventType == EventType::OnLeaveLocation) {
        for (size_t i = 0; i < mPlayingSounds.size(); ++i) {
            cSoundChannel* channel = mPlayingSounds[i];
            if (channel->IsLooping() && !channel->IsStopped()) channel->StopPlayback();
        }
    } else if (eventType == EventType::OnEnterLocation) {
        for (size_t i = 0; i < mPlayingSounds.size(); ++i) {
            cSoundChannel* channel = mPlayingSounds[i];
            if (channel->IsLooping()) channel->Play();
        }
    }
}

bool cObject::RunScriptBlock(int eventType, cScriptBlock* block) {
    if (!block) return true;
    const cRunGuard guard;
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
            if (!elif->mElseActions.empty()) return ExecuteActions(this, elif->mElseActions, eventType);
        }
        if (!chosen) return ExecuteActions(this, block->mElseActions, eventType);
    }
    if (!ExecuteActions(this, chosen->mActions, eventType)) return false;
    for (size_t i = 0; i < chosen->mBlocks.size(); ++i)
        if (!RunScriptBlock(eventType, chosen->mBlocks[i].get())) return false;
    return true;
}
