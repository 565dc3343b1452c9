/*
 * Runs the main menu's profile dialog and its save preview. Init finds the dialog's objects by
 * name in the current location, raises flags for unusable preferences or no profiles, and collects
 * the slot objects that can show text. RefreshSlots then writes profile i into slot i and marks
 * the selected or current one. OpenPreview and RenderPreview render the chosen profile's saved
 * location into a texture fitted to the preview container's area, and OnTextureRefresh repeats
 * this while "main_menu" is current. Objects are held by handles and fetched again with Get, and
 * each result is checked for null.
 */
#include "states/cMainMenuState.h"

#include "app/cApplication.h"
#include "core/cSaveDocument.h"
#include "framework/TPlatform.h"
#include "framework/TPrefsDB.h"
#include "framework/TTexture.h"
#include "framework/kvWriteDbg.h"
#include "game/cGameController.h"
#include "gui/cEditbox.h"
#include "gui/cStaticText.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "scene/cRenderTargetManager.h"
#include "script/EventNames.h"
#include "states/cMenuGameLink.h"

namespace {

cObject* LocationRoot() {
    cGameController* controller = GetGameController();
    return controller ? controller->GetCurrentLocationRoot() : nullptr;
}

cObject* FindInLocation(const char* name) {
    cObject* root = LocationRoot();
    return root ? root->FindChild(name, true) : nullptr;
}

// Dereferences gApplication; the callers here check it first.
cPrefs& Prefs() { return gApplication->mPrefs; }

// Zero without an application or a preferences database.
int ProfileCount() {
    GX50::TPrefsDB* db = gApplication ? gApplication->mPrefs.GetDatabase() : nullptr;
    return db ? db->GetNumUsers() : 0;
}

// Sets every text graphics of object (or only those named name) to text.
void SetTextGraphics(cObject* object, const std::string& text, const char* name) {
    if (!object) return;
    // A null name selects every text graphic of the object.
    for (cGraphics* g : object->GetGraphics())
        if (g->GetKind() == cGraphics::kText && (!name || g->GetName() == name)) g->SetText(text, false, false);
}

void SetFlag(const char* name, bool value) {
    if (cGameController* controller = GetGameController()) controller->SetFlag(name, value);
}

} // namespace

// The dialog is a texture-refresh listener for its whole lifetime; the destructor removes it.
cMainMenuState::cProfilesDlg::cProfilesDlg() { GX50::TPlatform::AdoptTextureRefreshListener(this); }

cMainMenuState::cProfilesDlg::~cProfilesDlg() { GX50::TPlatform::OrphanTextureRefreshListener(this); }

GUI::cEditbox* cMainMenuState::cProfilesDlg::GetNameEdit() const {
    cObject* object = mNameEdit.Get();
    // Null unless the handle still holds an object of the editbox type.
    return object && object->GetTypeCode() == cObject::kTypeEditbox ? static_cast<GUI::cEditbox*>(object) : nullptr;
}

bool cMainMenuState::cProfilesDlg::OnTextureRefresh() {
    cGameController* controller = GetGameController();
    // Re-renders only while the "main_menu" location is current and a preview graphic exists; it
    // returns true either way.
    if (controller && controller->GetCurrentLocationName() == "main_menu" && GetPreviewGraphics()) RenderPreview();
    return true;
}

void cMainMenuState::cProfilesDlg::Init() {
    cObject* root = LocationRoot();
    if (!root || !gApplication) return;
    mNewPlayerDlg = cObjectHandle(root->FindChild("new_player_dlg", true));
    const cPrefs& prefs = Prefs();
    // Invalid preferences take precedence; the new-player flag is raised only when the preferences
    // are usable and hold no profile.
    if (!prefs.GetDatabase() || !prefs.IsFileValid()) SetFlag("$invalid_preferences", true);
    else if (ProfileCount() == 0) SetFlag("$new_player_dlg", true);
    cObject* edit = root->FindChild("player_name", true);
    if (edit && edit->GetTypeCode() == cObject::kTypeEditbox) mNameEdit = cObjectHandle(edit);
    mProfilesDlg = cObjectHandle(root->FindChild("profiles_dlg", true));
    mSlots.clear();
    if (cObject* slots = root->FindChild("profiles_slots", true)) {
        for (cObject* child : slots->GetChildren()) {
            const cGraphics* text = child->FindGraphics("player_name");
            // A child counts as a slot if it is a text object or has a text graphic named
            // "player_name"; the order of the children gives the profile index.
            if (child->GetTypeCode() == cObject::kTypeText || (text && text->GetKind() == cGraphics::kText))
                mSlots.push_back(cObjectHandle(child));
        }
    }
    RefreshSlots();
}

