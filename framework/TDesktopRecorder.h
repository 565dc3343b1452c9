#pragma once
#include "TDesktop.h"

#include <string>
#include <vector>

namespace GX50 {

// The desktop of headless runs and tests: nothing reaches the user's desktop (no dialog,
// no browser, no screen-saver or wallpaper change), and every call is recorded as one
// line, e.g. "OpenBrowser https://example.com". File operations are carried out for
// real, inside a Documents folder of the run's own: $KV_DOCUMENTS_DIR when set, else
// "Documents" in the user folder.
class TDesktopRecorder : public TDesktop {
public:
    std::string GetDocumentsFolder() override;
    bool CopyFile(const std::string& from, const std::string& to) override;
    bool DeleteFile(const std::string& name) override;
    bool CreateFolder(const std::string& path) override;
    void ShowMessageBox(const std::string& title, const std::string& text, bool error) override;
    void InhibitScreenSaver() override;
    void RestoreScreenSaver() override;
    void SetAccessibilityKeys(bool restore) override;
    bool HasSoundDevice() override;

    const std::vector<std::string>& GetCalls() const { return mCalls; }
    void ClearCalls() { mCalls.clear(); }
    void SetDocumentsFolder(const std::string& folder) { mDocuments = folder; }
    // The answer of HasSoundDevice (true unless set).
    void SetHasSoundDevice(bool has) { mHasSoundDevice = has; }

protected:
    bool LaunchBrowser(const std::string& url) override;
    bool ApplyWallpaper(const std::string& path) override;

private:
    std::vector<std::string> mCalls;
    std::string mDocuments;
    bool mHasSoundDevice = true;
};

} // namespace GX50
