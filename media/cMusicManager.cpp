/*
 * Drives the slots and playlists that the header describes. Slots hold channels handed out by the
 * sound manager, and each is let go through Release(false). Playlists are raw owned pointers:
 * mPending waits until Update sees mCurrent finish, then takes its place. A pause moves the
 * pointers into the saved fields and a resume moves them back, while Save reads both live and
 * saved fields. Update must run each frame for playlists to advance, stopped channels to be freed
 * and random playlists to start.
 */
#include "media/cMusicManager.h"

#include "app/cApplication.h"
#include "core/XmlHelpers.h"
#include "core/cSaveDocument.h"
#include "framework/kvWriteDbg.h"
#include "game/cGameController.h"
#include "media/cMusicPlaylist.h"
#include "media/cSoundChannel.h"
#include "media/cSoundManager.h"

#include <cstdio>

namespace {

// Null when no application exists, which leaves a played slot empty.
cSoundManager* SoundManager() { return gApplication ? gApplication->mSoundManager : nullptr; }

// The playlist is loaded but not started, and the caller owns it. PlayPlaylist or Update calls
// Start.
cMusicPlaylist* NewPlaylist(const std::string& file, bool loop) {
    auto* playlist = new cMusicPlaylist();
    playlist->Load(file);
    playlist->mLoop = loop;
    return playlist;
}

// For example, slot 2 gives "music_track_2".
std::string TrackKey(int slot) {
    char key[32];
    std::snprintf(key, sizeof(key), "music_track_%d", slot);
    return key;
}

} // namespace

// Live slots and playlists go first, then whatever a pause had put aside.
cMusicManager::~cMusicManager() {
    ReleaseAllSlots();
    DeletePlaylists();
    // What a pause put aside is ours too.
    delete mSavedPlaylist;
    mSavedPlaylist = nullptr;
    for (cSoundChannel*& saved : mSavedSlots) {
        if (saved) saved->Release(false);
        saved = nullptr;
    }
}

// Drops the slot's reference and leaves the slot empty.
void cMusicManager::ReleaseSlot(int slot) {
    if (mSlots[slot]) mSlots[slot]->Release(false);
    mSlots[slot] = nullptr;
}

void cMusicManager::ReleaseAllSlots() {
    for (int slot = 0; slot < kSlots; ++slot) ReleaseSlot(slot);
}

void cMusicManager::DeletePlaylists() {
    delete mCurrent;
    mCurrent = nullptr;
    delete mPending;
    mPending = nullptr;
}

void cMusicManager::PlayTrack(const std::string& id, int slot, bool stopOthers) {
    if (slot < 0) {
        // A script's negative slot would index before the slots.
        kvWriteDbg("PlayTrack \"%s\": slot %d is negative; ignored", id.c_str(), slot);
        return;
    }
    // A slot above 3 is ignored without a log entry.
    if (slot >= kSlots) return;
    // Playlists are deleted before the same-id check, so replaying the track already in slot 0
    // still ends them.
    if (slot == 0) DeletePlaylists();
    cSoundChannel* current = mSlots[slot];
    // A channel that stopped is replaced even when it has the same id.
    if (current && !current->IsStopped() && current->GetId() == id) return;
    // stopOthers matters only for slot 0.
    if (slot == 0 && stopOthers)
        ReleaseAllSlots();
    else
        ReleaseSlot(slot);
    cSoundManager* manager = SoundManager();
    mSlots[slot] = manager ? manager->Play(id, true) : nullptr;
}

void cMusicManager::StopAllTracks() {
    ReleaseAllSlots();
    // mStopped keeps Update from picking a random playlist.
    mStopped = true;
    DeletePlaylists();
}

void cMusicManager::PlayPlaylist(const std::string& file, bool immediate, bool loop) {
    // Any playlist request lifts the stop set by StopAllTracks.
    mStopped = false;
    // The same name cancels a pending finish and drops any queued playlist, so the current one
    // carries on.
    if (mCurrent && mCurrent->mName == file) {
        mCurrent->mFinishAfterCurrent = false;
        delete mPending;
        mPending = nullptr;
        return;
    }
    // A second queued request replaces the first one.
    if (!immediate && mCurrent) {
        mCurrent->mFinishAfterCurrent = true;
        delete mPending;
        mPending = NewPlaylist(file, loop);
        return;
    }
    ReleaseAllSlots();
    DeletePlaylists();
    mCurrent = NewPlaylist(file, loop);
    mCurrent->Start();
}

