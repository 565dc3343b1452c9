#include "script/ExecuteActions.h"

#include "app/cApplication.h"
#include "framework/TPlatform.h"
#include "framework/TScript.h"
#include "framework/TWindowManager.h"
#include "game/cCutscene.h"
#include "game/cGameController.h"
#include "media/cMusicManager.h"
#include "media/cSoundManager.h"
#include "scene/cObject.h"

// Scripts, music, ambients, sound groups, voice-over, diaries, videos and web pages. Missing
// managers make their actions do nothing.
eActionResult RunMediaAction(cObject* context, cAction& action, int /*eventType*/) {
    cMusicManager* music = gApplication ? gApplication->mMusicManager : nullptr;
    cMusicManager* ambient = gApplication ? gApplication->mAmbientManager : nullptr;
    cGameController* controller = GetGameController();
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
    case ActionType::PlayVOFromCutscene: {
        cObject* target = context->ResolveActionTarget(action.object.c_str());
        if (!target) break;
        target->SetVoiceOver(nullptr);
        // Kept only when it has a voice to play.
        auto* cutscene = new cCutscene(action.filename);
        if (cutscene->HasVoiceOver()) target->SetVoiceOver(cutscene);
        else delete cutscene;
        break;
    }
    case ActionType::PauseVOFromCutscene: {
        cObject* target = context->ResolveActionTarget(action.object.c_str());
        if (target && target->GetVoiceOver()) target->GetVoiceOver()->PauseVoiceOver(action.pause);
        break;
    }
    case ActionType::UnlockDiaryPage:
        // The page flies from the object that unlocked it.
        if (controller) controller->UnlockDiaryPage(action.diary, action.page, action.drop_sender ? context : nullptr);
        break;
    case ActionType::UnlockDiaryNarrative:
        if (controller)
            controller->UnlockDiaryNarrative(action.diary, action.narrative, action.drop_sender ? context : nullptr);
        break;
    case ActionType::NextDiaryPage:
        if (controller) controller->NextDiaryPage(action.diary);
        break;
    case ActionType::PrevDiaryPage:
        if (controller) controller->PrevDiaryPage(action.diary);
        break;
    case ActionType::TurnDiaryPage:
        // Counted from 1 in scripts; any page below the first is "before the first" (the
        // subtraction must not overflow).
        if (controller) controller->TurnDiaryPage(action.needed_page > 0 ? action.needed_page - 1 : -1, action.diary);
        break;
    case ActionType::ClearDiary:
        if (controller) controller->ClearDiary();
        break;
    case ActionType::UnlockVideo:
        if (controller) controller->UnlockVideo(action.video);
        break;
    case ActionType::CompleteSurvey:
        if (gApplication) gApplication->OpenPublisherUrl();
        break;
    default:
        return eActionResult::NotHandled;
    }
    return eActionResult::Next;
}
