#include "TPlatform.h"
#include "THeadlessSettings.h"
#include "TRenderer.h"
#include "TTask.h"
#include "TX11Window.h"
#include "kvWriteDbg.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <vector>

namespace GX50 {

namespace {

struct DisplayState {
    bool up = false;
    SDL_Window* window = nullptr;
    unsigned width = 1024;
    unsigned height = 768;
    bool fullscreen = false;
    bool borderless = false;  // fullscreen as a borderless window at the display's bounds
    bool shown = false;
    bool foreground = true;
    bool exiting = false;
    int exitCode = 0;
    unsigned fixedTime = 0;
    std::vector<TTask*> listeners;
    unsigned simulatedWidth = 0;  // headless: the size a refusing window system keeps
    unsigned simulatedHeight = 0;
    bool simulatedOnlyFullscreen = false;  // ... of a fullscreen window alone
    unsigned simulatedDesktopWidth = 0;    // the desktop a test gives, or 0
    unsigned simulatedDesktopHeight = 0;
};

DisplayState& State() {
    static DisplayState state;
    return state;
}

std::string WindowTitle() {
    std::string title = TPlatform::GetConfig(TPlatform::kWindowTitle);
    if (title.empty()) title = TPlatform::GetConfig(TPlatform::kGameName, "Tessaroo");
    return title;
}

// Tries the render drivers in order of preference; the SDL_RENDER_DRIVER setting goes first.
SDL_Renderer* CreateSdlRenderer(SDL_Window* window, std::string& name) {
    std::vector<int> order;
    if (const char* hint = SDL_GetHint(SDL_HINT_RENDER_DRIVER); hint && *hint) order.push_back(-1);
    for (const char* wanted : {"opengles2", "opengl", "software"}) {
        for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
            SDL_RendererInfo info;
            if (SDL_GetRenderDriverInfo(i, &info) == 0 && SDL_strcmp(info.name, wanted) == 0) order.push_back(i);
        }
    }
    const bool vsync = !THeadlessSettings::Get().headless;
    for (int index : order) {
        Uint32 flags = SDL_RENDERER_TARGETTEXTURE | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        SDL_Renderer* renderer = SDL_CreateRenderer(window, index, flags);
        if (!renderer) {
            kvWriteDbg("renderer: driver %d refused: %s", index, SDL_GetError());
            continue;
        }
        SDL_RendererInfo info;
        SDL_GetRendererInfo(renderer, &info);
        if (!(info.flags & SDL_RENDERER_TARGETTEXTURE)) {
            kvWriteDbg("renderer: %s cannot render into textures; next driver", info.name);
            SDL_DestroyRenderer(renderer);
            continue;
        }
        name = info.name;
        return renderer;
    }
    return nullptr;
}

// The drawable size the window really has; false when the window has no say (headless
// without a simulated window: the screen is whatever was asked). fullscreenWindow: the
// window is (asked to be) fullscreen.
bool WindowPixels(const DisplayState& s, bool fullscreenWindow, unsigned* width, unsigned* height) {
    if (THeadlessSettings::Get().headless) {
        if (!s.simulatedWidth || !s.simulatedHeight) return false;
        if (s.simulatedOnlyFullscreen && !fullscreenWindow) return false;
        *width = s.simulatedWidth;
        *height = s.simulatedHeight;
        return true;
    }
    if (!s.window) return false;
    // The window system answers a mode change in events; SDL reads them into the window's size.
    SDL_PumpEvents();
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(s.window, &w, &h);
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return false;
    *width = unsigned(w);
    *height = unsigned(h);
    return true;
}

// Whether the window system keeps the fullscreen window at another size than asked; the size
// it keeps in width and height. SDL reports the size it asked for, so on X11 the server is
// asked. Only an X server without a window manager ignores fullscreen. A manager grants it in
// its own time, at the size of the monitor the window is on, and the screen follows the size
// the window gets: beside one, fullscreen is left as SDL asked it.
bool FullscreenKept(const DisplayState& s, unsigned askedWidth, unsigned askedHeight, unsigned* width,
                    unsigned* height) {
    if (THeadlessSettings::Get().headless)
        return WindowPixels(s, true, width, height) && (*width != askedWidth || *height != askedHeight);
    if (TX11Window::HasWindowManager(s.window)) return false;
    if (!TX11Window::GetSize(s.window, width, height)) return false;
    return *width != askedWidth || *height != askedHeight;
}

// Leaves fullscreen for a window without a border that covers the display it is on.
void PlaceBorderless(const DisplayState& s, unsigned width, unsigned height) {
    SDL_Rect bounds{0, 0, int(width), int(height)};
    SDL_Rect display;
    const int index = SDL_GetWindowDisplayIndex(s.window);
    if (index >= 0 && SDL_GetDisplayBounds(index, &display) == 0 && display.w > 0 && display.h > 0)
        bounds = display;
    SDL_SetWindowFullscreen(s.window, 0);
    SDL_SetWindowBordered(s.window, SDL_FALSE);
    SDL_SetWindowPosition(s.window, bounds.x, bounds.y);
    SDL_SetWindowSize(s.window, bounds.w, bounds.h);
}

} // namespace

