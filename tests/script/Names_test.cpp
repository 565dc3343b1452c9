/*
 * Checks that every event and action name maps to its integer index and back, using two local
 * tables listed in index order. Compile-time asserts tie each table's length to the enum's kCount,
 * and kNone equals kCount, so the "not found" value sits one past the last valid index. Each loop
 * checks both directions, and fixed spot checks pin a few indices on their own. Separate tests
 * show that lookups match whole names exactly and case-sensitively, that unknown names give kNone,
 * and that indices outside 0..count-1 give an empty string.
 */
#include "script/ActionNames.h"
#include "script/EventNames.h"

#include <gtest/gtest.h>

namespace {

// The position in this array is the expected event value, so order matters: "OnMouseClick" sits at
// index 6 because EventType::OnMouseClick must equal 6.
const char* const kEventNames[] = {
    "OnStart", "OnMouseDown", "OnMouseUp", "OnTransformEnd", "OnMouseEnter", "OnMouseLeave", "OnMouseClick",
    "OnUseItem", "OnTimer", "OnTimerEnd", "OnComplete", "OnShow", "OnHide", "OnAnimationEnd", "OnCutsceneStart",
    "OnCutsceneEnd", "OnEnterLocation", "OnLeaveLocation", "OnTutorialMessageClose", "OnDrop", "OnParticlesEnd",
    "OnVideoEnd", "OnMessage", "OnNotifyMessageClose", "OnHelpRequest", "OnEffectEnd", "OnSliderMoves", "OnMarker",
    "OnMarkerEnter", "OnMarkerLeave", "OnEnabled", "OnDisabled", "OnDragged", "OnDraggingStop", "OnSoundEnd",
    "OnSuccess", "OnFail", "OnReset", "OnRestored", "OnRenderToTextureEnd", "OnHideModalObject", "OnTextChanged",
    "OnCheat"};

// Same rule as the event table: "AddToInventory" is at index 8 and "Break" at 55, matching the
// spot checks below.
const char* const kActionNames[] = {
    "ShowObject", "ShowGraphics", "RunScript", "SetGameState", "StartTransform", "StopTransform",
    "ResumeTransform", "SetFlag", "AddToInventory", "RemoveFromInventory", "GotoLocation", "EnableObject",
    "CallFunction", "StartTimer", "StopTimer", "PlayAnim", "StopAnim", "ShowText", "StartCutscene", "SetOpacity",
    "SetColor", "PlaySound", "StopSounds", "ShowMessage", "ShowTutorialMessage", "HideTutorialMessage",
    "KeepItemOnCursor", "SendEvent", "UnlockDiaryPage", "NextDiaryPage", "PrevDiaryPage", "ClearDiary", "PlayMusic",
    "StopMusic", "PlayAmbient", "StopAmbient", "EnableGraphics", "SetCursor", "PlayMusicList", "OpenURL",
    "AllowInput", "ShowItemOnCursor", "UnloadObject", "SaveGame", "PauseGame", "SendMessage", "SyncTransform",
    "SetTransform", "SetUVDirection", "SetHintPriority", "RestartGraphics", "MoveObjectOnTop", "MoveModalOnTop",
    "IncAwardValue", "AddTutorialTarget", "Break", "ShowMap", "DropAbility", "AddGoal", "RemoveGoal",
    "ClearGoalsList", "IncCollectionValue", "PauseSoundGroup", "SetObjectOnCursor", "UnlockVideo", "PopGameState",
    "ResetGameState", "CreateMinigame", "PlayVOFromCutscene", "PauseSounds", "SetShadowParams", "SetVar",
    "PausePlaylist", "SetMusicVolume", "SetPickable", "MoveObjectOnBottom", "MoveModalOnBottom", "IncMoneyValue",
    "PauseAmbients", "ShowCursor", "LockLocationOnMap", "EnableSoundEngine", "StartAnimation", "StopAnimation",
    "RestoreCurrentTutorialMessage", "UnlockDiaryNarrative", "SetSliderPosition", "PauseVOFromCutscene",
    "ShowMessagePager", "SetAirVector", "SaveFlags", "SetRoutePosition", "SetObjectOnMousePosition",
    "ReloadLocation", "SyncCursorObjectWithTarget", "TurnDiaryPage", "SetSavingEnabledObject", "AddToHOPanel",
    "SetObjectTooltip", "ResetObjectTooltip", "IncM3LinkValue", "ResetM3Link", "CompleteSurvey"};

TEST(EventNames, AllFortyThreeMapBothWays) {
    // If an event is added to the enum but not to this table, or the reverse, these asserts stop
    // the build instead of letting the loop skip or overrun entries.
    static_assert(std::size(kEventNames) == 43);
    static_assert(EventType::kCount == 43 && EventType::kNone == 43);
    for (int i = 0; i < 43; ++i) {
        // Streaming the name makes a failure report which entry broke, not only its number.
        EXPECT_EQ(EventTypeFromName(kEventNames[i]), i) << kEventNames[i];
        EXPECT_EQ(EventNameFromType(i), kEventNames[i]);
    }
    // These checks pin absolute values without going through the table, so moving a name in both
    // the enum and the table together is still caught.
    EXPECT_EQ(EventType::OnMouseClick, 6);
    EXPECT_EQ(EventType::OnMessage, 22);
    EXPECT_EQ(EventType::OnCheat, 42);
}

TEST(EventNames, MatchExactlyAndCaseSensitively) {
    // A trailing space, an all-caps spelling, an empty string and an unknown name must all fail,
    // which proves the match is exact and case-sensitive.
    for (const char* name : {"onmouseclick", "OnMouseClick ", "", "OnNothing", "ONSTART"})
        EXPECT_EQ(EventTypeFromName(name), EventType::kNone) << name;
    // 43 equals kNone, the first invalid index, so the sentinel itself has no name.
    EXPECT_EQ(EventNameFromType(43), "");
    EXPECT_EQ(EventNameFromType(-1), "");
}

TEST(ActionNames, AllOneHundredThreeMapBothWays) {
    static_assert(std::size(kActionNames) == 103);
    // 103 names: kNone again sits one past the last action, CompleteSurvey at 102.
    static_assert(ActionType::kCount == 103 && ActionType::kNone == 103);
    for (int i = 0; i < 103; ++i) {
        EXPECT_EQ(ActionTypeFromName(kActionNames[i]), i) << kActionNames[i];
        EXPECT_EQ(ActionNameFromType(i), kActionNames[i]);
    }
    EXPECT_EQ(ActionType::AddToInventory, 8);
    EXPECT_EQ(ActionType::Break, 55);
    EXPECT_EQ(ActionType::SetVar, 71);
    EXPECT_EQ(ActionType::CompleteSurvey, 102);
}

TEST(ActionNames, MatchExactlyAndCaseSensitively) {
    // Same exactness rules as the events: lower case and a trailing space are both rejected.
    for (const char* name : {"showobject", "ShowObject ", "", "Nothing"})
        EXPECT_EQ(ActionTypeFromName(name), ActionType::kNone) << name;
    // Both ends out of range: 103 is the sentinel and -5 is negative.
    EXPECT_EQ(ActionNameFromType(103), "");
    EXPECT_EQ(ActionNameFromType(-5), "");
}

} // namespace
