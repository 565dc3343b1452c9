#include "script/ExecuteActions.h"

#include "app/cApplication.h"
#include "framework/TPlatform.h"
#include "framework/TScript.h"
#include "framework/TWindowManager.h"
#include "media/cMusicManager.h"
#include "media/cSoundManager.h"

// Scripts, music, ambients, sound groups and web pages. Missing managers make their actions do
// nothing. Voice-over, diary and video actions come with their classes; until then they fall
// through and do nothing.
eActionResult RunMediaAction(cObject* /*context*/, cAction& action, int /*eventType*/) {
    cMusicManager* music = gApplication ? gApplication->mMusicManager : nullptr;
    cMusicManager* ambient = gApplication ? gApplication->mAmbientManager : nullptr;
    switch (action.type) {
    case ActionType::RunScript:
        // The result of the chunk is not used; its errors are logged by the interpreter.
        GX50::TWindowManager::GetInstance()->GetScript()->RunScript(action.script);
        break;
    case ActionType::PlayMusic:
        if (music) music->PlayTrack(action.music_id, action.track, false);
        break;
    case ActionType::StopMusic:
        if (music) music->StopAllTracks();
        break;
    case ActionType::PlayAmbient:
        if (ambient) ambient->PlayTrack(action.ambient_id, action.track, true);
        break;
    case ActionType::StopAmbient:
        if (ambient) ambient->StopAllTracks();
        break;
    case ActionType::PlayMusicList:
        if (music) music->PlayPlaylist(action.playlist, action.immediate, action.loop);
        break;
    case ActionType::PausePlaylist:
        if (music) music->SetPaused(action.pause);
        break;
    case ActionType::SetMusicVolume:
        if (music) music->SetVolume(action.track, action.volume, action.fade_time);
        break;
    case ActionType::PauseAmbients:
        if (ambient) ambient->SetPaused(action.pause);
        break;
    case ActionType::PauseSoundGroup:
        if (gApplication && gApplication->mSoundManager)
            gApplication->mSoundManager->PauseSounds(action.pause, action.group, action.immediate);
        break;
    case ActionType::EnableSoundEngine:
        gSoundEnabled = action.value;
        break;
    case ActionType::OpenURL:
        // The streaming configuration may forbid links out of the game.
        if (gApplication && gApplication->mExternalLinksEnabled) GX50::TPlatform::OpenBrowser(action.url);
        break;
    case ActionType::CompleteSurvey:
        if (gApplication) gApplication->OpenPublisherUrl();
        break;
    default:
        return eActionResult::NotHandled;
    }
    return eActionResult::Next;
}
