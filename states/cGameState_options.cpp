/*
 * Drives the options dialog from scripts: opening fills its sliders and buttons from the live
 * sound volumes and the preferences, the slider and button callbacks apply each change at once,
 * closing stores the slider volumes and saves the preferences, and cancelling puts back the
 * options recorded at the first opening. One record shared by all of them, OptionsDialogRecord,
 * holds whether the dialog is open and that backup, so Close and Cancel act only after an Open.
 * The dialog is looked up afresh on each call through FindOptionsDialog, and every callback here
 * returns true.
 */
#include "states/OptionsDialog.h"
#include "states/cGameState.h"

#include "app/cApplication.h"
#include "framework/TPlatform.h"
#include "game/cGameController.h"
#include "gui/cSlider.h"
#include "media/cInputManager.h"
#include "media/cSoundManager.h"
#include "scene/cObject.h"
#include "script/EventNames.h"

#include <cmath>

namespace {

// The 4:3 aspect ratio; IsWide needs width over height strictly above it, so 1024x768 gives the
// ratio itself and is not wide while 1280x720, about 1.78, is.
constexpr float kWideRatio = 1.3333334f;

// A zero height counts as not wide instead of dividing by zero.
bool IsWide(unsigned width, unsigned height) { return height != 0 && float(width) / float(height) > kWideRatio; }

// Null when there is no application; the dialog callbacks that read preferences stop on it.
cPrefs* Prefs() { return gApplication ? &gApplication->mPrefs : nullptr; }

// Without a sound manager volume changes do nothing, and GroupVolume reads 0.
void SetGroupVolume(const char* group, float volume) {
    if (gApplication && gApplication->mSoundManager) gApplication->mSoundManager->SetGroupVolume(group, volume);
}

float GroupVolume(const char* group) {
    return gApplication && gApplication->mSoundManager ? gApplication->mSoundManager->GetGroupVolume(group) : 0.0f;
}

GUI::cSlider* AsSlider(cObject* object) {
    // Checked by type code before the static cast; any other object, or null, gives null.
    return object && object->GetTypeCode() == cObject::kTypeSlider ? static_cast<GUI::cSlider*>(object) : nullptr;
}

GUI::cSlider* FindSlider(cObject* dialog, const char* name) {
    return dialog ? AsSlider(dialog->FindChild(name, true)) : nullptr;
}

// Fires "OnEnabled"/"OnDisabled" only on a change.
void EnableControl(cObject* control, bool enabled) {
    if (control && control->enabled != enabled) control->SetEnabled(enabled, false);
}

void EnableNamed(cObject* dialog, const char* name, bool enabled) {
    if (dialog) EnableControl(dialog->FindChild(name, true), enabled);
}

void ShowNamed(cObject* dialog, const char* name, bool visible) {
    if (!dialog) return;
    if (cObject* control = dialog->FindChild(name, true)) control->SetVisible(visible, 0.0f, false);
}

void EnableWidescreenButtons(cObject* dialog, bool enabled) {
    EnableNamed(dialog, "widescreen_on_btn", enabled);
    EnableNamed(dialog, "widescreen_off_btn", enabled);
}

bool WidescreenWindowIsWide() {
    // Reads gApplication without a check, so it is called only after the caller has checked it. It
    // judges the configured widescreen window size, not the desktop.
    const stDisplayMode& mode = gApplication->mConfig.widescreenWindowMode;
    return IsWide(mode.width, mode.height);
}

void SetSliderFromVolume(cObject* dialog, const char* name, const char* group, bool enabled) {
    if (GUI::cSlider* slider = FindSlider(dialog, name)) {
        // Slider positions run 0 to 100 and group volumes 0 to 1: a volume of 0.57 sets position
        // 57.
        slider->SetPosition(int(std::lround(GroupVolume(group) * 100.0f)), false);
        EnableControl(slider, enabled);
    }
}

bool OpenOptionsDialog(int, cObject*) {
    cObject* dialog = FindOptionsDialog();
    cPrefs* prefs = Prefs();
    // Unless the dialog is on screen and preferences exist, nothing is filled and the record is
    // not marked open.
    if (!dialog || !dialog->visible || !prefs) return true;
    cApplication& app = *gApplication;
    stOptions options;
    prefs->GetOptions(&options);

    SetSliderFromVolume(dialog, "sound_vol", "sound", app.mSoundVolumeEnabled);
    SetSliderFromVolume(dialog, "music_vol", "music", app.mMusicVolumeEnabled);
    // The voice slider follows the sound volume's enable flag, and all three sliders show the
    // groups' live volumes rather than the stored options.
    SetSliderFromVolume(dialog, "vo_vol", "vo", app.mSoundVolumeEnabled);
    if (GUI::cSlider* slider = FindSlider(dialog, "brightness_vol")) {
        slider->SetPosition(options.brightness_volume, false);
        EnableControl(slider, app.mBrightnessVolumeEnabled);
    }

    // On a reopen the buttons are left as they stand.
    if (!app.mReopenOptions) {
        // The buttons show the display as it is, fullscreen where the desktop forces it.
        const bool fullscreen = app.FullscreenInEffect();
        // Each pair shows one button: fullscreen_btn while the display is fullscreen,
        // widescreen_on_btn while widescreen is off, cursors_on_btn while custom cursors are off.
        ShowNamed(dialog, "fullscreen_btn", fullscreen);
        ShowNamed(dialog, "window_btn", !fullscreen);
        ShowNamed(dialog, "widescreen_on_btn", !options.widescreen_mode);
        ShowNamed(dialog, "widescreen_off_btn", options.widescreen_mode);
        ShowNamed(dialog, "cursors_on_btn", !options.custom_cursors);
        ShowNamed(dialog, "cursors_off_btn", options.custom_cursors);
        EnableNamed(dialog, "fullscreen_btn", app.mFullScreenEnabled);
        EnableNamed(dialog, "window_btn", app.mFullScreenEnabled);
        // Fullscreen asks the application whether the display is wide; windowed compares the
        // configured widescreen window with 4:3. Either way the buttons are enabled only when full
        // screen switching is enabled too.
        const bool wide = fullscreen ? IsWideScreen(&app) : WidescreenWindowIsWide();
        EnableWidescreenButtons(dialog, app.mFullScreenEnabled && wide);
        EnableNamed(dialog, "cursors_on_btn", app.mUseCustomCursorEnabled);
        EnableNamed(dialog, "cursors_off_btn", app.mUseCustomCursorEnabled);
    }

    // A display-mode change opens the dialog again while it is open: the options of the
    // first opening stay what a cancel goes back to.
    stOptionsDialogRecord& record = OptionsDialogRecord();
    if (!record.open) record.backup = options;
    record.open = true;
    return true;
}

bool CloseOptionsDialog(int, cObject*) {
    stOptionsDialogRecord& record = OptionsDialogRecord();
    cObject* dialog = FindOptionsDialog();
    cPrefs* prefs = Prefs();
    // A close without an opening does nothing, so a second close cannot store or save again.
    if (!dialog || !record.open || !prefs) return true;
    stOptions options;
    prefs->GetOptions(&options);
    // Only the three volumes come from the sliders; a slider that is missing leaves the stored
    // value, and the brightness slider is not read here because its callback already wrote the
    // preferences.
    if (GUI::cSlider* slider = FindSlider(dialog, "sound_vol")) options.sfx_volume = slider->GetValue();
    if (GUI::cSlider* slider = FindSlider(dialog, "music_vol")) options.music_volume = slider->GetValue();
    if (GUI::cSlider* slider = FindSlider(dialog, "vo_vol")) options.vo_volume = slider->GetValue();
    prefs->SetOptions(options);
    prefs->Save();
    record.open = false;
    return true;
}

bool CancelOptionsChanges(int, cObject*) {
    stOptionsDialogRecord& record = OptionsDialogRecord();
    cPrefs* prefs = Prefs();
    // Without an opening there is no backup of this player's options to go back to.
    if (!record.open || !prefs) return true;
    cApplication& app = *gApplication;
    const stOptions& backup = record.backup;
    // The whole backup replaces the preferences, undoing every option changed since the first
    // opening.
    prefs->SetOptions(backup);
    if (cInputManager* input = app.mInputManager) {
        const bool changed = input->mCustomCursors != backup.custom_cursors;
        input->mCustomCursors = backup.custom_cursors;
        // The cursor is reloaded only when the custom-cursor choice actually differs from the
        // backup.
        if (changed) input->RestoreCursor();
    }
    // A display the application forces fullscreen stays fullscreen whatever the backup says, and
    // the mode is switched only when fullscreen or widescreen differ from what is running.
    const bool fullscreen = backup.fullscreen_mode || app.FullscreenForced();
    if (GX50::TPlatform::IsFullscreen() != fullscreen || app.mWidescreen != backup.widescreen_mode)
        app.SetDisplayMode(fullscreen, backup.widescreen_mode, true);
    // Stored volumes are percentages: 80 becomes 0.8. The sound option drives both the ambient and
    // the sound groups.
    SetGroupVolume("ambient", float(backup.sfx_volume) * 0.01f);
    SetGroupVolume("sound", float(backup.sfx_volume) * 0.01f);
    SetGroupVolume("music", float(backup.music_volume) * 0.01f);
    SetGroupVolume("vo", float(backup.vo_volume) * 0.01f);
    record.open = false;
    return true;
}

bool OptionsSoundVolume(int, cObject* target) {
    if (GUI::cSlider* slider = AsSlider(target)) {
        // The sound slider sets two groups, as the cancel does; the volumes change live and reach
        // the stored options only when the dialog closes.
        SetGroupVolume("ambient", float(slider->GetValue()) / 100.0f);
        SetGroupVolume("sound", float(slider->GetValue()) / 100.0f);
    }
    return true;
}

bool OptionsMusicVolume(int, cObject* target) {
    if (GUI::cSlider* slider = AsSlider(target)) SetGroupVolume("music", float(slider->GetValue()) / 100.0f);
    return true;
}

bool OptionsVOVolume(int, cObject* target) {
    if (GUI::cSlider* slider = AsSlider(target)) SetGroupVolume("vo", float(slider->GetValue()) / 100.0f);
    return true;
}

bool OptionsBrightnessVolume(int, cObject* target) {
    GUI::cSlider* slider = AsSlider(target);
    // Brightness goes straight to the preferences as the slider moves.
    if (slider && Prefs()) Prefs()->SetBrightnessVolume(slider->GetValue());
    return true;
}

void SetCustomCursors(bool on) {
    if (!gApplication) return;
    if (cInputManager* input = gApplication->mInputManager) {
        // The cursor changes at once, then the stored options are rewritten with only
        // custom_cursors changed.
        input->mCustomCursors = on;
        input->RestoreCursor();
    }
    stOptions options;
    gApplication->mPrefs.GetOptions(&options);
    options.custom_cursors = on;
    gApplication->mPrefs.SetOptions(options);
}

bool OptionsCustomCursorsOff(int, cObject*) {
    SetCustomCursors(false);
    return true;
}

bool OptionsCustomCursorsOn(int, cObject*) {
    SetCustomCursors(true);
    return true;
}

bool OptionsWindow(int, cObject*) {
    if (!gApplication) return true;
    cApplication& app = *gApplication;
    // Sets the fullscreen preference on and switches the display to fullscreen, keeping the
    // current widescreen choice; the widescreen buttons then follow the fullscreen display's
    // ratio.
    app.mPrefs.SetFullscreenMode(true);
    app.SetDisplayMode(true, app.mWidescreen, true);
    EnableWidescreenButtons(FindOptionsDialog(), app.mFullScreenEnabled && IsWideScreen(&app));
    return true;
}

bool OptionsFullscreen(int, cObject* target) {
    if (!gApplication) return true;
    cApplication& app = *gApplication;
    // When the application forces fullscreen the display stays and the clicked control gets OnFail
    // for its scripts to react to; otherwise the preference and the display go windowed.
    if (!app.FullscreenForced()) {
        app.mPrefs.SetFullscreenMode(false);
        app.SetDisplayMode(false, app.mWidescreen, true);
    } else if (target) {
        target->FireEvent(EventType::OnFail, false);
    }
    // The widescreen buttons follow the configured widescreen window's ratio.
    EnableWidescreenButtons(FindOptionsDialog(), app.mFullScreenEnabled && WidescreenWindowIsWide());
    return true;
}

bool OptionsWidescreenOff(int, cObject*) {
    if (!gApplication) return true;
    gApplication->mPrefs.SetWidescreenMode(false);
    // Only the widescreen choice changes; the display keeps its fullscreen or windowed state.
    gApplication->SetDisplayMode(GX50::TPlatform::IsFullscreen(), false, true);
    return true;
}

bool OptionsWidescreenOn(int, cObject*) {
    if (!gApplication) return true;
    cApplication& app = *gApplication;
    app.mPrefs.SetWidescreenMode(true);
    app.SetDisplayMode(GX50::TPlatform::IsFullscreen(), true, true);
    const stDisplayMode& wide = app.mConfig.widescreenWindowMode;
    const stDisplayMode& normal = app.mConfig.normalWindowMode;
    // Windowed, a widescreen window the same size as the normal one changes nothing on screen, so
    // the dialog gets $wide_window_disabled for its scripts to show.
    if (!GX50::TPlatform::IsFullscreen() && wide.width == normal.width && wide.height == normal.height)
        if (cGameController* controller = GetGameController())
            controller->SendMessage(FindOptionsDialog(), "$wide_window_disabled", false);
    return true;
}

bool ShowIngameMenu(int, cObject*) {
    cGameController* controller = GetGameController();
    if (controller && controller->mIngameMenu) controller->mIngameMenu->SetVisible(true, 0.0f, false);
    return true;
}

} // namespace

