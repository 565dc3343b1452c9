#include "game/cReplaySession.h"

#include "app/cApplication.h"
#include "core/cSaveDocument.h"
#include "framework/kvWriteDbg.h"
#include "game/cGameController.h"
#include "scene/cObject.h"
#include "states/cGameState.h"

namespace {
const char kBlockKey[] = "replay_session";
}

cReplaySession::cReplaySession() = default;

cReplaySession::~cReplaySession() { Drop(); }

void cReplaySession::Open() {
    if (mOpen) return;
    mOpen = true;
    mParked.clear();
    mStates.clear();
    if (!gApplication) return;
    for (int id = StateId::kFirstMinigame; id < StateId::kCount; ++id) {
        cGameState* state = gApplication->mStates[id];
        if (!state) continue;
        cSaveDocument document;
        state->Save(document);
        const uint8_t* data = nullptr;
        size_t size = 0;
        if (document.Serialize(kBlockKey, &data, &size)) mStates[id].assign(data, data + size);
    }
}

bool cReplaySession::Park(const std::string& id, stLocationRecord& record) {
    if (!mOpen || !record.root || mParked.count(id)) return false;
    stParked& parked = mParked[id];
    parked.root = std::move(record.root);
    parked.started = record.started;
    parked.gameState = record.game_state;
    parked.linkedLocations = record.linked_locations;
    return true;
}

void cReplaySession::Close(cGameController& controller, cGameState* replayed) {
    if (!mOpen) return;
    for (auto& [id, parked] : mParked) {
        auto it = controller.mLocations.find(id);
        if (it == controller.mLocations.end() || &it->second == controller.mCurrentLocation) {
            kvWriteDbgLine("replay: location \"" + id + "\" is the current one; it stays as the replay left it");
            cObject::Destroy(parked.root.release());
            continue;
        }
        stLocationRecord& record = it->second;
        // The replay's root may be running the script that brought the player back.
        cObject::Destroy(record.root.release());
        record.root = std::move(parked.root);
        record.started = parked.started;
        record.game_state = parked.gameState;
        record.linked_locations = std::move(parked.linkedLocations);
    }
    mParked.clear();
    if (replayed) {
        auto it = mStates.find(replayed->GetId());
        if (it != mStates.end()) {
            cSaveDocument document;
            if (document.Parse(it->second.data(), it->second.size(), kBlockKey)) replayed->Load(document);
        }
    }
    mStates.clear();
    mOpen = false;
}

void cReplaySession::Drop() {
    for (auto& [id, parked] : mParked) cObject::Destroy(parked.root.release());
    mParked.clear();
    mStates.clear();
    mOpen = false;
}
