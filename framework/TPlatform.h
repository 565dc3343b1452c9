#pragma once
#include <memory>
#include <string>

#include "TDisplayModeList.h"
#include "TRect.h"
#include "TVec2.h"

struct SDL_Window;

namespace GX50 {

class TStringTable;
class TTask;
class TTexture;

// Process-wide platform services: the configuration values that the engine sets at start-up,
// the clock, the window and display modes, exit, and the texture-refresh listeners.
// Every member is static; GetInstance exists for callers that reach them through the instance.
class TPlatform {
public:
    // Configuration keys.
    static const char* const kGameName;
    static const char* const kPublisherName;
    static const char* const kEncryptionKey;
    static const char* const kInstallKey;
    static const char* const kAlwaysAllowWindowed;
    static const char* const kVsyncWindowedMode;
    static const char* const kGameVersion;
    static const char* const kWindowTitle;

    static TPlatform* GetInstance();

    // Any key may be set; an unset key reads as the given default.
    static void SetConfig(const std::string& key, const std::string& value);
    static std::string GetConfig(const std::string& key, const std::string& defaultValue = std::string());

    // The localized string table (loaded on first use).
    static TStringTable* GetStringTable();

    // --- Time and the loop (TPlatform_display.cpp) ---

    // Milliseconds since start-up (wraps; take differences unsigned). With KV_FIXED_FRAME_MS it
    // starts at 0 and advances by exactly that much at the start of each frame after the first.
    static unsigned GetTime();
    static void Sleep(unsigned milliseconds);
    // Ends the main loop after the current frame; KorvendExec returns code.
    static void Exit(int code);
    static bool IsExiting();
    static int GetExitCode();
    // True while the window has the input focus (headless: until a replayed "activate 0").
    static bool IsForeground();
    static bool IsHeadless();

    // --- Display (TPlatform_display.cpp) ---

    // The current display: the size the window really has (its drawable pixels, which the
    // screen follows) and the fullscreen state. Any output may be null; bits gets 32, refresh
    // the desktop refresh rate (0 when unknown).
    static bool GetDisplay(unsigned* width, unsigned* height, bool* fullscreen = nullptr,
                           unsigned* bits = nullptr, unsigned* refresh = nullptr);
    // Windowed: a window of width x height, centred. Fullscreen: always the desktop size
    // (fullscreen desktop, no mode switch); width and height are then ignored. bits and refresh
    // are accepted and ignored. The window is shown unless headless. When the window system
    // keeps a fullscreen window at another size (an X server without a window manager), the
    // window leaves fullscreen for a borderless one at the display's bounds, and stays so until
    // a window is asked; it still counts as fullscreen. The window system may give the window
    // another size than asked (a system that refuses the mode): the screen then takes the size
    // the window got, which GetDisplay reports. False when it cannot.
    static bool SetDisplay(unsigned width, unsigned height, bool fullscreen, unsigned bits = 0,
                           unsigned refresh = 0);
    // After the window reported a size change: the screen takes the window's drawable size.
    // True when the display's size changed.
    static bool FollowWindowSize();
    // Test hook: headless, the window keeps width x height whatever SetDisplay asks, as under
    // a window system that refuses modes; 0 x 0 ends it. FollowWindowSize then takes the new
    // size, as after the window's size-change event. With onlyFullscreen the window keeps it
    // only while it is fullscreen and gets every window size asked, borderless or not, as on
    // an X server without a window manager.
    static void SimulateWindowSize(unsigned width, unsigned height, bool onlyFullscreen = false);
    // Test hook: the desktop is width x height, its whole area usable and its only display
    // mode; 0 x 0 ends it.
    static void SimulateDesktopSize(unsigned width, unsigned height);
    static bool IsFullscreen();
    // The modes of the primary display, true colour reported as 32 bits, duplicates removed;
    // the desktop mode alone when the driver lists nothing usable.
    static TDisplayModeList GetDisplayModes();
    static void GetDesktopSize(unsigned* width, unsigned* height);
    // The desktop's usable area (without task bars); the whole desktop when unknown.
    static TRect GetWorkArea();
    static SDL_Window* GetWindow();

    // --- Cursor and browser (TPlatform_desktop.cpp) ---

    // The platform cursor: the texture's pixels as the system cursor with the hot spot (a
    // texture above 256 pixels a side is refused), or, with null, the system's arrow. False
    // when the texture cannot be read or the video driver has no cursors (the arrow stays).
    static bool SetCursor(const std::shared_ptr<TTexture>& texture, int hotX = 0, int hotY = 0);
    static void ShowCursor(bool show);
    // Opens an http:// or https:// page in the user's browser (TDesktop::OpenBrowser);
    // anything else is refused and logged. Headless runs only record it.
    static bool OpenBrowser(const std::string& url);

    // --- Texture refresh (TPlatform_display.cpp) ---

    // Listeners are told (TTask::OnTextureRefresh) after the device lost textures; each
    // listener once, in the order adopted. Adopting twice keeps one entry. The platform does not
    // own them: a listener orphans itself before it dies.
    static void AdoptTextureRefreshListener(TTask* listener);
    static void OrphanTextureRefreshListener(TTask* listener);
    static void NotifyTextureRefresh();

    // --- Main loop bookkeeping (kvGXInit, KorvendExec); not for engine code ---

    // Brings up SDL video, the (hidden) window and the renderer; true when they are up.
    static bool InitDisplay();
    // Clears the exit request and restarts the fixed clock for a new run of the loop.
    static void StartLoop();
    // Frame n (from 1) begins: the fixed clock advances.
    static void BeginFrame(unsigned frame);
    // Shows the window (never headless) and gives it its title.
    static void ShowWindow();
    static void SetForeground(bool foreground);
};

} // namespace GX50
