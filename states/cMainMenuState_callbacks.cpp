/*
 * Implements the profile callbacks that menu scripts call by name: creating, selecting, deleting
 * and resetting players, checking a typed name and opening the reset previews. Changes go to the
 * preference database through the application's prefs, and the current user index is kept inside
 * the profile list after a delete. Results reach scripts as controller flags such as
 * "$invalid_player_name" and "$player_exist". The buttons "new_btn" and "delete_btn" follow the
 * profile count. Switching players goes through the game link: start the game, load its save, then
 * load its flags.
 */
#include "states/cMainMenuState.h"

#include "app/cApplication.h"
#include "framework/TPrefsDB.h"
#include "framework/kvWriteDbg.h"
#include "game/cGameController.h"
#include "gui/cEditbox.h"
#include "scene/cObject.h"
#include "script/EventNames.h"
#include "states/cMenuGameLink.h"

namespace {

cObject* FindInLocation(const char* name) {
    cGameController* controller = GetGameController();
    cObject* root = controller ? controller->GetCurrentLocationRoot() : nullptr;
    // Searches recursively under the current location's root; null without a controller or
    // location.
    return root ? root->FindChild(name, true) : nullptr;
}

// Fires "OnEnabled"/"OnDisabled" only on a change.
void EnableButton(const char* name, bool enabled) {
    cObject* button = FindInLocation(name);
    if (button && button->enabled != enabled) button->SetEnabled(enabled, false);
}

bool PrefsValid() { return gApplication->mPrefs.GetDatabase() && gApplication->mPrefs.IsFileValid(); }

GX50::TPrefsDB* Database() { return gApplication ? gApplication->mPrefs.GetDatabase() : nullptr; }

// 0 without a database, so the button rules below treat a missing database like having no
// profiles.
int ProfileCount() { return Database() ? Database()->GetNumUsers() : 0; }

void SetFlag(const char* name, bool value) {
    if (cGameController* controller = GetGameController()) controller->SetFlag(name, value);
}

} // namespace

std::string cMainMenuState::cProfilesDlg::GetChosenName(bool allowCurrent) const {
    // A selected slot always wins; allowCurrent matters only when no slot is selected.
    if (mSelectedSlot) return GetSelectedName();
    return allowCurrent && gApplication ? gApplication->mPrefs.GetCurrentProfileName() : std::string();
}

bool cMainMenuState::OpenProfilesDialog(int, cObject*) {
    if (!gApplication) return true;
    // The selection is cleared before the refresh, so the slots mark no chosen profile. Example:
    // one profile disables "delete_btn", and four profiles with four slots disable "new_btn".
    mProfilesDlg.mSelectedSlot.Reset();
    mProfilesDlg.mRememberedText.clear();
    mProfilesDlg.RefreshSlots();
    EnableButton("delete_btn", ProfileCount() > 1);
    EnableButton("new_btn", ProfileCount() < mProfilesDlg.SlotCount());
    // A preview shown for the slot selected at the last opening now shows the current player.
    if (mProfilesDlg.GetPreviewGraphics()) mProfilesDlg.RenderPreview();
    return true;
}

bool cMainMenuState::ClickOnProfileSlot(int, cObject* target) {
    // The new handle replaces any earlier selection before the slots are redrawn.
    mProfilesDlg.mSelectedSlot = cObjectHandle(target);
    mProfilesDlg.RefreshSlots();
    if (mProfilesDlg.GetPreviewGraphics()) mProfilesDlg.RenderPreview();
    return true;
}

bool cMainMenuState::ValidatePlayerName(int, cObject*) {
    if (!gApplication) return true;
    GUI::cEditbox* edit = mProfilesDlg.GetNameEdit();
    const std::string text = edit ? edit->GetText() : std::string();
    // Example: a taken name sets both flags; an empty name that is not free sets only
    // "$invalid_player_name".
    const bool free = gApplication->mPrefs.IsProfileNameFree(text);
    SetFlag("$dublicate_player_name", !text.empty() && !free);
    SetFlag("$invalid_player_name", !free);
    mProfilesDlg.NotifyNewPlayerDialog();
    return true;
}

