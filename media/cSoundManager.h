#pragma once
#include "framework/TRandom.h"
#include "media/cAmbientSet.h"
#include "media/stSoundDesc.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class cSoundChannel;

// Gates the whole sound manager: while false, Play gives null and Update does nothing. The
// application clears it at start-up when there is no sound device. Initially true.
extern bool gSoundEnabled;

// The application's random generator (ambient delays and picks, random playlists); a
// generator of its own, seeded with 0, while there is no application.
GX50::TRandom& GetSoundRandom();

// The sound table (every playable sound by id), every pending and active channel, the group
// volumes and the locations' ambient sets. Everything that makes a sound asks it by id.
//
// Channel ownership: the manager holds one counted reference to each channel in its lists and
// gives it up (cSoundChannel::DropReference) when it removes the channel; the caller of Play
// holds the other. A finished channel is removed when its holder released it (and its fade-out
// is over) or, for a channel with an owner object, at once, after "OnSoundEnd" went to the
// owner. Holders of channels (music managers, scene objects) must release them before the
// manager is deleted: their channels point into its sound table.
class cSoundManager {
public:
    struct stPauseState {
        float fadeElapsed = 0.0f;
        cSoundChannel* channel = nullptr;
        bool fadingOut = false;
    };

    cSoundManager();
    ~cSoundManager();
    cSoundManager(const cSoundManager&) = delete;
    cSoundManager& operator=(const cSoundManager&) = delete;

    // Adds the "sound" elements below "root"; an id already in the table keeps its first
    // definition. A file that does not load adds nothing (logged).
    void LoadSounds(const std::string& file);
    const stSoundDesc* FindSound(const std::string& id) const;

    // A new channel with two references (one is the caller's, ended with Release), or null
    // (sound disabled, id not in the table, empty source). startNextUpdate: started by the next
    // Update; otherwise registered unstarted for the caller to Play.
    cSoundChannel* Play(const std::string& id, bool startNextUpdate);

    // Stores a volume in 0..1 for a non-empty group (others are not stored), then re-applies the
    // volume of the group's channels (every channel for an empty name).
    void SetGroupVolume(const std::string& group, float volume);
    // The stored volume; 1 for a group without one.
    float GetGroupVolume(const std::string& group) const;

    // Pauses or resumes the active channels of a group (all for an empty name); pending
    // non-looping channels of the group are taken out of the start queue and paused.
    void PauseSounds(bool pause, const std::string& group, const bool& immediate);
    // Stops the non-looping sounds of a group; looping ones keep playing.
    void StopGroup(const std::string& group);
    // Focus loss and return: pausing remembers each channel's state, resuming restores it, so a
    // sound that a script had paused stays paused.
    void PauseAll(bool pause, const bool& immediate, bool force);
    // Once a frame: starts the pending channels, updates and removes the active ones, then
    // updates the ambient sets.
    void Update(float dt);

    // Appends a set named setName with the file's "root/sound" entries; nothing for a file
    // without "root" (a missing file is normal: most locations have none).
    void LoadAmbientSets(const std::string& file, const std::string& setName);
    // The first set of that name, or null. Sets live as long as the manager.
    cAmbientSet* FindAmbientSet(const std::string& name);

    bool mEnabled = true;
    bool mFocusPaused = false;
    bool mSaveSounds = false;

    const std::vector<cSoundChannel*>& GetActive() const { return mActive; }
    const std::vector<cSoundChannel*>& GetPending() const { return mPending; }
    const std::vector<stPauseState>& GetSavedPauseStates() const { return mSavedPause; }

private:
    void StartPending();
    void Remove(size_t index);
    // Moves a pending channel to the active list without starting it.
    void MovePendingToActive(size_t index);

    std::vector<std::unique_ptr<cAmbientSet>> mAmbientSets;
    std::map<std::string, stSoundDesc> mSounds;
    std::vector<cSoundChannel*> mActive;
    std::vector<cSoundChannel*> mPending;
    std::vector<stPauseState> mSavedPause;
    std::map<std::string, float> mGroupVolumes;
};