bool TPlatform::InitDisplay() {
    DisplayState& s = State();
    if (s.up) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        kvWriteDbg("display: SDL video cannot start: %s", SDL_GetError());
        return false;
    }
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    // The window stays hidden until the loop starts or SetDisplay shows it.
    s.window = SDL_CreateWindow(WindowTitle().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                int(s.width), int(s.height), SDL_WINDOW_HIDDEN);
    if (!s.window) {
        kvWriteDbg("display: no window: %s", SDL_GetError());
        return false;
    }
    std::string driver;
    SDL_Renderer* renderer = CreateSdlRenderer(s.window, driver);
    if (!renderer || !TRenderer::CreateInstance(renderer, driver)) {
        kvWriteDbg("display: no renderer: %s", SDL_GetError());
        if (renderer) SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(s.window);
        s.window = nullptr;
        return false;
    }
    TRenderer::GetInstance()->SetScreenSize(s.width, s.height);
    s.foreground = true;
    s.up = true;
    return true;
}

void TPlatform::StartLoop() {
    DisplayState& s = State();
    s.exiting = false;
    s.exitCode = 0;
    s.fixedTime = 0;
    s.foreground = true;
}

void TPlatform::BeginFrame(unsigned frame) {
    const unsigned step = THeadlessSettings::Get().fixedFrameMs;
    if (step) State().fixedTime = (frame > 0 ? frame - 1 : 0) * step;
}

void TPlatform::ShowWindow() {
    DisplayState& s = State();
    if (!s.window) return;
    SDL_SetWindowTitle(s.window, WindowTitle().c_str());
    if (THeadlessSettings::Get().headless || s.shown) return;
    SDL_ShowWindow(s.window);
    s.shown = true;
}

void TPlatform::SetForeground(bool foreground) { State().foreground = foreground; }

unsigned TPlatform::GetTime() {
    if (THeadlessSettings::Get().fixedFrameMs) return State().fixedTime;
    return unsigned(SDL_GetTicks64());
}

void TPlatform::Sleep(unsigned milliseconds) {
    // A fixed clock does not move while sleeping, so waiting would only slow the run down.
    if (THeadlessSettings::Get().fixedFrameMs) return;
    SDL_Delay(milliseconds);
}

void TPlatform::Exit(int code) {
    DisplayState& s = State();
    if (!s.exiting) s.exitCode = code;
    s.exiting = true;
}

bool TPlatform::IsExiting() { return State().exiting; }
int TPlatform::GetExitCode() { return State().exitCode; }

bool TPlatform::IsForeground() {
    // Headless, only a replayed activation event takes the window to the background.
    return State().foreground;
}

bool TPlatform::IsHeadless() { return THeadlessSettings::Get().headless; }

bool TPlatform::GetDisplay(unsigned* width, unsigned* height, bool* fullscreen, unsigned* bits, unsigned* refresh) {
    const DisplayState& s = State();
    if (width) *width = s.width;
    if (height) *height = s.height;
    if (fullscreen) *fullscreen = s.fullscreen;
    if (bits) *bits = 32;
    if (refresh) {
        SDL_DisplayMode mode;
        *refresh = s.up && SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0 ? unsigned(mode.refresh_rate) : 0;
    }
    return s.up;
}

