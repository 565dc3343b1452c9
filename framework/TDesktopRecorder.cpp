/*
 * Stands in for the desktop in headless runs by appending one text line per call to mCalls. File
 * operations are recorded and then passed to the TDesktop base, so they really happen. The
 * browser, wallpaper, screen-saver and key calls are only recorded and logged. GetDocumentsFolder
 * works out its folder on first use and keeps it until SetDocumentsFolder replaces it.
 */
#include "TDesktopRecorder.h"
#include "TPathResolver.h"
#include "kvWriteDbg.h"

#include <cstdlib>
#include <filesystem>

namespace GX50 {

std::string TDesktopRecorder::GetDocumentsFolder() {
    if (mDocuments.empty()) {
        // Only an absolute KV_DOCUMENTS_DIR is taken; a relative or empty value falls through to
        // the user folder, and without that to kv-documents in the temp directory.
        if (const char* dir = std::getenv("KV_DOCUMENTS_DIR"); dir && dir[0] == '/') mDocuments = dir;
        else if (TPathResolver::UserFolderAvailable()) mDocuments = TPathResolver::GetUserFolder() + "/Documents";
        else mDocuments = (std::filesystem::temp_directory_path() / "kv-documents").string();
    }
    return mDocuments;
}

bool TDesktopRecorder::CopyFile(const std::string& from, const std::string& to) {
    mCalls.push_back("CopyFile " + from + " " + to);
    return TDesktop::CopyFile(from, to);
}

bool TDesktopRecorder::DeleteFile(const std::string& name) {
    mCalls.push_back("DeleteFile " + name);
    return TDesktop::DeleteFile(name);
}

bool TDesktopRecorder::CreateFolder(const std::string& path) {
    mCalls.push_back("CreateFolder " + path);
    return TDesktop::CreateFolder(path);
}

void TDesktopRecorder::ShowMessageBox(const std::string& title, const std::string& text, bool error) {
    // Logged as the real one logs it, so a headless run's log shows what a player would see.
    kvWriteDbgLine("MessageBox: " + title + ": " + text);
    // The error flag only picks the recorded prefix, "ErrorBox" or "MessageBox"; nothing waits for
    // an answer.
    mCalls.push_back(std::string(error ? "ErrorBox " : "MessageBox ") + title + ": " + text);
}

void TDesktopRecorder::InhibitScreenSaver() { mCalls.push_back("InhibitScreenSaver"); }

void TDesktopRecorder::RestoreScreenSaver() { mCalls.push_back("RestoreScreenSaver"); }

void TDesktopRecorder::SetAccessibilityKeys(bool restore) {
    mCalls.push_back(restore ? "SetAccessibilityKeys restore" : "SetAccessibilityKeys off");
}

bool TDesktopRecorder::HasSoundDevice() {
    mCalls.push_back("HasSoundDevice");
    return mHasSoundDevice;
}

bool TDesktopRecorder::LaunchBrowser(const std::string& url) {
    kvWriteDbgLine("OpenBrowser: " + url + " (headless: not opened)");
    mCalls.push_back("OpenBrowser " + url);
    // Reports success although no browser is opened, so callers take the same path as on a real
    // desktop.
    return true;
}

bool TDesktopRecorder::ApplyWallpaper(const std::string& path) {
    mCalls.push_back("SetWallpaper " + path);
    return true;
}

} // namespace GX50
