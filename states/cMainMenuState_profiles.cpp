#include "states/cMainMenuState.h"

#include "app/cApplication.h"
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

cPrefs& Prefs() { return gApplication->mPrefs; }

int ProfileCount() {
    GX50::TPrefsDB* db = gApplication ? gApplication->mPrefs.GetDatabase() : nullptr;
    return db ? db->GetNumUsers() : 0;
}

// Sets every text graphics of object (or only those named name) to text.
void SetTextGraphics(cObject* object, const std::string& text, const char* name) {
    if (!object) return;
    for (cGraphics* g : object->GetGraphics())
        if (g->GetKind() == cGraphics::kText && (!name || g->GetName() == name)) g->SetText(text, false, false);
}

void SetFlag(const char* name, bool value) {
    if (cGameController* controller = GetGameController()) controller->SetFlag(name, value);
}

} // namespace

cMainMenuState::cProfilesDlg::cProfilesDlg() { GX50::TPlatform::AdoptTextureRefreshListener(this); }

cMainMenuState::cProfilesDlg::~cProfilesDlg() { GX50::TPlatform::OrphanTextureRefreshListener(this); }

GUI::cEditbox* cMainMenuState::cProfilesDlg::GetNameEdit() const {
    cObject* object = mNameEdit.Get();
    return object && object->GetTypeCode() == cObject::kTypeEditbox ? static_cast<GUI::cEditbox*>(object) : nullptr;
}

bool cMainMenuState::cProfilesDlg::OnTextureRefresh() {
    cGameController* controller = GetGameController();
    if (controller && controller->GetCurrentLocationName() == "main_menu" && GetPreviewGraphics()) RenderPreview();
    return true;
}

void cMainMenuState::cProfilesDlg::Init() {
    cObject* root = LocationRoot();
    if (!root || !gApplication) return;
    mNewPlayerDlg = cObjectHandle(root->FindChild("new_player_dlg", true));
    const cPrefs& prefs = Prefs();
    if (!prefs.GetDatabase() || !prefs.IsFileValid()) SetFlag("$invalid_preferences", true);
    else if (ProfileCount() == 0) SetFlag("$new_player_dlg", true);
    cObject* edit = root->FindChild("player_name", true);
    if (edit && edit->GetTypeCode() == cObject::kTypeEditbox) mNameEdit = cObjectHandle(edit);
    mProfilesDlg = cObjectHandle(root->FindChild("profiles_dlg", true));
    mSlots.clear();
    if (cObject* slots = root->FindChild("profiles_slots", true)) {
        for (cObject* child : slots->GetChildren()) {
            const cGraphics* text = child->FindGraphics("player_name");
            if (child->GetTypeCode() == cObject::kTypeText || (text && text->GetKind() == cGraphics::kText))
                mSlots.push_back(cObjectHandle(child));
        }
    }
    RefreshSlots();
}

void cMainMenuState::cProfilesDlg::RefreshSlots() {
    if (!gApplication) return;
    cGameController* controller = GetGameController();
    const int count = ProfileCount();
    const std::string current = Prefs().GetCurrentProfileName();
    cObject* selected = mSelectedSlot.Get();
    mSlotNames.assign(mSlots.size(), std::string());
    for (size_t i = 0; i < mSlots.size(); ++i) {
        cObject* slot = mSlots[i].Get();
        if (!slot) continue;
        if (int(i) >= count) {
            if (slot->visible) slot->SetVisible(false, 0.0f, false);
            continue;
        }
        const std::string name = Prefs().GetProfileName(int(i));
        mSlotNames[i] = name;
        if (!slot->visible) slot->SetVisible(true, 0.0f, false);
        if (slot->GetTypeCode() == cObject::kTypeText) static_cast<GUI::cStaticText*>(slot)->SetText(name, false);
        else SetTextGraphics(slot, name, nullptr);
        const bool marked = (!selected && name == current) || slot == selected;
        if (marked && controller) controller->SendMessage(slot, "$slot_selected", false);
        if (cGraphics* selection = slot->FindGraphics("selection")) selection->SetVisible(marked, 0.1f);
    }
    SetTextGraphics(FindInLocation("profiles_open"), current, "player_name");
}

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
    SetFlag("$invalid_player_name", !edit || edit->GetText().empty());
    SetFlag("$dublicate_player_name", false);
    NotifyNewPlayerDialog();
}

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
    cMainMenuState* menu = gApplication ? dynamic_cast<cMainMenuState*>(gApplication->mStates[StateId::kMainMenu]) : nullptr;
    cMenuGameLink& link = menu ? menu->GameLink() : EngineMenuGameLink();
    mSavedLocation = link.ReadSavedLocation(mPreviewTrack);
    if (GetPreviewGraphics()) RenderPreview();
}

cGraphics* cMainMenuState::cProfilesDlg::GetPreviewGraphics() const {
    cObject* owner = mPreviewOwner.Get();
    return owner ? owner->FindGraphics("preview") : nullptr;
}

void cMainMenuState::cProfilesDlg::RenderPreview() {
    cObject* owner = mPreviewOwner.Get();
    cGraphics* preview = GetPreviewGraphics();
    cGameController* controller = GetGameController();
    if (!preview || mSavedLocation.empty() || !controller) return;
    cObject* root = controller->GetLocationRoot(mSavedLocation);
    if (!root) return;
    cRenderTargetManager& targets = cRenderTargetManager::Get();
    targets.ReleaseObject(root);
    targets.AddRenderedObject(root);
    if (!root->visible) root->SetVisible(true, 0.0f, false);
    root->Activate();
    root->Update(0.0f);
    targets.Render(root);
    root->SetVisible(false, 0.0f, false);
    root->Deactivate();
    std::shared_ptr<GX50::TTexture> texture = targets.TakeTexture(root);

    cMainMenuState* menu = gApplication ? dynamic_cast<cMainMenuState*>(gApplication->mStates[StateId::kMainMenu]) : nullptr;
    cMenuGameLink& link = menu ? menu->GameLink() : EngineMenuGameLink();
    const int state = link.ReadSavedState(mPreviewTrack);
    // The messages may run scripts that unload the preview's object.
    controller->SendMessage(owner, state == StateId::kCutscene ? "$preview_cutscene" : "$preview_location", false);
    preview = GetPreviewGraphics();
    if (!texture || !preview || texture->GetWidth() == 0 || texture->GetHeight() == 0) return;
    const int rect[4] = {0, 0, int(texture->GetWidth()), int(texture->GetHeight())};
    preview->SetTexture(texture, rect);
    preview->SetScale(GX50::TVec2(float(mPreviewRect[2] - mPreviewRect[0]) / float(texture->GetWidth()),
                                  float(mPreviewRect[3] - mPreviewRect[1]) / float(texture->GetHeight())));
    preview->SetPosition(GX50::TVec2(float(mPreviewRect[0]), float(mPreviewRect[1])));
    preview->InvalidateMatrix();
}

void cMainMenuState::cProfilesDlg::Clear() {
    mSelectedSlot.Reset();
    mNameEdit.Reset();
    mNewPlayerDlg.Reset();
    mProfilesDlg.Reset();
    mSlots.clear();
    mSlotNames.clear();
}
