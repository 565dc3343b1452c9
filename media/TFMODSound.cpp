/*
 * Turns a sound spec into a shared, registered sound asset whose file is opened once, at
 * construction. Get parses the options and returns an already registered asset by name, or creates
 * one through CreateSoundAsset. The constructor tries each path from SoundPathCandidates and keeps
 * the first that opens. Play starts a paused channel on the sound and wraps it in an instance that
 * holds the asset.
 */
#include "media/TFMODSound.h"

#include "framework/TAssetManager.h"
#include "framework/TPathResolver.h"
#include "framework/kvWriteDbg.h"
#include "media/SoundSystem.h"

#include <algorithm>
#include <cstdlib>

namespace GX50 {

const TAssetKind TFMODSound::kKind = {"TFMODSound", &TAsset::kKind};

std::shared_ptr<TFMODSound> TFMODSound::Get(const std::string& spec, bool loadNow) {
    if (spec.empty()) return nullptr;
    std::string name = spec;
    int group = 0;
    bool inMemory = false;
    const size_t question = spec.find('?');
    if (question != std::string::npos) {
        name = spec.substr(0, question);
        const std::string options = spec.substr(question + 1);
        const size_t groupAt = options.find("group=");
        // Example: "door?group=2&inmemory" gives name "door", group 2 and inMemory true; a
        // non-numeric group reads as 0.
        if (groupAt != std::string::npos) group = std::atoi(options.c_str() + groupAt + 6);
        inMemory = options.find("inmemory") != std::string::npos;
    }
    // A registered asset wins, so the group and options of its first request stay.
    if (std::shared_ptr<TFMODSound> found = FindSoundAsset(name)) return found;
    std::shared_ptr<TFMODSound> sound = CreateSoundAsset(name, group, inMemory);
    if (loadNow)
        sound->LoadNow();
    else
        sound->QueueToLoad(0);
    return sound;
}

TFMODSound::TFMODSound(const std::string& name, int group, bool inMemory)
    : TAsset(name), mGroup(group), mInMemory(inMemory) {
    if (!gSoundSystem) InitSoundSystem();
    std::string normalized;
    // Only checks that the name stays inside the game folder; the normalised path itself is not
    // used.
    const bool inside = GX50::TPathResolver::Normalize("./assets/" + name, normalized);
    if (!inside) {
        // One line for the name instead of one refusal per candidate.
        kvWriteDbg("Can't find sound %s: the name leaves the game folder; refused", name.c_str());
    } else if (gSoundSystem) {
        // Each candidate is tried as named, then with ".ogg"; every read goes through the path
        // resolver, which keeps it inside the game folder.
        for (const std::string& path : SoundPathCandidates(name)) {
            FMOD::Sound sound;
            if (gSoundSystem->createSound(path.c_str(), FMOD_DEFAULT, nullptr, &sound) == FMOD_OK) {
                mSound = sound;
                break;
            }
            if (sound) sound.release();
        }
    }
    if (!mSound && inside) kvWriteDbg("Can't find sound %s", name.c_str());
    // Set even when nothing was found, so the asset is not loaded again.
    SetLoadState(kLoaded);
}

TFMODSound::~TFMODSound() {
    if (mSound) mSound.release();
}

std::shared_ptr<TFMODSoundInstance> TFMODSound::Play(bool loop) {
    mSound.setMode(loop ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF);
    if (GetLoadState() == kRefused) return nullptr;
    FMOD::Channel channel;
    // Started paused; without a sound system the channel stays the null handle and is still
    // recorded as the latest.
    if (gSoundSystem) gSoundSystem->playSound(mSound, nullptr, true, &channel);
    mChannel = channel;
    return std::make_shared<TFMODSoundInstance>(std::static_pointer_cast<TFMODSound>(shared_from_this()), channel);
}

} // namespace GX50

std::shared_ptr<GX50::TFMODSound> FindSoundAsset(const std::string& name) {
    return GX50::AssetCast<GX50::TFMODSound>(GX50::TAssetManager::GetInstance()->GetAsset(name));
}

std::shared_ptr<GX50::TFMODSound> CreateSoundAsset(const std::string& name, int group, bool inMemory) {
    auto sound = std::make_shared<GX50::TFMODSound>(name, group, inMemory);
    GX50::TAssetManager::GetInstance()->AddAsset(name, sound);
    return sound;
}

std::vector<std::string> SoundPathCandidates(const std::string& name) {
    std::string forward = "./assets/" + name;
    std::replace(forward.begin(), forward.end(), '\\', '/');
    std::string backward = forward;
    std::replace(backward.begin(), backward.end(), '/', '\\');
    // Example: "sfx\hit" gives "./assets/sfx/hit", its ".ogg" form, then ".\assets\sfx\hit" and
    // its ".ogg" form.
    return {forward, forward + ".ogg", backward, backward + ".ogg"};
}
