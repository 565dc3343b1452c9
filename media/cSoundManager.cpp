/*
 * Keeps the sound table read from XML, makes counted channels for its ids and drives them each
 * frame. Play puts a channel on the pending list or the active list. StartPending, run at the
 * start of Update, moves the pending channels to the active list and starts them. Update then
 * walks the active list, reports ends to owners and removes finished channels through Remove,
 * which also drops any saved pause state. PauseSounds, StopGroup and PauseAll act on both lists,
 * and MovePendingToActive moves matching pending channels over unstarted so that StartPending does
 * not play them. PauseAll fills mSavedPause when pausing and reads it back when resuming.
 */
#include "media/cSoundManager.h"

#include "app/cApplication.h"
#include "core/XmlHelpers.h"
#include "framework/TFile.h"
#include "framework/kvWriteDbg.h"
#include "media/cSoundChannel.h"

#include <algorithm>

bool gSoundEnabled = true;

// Uses the application's generator while one exists; before that, a generator local to this
// function is made on the first call and kept.
GX50::TRandom& GetSoundRandom() {
    static GX50::TRandom fallback;
    return gApplication ? gApplication->mRandom : fallback;
}

// Room for 64 channels spares the first pushes from reallocating; the list can still grow past it.
cSoundManager::cSoundManager() { mActive.reserve(64); }

cSoundManager::~cSoundManager() {
    // The ambient sets give their channel references up first, while the channels and the
    // table they point into still exist.
    mAmbientSets.clear();
    // Both lists are gathered into one local list and left empty before any channel is stopped, so
    // the loop drops the manager's reference of each listed channel once.
    std::vector<cSoundChannel*> channels;
    channels.swap(mActive);
    channels.insert(channels.end(), mPending.begin(), mPending.end());
    mPending.clear();
    // Saved pause states only point at channels; clearing them first leaves no entry to a channel
    // the drops below may free.
    mSavedPause.clear();
    for (cSoundChannel* channel : channels) {
        // Stopped before the drop, so a channel whose caller still holds it does not go on
        // sounding with no manager left to update it.
        channel->Stop();
        channel->DropReference();
    }
}

void cSoundManager::LoadSounds(const std::string& file) {
    stXmlDoc doc;
    XmlLoadDocument(&doc, file.c_str());
    // root is looked up only when the text parsed; otherwise it stays null and the early return
    // runs.
    TiXmlNode* root = doc.loaded ? XmlFindPath(doc.document, "root") : nullptr;
    if (!root) {
        // A text that does not parse was logged by the loader; a missing table is worth a line.
        if (!doc.loaded && !GX50::TFile::Exists(file)) kvWriteDbgLine(file + ": sound table not found; no sounds added");
        XmlFreeDocument(&doc);
        return;
    }
    // Each "sound" child becomes a descriptor keyed by its id; an attribute the element lacks
    // keeps the stSoundDesc default. An element without an id is skipped.
    XmlForEachChildFunctor(&doc, root, "sound", [this](TiXmlNode* node) {
        std::string id;
        if (!XmlAttrString(node, "id", &id)) return;
        if (mSounds.count(id)) return;  // the first definition wins
        stSoundDesc desc;
        XmlAttrString(node, "source", &desc.source);
        XmlAttrString(node, "group", &desc.group);
        XmlAttrBool(node, "loop", &desc.loop);
        XmlAttrFloat(node, "play_fade", &desc.play_fade);
        XmlAttrFloat(node, "kill_fade", &desc.kill_fade);
        XmlAttrFloat(node, "pan", &desc.pan);
        XmlAttrFloat(node, "pitch", &desc.pitch);
        XmlAttrFloat(node, "volume", &desc.volume);
        mSounds.emplace(id, desc);
    });
    XmlFreeDocument(&doc);
}

// The pointer is into the map, whose nodes do not move on later inserts; nothing here erases
// entries, so it lasts as long as the manager.
const stSoundDesc* cSoundManager::FindSound(const std::string& id) const {
    auto it = mSounds.find(id);
    return it == mSounds.end() ? nullptr : &it->second;
}