bool cMainMenuState::ProfileNew(int, cObject*) {
    if (!gApplication || !Database()) return true;
    cApplication& app = *gApplication;
    GUI::cEditbox* edit = mProfilesDlg.GetNameEdit();
    const std::string name = edit ? edit->GetText() : std::string();
    // An empty name, or one that differs from a profile's only in letter case, would make the
    // lookups by name act on the wrong player's profile. The flags tell the calling script;
    // no event goes to the dialog, whose own "OnMessage" may be what called: firing it again
    // while "$create_new_player" is still set would create again, without end.
    const bool free = app.mPrefs.IsProfileNameFree(name);
    SetFlag("$dublicate_player_name", !name.empty() && !free);
    SetFlag("$invalid_player_name", !free);
    if (!free) {
        kvWriteDbg("ProfileNew: the name \"%s\" is empty or taken; no profile created", name.c_str());
        return true;
    }
    const int slots = mProfilesDlg.SlotCount();
    // The limit applies only when slot widgets are bound: with 3 slots and 3 profiles a fourth is
    // refused.
    if (slots > 0 && ProfileCount() >= slots) {
        kvWriteDbg("ProfileNew: all %d profile slots are taken; no profile created", slots);
        return true;
    }

    // The outgoing player's flags and preferences are written before the new profile exists.
    if (PrefsValid()) {
        GameLink().SaveFlags();
        app.mPrefs.Save();
    }
    app.mPrefs.CreateProfile(name);
    app.ApplyOptions();
    // StartGame runs only when at least one other profile existed before this one.
    if (ProfileCount() > 1) GameLink().StartGame(false, true, true);
    SetFlag("$player_exist", true);
    mProfilesDlg.mSelectedSlot.Reset();
    mProfilesDlg.RefreshSlots();
    // Example: 3 slots and now 3 profiles disables "new_btn"; with no slots bound it is always
    // disabled.
    if (slots <= ProfileCount()) EnableButton("new_btn", false);
    EnableButton("delete_btn", ProfileCount() > 1);
    cObject* dialog = mProfilesDlg.mProfilesDlg.Get();
    if (dialog && dialog->visible) dialog->SetVisible(false, 0.0f, false);
    app.mPrefs.Save();
    return true;
}

bool cMainMenuState::ProfileSelect(int, cObject*) {
    if (!gApplication || !Database() || !mProfilesDlg.mSelectedSlot) return true;
    cApplication& app = *gApplication;
    const std::string chosen = mProfilesDlg.GetSelectedName();
    const std::string current = app.mPrefs.GetCurrentProfileName();
    // Choosing the current player saves and reloads nothing.
    if (chosen == current) return true;
    if (PrefsValid()) {
        GameLink().SaveFlags();
        app.mPrefs.Save();
    }
    const int index = app.mPrefs.FindProfile(chosen);
    // A name with no profile stops here, after the outgoing player was already saved.
    if (index < 0) return true;
    // The new player becomes current before options, game, save and flags are loaded, in that
    // order.
    Database()->SetCurrentUser(index);
    app.ApplyOptions();
    GameLink().StartGame(true, true, true);
    GameLink().LoadSave();
    if (PrefsValid()) GameLink().LoadFlags();
    mProfilesDlg.RefreshSlots();
    app.mPrefs.Save();
    return true;
}

