/*
 * Maps event names to event types and back through one fixed name table. A name's position in the
 * table is its type, and lookup is a linear exact comparison.
 */
#include "script/EventNames.h"

#include <array>

namespace {

// Built on first use and kept for the whole run: objects load their events from it and the
// "SendEvent" action looks names up at run time.
const std::array<std::string, EventType::kCount>& EventNames() {
    // Position i must hold the name of enum value i. A list longer than kCount does not compile.
    static const std::array<std::string, EventType::kCount> names = {
        "OnStart",        "OnMouseDown",       "OnMouseUp",
        "OnTransformEnd", "OnMouseEnter",      "OnMouseLeave",
        "OnMouseClick",   "OnUseItem",         "OnTimer",
        "OnTimerEnd",     "OnComplete",        "OnShow",
        "OnHide",         "OnAnimationEnd",    "OnCutsceneStart",
        "OnCutsceneEnd",  "OnEnterLocation",   "OnLeaveLocation",
        "OnTutorialMessageClose", "OnDrop",    "OnParticlesEnd",
        "OnVideoEnd",     "OnMessage",         "OnNotifyMessageClose",
        "OnHelpRequest",  "OnEffectEnd",       "OnSliderMoves",
        "OnMarker",       "OnMarkerEnter",     "OnMarkerLeave",
        "OnEnabled",      "OnDisabled",        "OnDragged",
        "OnDraggingStop", "OnSoundEnd",        "OnSuccess",
        "OnFail",         "OnReset",           "OnRestored",
        "OnRenderToTextureEnd", "OnHideModalObject", "OnTextChanged",
        "OnCheat",
    };
    return names;
}

} // namespace

int EventTypeFromName(const std::string& name) {
    const auto& names = EventNames();
    // Linear scan over 43 names returning the first exact, case-sensitive match.
    for (int i = 0; i < EventType::kCount; ++i) {
        if (names[i] == name) return i;
    }
    return EventType::kNone;
}

const std::string& EventNameFromType(int type) {
    // A static empty string lets invalid types return a reference that stays valid.
    static const std::string none;
    if (type < 0 || type >= EventType::kCount) return none;
    return EventNames()[type];
}
