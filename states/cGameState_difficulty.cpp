#include "states/cGameState.h"

#include "app/StateTable.h"
#include "framework/TPlatform.h"
#include "framework/TStringTable.h"
#include "game/cGameController.h"
#include "game/cHint.h"
#include "gui/GuiText.h"
#include "gui/cSlider.h"
#include "scene/cObject.h"

#include <cmath>
#include <string>

// The custom-difficulty page: its four sliders write the edited record and their labels, its
// refresh shows the record on the page, the hint teleport window's "Ok" goes where the hint
// points and its "Cancel" shows the hint in place; "ChangeDifficulty" applies the difficulty. A target of the wrong kind does nothing.

namespace {

std::string ReplaceValue(std::string text, int value) {
    const std::string number = std::to_string(value);
    for (size_t at = text.find("VALUE"); at != std::string::npos; at = text.find("VALUE", at + number.size()))
        text.replace(at, 5, number);
    return text;
}

std::string LocalText(const char* id) {
    return GX50::TPlatform::GetStringTable()->GetString(GX50::str(id)).std_string();
}

// The label, searched from the current location's root (from the slider without one), as a
// script's target would be.
void ShowSliderLabel(cObject* slider, const char* label, const std::string& text) {
    cGameController* controller = GetGameController();
    cObject* start = controller ? controller->GetCurrentLocationRoot() : nullptr;
    if (!start) start = slider;
    GUI::ShowLabelText(start->ResolveActionTarget(label), text);
}

// One slider of the page: what its value writes into the record, where it stands for the
// record, and its label.
struct stDifficultySlider {
    const char* callback;
    const char* slider;  // its name below "inteface_elements"
    const char* label;
    void (*apply)(stCustomModeSettings& record, int value);
    int (*position)(const stCustomModeSettings& record);
    std::string (*text)(const stCustomModeSettings& record);
};

// The record's floats come from slider values through divisions: 0.33 x 100 must give 33.
int Whole(float value) { return int(std::lround(value)); }

// A recharge time of 1 to 100 seconds from a value of 0 to 100.
float RechargeTime(int value) { return float(value + 1 <= 100 ? value + 1 : value); }

std::string PenaltyLabel(int value) {
    const char* size = value < 33 ? "small" : value < 66 ? "medium" : "large";
    return LocalText((std::string("penalty_label_") + size).c_str());
}

const stDifficultySlider kSliders[] = {
    {"SkipTimeRechargeChange", "skip_time", "text_skip_recharge",
     [](stCustomModeSettings& r, int v) { r.skipRechargeTime = RechargeTime(v); },
     [](const stCustomModeSettings& r) { return Whole(r.skipRechargeTime); },
     [](const stCustomModeSettings& r) { return ReplaceValue(LocalText("skip_recharge_label"), int(r.skipRechargeTime)); }},
    {"HintTimeRechargeChange", "hint_time", "text_hint_recharge",
     [](stCustomModeSettings& r, int v) { r.hintRechargeTime = RechargeTime(v); },
     [](const stCustomModeSettings& r) { return Whole(r.hintRechargeTime); },
     [](const stCustomModeSettings& r) { return ReplaceValue(LocalText("hint_recharge_label"), int(r.hintRechargeTime)); }},
    {"GlintTimeChange", "glint_time", "text_glint",
     [](stCustomModeSettings& r, int v) { r.glittersTime = float(v) / 20.0f + 1.0f; },
     [](const stCustomModeSettings& r) { return Whole((r.glittersTime - 1.0f) * 20.0f); },
     [](const stCustomModeSettings& r) { return ReplaceValue(LocalText("glitter_label"), int(r.glittersTime)); }},
    {"HopsPenaltyTimeChange", "hop_time", "text_hop_penalty",
     [](stCustomModeSettings& r, int v) { r.hopPenaltyTime = float(v) / 100.0f; },
     [](const stCustomModeSettings& r) { return Whole(r.hopPenaltyTime * 100.0f); },
     [](const stCustomModeSettings& r) { return PenaltyLabel(Whole(r.hopPenaltyTime * 100.0f)); }},
};

template <size_t I>
bool SliderChanged(int, cObject* target) {
    auto* slider = dynamic_cast<GUI::cSlider*>(target);
    if (!slider) return true;
    const stDifficultySlider& kind = kSliders[I];
    stCustomModeSettings& record = EditedCustomModeSettings();
    kind.apply(record, slider->GetValue());
    // The penalty label names the slider's own band, not the value read back.
    const std::string text = I == 3 ? PenaltyLabel(slider->GetValue()) : kind.text(record);
    ShowSliderLabel(slider, kind.label, text);
    return true;
}

// The check boxes of the page, in the order their messages go out.
struct stDifficultyCheck {
    const char* message;
    bool stCustomModeSettings::*field;
};

const stDifficultyCheck kChecks[] = {
    {"$objectives_check", &stCustomModeSettings::mapObjectives},
    {"$tutor_check", &stCustomModeSettings::tutorial},
    {"$areas_check", &stCustomModeSettings::interestAreas},
    {"$plus_check", &stCustomModeSettings::plusIndicator},
    {"$cursors_check", &stCustomModeSettings::contextCursors},
    {"$penalty_check", &stCustomModeSettings::hopPenalty},
    {"$enable_hint_check", &stCustomModeSettings::hint},
    {"$glints_check", &stCustomModeSettings::glitters},
    {"$enable_skip_check", &stCustomModeSettings::skip},
};

bool UpdateDifficultySettings(int, cObject* page) {
    if (!page) return true;
    // Spelled so in the page files.
    cObject* elements = page->FindChild("inteface_elements", true);
    // Without it there is nothing to show the record on.
    if (!elements) return true;
    const stCustomModeSettings& record = EditedCustomModeSettings();
    if (cGameController* controller = GetGameController()) {
        for (const stDifficultyCheck& check : kChecks)
            controller->SendMessage(elements, std::string(check.message) + (record.*check.field ? "_true" : "_false"), false);
    }
    for (const stDifficultySlider& kind : kSliders) {
        if (auto* slider = dynamic_cast<GUI::cSlider*>(elements->FindChild(kind.slider, true)))
            slider->SetPosition(kind.position(record), false);
        GUI::ShowLabelText(page->FindChild(kind.label, true), kind.text(record));
    }
    return true;
}

bool HintTeleportOk(int, cObject*) {
    cGameController* controller = GetGameController();
    if (!controller) return true;
    const float fade = controller->mDefaultLocationTimes.x;
    controller->ChangeLocation(GetHintTeleportTarget()->location, fade, fade, 0);
    return true;
}

// Declined: the hint shows the way on foot, from where the player stands.
bool HintTeleportCancel(int, cObject*) {
    cGameController* controller = GetGameController();
    if (!controller || !controller->mHint) return true;
    stHintTeleportTarget* teleport = GetHintTeleportTarget();
    if (!teleport->target && teleport->window && teleport->window->visible) return true;
    controller->mHint->Start(teleport->target, true);
    teleport->target = nullptr;
    return true;
}

bool ChangeDifficulty(int, cObject*) {
    // The minigames re-read their skip settings with the minigame states.
    if (cGameController* controller = GetGameController()) controller->ApplyDifficulty();
    ApplySkipSettingsToMinigames();
    return true;
}

} // namespace

void cGameState::RegisterDifficultyCallbacks() {
    RegisterGlobalCallback(kSliders[0].callback, &SliderChanged<0>);
    RegisterGlobalCallback(kSliders[1].callback, &SliderChanged<1>);
    RegisterGlobalCallback(kSliders[2].callback, &SliderChanged<2>);
    RegisterGlobalCallback(kSliders[3].callback, &SliderChanged<3>);
    RegisterGlobalCallback("UpdateDifficultySettings", &UpdateDifficultySettings);
    RegisterGlobalCallback("HintTeleportOk", &HintTeleportOk);
    RegisterGlobalCallback("HintTeleportCancel", &HintTeleportCancel);
    RegisterGlobalCallback("ChangeDifficulty", &ChangeDifficulty);
}
