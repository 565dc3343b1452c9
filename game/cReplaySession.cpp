/*
 * Snapshots game state around a replay and gives it back afterwards. Open records the hint charge,
 * the music and the save blocks of minigame-type states, and BeginLaunch and EndLaunch bracket
 * each launch to note the earlier value of every flag and int var it changed. Park and KeepPanel
 * take ownership of the game's location roots and panels while the replay uses its own. Close
 * restores all of this and clears the launch data; a parked root that is the current location
 * stays until PutBackLeft returns it once left, and Drop destroys everything parked without
 * restoring.
 */
#include "game/cReplaySession.h"

#include "app/cApplication.h"
#include "core/cSaveDocument.h"
#include "framework/kvWriteDbg.h"
#include "game/cGameController.h"
#include "game/cHint.h"
#include "media/cMusicManager.h"
#include "scene/cObject.h"
#include "states/cGameState.h"

namespace {
const char kBlockKey[] = "replay_session";

// The stored form of document; empty when it cannot be stored.
std::vector<uint8_t> Store(cSaveDocument& document) {
    const uint8_t* data = nullptr;
    size_t size = 0;
    // A serialization failure yields an empty vector, which callers read as nothing kept.
    if (!document.Serialize(kBlockKey, &data, &size)) return {};
    // The bytes are copied, so the block outlives the local document.
    return std::vector<uint8_t>(data, data + size);
}
} // namespace

cReplaySession::cReplaySession() = default;

cReplaySession::~cReplaySession() { Drop(); }

bool cReplaySession::KeepsState(int stateId) {
    return stateId == StateId::kCustomMinigame || stateId == StateId::kMatchThree ||
           (stateId >= StateId::kFirstMinigame && stateId < StateId::kCount);
}

void cReplaySession::Open(cGameController& controller, const std::string& screenLocation) {
    // A second Open while open is ignored, so the first snapshot of a session is the one restored.
    if (mOpen) return;
    mOpen = true;
    // A root still kept from the last replay (its location never left) is the game's own still.
    mScreenLocation = screenLocation;
    mStates.clear();
    mHasHintCharge = controller.mHint != nullptr;
    mHintCharge = controller.mHint ? controller.mHint->mCharge : 0.0f;
    mMusic.clear();
    // Without an application the session is open but keeps no music and no states.
    if (!gApplication) return;
    if (cMusicManager* music = gApplication->mMusicManager) {
        cSaveDocument document;
        music->Save(&document);
        mMusic = Store(document);
    }
    for (int id = 0; id < StateId::kCount; ++id) {
        cGameState* state = gApplication->mStates[id];
        if (!state || !KeepsState(id)) continue;
        cSaveDocument document;
        state->Save(document);
        std::vector<uint8_t> block = Store(document);
        // A state whose save does not serialize is left out, so LoadKept and GetKeptState report
        // it as not kept.
        if (block.empty()) continue;
        stKeptState& kept = mStates[id];
        kept.block = std::move(block);
        kept.entered = state->HasBeenEntered();
    }
}

void cReplaySession::BeginLaunch(const cGameController& controller) {
    if (!mOpen) return;
    // These are copies; EndLaunch compares the live maps against them.
    mFlagsBefore = controller.mFlags;
    mIntVarsBefore = controller.mIntVars;
}

void cReplaySession::EndLaunch(const cGameController& controller) {
    if (!mOpen) return;
    // Entries are never erased: what is new or different was changed by the launch. The engine's
    // own "$" state is none of the game's saved values.
    for (const auto& [name, value] : controller.mFlags) {
        const auto before = mFlagsBefore.find(name);
        const bool was = before != mFlagsBefore.end() && before->second;
        // A missing earlier entry counts as false (0 for ints below). emplace never overwrites, so
        // across launches the value before the first change wins: door false, set true by one
        // launch and false by the next, stays marked false.
        if (value != was && name.rfind('$', 0) != 0) mFlagMarks.emplace(name, was);
    }
    for (const auto& [name, value] : controller.mIntVars) {
        const auto before = mIntVarsBefore.find(name);
        const int was = before != mIntVarsBefore.end() ? before->second : 0;
        // Coins 3 before and 5 after gives a mark of 3; a later launch taking it to 7 leaves the
        // mark at 3.
        if (value != was && name.rfind('$', 0) != 0) mIntVarMarks.emplace(name, was);
    }
    mFlagsBefore.clear();
    mIntVarsBefore.clear();
}

void cReplaySession::GiveBackLaunchMarks(cGameController& controller) {
    for (const auto& [name, value] : mFlagMarks) controller.mFlags[name] = value;
    for (const auto& [name, value] : mIntVarMarks) controller.mIntVars[name] = value;
    // Marks are cleared after use, so a second call restores nothing.
    mFlagMarks.clear();
    mIntVarMarks.clear();
}

bool cReplaySession::GetKeptFlag(const std::string& name, bool& value) const {
    const auto it = mFlagMarks.find(name);
    // Lookups ignore whether the session is open; marks last until GiveBackLaunchMarks or
    // ForgetLaunch.
    if (it == mFlagMarks.end()) return false;
    value = it->second;
    return true;
}

bool cReplaySession::GetKeptIntVar(const std::string& name, int& value) const {
    const auto it = mIntVarMarks.find(name);
    if (it == mIntVarMarks.end()) return false;
    value = it->second;
    return true;
}