bool TPlatform::SetDisplay(unsigned width, unsigned height, bool fullscreen, unsigned /*bits*/, unsigned /*refresh*/) {
    DisplayState& s = State();
    if (!s.up) return false;
    if (fullscreen) GetDesktopSize(&width, &height);
    if (width == 0 || height == 0 || width > 16384 || height > 16384) {
        kvWriteDbg("display: %ux%u is not a display size; unchanged", width, height);
        return false;
    }
    const bool headless = THeadlessSettings::Get().headless;
    // Headless, the window is never shown: only the screen texture takes the new size.
    if (!headless) {
        if (fullscreen && s.borderless) {
            PlaceBorderless(s, width, height);
        } else if (fullscreen) {
            if (SDL_SetWindowFullscreen(s.window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
                kvWriteDbg("display: fullscreen refused: %s", SDL_GetError());
                return false;
            }
        } else {
            SDL_SetWindowFullscreen(s.window, 0);
            if (s.borderless) SDL_SetWindowBordered(s.window, SDL_TRUE);
            SDL_SetWindowSize(s.window, int(width), int(height));
            SDL_SetWindowPosition(s.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        }
    }
    if (!fullscreen) s.borderless = false;
    ShowWindow();
    // An X server without a window manager ignores fullscreen but gives a plain window any
    // size and place; SDL believes it got fullscreen either way, so the server is asked.
    unsigned keptWidth = 0, keptHeight = 0;
    if (fullscreen && !s.borderless && FullscreenKept(s, width, height, &keptWidth, &keptHeight)) {
        kvWriteDbg("display: the window system keeps the fullscreen window at %ux%u; a borderless window "
                   "covers the display instead",
                   keptWidth, keptHeight);
        s.borderless = true;
        if (!headless) PlaceBorderless(s, width, height);
    }
    // Drawing and the mouse both go by the screen, so the screen is the size the window got.
    unsigned gotWidth = width, gotHeight = height;
    if (WindowPixels(s, fullscreen && !s.borderless, &gotWidth, &gotHeight) &&
        (gotWidth != width || gotHeight != height))
        kvWriteDbg("display: %ux%u asked, the window has %ux%u", width, height, gotWidth, gotHeight);
    if (!TRenderer::GetInstance()->SetScreenSize(gotWidth, gotHeight)) return false;
    s.width = gotWidth;
    s.height = gotHeight;
    s.fullscreen = fullscreen;
    return true;
}

bool TPlatform::FollowWindowSize() {
    DisplayState& s = State();
    unsigned width = 0, height = 0;
    if (!s.up || !WindowPixels(s, s.fullscreen && !s.borderless, &width, &height)) return false;
    if (width == s.width && height == s.height) return false;
    if (!TRenderer::GetInstance()->SetScreenSize(width, height)) return false;
    s.width = width;
    s.height = height;
    return true;
}

void TPlatform::SimulateWindowSize(unsigned width, unsigned height, bool onlyFullscreen) {
    DisplayState& s = State();
    s.simulatedWidth = width && height ? width : 0;
    s.simulatedHeight = width && height ? height : 0;
    s.simulatedOnlyFullscreen = onlyFullscreen;
}

void TPlatform::SimulateDesktopSize(unsigned width, unsigned height) {
    DisplayState& s = State();
    s.simulatedDesktopWidth = width && height ? width : 0;
    s.simulatedDesktopHeight = width && height ? height : 0;
}

bool TPlatform::IsFullscreen() { return State().fullscreen; }

TDisplayModeList TPlatform::GetDisplayModes() {
    std::vector<TDisplayMode> modes;
    if (!State().up) return TDisplayModeList(modes);
    if (State().simulatedDesktopWidth) {
        modes.push_back({State().simulatedDesktopWidth, State().simulatedDesktopHeight, 32, 0});
        return TDisplayModeList(modes);
    }
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode sdl;
        if (SDL_GetDisplayMode(0, i, &sdl) != 0 || sdl.w <= 0 || sdl.h <= 0) continue;
        unsigned bits = SDL_BITSPERPIXEL(sdl.format);
        if (bits == 0) continue;
        // True-colour modes report 24 bits; they are the 32-bit modes the engine asks for.
        if (bits >= 24) bits = 32;
        TDisplayMode mode{unsigned(sdl.w), unsigned(sdl.h), bits, unsigned(std::max(sdl.refresh_rate, 0))};
        const bool seen = std::any_of(modes.begin(), modes.end(), [&](const TDisplayMode& m) {
            return m.width == mode.width && m.height == mode.height && m.bits == mode.bits;
        });
        if (!seen) modes.push_back(mode);
    }
    if (modes.empty()) {
        unsigned w = 0, h = 0;
        GetDesktopSize(&w, &h);
        modes.push_back({w, h, 32, 0});
    }
    return TDisplayModeList(modes);
}

void TPlatform::GetDesktopSize(unsigned* width, unsigned* height) {
    SDL_DisplayMode mode;
    unsigned w = 1024, h = 768;
    if (State().simulatedDesktopWidth) {
        w = State().simulatedDesktopWidth;
        h = State().simulatedDesktopHeight;
    } else if (State().up && SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
        w = unsigned(mode.w);
        h = unsigned(mode.h);
    }
    if (width) *width = w;
    if (height) *height = h;
}

TRect TPlatform::GetWorkArea() {
    SDL_Rect r;
    if (!State().simulatedDesktopWidth && State().up && SDL_GetDisplayUsableBounds(0, &r) == 0 && r.w > 0 && r.h > 0)
        return TRect(r.x, r.y, r.x + r.w, r.y + r.h);
    unsigned w = 0, h = 0;
    GetDesktopSize(&w, &h);
    return TRect(0, 0, int(w), int(h));
}

SDL_Window* TPlatform::GetWindow() { return State().window; }

void TPlatform::AdoptTextureRefreshListener(TTask* listener) {
    auto& list = State().listeners;
    if (listener && std::find(list.begin(), list.end(), listener) == list.end()) list.push_back(listener);
}

void TPlatform::OrphanTextureRefreshListener(TTask* listener) {
    auto& list = State().listeners;
    list.erase(std::remove(list.begin(), list.end(), listener), list.end());
}

void TPlatform::NotifyTextureRefresh() {
    // A listener may orphan itself (or another) while being told: walk a copy, and skip the
    // ones that left meanwhile.
    const std::vector<TTask*> snapshot = State().listeners;
    for (TTask* task : snapshot) {
        const auto& now = State().listeners;
        if (std::find(now.begin(), now.end(), task) == now.end()) continue;
        if (task->Ready()) task->OnTextureRefresh();
    }
}

} // namespace GX50