// Slot i shows profile i. For example, with five slots and three profiles, slots 3 and 4 are
// hidden and their names stay empty.
void cMainMenuState::cProfilesDlg::RefreshSlots() {
    if (!gApplication) return;
    cGameController* controller = GetGameController();
    const int count = ProfileCount();
    const std::string current = Prefs().GetCurrentProfileName();
    cObject* selected = mSelectedSlot.Get();
    // Sized to mSlots so that GetSelectedName can pair entries by index.
    mSlotNames.assign(mSlots.size(), std::string());
    for (size_t i = 0; i < mSlots.size(); ++i) {
        cObject* slot = mSlots[i].Get();
        if (!slot) continue;
        if (int(i) >= count) {
            // Visibility is set only when it changes.
            if (slot->visible) slot->SetVisible(false, 0.0f, false);
            continue;
        }
        const std::string name = Prefs().GetProfileName(int(i));
        mSlotNames[i] = name;
        if (!slot->visible) slot->SetVisible(true, 0.0f, false);
        if (slot->GetTypeCode() == cObject::kTypeText) static_cast<GUI::cStaticText*>(slot)->SetText(name, false);
        else SetTextGraphics(slot, name, nullptr);
        // With no selected slot, the current profile's slot is marked; with one selected, only
        // that slot is. The marked slot is sent "$slot_selected" on every refresh, and its
        // "selection" graphic fades over 0.1.
        const bool marked = (!selected && name == current) || slot == selected;
        if (marked && controller) controller->SendMessage(slot, "$slot_selected", false);
        if (cGraphics* selection = slot->FindGraphics("selection")) selection->SetVisible(marked, 0.1f);
    }
    // The text "player_name" on "profiles_open" shows the current profile.
    SetTextGraphics(FindInLocation("profiles_open"), current, "player_name");
}

// Empty when nothing is selected or the selected slot is not among the slots.
std::string cMainMenuState::cProfilesDlg::GetSelectedName() const {
    cObject* selected = mSelectedSlot.Get();
    if (!selected) return std::string();
    for (size_t i = 0; i < mSlots.size() && i < mSlotNames.size(); ++i)
        if (mSlots[i].Get() == selected) return mSlotNames[i];
    return std::string();
}

void cMainMenuState::cProfilesDlg::NotifyNewPlayerDialog() {
    if (cObject* dialog = mNewPlayerDlg.Get()) dialog->FireEvent(EventType::OnMessage, true);
}

void cMainMenuState::cProfilesDlg::OnNameEdited() {
    GUI::cEditbox* edit = GetNameEdit();
    // An empty name, or no editbox, raises the invalid flag; each edit clears the duplicate flag,
    // and the new-player dialog is then sent OnMessage to react.
    SetFlag("$invalid_player_name", !edit || edit->GetText().empty());
    SetFlag("$dublicate_player_name", false);
    NotifyNewPlayerDialog();
}

// Track 1 selects the bonus save, and any other value the main one. The container's area is copied
// now, and later renders fit this rectangle.
void cMainMenuState::cProfilesDlg::OpenPreview(cObject* caller, int track) {
    cObject* container = caller ? caller->FindChild("preview_container", true) : nullptr;
    if (!container) return;
    mPreviewTrack = track == 1;
    mPreviewOwner = cObjectHandle(container);
    GX50::TRect area;
    container->GetArea(area, false);
    mPreviewRect[0] = area.left;
    mPreviewRect[1] = area.top;
    mPreviewRect[2] = area.right;
    mPreviewRect[3] = area.bottom;
    if (GetPreviewGraphics()) RenderPreview();
}

cGraphics* cMainMenuState::cProfilesDlg::GetPreviewGraphics() const {
    cObject* owner = mPreviewOwner.Get();
    return owner ? owner->FindGraphics("preview") : nullptr;
}

namespace {

// Draws a location root into a texture of its own, as it stands, and leaves it hidden.
std::shared_ptr<GX50::TTexture> RenderRoot(cObject* root) {
    // The order matters: register the root, show and activate it, update it once with a zero step
    // so its state is applied, render it, then hide and deactivate it before taking the texture.
    // Its earlier visibility and activation are not restored.
    cRenderTargetManager& targets = cRenderTargetManager::Get();
    targets.ReleaseObject(root);
    targets.AddRenderedObject(root);
    if (!root->visible) root->SetVisible(true, 0.0f, false);
    root->Activate();
    root->Update(0.0f);
    targets.Render(root);
    root->SetVisible(false, 0.0f, false);
    root->Deactivate();
    return targets.TakeTexture(root);
}

} // namespace

