#pragma once
#include <cstdint>
#include <string>
#include <vector>

class cSoundChannel;

// A playlist file: sound-table ids played one after another. Each track's channel is made
// (unstarted) when the file loads and held with one reference until Clear or destruction,
// which release them (they fade out over their kill_fade).
class cMusicPlaylist {
public:
    cMusicPlaylist() = default;
    ~cMusicPlaylist();
    cMusicPlaylist(const cMusicPlaylist&) = delete;
    cMusicPlaylist& operator=(const cMusicPlaylist&) = delete;

    // Reads "sound_id" of "root/sound" and of every element after it; ids the sound manager
    // has no channel for add nothing. A file that does not load gives no tracks (logged).
    void Load(const std::string& file);
    // Plays the first track.
    void Start();
    // Once a frame while current and not paused: starts the next track when the current one
    // finished. False when the playlist is over (never for a playlist without tracks).
    bool Advance();
    // Pauses (each track fades out, then pauses) or resumes (each fades in).
    void SetPaused(bool pause);
    void SetVolume(float volume, float duration);
    // Releases every track.
    void Clear();

    std::vector<cSoundChannel*> mTracks;
    int32_t mIndex = 0;
    std::string mName;
    bool mPaused = false;
    bool mFinishAfterCurrent = false;
    bool mLoop = false;
};
