#pragma once
#include <string>
#include <vector>

class TiXmlNode;
class cMusicPlaylist;
class cSaveDocument;
class cSoundChannel;

// Music or ambient loops: up to four sound-table ids at once in numbered slots, or one playlist
// at a time with one queued to follow it, a pause that remembers what played, and a random
// playlist (from "root/playlists" of the game configuration) whenever nothing plays and the
// music was not stopped. All sounds go through the application's sound manager, so their
// group volume and fades apply; replacing a track fades the old one out while the new one
// fades in.
//
// Each slot (and saved slot) holds one reference to its channel; playlists are owned.
class cMusicManager {
public:
    static constexpr int kSlots = 4;

    cMusicManager() = default;
    ~cMusicManager();
    cMusicManager(const cMusicManager&) = delete;
    cMusicManager& operator=(const cMusicManager&) = delete;

    // Plays id in a slot (0..3); nothing when the same id still plays there. Slot 0 ends the
    // playlists, and with stopOthers the other slots too. A slot above 3 does nothing; a
    // negative one does nothing and is logged.
    void PlayTrack(const std::string& id, int slot, bool stopOthers);
    // Releases every slot and the playlists; no random playlist starts until PlayPlaylist.
    void StopAllTracks();
    // Plays a playlist file. The current one goes on when it is the same file; not immediate,
    // the new one waits for the current track to end; otherwise everything else stops.
    void PlayPlaylist(const std::string& file, bool immediate, bool loop);
    // Pauses (the playlist or the slots fade out and are put aside) or resumes what was put
    // aside. Nothing when already in that state.
    void SetPaused(bool pause);
    // The volume of every track of the current playlist, or else of one slot (every slot for a
    // slot outside 0..3), over duration seconds.
    void SetVolume(int slot, float volume, float duration);
    void Update(float dt);

    // Records what plays (slots, and the pending, current or paused playlist with its paused
    // flag) without changing playback.
    void Save(cSaveDocument* document);
    // Plays what Save recorded; a playlist saved paused comes back paused.
    void Load(cSaveDocument* document);

    // The names for random playlists from "root/playlists" of the game controller's
    // configuration document.
    void LoadPlaylistNames();
    // The same from a given configuration document node (its "root/playlists").
    void LoadPlaylistNames(TiXmlNode* config);

    cSoundChannel* GetSlot(int slot) const { return mSlots[slot]; }
    cMusicPlaylist* GetCurrentPlaylist() const { return mCurrent; }
    cMusicPlaylist* GetPendingPlaylist() const { return mPending; }
    cMusicPlaylist* GetSavedPlaylist() const { return mSavedPlaylist; }
    bool IsStopped() const { return mStopped; }
    bool IsPaused() const { return mPaused; }
    const std::vector<std::string>& GetPlaylistNames() const { return mPlaylistNames; }

private:
    void ReleaseSlot(int slot);
    void ReleaseAllSlots();
    void DeletePlaylists();

    cSoundChannel* mSlots[kSlots] = {};
    bool mStopped = false;
    std::vector<std::string> mPlaylistNames;
    cMusicPlaylist* mCurrent = nullptr;
    cMusicPlaylist* mPending = nullptr;
    bool mPaused = false;
    cMusicPlaylist* mSavedPlaylist = nullptr;
    cSoundChannel* mSavedSlots[kSlots] = {};
};
