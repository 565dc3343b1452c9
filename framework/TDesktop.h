#pragma once
#include <memory>
#include <string>

namespace GX50 {

// What the game asks of the user's desktop: the Documents folder, exporting files into
// it, message boxes, the web browser, the screen saver, accessibility keys, the sound
// device check and the desktop wallpaper.
//
// GetInstance picks the implementation once: TDesktopRecorder when KV_HEADLESS=1 (no
// dialog, no browser, no desktop change; every call is recorded), else TDesktopLinux.
//
// File names given to the file operations are either engine names ("user:...", or names
// in the game folder, resolved through TPathResolver) or absolute paths, which name
// places of the desktop such as the Documents folder.
class TDesktop {
public:
    virtual ~TDesktop() = default;

    static TDesktop* GetInstance();
    // Replaces the instance (tests); null returns to the choice of GetInstance.
    static void SetInstance(std::unique_ptr<TDesktop> desktop);

    // The user's Documents folder (absolute, without a trailing slash). It may not exist
    // yet; CreateFolder makes it.
    virtual std::string GetDocumentsFolder() = 0;

    // Copies a file, replacing the destination whole (a temporary file renamed over it).
    // False, logged, when the source cannot be read or the destination not written.
    virtual bool CopyFile(const std::string& from, const std::string& to);
    // False when the file could not be deleted; a file that does not exist is no error.
    virtual bool DeleteFile(const std::string& name);
    // Creates a folder and the folders above it; an existing folder is no error.
    virtual bool CreateFolder(const std::string& path);

    // Shows a message box and waits for the player to close it. The text is logged too.
    virtual void ShowMessageBox(const std::string& title, const std::string& text, bool error) = 0;

    // Opens a web page in the user's browser. Only http:// and https:// addresses are
    // opened; anything else is refused and logged. False when refused or not started.
    bool OpenBrowser(const std::string& url);
    static bool IsWebUrl(const std::string& url);

    // Keeps the screen saver off while the game runs; RestoreScreenSaver gives back the
    // setting found by the first InhibitScreenSaver.
    virtual void InhibitScreenSaver() = 0;
    virtual void RestoreScreenSaver() = 0;

    // Turns the accessibility-key shortcuts off, or restores the user's settings.
    virtual void SetAccessibilityKeys(bool restore) = 0;

    // Whether the machine has a sound output device.
    virtual bool HasSoundDevice() = 0;

    // Shows an image file (engine name or absolute path) as the desktop wallpaper,
    // stretched. False, logged, when the file is missing or the desktop cannot be changed.
    bool SetWallpaper(const std::string& name);

protected:
    virtual bool LaunchBrowser(const std::string& url) = 0;
    virtual bool ApplyWallpaper(const std::string& path) = 0;

    // An engine name or an absolute path to the path on disk; false (out untouched)
    // when the name is refused or, for reading, missing.
    static bool ToDiskPath(const std::string& name, bool forWrite, std::string& out);
};

} // namespace GX50
