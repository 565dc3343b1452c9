#pragma once
#include <string>

// The 43 event names. The index of a name is the event type that indexes every object's
// event table; kNone (43) stands for "no event". Names match exactly and case-sensitively.
namespace EventType {
enum : int {
    OnStart = 0,
    OnMouseDown,
    OnMouseUp,
    OnTransformEnd,
    OnMouseEnter,
    OnMouseLeave,
    OnMouseClick,
    OnUseItem,
    OnTimer,
    OnTimerEnd,
    OnComplete,
    OnShow,
    OnHide,
    OnAnimationEnd,
    OnCutsceneStart,
    OnCutsceneEnd,
    OnEnterLocation,
    OnLeaveLocation,
    OnTutorialMessageClose,
    OnDrop,
    OnParticlesEnd,
    OnVideoEnd,
    OnMessage,
    OnNotifyMessageClose,
    OnHelpRequest,
    OnEffectEnd,
    OnSliderMoves,
    OnMarker,
    OnMarkerEnter,
    OnMarkerLeave,
    OnEnabled,
    OnDisabled,
    OnDragged,
    OnDraggingStop,
    OnSoundEnd,
    OnSuccess,
    OnFail,
    OnReset,
    OnRestored,
    OnRenderToTextureEnd,
    OnHideModalObject,
    OnTextChanged,
    OnCheat,
    kCount,
    kNone = kCount
};
} // namespace EventType

// The event type of name, or EventType::kNone when no name matches.
int EventTypeFromName(const std::string& name);
// The name of an event type; empty for kNone and anything out of range.
const std::string& EventNameFromType(int type);