stOptionsDialogRecord& OptionsDialogRecord() {
    // A function-local static: created on first use and shared by every callback above and by
    // CloseOpenOptionsDialog for the life of the process.
    static stOptionsDialogRecord record;
    return record;
}

void CloseOpenOptionsDialog() {
    // Only a dialog on screen: the record outlives a dialog hidden some other way, and the
    // sliders of one never opened were never set from the volumes.
    const cObject* dialog = FindOptionsDialog();
    if (dialog && dialog->IsVisibleInHierarchy()) CloseOptionsDialog(0, nullptr);
    // The game ends: a later start in the same process opens the dialog afresh.
    OptionsDialogRecord().open = false;
}

cObject* FindOptionsDialog() {
    static const char* const kName = "options_dlg";
    cGameController* controller = GetGameController();
    if (!controller) return nullptr;
    // In the main menu the in-game menu is skipped, so the dialog found is one under the current
    // location or the GUI root.
    const bool inMainMenu = gApplication && gApplication->GetCurrentStateId() == StateId::kMainMenu;
    // The search runs in-game menu, current location root, GUI root, and the first match wins;
    // none of them gives null.
    if (!inMainMenu && controller->mIngameMenu)
        if (cObject* found = controller->mIngameMenu->FindChild(kName, true)) return found;
    if (cObject* root = controller->GetCurrentLocationRoot())
        if (cObject* found = root->FindChild(kName, true)) return found;
    if (controller->mGuiRoot)
        if (cObject* found = controller->mGuiRoot->FindChild(kName, true)) return found;
    return nullptr;
}

