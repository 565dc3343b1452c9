/*
 * Turns a playlist file into sound channels, one per "sound_id" the sound manager can play, and
 * steps through them one at a time. Load fills the list, Start plays the first track, and Advance,
 * polled each frame, starts the next track once the current one no longer plays, wrapping only
 * with mLoop. Clear and the destructor give back each held track.
 */
#include "media/cMusicPlaylist.h"

#include "app/cApplication.h"
#include "core/XmlHelpers.h"
#include "framework/TFile.h"
#include "framework/TPathResolver.h"
#include "framework/kvWriteDbg.h"
#include "media/cSoundChannel.h"
#include "media/cSoundManager.h"

cMusicPlaylist::~cMusicPlaylist() { Clear(); }

void cMusicPlaylist::Load(const std::string& file) {
    mName = file;
    mIndex = 0;
    // The name may come from a saved game: one line for a name that leaves the game folder.
    std::string normalized;
    // A refused name returns before the document is read, so mTracks keeps whatever it held.
    if (!GX50::TPathResolver::Normalize(file, normalized)) {
        kvWriteDbgLine(file + ": playlist name leaves the game folder; refused, no tracks");
        return;
    }
    stXmlDoc doc;
    XmlLoadDocument(&doc, file.c_str());
    // A text that does not parse was logged by the loader; a missing file is worth a line.
    if (!doc.loaded && !GX50::TFile::Exists(file)) kvWriteDbgLine(file + ": playlist not found; it has no tracks");
    cSoundManager* manager = gApplication ? gApplication->mSoundManager : nullptr;
    // Without an application or a sound manager, even a loaded file adds no track.
    if (doc.loaded && manager) {
        for (TiXmlNode* node = XmlFindPath(doc.document, "root/sound"); node; node = node->NextSibling()) {
            std::string id;
            if (!XmlAttrString(node, "sound_id", &id) || id.empty()) continue;
            if (cSoundChannel* channel = manager->Play(id, false)) mTracks.push_back(channel);
        }
    }
    XmlFreeDocument(&doc);
}

void cMusicPlaylist::Start() {
    mIndex = 0;
    if (!mTracks.empty()) mTracks[0]->Play();
}

bool cMusicPlaylist::Advance() {
    if (mTracks.empty()) return true;
    if (!mTracks[size_t(mIndex)]->IsStopped()) return true;
    if (mFinishAfterCurrent) return false;
    // With three tracks and index 2 finished, the index becomes 3: a looping list goes back to 0
    // and replays the first track, otherwise Advance returns false.
    ++mIndex;
    if (size_t(mIndex) >= mTracks.size()) {
        if (!mLoop) return false;
        mIndex = 0;
    }
    mTracks[size_t(mIndex)]->Play();
    return true;
}

void cMusicPlaylist::SetPaused(bool pause) {
    mPaused = pause;
    for (cSoundChannel* track : mTracks) track->SetPaused(pause, false, false);
}

void cMusicPlaylist::SetVolume(float volume, float duration) {
    for (cSoundChannel* track : mTracks) track->SetVolume(volume, duration);
}

void cMusicPlaylist::Clear() {
    std::vector<cSoundChannel*> tracks;
    // Swapping first empties mTracks before any channel is released.
    tracks.swap(mTracks);
    for (cSoundChannel* track : tracks) track->Release(false);
}
