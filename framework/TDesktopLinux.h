#pragma once
#include "TDesktop.h"

#include <spawn.h>
#include <sys/types.h>

#include <vector>

namespace GX50 {

// The desktop services on a Linux desktop: XDG user folders, SDL message boxes and
// screen-saver control, xdg-open for web pages and gsettings for the wallpaper. Helper
// programs are started directly (no shell), so nothing in an address or a path is ever
// interpreted as a command.
class TDesktopLinux : public TDesktop {
public:
    ~TDesktopLinux() override;

    // $XDG_DOCUMENTS_DIR of $XDG_CONFIG_HOME/user-dirs.dirs (default ~/.config), else
    // $HOME/Documents.
    std::string GetDocumentsFolder() override;
    // Once a signal has asked the game to end (TTermination) no box is shown, and a box open
    // then is closed unanswered: nobody is left to answer it.
    void ShowMessageBox(const std::string& title, const std::string& text, bool error) override;
    void InhibitScreenSaver() override;
    void RestoreScreenSaver() override;
    // Linux has no system-wide shortcut keys of this kind: nothing to do.
    void SetAccessibilityKeys(bool restore) override;
    bool HasSoundDevice() override;

    // The Documents folder as named by a user-dirs.dirs text; false when it names none.
    static bool ParseUserDirs(const std::string& text, const std::string& home, std::string& out);
    // A file:// address for an absolute path, with reserved bytes percent-encoded.
    static std::string FileUri(const std::string& path);

protected:
    bool LaunchBrowser(const std::string& url) override;
    bool ApplyWallpaper(const std::string& path) override;
    // Shows the box and returns once it is closed: SDL's box, over the game's window once that
    // is on screen. SDL shows it from a process of its own (a child it forks, or a dialog
    // program it starts) and waits for that process.
    virtual void PresentMessageBox(const std::string& title, const std::string& text, bool error);

private:
    // Starts a program found in PATH with the given arguments (and file actions, null for
    // none); its id in pid.
    static bool Spawn(const std::vector<std::string>& args, pid_t& pid,
                      const posix_spawn_file_actions_t* actions = nullptr);
    // Runs a program and waits (at most a few seconds) for it; true when it exited with 0.
    // RunAndRead also keeps what it printed (its first few kilobytes).
    static bool RunAndWait(const std::vector<std::string>& args);
    static bool RunAndRead(const std::vector<std::string>& args, std::string& out);
    static bool FindInPath(const std::string& program);
    void ReapChildren();

    std::vector<pid_t> mChildren;     // browser launchers not yet reaped
    bool mScreenSaverSaved = false;
    bool mScreenSaverWasEnabled = false;
};

} // namespace GX50
