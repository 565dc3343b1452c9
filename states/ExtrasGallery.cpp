#include "states/ExtrasGallery.h"

#include "app/RunApplication.h"
#include "app/cApplication.h"
#include "framework/TDesktop.h"
#include "framework/TFile.h"
#include "framework/TPlatform.h"
#include "framework/TStringTable.h"
#include "framework/kvWriteDbg.h"
#include "game/cGameController.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "states/stCalendarWallpaper.h"

#include <string>

namespace {

constexpr float kPageFadeTime = 0.2f;

cObject* FindInLocation(const char* name) {
    cGameController* controller = GetGameController();
    cObject* root = controller ? controller->GetCurrentLocationRoot() : nullptr;
    return root ? root->FindChild(name, true) : nullptr;
}

// The caller finds its own pages first (a page object of its own dialog), else the location's.
cObject* FindRelative(cObject* caller, const char* name) {
    if (caller)
        if (cObject* found = caller->ResolveActionTarget(name)) return found;
    return FindInLocation(name);
}

void SetFlag(const std::string& name, bool value) {
    if (cGameController* controller = GetGameController()) controller->SetFlag(name, value);
}

bool GetFlag(const std::string& name) {
    cGameController* controller = GetGameController();
    return controller && controller->GetFlag(name);
}

// The string stringId, formatted with where, becomes the text of the dialog's text graphics
// "text" (nothing when the dialog or a text graphics "text" is missing).
void SetDialogText(const char* dialogName, const char* stringId, const std::string& where) {
    cObject* dialog = FindInLocation(dialogName);
    cGraphics* text = dialog && !dialog->GetGraphics().empty() ? dialog->FindGraphics("text") : nullptr;
    if (!text || text->GetKind() != cGraphics::kText) return;
    text->SetText(GX50::TPlatform::GetStringTable()->GetString(stringId, where), false, false);
}

// A folder of the extras as every dialog names it: "<Documents>/<game>/<folder>", the Documents
// folder by its name in the string table.
std::string ShownFolder(const char* folder) {
    const std::string documents = GX50::TPlatform::GetStringTable()->GetString("DOCUMENTS").std_string();
    return documents + "/" + GameFolderName() + "/" + folder;
}

// The confirmation dialog's "text" names where the files went.
void ShowConfirmation(const char* dialogName, const char* stringId, const char* folder) {
    SetDialogText(dialogName, stringId, ShownFolder(folder));
}

bool IsDesktopWide() { return IsWideScreen(gApplication); }

} // namespace

int ShownPage(const cObject* pages) {
    if (!pages) return -1;
    const std::vector<cGraphics*>& graphics = pages->GetGraphics();
    for (size_t i = 0; i < graphics.size(); ++i)
        if (graphics[i]->IsVisible()) return int(i);
    return -1;
}

void FlipPages(cObject* pages, bool next) {
    if (!pages || pages->GetGraphics().empty()) return;
    const int count = int(pages->GetGraphics().size());
    const int shown = ShownPage(pages);
    int page = next ? shown + 1 : shown - 1;
    if (page >= count) page = 0;
    if (page < 0) page = count - 1;
    for (int i = 0; i < count; ++i) pages->GetGraphics()[size_t(i)]->SetVisible(i == page, kPageFadeTime);
}

std::string ExtrasFolder(const std::string& name) {
    GX50::TDesktop* desktop = GX50::TDesktop::GetInstance();
    const std::string documents = desktop->GetDocumentsFolder();
    if (documents.empty()) return std::string();
    const std::string folder = documents + "/" + GameFolderName() + "/" + name;
    if (!desktop->CreateFolder(folder)) {
        kvWriteDbg("Extras: the folder %s could not be made", folder.c_str());
        return std::string();
    }
    return folder;
}

bool NextConceptArt(int, cObject*) {
    FlipPages(FindInLocation("concept_arts"), true);
    return true;
}

bool PrevConceptArt(int, cObject*) {
    FlipPages(FindInLocation("concept_arts"), false);
    return true;
}

bool NextWallpaper(int, cObject* target) {
    FlipPages(FindRelative(target, "wallpapers"), true);
    return true;
}

bool PrevWallpaper(int, cObject* target) {
    FlipPages(FindRelative(target, "wallpapers"), false);
    return true;
}

bool SetWallpaper(int, cObject*) {
    const int page = ShownPage(FindInLocation("wallpapers"));
    if (page < 0) return true;
    // The content asks the flags right after the call: neither may tell of an earlier attempt.
    SetFlag("$wallpaper_set", false);
    SetFlag("$wallpaper_failed", false);
    const int number = page + 1;
    const std::string source = "assets/extras/wp/" + std::to_string(number) + (IsDesktopWide() ? "_wide" : "") + ".jpg";
    const std::string fileName = "d" + std::to_string(number) + ".jpg";
    if (!GX50::TFile::Exists(source)) {
        kvWriteDbg("SetWallpaper: %s does not exist; nothing changed", source.c_str());
        return true;
    }
    const std::string folder = ExtrasFolder("Wallpapers");
    if (folder.empty()) return true;
    const std::string destination = folder + "/" + fileName;

    // A calendar page drawn over the picture replaces it; when that fails the plain picture is
    // copied.
    std::string copied = source;
    std::string rendered;
    if (GetFlag("$wp_calendar") && RenderCalendarWallpaper(number, source, fileName, &rendered)) copied = rendered;

    GX50::TDesktop* desktop = GX50::TDesktop::GetInstance();
    const bool ok = desktop->CopyFile(copied, destination);
    if (!rendered.empty()) desktop->DeleteFile(rendered);
    // Only a picture that arrived is announced and put on the desktop.
    if (!ok) {
        kvWriteDbg("SetWallpaper: %s could not be copied to %s; nothing changed", copied.c_str(), destination.c_str());
        return true;
    }
    // Only a picture the desktop took is announced as set; otherwise the player learns where
    // the copy lies, to set it by hand.
    if (!desktop->SetWallpaper(destination)) {
        kvWriteDbg("Failed to set a wallpaper: %s", destination.c_str());
        SetFlag("$wallpaper_failed", true);
        SetDialogText("wallpaper_failed_dlg", "WALLPAPER_FAILED", ShownFolder("Wallpapers") + "/" + fileName);
        return true;
    }
    SetFlag("$wallpaper_set", true);
    ShowConfirmation("wallpaper_set_dlg", "WALLPAPER_SET", "Wallpapers");
    return true;
}

bool SaveMusic(int, cObject*) {
    const cObject* music = FindInLocation("music");
    if (!music) return true;
    const std::vector<cObject*>& children = music->GetChildren();
    int shown = -1;
    for (size_t i = 0; i < children.size() && shown < 0; ++i)
        if (children[i]->visible) shown = int(i);
    // Without a chosen track there is nothing to copy.
    if (shown < 0) return true;
    const int track = shown / 2 + 1;
    const std::string folder = ExtrasFolder("Music");
    if (folder.empty()) return true;
    const std::string name = "track_" + std::to_string(track) + ".mp3";
    if (!GX50::TDesktop::GetInstance()->CopyFile("assets/extras/music/" + name, folder + "/" + name)) return true;
    SetFlag("$music_save", true);
    ShowConfirmation("music_save_dlg", "MUSIC_SAVE", "Music");
    return true;
}