void cMainMenuState::cProfilesDlg::RenderPreview() {
    cObject* owner = mPreviewOwner.Get();
    cGraphics* preview = GetPreviewGraphics();
    cGameController* controller = GetGameController();
    GX50::TPrefsDB* db = gApplication ? Prefs().GetDatabase() : nullptr;
    if (!preview || !controller || !db) return;
    // Falls back to the engine's link when the main menu state is not a cMainMenuState.
    cMainMenuState* menu = dynamic_cast<cMainMenuState*>(gApplication->mStates[StateId::kMainMenu]);
    cMenuGameLink& link = menu ? menu->GameLink() : EngineMenuGameLink();

    // Whose game: the selected slot's player, else the current one. Another player's save is
    // read with the database turned to that player for the moment of reading.
    const int current = db->GetCurrentUser();
    // FindProfile's result is bounds-checked below, so a name matching no profile leaves no save,
    // and the preview is hidden.
    const int chosen = Prefs().FindProfile(GetChosenName(true));
    mSavedLocation.clear();
    int state = StateId::kNone;
    cSaveDocument room;
    bool roomStored = false;
    if (chosen >= 0 && chosen < db->GetNumUsers()) {
        // The database is switched only while the save is read, and switched back after the reads.
        if (chosen != current) db->SetCurrentUser(chosen);
        mSavedLocation = link.ReadSavedLocation(mPreviewTrack);
        state = link.ReadSavedState(mPreviewTrack);
        // The room document is read only for another player, and its "stored" entry says whether a
        // room state was saved.
        if (chosen != current && !mSavedLocation.empty() && Prefs().LoadDocument(mSavedLocation, &room))
            room.GetBool("stored", &roomStored);
        if (chosen != current) db->SetCurrentUser(current);
    }

    // The rooms in play are the current player's; another player's room is loaded apart and
    // shown as that player left it.
    std::shared_ptr<GX50::TTexture> texture;
    if (!mSavedLocation.empty()) {
        if (chosen == current) {
            if (cObject* root = controller->GetLocationRoot(mSavedLocation)) texture = RenderRoot(root);
        } else if (cObject* copy = controller->LoadLocationCopy(mSavedLocation)) {
            // The copy is given the saved room state only when one was stored and the copy allows
            // saving; it is then rendered, released and destroyed.
            if (roomStored && copy->saving_enabled) copy->LoadState(room, true);
            texture = RenderRoot(copy);
            cRenderTargetManager::Get().ReleaseObject(copy);
            cObject::Destroy(copy);
        }
        // The messages may run scripts that unload the preview's object.
        if (texture)
            controller->SendMessage(owner, state == StateId::kCutscene ? "$preview_cutscene" : "$preview_location", false);
    }
    preview = GetPreviewGraphics();
    if (!preview) return;
    // No game to show: nothing rather than the picture of an earlier choice.
    if (!texture || texture->GetWidth() == 0 || texture->GetHeight() == 0) {
        preview->SetVisible(false, 0.0f);
        return;
    }
    preview->SetVisible(true, 0.0f);
    // For example, a container area from 100,50 to 500,350 and an 800x600 texture give a scale of
    // 0.5,0.5 at position 100,50.
    const int rect[4] = {0, 0, int(texture->GetWidth()), int(texture->GetHeight())};
    preview->SetTexture(texture, rect);
    preview->SetScale(GX50::TVec2(float(mPreviewRect[2] - mPreviewRect[0]) / float(texture->GetWidth()),
                                  float(mPreviewRect[3] - mPreviewRect[1]) / float(texture->GetHeight())));
    preview->SetPosition(GX50::TVec2(float(mPreviewRect[0]), float(mPreviewRect[1])));
    preview->InvalidateMatrix();
}

// Drops the slot and dialog handles; the preview owner, track and rectangle are kept.
void cMainMenuState::cProfilesDlg::Clear() {
    mSelectedSlot.Reset();
    mNameEdit.Reset();
    mNewPlayerDlg.Reset();
    mProfilesDlg.Reset();
    mSlots.clear();
    mSlotNames.clear();
}