void cGameState::RegisterOptionsCallbacks() {
    RegisterGlobalCallback("OpenOptionsDialog", &OpenOptionsDialog);
    RegisterGlobalCallback("CloseOptionsDialog", &CloseOptionsDialog);
    RegisterGlobalCallback("CancelOptionsChanges", &CancelOptionsChanges);
    RegisterGlobalCallback("OptionsSoundVolume", &OptionsSoundVolume);
    RegisterGlobalCallback("OptionsMusicVolume", &OptionsMusicVolume);
    RegisterGlobalCallback("OptionsVOVolume", &OptionsVOVolume);
    RegisterGlobalCallback("OptionsBrightnessVolume", &OptionsBrightnessVolume);
    RegisterGlobalCallback("OptionsCustomCursorsOff", &OptionsCustomCursorsOff);
    RegisterGlobalCallback("OptionsCustomCursorsOn", &OptionsCustomCursorsOn);
    RegisterGlobalCallback("OptionsWindow", &OptionsWindow);
    RegisterGlobalCallback("OptionsFullscreen", &OptionsFullscreen);
    RegisterGlobalCallback("OptionsWidescreenOff", &OptionsWidescreenOff);
    RegisterGlobalCallback("OptionsWidescreenOn", &OptionsWidescreenOn);
    RegisterGlobalCallback("ShowIngameMenu", &ShowIngameMenu);
}
