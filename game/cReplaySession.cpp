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

bool cReplaySession::KeepsState(int stateId) {
    return stateId == StateId::kCustomMinigame || stateId == StateId::kMatchThree ||
           (stateId >= StateId::kFirstMinigame && stateId < StateId::kCount);
}

void cReplaySession::Open(const std::string& screenLocation) {
    if (mOpen) return;
    mOpen = true;
    mScreenLocation = screenLocation;
    mParked.clear();
    mStates.clear();
    if (!gApplication) return;
    for (int id = 0; id < StateId::kCount; ++id) {
        cGameState* state = gApplication->mStates[id];
        if (!state || !KeepsState(id)) continue;
        cSaveDocument document;
        state->Save(document);
        const uint8_t* data = nullptr;
        size_t size = 0;
        if (!document.Serialize(kBlockKey, &data, &size)) continue;
        stKeptState& kept = mStates[id];
        kept.block.assign(data, data + size);
        kept.entered = state->HasBeenEntered();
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

bool cReplaySession::KeepPanel(const std::string& id, cObject* panel) {
    auto it = mParked.find(id);
    if (!mOpen || !panel || it == mParked.end() || it->second.panel) return false;
    it->second.panel.reset(panel);
    return true;
}

void cReplaySession::PutBack(cGameController& controller) {
    for (auto& [id, parked] : mParked) {
        if (cObject* panel = parked.panel.release()) {
            // The game's panel takes the place of the one the replay loaded.
            cObject* replays = controller.mGuiRoot ? controller.mGuiRoot->FindChild(id + "_panel", true) : nullptr;
            cObject* parent = replays ? replays->GetParent() : controller.mGuiRoot;
            if (!parent) {
                cObject::Destroy(panel);
            } else if (!replays) {
                parent->AddChild(panel, true);
            } else {
                parent->InsertChildBefore(replays, panel);
                parent->RemoveChild(replays);
                cObject::Destroy(replays);
            }
        }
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
}

bool cReplaySession::LoadKept(cGameState* state) const {
    auto it = state ? mStates.find(state->GetId()) : mStates.end();
    if (it == mStates.end()) return false;
    cSaveDocument document;
    if (!document.Parse(it->second.block.data(), it->second.block.size(), kBlockKey)) return false;
    state->Load(document);
    return true;
}

void cReplaySession::Close(cGameController& controller, cGameState* replayed) {
    if (!mOpen) return;
    PutBack(controller);
    LoadKept(replayed);
    Drop();
}

void cReplaySession::Drop() {
    for (auto& [id, parked] : mParked) {
        cObject::Destroy(parked.panel.release());
        cObject::Destroy(parked.root.release());
    }
    mParked.clear();
    mStates.clear();
    mScreenLocation.clear();
    mOpen = false;
}

void cReplaySession::ForEachParked(
    const std::function<void(const std::string& id, cObject* root, bool started, int gameState)>& visit) const {
    for (const auto& [id, parked] : mParked) visit(id, parked.root.get(), parked.started, parked.gameState);
}

bool cReplaySession::GetKeptState(int stateId, cSaveDocument& document, bool& entered) const {
    auto it = mStates.find(stateId);
    if (!mOpen || it == mStates.end()) return false;
    // A block that does not read back is written by nobody: the stored one stays.
    entered = it->second.entered && document.Parse(it->second.block.data(), it->second.block.size(), kBlockKey);
    return true;
}