bool cMainMenuState::ProfileDelete(int, cObject*) {
    GX50::TPrefsDB* db = Database();
    if (!db) return true;
    cApplication& app = *gApplication;
    const int current = db->GetCurrentUser();
    // The selected slot's profile, else the current one; an unknown name gives a negative index
    // and returns.
    const int index = mProfilesDlg.mSelectedSlot ? app.mPrefs.FindProfile(mProfilesDlg.GetSelectedName()) : current;
    if (index < 0 || index >= db->GetNumUsers()) return true;
    // Without a profile there is no player whose game could be loaded or saved.
    if (db->GetNumUsers() < 2) {
        kvWriteDbg("ProfileDelete: \"%s\" is the only profile; not deleted", app.mPrefs.GetProfileName(index).c_str());
        return true;
    }
    // Preferences are written before the user is removed from the database.
    app.mPrefs.Save();
    db->DeleteUser(index);
    if (cObject* slot = mProfilesDlg.mSelectedSlot.Get()) slot->FireEvent(EventType::OnSuccess, false);

    // Example with profiles 0 to 3 and current 2: deleting 0 makes the current index 1, while
    // deleting 3 leaves it at 2.
    if (index != current) {
        // The profiles after the deleted one moved down one place.
        db->SetCurrentUser(current > index ? current - 1 : current);
    } else {
        // Deleting the current player keeps its index, which now names the next profile. If it was
        // the last (3 of 4), the index becomes 2.
        db->SetCurrentUser(index < db->GetNumUsers() ? index : db->GetNumUsers() - 1);
        app.ApplyOptions();
        GameLink().StartGame(true, true, true);
        GameLink().LoadSave();
        if (PrefsValid()) GameLink().LoadFlags();
    }
    mProfilesDlg.mSelectedSlot.Reset();
    mProfilesDlg.RefreshSlots();
    if (ProfileCount() < 2) EnableButton("delete_btn", false);
    EnableButton("new_btn", true);
    app.mPrefs.Save();
    // The picture showed the deleted player's game; the marked slot is now the current player's.
    if (mProfilesDlg.GetPreviewGraphics()) mProfilesDlg.RenderPreview();
    return true;
}

bool cMainMenuState::ProfileReset(int, cObject*) {
    GX50::TPrefsDB* db = Database();
    cGameController* controller = GetGameController();
    if (!db || !controller) return true;
    cApplication& app = *gApplication;
    const int index = mProfilesDlg.mSelectedSlot ? app.mPrefs.FindProfile(mProfilesDlg.GetSelectedName())
                                                 : db->GetCurrentUser();
    // A name that matches no profile must not wipe the current player's game.
    if (index < 0 || index >= db->GetNumUsers()) return true;
    // The reset player becomes current before the game restarts.
    db->SetCurrentUser(index);
    app.ApplyOptions();

    // Mode flags and custom settings are read before StartGame and written back afterwards, so a
    // reset keeps them.
    const bool custom = IsCustomMode(controller);
    const bool expert = IsExpertMode(controller);
    const bool advanced = IsAdvancedMode(controller);
    stCustomModeSettings kept;
    CopyCustomModeSettings(controller->mCustomMode, &kept);
    // mPreviewTrack picks which of the last two arguments is true: false gives (false, true,
    // false), true gives (false, false, true).
    GameLink().StartGame(false, !mProfilesDlg.mPreviewTrack, mProfilesDlg.mPreviewTrack);
    // The controller is fetched again after StartGame instead of reusing the earlier pointer.
    if ((controller = GetGameController())) {
        controller->SetFlag("advanced_mode", advanced);
        controller->SetFlag("expert_mode", expert);
        controller->SetFlag("custom_mode", custom);
        CopyCustomModeSettings(kept, &controller->mCustomMode);
    }
    SetFlag("$player_exist", true);
    mProfilesDlg.RefreshSlots();
    app.mPrefs.Save();
    return true;
}

bool cMainMenuState::OpenResetDialog(int, cObject* target) {
    // Acts only while a state is current; track 0 here, track 1 below.
    if (gApplication && gApplication->mCurrentState) mProfilesDlg.OpenPreview(target, 0);
    return true;
}

bool cMainMenuState::OpenResetCEDialog(int, cObject* target) {
    if (gApplication && gApplication->mCurrentState) mProfilesDlg.OpenPreview(target, 1);
    return true;
}