bool cReplaySession::Park(const std::string& id, stLocationRecord& record) {
    // A root already parked under id is never replaced, so the first parked root of a location is
    // the one returned; the record's root is moved out here.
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
    // One panel per parked location; a second offer returns false and the panel is not taken.
    if (!mOpen || !panel || it == mParked.end() || it->second.panel) return false;
    it->second.panel.reset(panel);
    return true;
}

void cReplaySession::PutBack(cGameController& controller, const std::string& id, stParked& parked) {
    if (cObject* panel = parked.panel.release()) {
        // The game's panel takes the place of the one the replay loaded.
        cObject* replays = controller.mGuiRoot ? controller.mGuiRoot->FindChild(id + "_panel", true) : nullptr;
        cObject* parent = replays ? replays->GetParent() : controller.mGuiRoot;
        // With no interface root and no replay panel, the game's panel has nowhere to go and is
        // destroyed.
        if (!parent) {
            cObject::Destroy(panel);
        } else if (!replays) {
            parent->AddChild(panel, true);
        } else {
            // Inserted before the replay's panel so it takes that place among its siblings.
            parent->InsertChildBefore(replays, panel);
            parent->RemoveChild(replays);
            cObject::Destroy(replays);
        }
    }
    auto it = controller.mLocations.find(id);
    if (it == controller.mLocations.end()) {
        // A location no longer known to the controller gets nothing back; its parked root is
        // destroyed.
        cObject::Destroy(parked.root.release());
        return;
    }
    stLocationRecord& record = it->second;
    // The replay's root may be running the script that brought the player back.
    cObject::Destroy(record.root.release());
    record.root = std::move(parked.root);
    record.started = parked.started;
    record.game_state = parked.gameState;
    record.linked_locations = std::move(parked.linkedLocations);
}

void cReplaySession::PutBack(cGameController& controller) {
    for (auto it = mParked.begin(); it != mParked.end();) {
        auto record = controller.mLocations.find(it->first);
        if (record != controller.mLocations.end() && &record->second == controller.mCurrentLocation) {
            // Swapped under the player, the room would vanish from the screen they stand on.
            kvWriteDbgLine("replay: location \"" + it->first +
                           "\" is the current one; the game's own comes back when it is left");
            ++it;
            continue;
        }
        PutBack(controller, it->first, it->second);
        it = mParked.erase(it);
    }
}

void cReplaySession::PutBackLeft(cGameController& controller, const std::string& id) {
    auto it = mParked.find(id);
    // This works only after Close has set mOpen false, for roots that Close skipped because they
    // were current.
    if (mOpen || it == mParked.end()) return;
    PutBack(controller, id, it->second);
    mParked.erase(it);
    if (mParked.empty()) mScreenLocation.clear();
}

bool cReplaySession::LoadKept(cGameState* state) const {
    auto it = state ? mStates.find(state->GetId()) : mStates.end();
    if (it == mStates.end()) return false;
    cSaveDocument document;
    // A block that fails to parse loads nothing and gives false.
    if (!document.Parse(it->second.block.data(), it->second.block.size(), kBlockKey)) return false;
    state->Load(document);
    return true;
}

void cReplaySession::Close(cGameController& controller, cGameState* replayed) {
    // Closed already, a root kept past the close still goes back once it is off screen.
    PutBack(controller);
    // LoadKept and GiveBackLaunchMarks must come first, since ForgetLaunch clears the data they
    // read.
    LoadKept(replayed);
    if (mHasHintCharge && controller.mHint) controller.mHint->SetCharge(mHintCharge);
    GiveBackLaunchMarks(controller);
    ForgetLaunch();
    // Roots skipped as current keep mScreenLocation until PutBackLeft returns the last of them.
    if (mParked.empty()) mScreenLocation.clear();
}

void cReplaySession::Drop() {
    // Unlike Close, nothing is put back: parked panels and roots are destroyed.
    for (auto& [id, parked] : mParked) {
        cObject::Destroy(parked.panel.release());
        cObject::Destroy(parked.root.release());
    }
    mParked.clear();
    ForgetLaunch();
    mScreenLocation.clear();
}

// mParked and mScreenLocation are left alone; Close and Drop handle them.
void cReplaySession::ForgetLaunch() {
    mStates.clear();
    mFlagsBefore.clear();
    mIntVarsBefore.clear();
    mFlagMarks.clear();
    mIntVarMarks.clear();
    mHasHintCharge = false;
    mMusic.clear();
    mOpen = false;
}

void cReplaySession::ForEachParked(
    const std::function<void(const std::string& id, cObject* root, bool started, int gameState)>& visit) const {
    // Roots are passed as raw pointers; ownership stays with the session.
    for (const auto& [id, parked] : mParked) visit(id, parked.root.get(), parked.started, parked.gameState);
}

bool cReplaySession::GetKeptState(int stateId, cSaveDocument& document, bool& entered) const {
    auto it = mStates.find(stateId);
    if (!mOpen || it == mStates.end()) return false;
    // A block that does not read back is written by nobody: the stored one stays.
    entered = it->second.entered && document.Parse(it->second.block.data(), it->second.block.size(), kBlockKey);
    // True whenever the state is kept, even when parsing failed; only entered tells the caller
    // whether document holds the block.
    return true;
}

bool cReplaySession::GetKeptHintCharge(float& charge) const {
    if (!mOpen || !mHasHintCharge) return false;
    charge = mHintCharge;
    return true;
}

bool cReplaySession::GetKeptMusic(cSaveDocument& document) const {
    // Empty music means none was stored at Open, or storing it failed.
    return mOpen && !mMusic.empty() && document.Parse(mMusic.data(), mMusic.size(), kBlockKey);
}