cSoundChannel* cSoundManager::Play(const std::string& id, bool startNextUpdate) {
    if (!gSoundEnabled) return nullptr;
    auto it = mSounds.find(id);
    if (it == mSounds.end()) return nullptr;
    // The channel keeps pointers to the map entry's descriptor and key, which is why holders must
    // release channels before the manager goes.
    cSoundChannel* channel = new cSoundChannel(&it->second, &it->first);
    // A channel without a sound is torn down at once: both of its references, the manager's and
    // the one meant for the caller, are dropped and nothing is listed.
    if (!channel->HasSound()) {
        channel->Stop();
        channel->DropReference();
        channel->DropReference();
        return nullptr;
    }
    (startNextUpdate ? mPending : mActive).push_back(channel);
    return channel;
}

void cSoundManager::SetGroupVolume(const std::string& group, float volume) {
    // An out-of-range volume or an empty name stores nothing, but the loop below still runs.
    // Example: SetGroupVolume("music", 1.5f) keeps the old music volume and only re-applies it to
    // the music channels.
    if (!group.empty() && volume >= 0.0f && volume <= 1.0f) mGroupVolumes[group] = volume;
    for (const std::vector<cSoundChannel*>* list : {&mActive, &mPending}) {
        for (cSoundChannel* channel : *list) {
            // Setting a channel's own volume again with a zero fade re-applies the stored group
            // volume at once.
            if (group.empty() || channel->GetGroup() == group) channel->SetVolume(channel->GetVolume(), 0.0f);
        }
    }
}

float cSoundManager::GetGroupVolume(const std::string& group) const {
    auto it = mGroupVolumes.find(group);
    return it == mGroupVolumes.end() ? 1.0f : it->second;
}

// index must be inside mPending. The erase shifts the next channel into that slot, so callers loop
// again at the same index after a move.
void cSoundManager::MovePendingToActive(size_t index) {
    cSoundChannel* channel = mPending[index];
    mPending.erase(mPending.begin() + long(index));
    mActive.push_back(channel);
}

void cSoundManager::PauseSounds(bool pause, const std::string& group, const bool& immediate) {
    for (size_t i = 0; i < mActive.size(); ++i) {
        cSoundChannel* channel = mActive[i];
        if (group.empty() || channel->GetGroup() == group) channel->SetPaused(pause, immediate, false);
    }
    // Pending channels move only if they are not stopped, not looping and in exactly this group;
    // once moved, they are paused before StartPending can start them.
    for (size_t i = 0; i < mPending.size();) {
        cSoundChannel* channel = mPending[i];
        if (!channel->IsStopped() && !channel->IsLooping() && channel->GetGroup() == group) {
            MovePendingToActive(i);
            channel->SetPaused(pause, immediate, false);
            continue;
        }
        ++i;
    }
}

void cSoundManager::StopGroup(const std::string& group) {
    // Looping and already stopped channels are left alone; StopPlayback ends the rest while they
    // stay listed.
    for (cSoundChannel* channel : mActive) {
        if (!channel->IsStopped() && !channel->IsLooping() && channel->GetGroup() == group) channel->StopPlayback();
    }
    // Matching pending channels are only moved to the active list, unstarted, so StartPending does
    // not play them.
    for (size_t i = 0; i < mPending.size();) {
        cSoundChannel* channel = mPending[i];
        if (!channel->IsStopped() && !channel->IsLooping() && channel->GetGroup() == group) {
            MovePendingToActive(i);
            continue;
        }
        ++i;
    }
}

