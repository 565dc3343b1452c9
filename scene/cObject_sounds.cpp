/*
 * Manages the sound channels an object owns: starting, stopping, delaying, pausing and suspending
 * them, along with the voice-over player. Channels live in mPlayingSounds. mSuspendedSounds holds
 * those paused by SuspendSounds, so that ResumeSuspendedSounds unpauses only those. mDelayedSounds
 * holds ids with a countdown that UpdateDelayedSounds turns into PlaySound calls. Where channels
 * are released here, they are first removed from both channel lists. Suspend and resume walk the
 * child tree and skip hidden modal children.
 */
#include "scene/cObject.h"

#include "app/cApplication.h"
#include "game/cGameController.h"
#include "media/cSoundChannel.h"
#include "media/cSoundManager.h"
#include "scene/cVoiceOverPlayer.h"

#include <algorithm>

namespace {

// Returns null when there is no application; the callers then play nothing.
cSoundManager* SoundManager() { return gApplication ? gApplication->mSoundManager : nullptr; }

} // namespace

// With play false, every channel and every delayed entry with this id is removed, and the channels
// are released. With queue set and a positive delay, the id only goes into the delayed list.
// Otherwise a matching channel is replayed if it is stopped or restart is set. A matching channel
// that is still playing prevents a second one unless queue is set.
void cObject::PlaySound(const std::string& id, bool play, bool queue, float delay, bool restart) {
    if (!play) {
        // Taken out of every list before the release: the channel may be deleted by it.
        std::vector<cSoundChannel*> stopping;
        // The index advances only when nothing was erased, so adjacent matches are all caught.
        for (size_t i = 0; i < mPlayingSounds.size();) {
            if (mPlayingSounds[i]->GetId() == id) {
                stopping.push_back(mPlayingSounds[i]);
                mPlayingSounds.erase(mPlayingSounds.begin() + long(i));
            } else {
                ++i;
            }
        }
        for (cSoundChannel* channel : stopping)
            mSuspendedSounds.erase(std::remove(mSuspendedSounds.begin(), mSuspendedSounds.end(), channel),
                                   mSuspendedSounds.end());
        mDelayedSounds.erase(std::remove_if(mDelayedSounds.begin(), mDelayedSounds.end(),
                                            [&id](const stDelayedSound& d) { return d.id == id; }),
                             mDelayedSounds.end());
        for (cSoundChannel* channel : stopping) channel->Release(false);
        return;
    }
    if (queue && delay > 0.0f) {
        mDelayedSounds.push_back(stDelayedSound{delay, id});
        return;
    }
    cSoundManager* manager = SoundManager();
    if (!manager) return;
    if (!manager->mEnabled) {
        // While the engine is off (a video plays) only looping sounds go on.
        const stSoundDesc* desc = manager->FindSound(id);
        if (!desc || !desc->loop) return;
    }
    bool stillPlaying = false;
    for (size_t i = 0; i < mPlayingSounds.size(); ++i) {
        cSoundChannel* channel = mPlayingSounds[i];
        if (channel->GetId() != id) continue;
        // The first matching channel that is stopped, or the first match at all when restart is
        // set, is played again and no new channel is opened.
        if (channel->IsStopped() || restart) {
            channel->Play();
            return;
        }
        stillPlaying = true;
    }
    // For example, with one channel of this id still playing, the call ends here without queue;
    // with queue and no positive delay, a second channel opens beside it.
    if (stillPlaying && !queue) return;
    if (cSoundChannel* channel = manager->Play(id, true)) AdoptSoundChannel(channel);
}

// Each delay counts down by dt. An entry that reaches zero or less is erased first and then played
// with queue set and no delay, so it opens a new channel even while the same id plays. For
// example, a delay of 0.5 with frames of 0.3 leaves 0.2 after the first frame and plays on the
// second.
void cObject::UpdateDelayedSounds(float dt) {
    for (size_t i = 0; i < mDelayedSounds.size();) {
        mDelayedSounds[i].delay -= dt;
        if (mDelayedSounds[i].delay > 0.0f) {
            ++i;
            continue;
        }
        const std::string id = mDelayedSounds[i].id;
        mDelayedSounds.erase(mDelayedSounds.begin() + long(i));
        PlaySound(id, true, true, 0.0f, false);
    }
}

void cObject::SetVoiceOver(cVoiceOverPlayer* player) {
    // Cleared first: the player's destructor may look the object up again.
    cVoiceOverPlayer* old = mVoiceOver;
    mVoiceOver = player;
    // Passing the current player again deletes nothing.
    if (old != player) delete old;
}

// All lists are emptied before any channel is released, so nothing a release triggers can find a
// stale entry.
void cObject::StopSounds() {
    SetVoiceOver(nullptr);
    std::vector<cSoundChannel*> playing;
    playing.swap(mPlayingSounds);
    mSuspendedSounds.clear();
    mDelayedSounds.clear();
    for (cSoundChannel* channel : playing) channel->Release(false);
}

void cObject::PauseSounds(bool pause, bool recursive) {
    for (size_t i = 0; i < mPlayingSounds.size(); ++i) mPlayingSounds[i]->SetPaused(pause, false);
    if (mVoiceOver) mVoiceOver->PauseVoiceOver(pause);
    if (recursive) {
        for (size_t i = 0; i < mChildren.size(); ++i) mChildren[i]->PauseSounds(pause, true);
    }
}

void cObject::SuspendSounds() {
    // A modal object stops the walk here, which leaves its own sounds and its children's playing,
    // unless it is showing a video.
    if (modal && !IsPlayingVideo()) return;
    const cGameController* controller = GetGameController();
    // Only plain, non-modal objects that are not a location root pause their own channels. Stopped
    // channels, fading-out channels and the "vo" group keep going, and each channel is listed only
    // once.
    if (mTypeCode == kTypePlain && !modal && !mPlayingSounds.empty() &&
        !(controller && controller->GetLocationRoot(name))) {
        for (cSoundChannel* channel : mPlayingSounds) {
            if (channel->IsStopped() || channel->IsFadingOut() || channel->GetGroup() == "vo") continue;
            channel->SetPaused(true, false);
            if (std::find(mSuspendedSounds.begin(), mSuspendedSounds.end(), channel) == mSuspendedSounds.end())
                mSuspendedSounds.push_back(channel);
        }
    }
    for (size_t i = 0; i < mChildren.size(); ++i) {
        cObject* child = mChildren[i];
        // Hidden modal children are not walked; ResumeSuspendedSounds skips the same children.
        if (!child->modal || child->visible) child->SuspendSounds();
    }
}

void cObject::ResumeSuspendedSounds() {
    std::vector<cSoundChannel*> suspended;
    // Swapped out first, so the list is already empty while the channels are unpaused.
    suspended.swap(mSuspendedSounds);
    for (cSoundChannel* channel : suspended) channel->SetPaused(false, false);
    for (size_t i = 0; i < mChildren.size(); ++i) {
        cObject* child = mChildren[i];
        if (child->modal && !child->visible) continue;
        child->ResumeSuspendedSounds();
    }
}
