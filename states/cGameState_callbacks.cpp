/*
 * Builds the table of global script callbacks a state starts with: the difficulty page's switches
 * with their save and revert, the guide's and the task board's page buttons, the wallpaper buttons
 * and the abilities panel, then adds the options, difficulty and overlay sets through their own
 * registration methods. Each callback is a plain function that reaches shared engine objects (the
 * game controller, the guide, the task board, the edited difficulty record) through global
 * accessors rather than through the calling state. Every callback this file defines returns true,
 * except GetItemFromAbilitiesPanel when there is no controller.
 */
#include "states/cGameState.h"

#include "game/cGameController.h"
#include "game/cGuide.h"
#include "game/cTaskBoard.h"
#include "media/cParticleEffectInstance.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "scene/cParticleKindPart.h"
#include "states/ExtrasGallery.h"

// The global callbacks every state starts with. The options dialog's come from
// cGameState_options.cpp; the callbacks of the guide and goals pages, the overlays, the
// abilities panel, the hint teleport window, the difficulty-page sliders and the wallpapers
// page are registered here by the code that brings their screens.

namespace {

// One switch of the difficulty page: sets a field of the edited record.
template <bool stCustomModeSettings::*Field, bool Value>
bool SetDifficultySwitch(int, cObject*) {
    // Each instantiation fixes one field and one value at compile time, so the On and Off names of
    // a switch get two distinct plain functions matching GlobalCallback; the change lands only in
    // the edited record until SaveDifficultySettings copies it.
    EditedCustomModeSettings().*Field = Value;
    return true;
}

bool SaveDifficultySettings(int, cObject*) {
    // Copies the edited record into the controller's live custom mode; without a controller the
    // edit stays only in the edited record and the call still reports true.
    if (cGameController* controller = GetGameController())
        CopyCustomModeSettings(EditedCustomModeSettings(), &controller->mCustomMode);
    return true;
}

bool RevertDifficultySettings(int, cObject*) {
    // The reverse copy: the edited record is overwritten from the controller's settings, dropping
    // switch and slider changes not yet saved.
    if (cGameController* controller = GetGameController())
        CopyCustomModeSettings(controller->mCustomMode, &EditedCustomModeSettings());
    return true;
}

// One switch pair: the two script names and the instantiations that set the field to true and to
// false.
struct stSwitchCallbacks {
    const char* on;
    const char* off;
    cGameState::GlobalCallback setOn;
    cGameState::GlobalCallback setOff;
};

// For the field tutorial this gives SetDifficultySwitch<&stCustomModeSettings::tutorial, true>
// under the first name and the false instantiation under the second.
#define KV_SWITCH(on, off, field) \
    {on, off, &SetDifficultySwitch<&stCustomModeSettings::field, true>, \
     &SetDifficultySwitch<&stCustomModeSettings::field, false>}

const stSwitchCallbacks kSwitches[] = {
    KV_SWITCH("ShowTutorialOn", "ShowTutorialOff", tutorial),
    KV_SWITCH("ShowMapObjectivesOn", "ShowMapObjectivesOff", mapObjectives),
    KV_SWITCH("ShowInterestAreasOn", "ShowInterestAreasOff", interestAreas),
    KV_SWITCH("ShowPlusIndicatorOn", "ShowPlusIndicatorOff", plusIndicator),
    KV_SWITCH("ShowSparklesHopOn", "ShowSparklesHopOff", hoSparkles),
    KV_SWITCH("ShowContextualCursorsOn", "ShowContextualCursorsOff", contextCursors),
    KV_SWITCH("ShowHelpMessagesOn", "ShowHelpMessagesOff", helpMessages),
    KV_SWITCH("HopPenaltyOn", "HopPenaltyOff", hopPenalty),
    KV_SWITCH("HintOn", "HintOff", hint),
    KV_SWITCH("GlittersOn", "GlittersOff", glitters),
    KV_SWITCH("SkipOn", "SkipOff", skip),
};

#undef KV_SWITCH

// The task board's page buttons.
bool GoalsNextPage(int, cObject*) {
    cTaskBoard& board = cTaskBoard::Instance();
    // Advances only while another page exists: with 3 pages, page index 2 stays where it is.
    if (board.GetCurrentPage() + 1 < board.GetPageCount()) board.ShowPage(board.GetCurrentPage() + 1);
    return true;
}

bool GoalsPrevPage(int, cObject*) {
    cTaskBoard& board = cTaskBoard::Instance();
    // Page 0 is the floor; a click there does nothing.
    if (board.GetCurrentPage() > 0) board.ShowPage(board.GetCurrentPage() - 1);
    return true;
}

bool GoalsLastPage(int, cObject*) {
    cTaskBoard& board = cTaskBoard::Instance();
    board.ShowPage(board.GetPageCount() - 1);
    return true;
}

// The guide's page buttons, its table of contents and its screenshot previews.
bool GuideNextPage(int, cObject*) {
    cGuide& guide = GetGuide();
    // Stops at the last page: with 5 pages, index 4 is the end and a click there does nothing.
    if (guide.current_page < guide.GetPageCount() - 1) guide.ShowPage(guide.current_page + 1);
    return true;
}

bool GuidePrevPage(int, cObject*) {
    cGuide& guide = GetGuide();
    if (guide.current_page != 0) guide.ShowPage(guide.current_page - 1);
    return true;
}

bool GuideFirstPage(int, cObject*) {
    cGuide& guide = GetGuide();
    // Skips the redraw when the first page is already shown.
    if (guide.current_page != 0) guide.ShowPage(0);
    return true;
}

bool GuideToggleChapter(int, cObject* target) {
    // The clicked object itself tells the guide which chapter to open.
    GetGuide().OpenChapter(target);
    return true;
}

// Hidden and shown again at once, so that its own scripts run their "OnHide" and "OnShow".
void ReshowPreview(cObject* target) {
    target->SetVisible(false, 0.0f, false);
    target->SetVisible(true, 0.0f, false);
}

bool GuideShowPreview(int, cObject* target) {
    if (!target) return true;
    // Raising the preview above its siblings keeps it drawn over the other previews before it is
    // shown again.
    if (cObject* parent = target->GetParent()) parent->MoveChildOnTop(target);
    ReshowPreview(target);
    return true;
}

bool GuideHidePreview(int, cObject* target) {
    if (target) ReshowPreview(target);
    return true;
}

// The abilities panel: a button puts its ability on the cursor.
bool GetItemFromAbilitiesPanel(int, cObject* target) {
    cGameController* controller = GetGameController();
    // The only failing return in this file, and only when there is no controller.
    if (!controller) return false;
    if (!target) {
        // A null target empties the cursor instead of taking an ability.
        controller->SetActiveItem(nullptr, true);
        return true;
    }
    cGraphics* ability = GetAbilityGraphics(target, true);
    // The first take brings back a particle effect that died out in the panel.
    auto* particles = ability && ability->GetKind() == cGraphics::kParticleSystem
                          ? dynamic_cast<cParticleKindPart*>(ability->GetKindPart())
                          : nullptr;
    // IsTaken makes the restart happen at most once per particle part: later takes leave the
    // effect alone. The restart also needs the part set to play and an effect that is stopped or
    // has no live particles.
    if (particles && !particles->IsTaken()) {
        particles->SetTaken();
        cParticleEffectInstance* effect = particles->GetInstance();
        if (effect && particles->GetPlay() && (!effect->IsActive() || effect->GetLiveCount() == 0)) effect->Restart();
    }
    // Whatever GetAbilityGraphics returned goes on the cursor, particle system or not.
    controller->SetActiveItem(ability, true);
    return true;
}

bool RefreshAbilitiesPanel(int, cObject*) {
    // The panel object is rebuilt from the controller's ability list.
    if (cGameController* controller = GetGameController()) controller->mAbilities.RefreshPanel(controller->mAbilitiesPanel);
    return true;
}

} // namespace