void cSoundManager::PauseAll(bool pause, const bool& immediate, bool force) {
    // A second pause without a resume returns here, so it cannot overwrite the states saved by the
    // first.
    if (pause == mFocusPaused) return;
    mFocusPaused = pause;
    if (pause) {
        mSavedPause.clear();
        mSavedPause.reserve(mActive.size() + mPending.size());
        // With force every channel qualifies; without it, only channels that are neither stopped
        // nor fading out.
        auto qualifies = [force](const cSoundChannel* channel) {
            const bool finished = channel->IsStopped();
            if (!finished && channel->IsFadingOut() && !force) return false;
            if (finished && !force) return false;
            return true;
        };
        auto pauseOne = [&](cSoundChannel* channel) {
            // Fade progress and the fade-out flag are taken before SetPaused changes them; the
            // resume branch restores these values.
            mSavedPause.push_back({channel->GetFadeElapsed(), channel, channel->IsFadingOut()});
            channel->SetPaused(true, immediate, force);
        };
        for (size_t i = 0; i < mActive.size(); ++i) {
            if (qualifies(mActive[i])) pauseOne(mActive[i]);
        }
        for (size_t i = 0; i < mPending.size();) {
            cSoundChannel* channel = mPending[i];
            if (qualifies(channel)) {
                MovePendingToActive(i);
                pauseOne(channel);
                continue;
            }
            ++i;
        }
        return;
    }
    for (const stPauseState& saved : mSavedPause) {
        // A channel that played resumes; one a script had paused before the focus loss stays
        // paused.
        if (saved.channel->IsFadingOut() != saved.fadingOut) saved.channel->SetPaused(saved.fadingOut, immediate);
        saved.channel->SetFadeElapsed(saved.fadeElapsed);
    }
    mSavedPause.clear();
}

void cSoundManager::StartPending() {
    // Swapping the list out first means a channel queued while this loop runs waits for the next
    // call.
    std::vector<cSoundChannel*> pending;
    pending.swap(mPending);
    for (cSoundChannel* channel : pending) {
        // A channel released (or stopped) before its start must not start: its holder is gone,
        // and a looping sound would play forever with no one left to stop it. Unstarted and
        // stopped, the walk below removes it at once.
        if (!channel->IsStoppedFlag()) channel->Play();
        mActive.push_back(channel);
    }
}

// The saved pause entry goes too, so a later resume does not reach a channel whose manager
// reference is gone; as in the destructor, Stop comes before the drop.
void cSoundManager::Remove(size_t index) {
    cSoundChannel* channel = mActive[index];
    auto saved = std::find_if(mSavedPause.begin(), mSavedPause.end(),
                              [channel](const stPauseState& state) { return state.channel == channel; });
    if (saved != mSavedPause.end()) mSavedPause.erase(saved);
    mActive.erase(mActive.begin() + long(index));
    channel->Stop();
    channel->DropReference();
}

void cSoundManager::Update(float dt) {
    if (!gSoundEnabled) return;
    StartPending();
    // By index: an owner's "OnSoundEnd" may start sounds or stop groups, which only appends to
    // the lists while the walk runs.
    for (size_t i = 0; i < mActive.size();) {
        cSoundChannel* channel = mActive[i];
        const bool finished = channel->IsStopped();
        if (!finished) channel->Update(dt);
        // The owner learns of the end once, before the channel goes; its handler may have
        // started the sound again, which keeps the channel.
        if (finished && channel->GetOwner()) channel->ReportEnd();
        // IsStopped is read again after ReportEnd, so a handler that restarted the sound keeps an
        // owned channel listed. A channel without an owner leaves only once IsStopDone holds.
        const bool ownedAndFinished = finished && channel->GetOwner() && channel->IsStopped();
        if (channel->IsStopDone() || ownedAndFinished) {
            Remove(i);
            continue;
        }
        ++i;
    }
    // Ambient sets update after the channel walk, every frame in which sound is enabled.
    for (auto& set : mAmbientSets) set->Update(dt);
}

// A set is appended whenever root exists, even with no valid entries; entries that fail
// stAmbientSound::Load are skipped. Loading one name twice appends a second set, and
// FindAmbientSet returns the first.
void cSoundManager::LoadAmbientSets(const std::string& file, const std::string& setName) {
    stXmlDoc doc;
    XmlLoadDocument(&doc, file.c_str());
    TiXmlNode* root = doc.loaded ? XmlFindPath(doc.document, "root") : nullptr;
    if (root) {
        auto set = std::make_unique<cAmbientSet>(this, setName);
        XmlForEachChildFunctor(&doc, root, "sound", [&](TiXmlNode* node) {
            stAmbientSound sound;
            if (sound.Load(node, file)) set->mSounds.push_back(sound);
        });
        mAmbientSets.push_back(std::move(set));
    }
    XmlFreeDocument(&doc);
}

cAmbientSet* cSoundManager::FindAmbientSet(const std::string& name) {
    for (auto& set : mAmbientSets) {
        if (set->GetName() == name) return set.get();
    }
    return nullptr;
}
