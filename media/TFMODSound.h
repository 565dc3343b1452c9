#pragma once
#include "framework/TAsset.h"
#include "framework/audio/fmod.h"

#include <memory>
#include <string>
#include <vector>

namespace GX50 {

class TFMODSoundInstance;

// A sound file of the game as a shared asset: every sound-table entry naming the same source
// gets the same TFMODSound and so the same loaded sound. Always held through shared pointers;
// the asset manager keeps one, so a missing file is searched for (and logged) once.
//
// The file is searched for at construction, under the names SoundPathCandidates gives; when
// none exists the sound stays null, and playing it gives an instance whose channel is the null
// handle (it counts as finished at once).
class TFMODSound : public TAsset {
public:
    static const TAssetKind kKind;

    // The asset for spec ("name" or "name?group=2&inmemory"), created and registered on the
    // first request; later requests get that asset whatever their options. Null for an empty
    // spec.
    static std::shared_ptr<TFMODSound> Get(const std::string& spec, bool loadNow);

    TFMODSound(const std::string& name, int group, bool inMemory);
    ~TFMODSound() override;

    const TAssetKind& GetKind() const override { return kKind; }

    // Starts a playback, paused, looping or not; the caller sets its volume and un-pauses it.
    // Null when the asset is refused.
    std::shared_ptr<TFMODSoundInstance> Play(bool loop);

    int GetGroup() const { return mGroup; }
    bool IsInMemory() const { return mInMemory; }
    const FMOD::Sound& GetSound() const { return mSound; }
    // The channel of the latest playback.
    const FMOD::Channel& GetLastChannel() const { return mChannel; }

protected:
    // The sound was created (or found missing) at construction: nothing more to load.
    bool Load() override { return true; }

private:
    int mGroup = 0;
    bool mInMemory = false;
    FMOD::Sound mSound;
    FMOD::Channel mChannel;
};

// One playback of a TFMODSound. Keeps its sound alive; dropping it does not stop the channel.
class TFMODSoundInstance : public std::enable_shared_from_this<TFMODSoundInstance> {
public:
    TFMODSoundInstance(std::shared_ptr<TFMODSound> sound, FMOD::Channel channel)
        : mSound(std::move(sound)), mChannel(channel) {}
    virtual ~TFMODSoundInstance() = default;

    const FMOD::Channel& GetChannel() const { return mChannel; }
    const std::shared_ptr<TFMODSound>& GetSound() const { return mSound; }

private:
    std::shared_ptr<TFMODSound> mSound;
    FMOD::Channel mChannel;
};

} // namespace GX50

// The registered sound asset of that name, or null.
std::shared_ptr<GX50::TFMODSound> FindSoundAsset(const std::string& name);
// A new sound asset, registered with the asset manager under name.
std::shared_ptr<GX50::TFMODSound> CreateSoundAsset(const std::string& name, int group, bool inMemory);
// The file names tried for a sound source, in order: "./assets/" + name with "/" separators,
// the same + ".ogg", then both with "\" separators.
std::vector<std::string> SoundPathCandidates(const std::string& name);