// Order matters because a later registration replaces an earlier one under the same name: the sets
// registered further down, the overlays last, win any clash with the names above them.
void cGameState::RegisterGlobalCallbacks() {
    for (const stSwitchCallbacks& s : kSwitches) {
        RegisterGlobalCallback(s.on, s.setOn);
        RegisterGlobalCallback(s.off, s.setOff);
    }
    RegisterGlobalCallback("SaveDifficultySettings", &SaveDifficultySettings);
    RegisterGlobalCallback("RevertDifficultySettings", &RevertDifficultySettings);
    RegisterOptionsCallbacks();
    RegisterDifficultyCallbacks();
    RegisterGlobalCallback("GuideNextPage", &GuideNextPage);
    RegisterGlobalCallback("GuidePrevPage", &GuidePrevPage);
    RegisterGlobalCallback("GuideFirstPage", &GuideFirstPage);
    RegisterGlobalCallback("GuideShowPreview", &GuideShowPreview);
    RegisterGlobalCallback("GuideHidePreview", &GuideHidePreview);
    RegisterGlobalCallback("GuideToggleChapter", &GuideToggleChapter);
    RegisterGlobalCallback("GoalsNextPage", &GoalsNextPage);
    RegisterGlobalCallback("GoalsPrevPage", &GoalsPrevPage);
    RegisterGlobalCallback("GoalsLastPage", &GoalsLastPage);
    RegisterGlobalCallback("NextWallpaper", &NextWallpaper);
    RegisterGlobalCallback("PrevWallpaper", &PrevWallpaper);
    RegisterGlobalCallback("SetWallpaper", &SetWallpaper);
    RegisterGlobalCallback("GetItemFromAbilitiesPanel", &GetItemFromAbilitiesPanel);
    // A second script name for the same function.
    RegisterGlobalCallback("ApplyAbility", &GetItemFromAbilitiesPanel);
    RegisterGlobalCallback("RefreshAbilitiesPanel", &RefreshAbilitiesPanel);
    RegisterOverlayCallbacks();
}
