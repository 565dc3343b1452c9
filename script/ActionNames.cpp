/*
 * Maps action types to their script names and back. The array index is the type value, so the
 * strings must stay in the order of ActionType's values. The table is a function-local static,
 * built once and shared by both lookups.
 */
#include "script/ActionNames.h"

#include <array>

namespace {

// Built on first use (the first action loaded) and kept for the whole run.
const std::array<std::string, ActionType::kCount>& ActionNames() {
    // A std::array given fewer strings than kCount leaves the rest empty, and more strings fail to
    // compile.
    static const std::array<std::string, ActionType::kCount> names = {
        "ShowObject",
        "ShowGraphics",
        "RunScript",
        "SetGameState",
        "StartTransform",
        "StopTransform",
        "ResumeTransform",
        "SetFlag",
        "AddToInventory",
        "RemoveFromInventory",
        "GotoLocation",
        "EnableObject",
        "CallFunction",
        "StartTimer",
        "StopTimer",
        "PlayAnim",
        "StopAnim",
        "ShowText",
        "StartCutscene",
        "SetOpacity",
        "SetColor",
        "PlaySound",
        "StopSounds",
        "ShowMessage",
        "ShowTutorialMessage",
        "HideTutorialMessage",
        "KeepItemOnCursor",
        "SendEvent",
        "UnlockDiaryPage",
        "NextDiaryPage",
        "PrevDiaryPage",
        "ClearDiary",
        "PlayMusic",
        "StopMusic",
        "PlayAmbient",
        "StopAmbient",
        "EnableGraphics",
        "SetCursor",
        "PlayMusicList",
        "OpenURL",
        "AllowInput",
        "ShowItemOnCursor",
        "UnloadObject",
        "SaveGame",
        "PauseGame",
        "SendMessage",
        "SyncTransform",
        "SetTransform",
        "SetUVDirection",
        "SetHintPriority",
        "RestartGraphics",
        "MoveObjectOnTop",
        "MoveModalOnTop",
        "IncAwardValue",
        "AddTutorialTarget",
        "Break",
        "ShowMap",
        "DropAbility",
        "AddGoal",
        "RemoveGoal",
        "ClearGoalsList",
        "IncCollectionValue",
        "PauseSoundGroup",
        "SetObjectOnCursor",
        "UnlockVideo",
        "PopGameState",
        "ResetGameState",
        "CreateMinigame",
        "PlayVOFromCutscene",
        "PauseSounds",
        "SetShadowParams",
        "SetVar",
        "PausePlaylist",
        "SetMusicVolume",
        "SetPickable",
        "MoveObjectOnBottom",
        "MoveModalOnBottom",
        "IncMoneyValue",
        "PauseAmbients",
        "ShowCursor",
        "LockLocationOnMap",
        "EnableSoundEngine",
        "StartAnimation",
        "StopAnimation",
        "RestoreCurrentTutorialMessage",
        "UnlockDiaryNarrative",
        "SetSliderPosition",
        "PauseVOFromCutscene",
        "ShowMessagePager",
        "SetAirVector",
        "SaveFlags",
        "SetRoutePosition",
        "SetObjectOnMousePosition",
        "ReloadLocation",
        "SyncCursorObjectWithTarget",
        "TurnDiaryPage",
        "SetSavingEnabledObject",
        "AddToHOPanel",
        "SetObjectTooltip",
        "ResetObjectTooltip",
        "IncM3LinkValue",
        "ResetM3Link",
        "CompleteSurvey",
    };
    return names;
}

} // namespace

// A linear, case-sensitive search that returns the first equal name, or kNone when no name
// matches.
int ActionTypeFromName(const std::string& name) {
    const auto& names = ActionNames();
    for (int i = 0; i < ActionType::kCount; ++i) {
        if (names[i] == name) return i;
    }
    return ActionType::kNone;
}

// An out-of-range type gets a reference to an empty static string. Both returned references stay
// valid for the whole run.
const std::string& ActionNameFromType(int type) {
    static const std::string none;
    if (type < 0 || type >= ActionType::kCount) return none;
    return ActionNames()[type];
}