void cMusicManager::SetPaused(bool pause) {
    if (pause == mPaused) return;
    if (pause) {
        // A playing playlist takes precedence: slots are left as they are when a playlist is
        // paused.
        if (mCurrent) {
            mSavedPlaylist = mCurrent;
            mCurrent->SetPaused(true);
            mCurrent = nullptr;
        } else {
            for (int slot = 0; slot < kSlots; ++slot) {
                cSoundChannel* channel = mSlots[slot];
                mSavedSlots[slot] = channel;
                // A live channel not yet fading out fades out and pauses.
                if (channel) channel->SetPaused(true, false, false);
                mSlots[slot] = nullptr;
            }
        }
    } else if (mSavedPlaylist) {
        // A playlist started during the pause is deleted and the slots are released before the
        // saved playlist resumes.
        delete mCurrent;  // one started during the pause
        mCurrent = mSavedPlaylist;
        mSavedPlaylist = nullptr;
        mCurrent->SetPaused(false);
        ReleaseAllSlots();
    } else {
        for (int slot = 0; slot < kSlots; ++slot) {
            // A channel started during the pause is released unless it is the same one that was
            // saved.
            if (mSlots[slot] && mSlots[slot] != mSavedSlots[slot]) mSlots[slot]->Release(false);
            mSlots[slot] = mSavedSlots[slot];
            // The slot has the reference back; the saved field must not keep a second pointer.
            mSavedSlots[slot] = nullptr;
            if (cSoundChannel* channel = mSlots[slot]) channel->SetPaused(false, false, false);
        }
    }
    mPaused = pause;
}

void cMusicManager::SetVolume(int slot, float volume, float duration) {
    // While a playlist plays, the slot argument is ignored.
    if (mCurrent) {
        mCurrent->SetVolume(volume, duration);
        return;
    }
    // Outside 0..3 (the script action's default is -1) means every slot.
    if (slot < 0 || slot >= kSlots) {
        for (cSoundChannel* channel : mSlots) {
            if (channel) channel->SetVolume(volume, duration);
        }
    } else if (mSlots[slot]) {
        mSlots[slot]->SetVolume(volume, duration);
    }
}

void cMusicManager::Update(float /*dt*/) {
    // A paused playlist is not advanced. When Advance returns false, the pending playlist (if any)
    // takes over and starts.
    if (mCurrent && !mCurrent->mPaused && !mCurrent->Advance()) {
        delete mCurrent;
        mCurrent = mPending;
        mPending = nullptr;
        if (mCurrent) mCurrent->Start();
    }
    bool anyPlaying = false;
    for (int slot = 0; slot < kSlots; ++slot) {
        if (!mSlots[slot]) continue;
        if (mSlots[slot]->IsStopped())
            ReleaseSlot(slot);
        else
            anyPlaying = true;
    }
    // For example, with two names and Rand32 returning 7, 7 % 2 = 1 picks the second name. It
    // starts immediately and without looping.
    if (!anyPlaying && !mCurrent && !mStopped && !mPlaylistNames.empty()) {
        const std::string& name = mPlaylistNames[GetSoundRandom().Rand32() % mPlaylistNames.size()];
        PlayPlaylist("music/" + name + ".xml", true, false);
    }
}

void cMusicManager::Save(cSaveDocument* document) {
    if (!document) return;
    // Saving records what plays without touching it: paused music stays paused, and what the
    // pause put aside is what is written.
    for (int slot = 0; slot < kSlots; ++slot) {
        // A slot emptied by a pause is written from its saved channel.
        cSoundChannel* channel = mSlots[slot] ? mSlots[slot] : mSavedSlots[slot];
        if (channel) document->PutString(TrackKey(slot), channel->GetId());
    }
    // Pending takes priority over current, and current over the paused one.
    cMusicPlaylist* playlist = mPending ? mPending : (mCurrent ? mCurrent : mSavedPlaylist);
    if (playlist) {
        document->PutString("playlist", playlist->mName);
        document->PutBool("playlist_loop", playlist->mLoop);
        document->PutBool("playlist_paused", playlist->mPaused);
    }
}

void cMusicManager::Load(cSaveDocument* document) {
    if (!document) return;
    for (int slot = 0; slot < kSlots; ++slot) {
        std::string id;
        // Slot 0 is loaded first; with stopOthers on, it clears the playlists and the other slots
        // before they are refilled.
        if (document->GetString(TrackKey(slot), &id) && !id.empty()) PlayTrack(id, slot, true);
    }
    std::string name;
    if (document->GetString("playlist", &name) && !name.empty()) {
        bool loop = false;
        bool paused = false;
        document->GetBool("playlist_loop", &loop);
        document->GetBool("playlist_paused", &paused);
        // The playlist starts immediately, which releases every slot, and is then paused again if
        // it was saved paused.
        PlayPlaylist(name, true, loop);
        if (paused) SetPaused(true);
    }
}

void cMusicManager::LoadPlaylistNames() {
    cGameController* controller = GetGameController();
    // With no controller or configuration, the name list stays unchanged.
    if (controller && controller->mGameConfig) LoadPlaylistNames(controller->mGameConfig->document);
}

void cMusicManager::LoadPlaylistNames(TiXmlNode* config) {
    TiXmlNode* playlists = XmlFindPath(config, "root/playlists");
    if (!playlists) return;
    // Names are appended, so loading twice repeats them. Entries without a "name" are skipped.
    for (TiXmlNode* node = XmlFindPath(playlists, "playlist"); node; node = node->NextSibling("playlist")) {
        std::string name;
        if (XmlAttrString(node, "name", &name)) mPlaylistNames.push_back(name);
    }
}
