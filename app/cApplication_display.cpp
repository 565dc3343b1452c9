#include "app/cApplication.h"

#include "framework/TDesktop.h"
#include "framework/TDisplayModeList.h"
#include "framework/TPlatform.h"
#include "framework/TRenderer.h"
#include "framework/TStringTable.h"
#include "framework/kvWriteDbg.h"
#include "media/cInputManager.h"
#include "media/cSoundManager.h"
#include "states/cGameState.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

float Ratio(unsigned width, unsigned height) { return height ? float(width) / float(height) : 0.0f; }

} // namespace

void cApplication::MeasureDesktop() {
    unsigned width = 0, height = 0;
    GX50::TPlatform::GetDesktopSize(&width, &height);
    const GX50::TRect work = GX50::TPlatform::GetWorkArea();
    mDesktopWidth = int(width);
    mDesktopHeight = int(height);
    mTaskbarHeight = mDesktopHeight - work.Height();
}

bool cApplication::FitsDesktop(const stDisplayMode& mode) const {
    // A window here has no frame or caption of its own that the desktop must hold.
    return int64_t(mode.width) <= int64_t(mDesktopWidth) &&
           int64_t(mode.height) <= int64_t(mDesktopHeight) - int64_t(mTaskbarHeight);
}

bool cApplication::FindReplacementMode(GX50::TDisplayModeList& modes, float ratio, unsigned height,
                                       stDisplayMode* found) const {
    stDisplayMode best{0, 0, 0};
    modes.Rewind();
    GX50::TDisplayMode mode;
    while (modes.GetNext(mode)) {
        if (mode.bits < 32) continue;
        const stDisplayMode candidate{mode.width, mode.height, mode.bits};
        if (std::fabs(Ratio(mode.width, mode.height) - ratio) > 0.01f || !FitsDesktop(candidate)) continue;
        const auto distance = [height](unsigned h) { return h > height ? h - height : height - h; };
        if (best.height == 0 || distance(mode.height) <= distance(best.height)) best = candidate;
    }
    if (best.width == 0 || best.height == 0) return false;
    *found = best;
    return true;
}

void cApplication::EnumDisplayModes(GX50::TDisplayModeList modes) {
    // A desktop of 4:3 or narrower has no room for the widescreen layout: its extra width
    // becomes the offset that centres the widescreen-authored scenes.
    if (!IsWideScreen(this)) {
        mWidescreenOffset = GX50::TVec2(float(mWidescreenWidth - mVideoWidth) * 0.5f,
                                        float(mWidescreenHeight - mVideoHeight) * 0.5f);
        mWidescreenWidth = mVideoWidth;
        mWidescreenHeight = mVideoHeight;
    }
    const stDisplayMode normal{unsigned(mVideoWidth), unsigned(mVideoHeight), 32};
    const stDisplayMode wide{unsigned(mWidescreenWidth), unsigned(mWidescreenHeight), 32};
    mConfig.normalWindowMode = normal;
    mConfig.widescreenWindowMode = wide;

    stDisplayMode found;
    if (!FitsDesktop(normal) && FindReplacementMode(modes, Ratio(normal.width, normal.height), normal.height, &found))
        mConfig.normalWindowMode = found;
    if (mConfig.widescreenDefault) {
        if (!FitsDesktop(wide)) {
            if (FindReplacementMode(modes, Ratio(wide.width, wide.height), wide.height, &found))
                mConfig.widescreenWindowMode = found;
            else if (FitsDesktop(mConfig.normalWindowMode))
                mConfig.widescreenWindowMode = mConfig.normalWindowMode;
            mWidescreenWindowAdjusted = true;
        }
    } else {
        mConfig.widescreenWindowMode = mConfig.normalWindowMode;
        mWidescreenWidth = mVideoWidth;
        mWidescreenHeight = mVideoHeight;
        if (IsWideScreen(this))
            mWidescreenWidth = int(int64_t(mVideoHeight) * int64_t(mDesktopWidth) / int64_t(mDesktopHeight));
    }
}

bool cApplication::WidescreenInEffect(bool fullscreen, bool widescreen) const {
    bool inEffect = widescreen && IsWideScreen(this) && (fullscreen || !mWidescreenWindowAdjusted);
    if (!fullscreen && !mConfig.widescreenDefault) inEffect = false;
    return inEffect;
}

void cApplication::SetDisplayMode(bool fullscreen, bool widescreen, bool onlyIfChanged) {
    const bool inEffect = WidescreenInEffect(fullscreen, widescreen);
    const unsigned gameWidth = unsigned(inEffect ? mWidescreenWidth : mVideoWidth);
    const unsigned gameHeight = unsigned(inEffect ? mWidescreenHeight : mVideoHeight);

    unsigned width = 0, height = 0;
    if (fullscreen) {
        width = unsigned(mDesktopWidth);
        height = unsigned(mDesktopHeight);
    } else {
        const stDisplayMode& window = inEffect ? mConfig.widescreenWindowMode : mConfig.normalWindowMode;
        width = window.width;
        height = window.height;
    }

    bool change = true;
    if (onlyIfChanged) {
        unsigned currentWidth = 0, currentHeight = 0;
        bool currentFullscreen = false;
        GX50::TPlatform::GetDisplay(&currentWidth, &currentHeight, &currentFullscreen);
        change = currentWidth != width || currentHeight != height || currentFullscreen != fullscreen;
    }
    if (change) GX50::TPlatform::SetDisplay(width, height, fullscreen, 0, 0);
    mModeWidth = gameWidth;
    mModeHeight = gameHeight;
    mWidescreen = widescreen;
    // The window system may keep the window at another size than asked (no window manager,
    // a refused mode): drawing and the mouse go by the size the window got.
    unsigned gotWidth = 0, gotHeight = 0;
    if (GX50::TPlatform::GetDisplay(&gotWidth, &gotHeight) && gotWidth && gotHeight) {
        width = gotWidth;
        height = gotHeight;
    }
    FitDisplay(width, height, inEffect);
}

void cApplication::FollowWindowSize() {
    GX50::TPlatform::FollowWindowSize();
    unsigned width = 0, height = 0;
    if (!GX50::TPlatform::GetDisplay(&width, &height) || !width || !height) return;
    if (int64_t(width) == mDisplayWidth && int64_t(height) == mDisplayHeight) return;
    const bool fullscreen = GX50::TPlatform::IsFullscreen();
    FitDisplay(width, height, WidescreenInEffect(fullscreen, mWidescreen));
}

void cApplication::FitDisplay(unsigned width, unsigned height, bool inEffect) {
    const unsigned gameWidth = mModeWidth;
    const unsigned gameHeight = mModeHeight;
    mDisplayWidth = int(width);
    mDisplayHeight = int(height);

    const float sx = gameWidth ? float(width) / float(gameWidth) : 1.0f;
    const float sy = gameHeight ? float(height) / float(gameHeight) : 1.0f;
    // One scale across and down, whatever the display's shape (the options may come from a
    // desktop of another shape): stretched, round buttons would turn into ovals. The widescreen
    // layout fits the height, its margins cut off by a narrower display; any other picture fits
    // whole, centred between bars.
    const bool wideLayout = inEffect && mConfig.widescreenDefault;
    mWideLayout = wideLayout;
    const float scale = wideLayout ? sy : std::min(sx, sy);
    GX50::TMat4 matrix = GX50::TMat4::Scale(scale, scale, scale);
    matrix[12] = (float(width) - float(mVideoWidth) * scale) * 0.5f;
    if (!wideLayout) matrix[13] = std::trunc(float(height) - float(mVideoHeight) * scale) * 0.5f;
    mDisplayMatrix = matrix;

    if (GX50::TRenderer* renderer = GX50::TRenderer::GetInstance()) {
        const GX50::TURect whole(0, 0, width, height);
        renderer->SetViewport(whole);
        renderer->SetClippingRectangle(whole);
        const std::string limit = std::to_string(4096);
        renderer->SetOption("width", limit);
        renderer->SetOption("height", limit);
    }
    kvWriteDbg("Display mode %ux%u set!", width, height);
}

bool cApplication::FullscreenForced() const {
    return !FitsDesktop(mConfig.widescreenWindowMode) || !FitsDesktop(mConfig.normalWindowMode);
}

void cApplication::ApplyOptions() {
    // A fullscreen the desktop forces is not stored: the player never chose it, and a player who
    // chose a window gets one again on a desktop that holds it.
    stOptions options;
    mPrefs.GetOptions(&options);
    const bool fullscreen = FullscreenInEffect();
    if (mWidescreen != options.widescreen_mode)
        SetDisplayMode(GX50::TPlatform::IsFullscreen(), options.widescreen_mode, true);
    if (GX50::TPlatform::IsFullscreen() != fullscreen) SetDisplayMode(fullscreen, options.widescreen_mode, true);
    ApplySoundVolumes();
    if (mInputManager) {
        mInputManager->ShowCursor(true);
        mInputManager->mCustomCursors = options.custom_cursors;
        mInputManager->RestoreCursor();
    }
}

void cApplication::ApplySoundVolumes() {
    if (!mSoundManager) return;
    stOptions options;
    mPrefs.GetOptions(&options);
    mSoundManager->SetGroupVolume("music", float(options.music_volume) * 0.01f);
    mSoundManager->SetGroupVolume("ambient", float(options.sfx_volume) * 0.01f);
    mSoundManager->SetGroupVolume("sound", float(options.sfx_volume) * 0.01f);
    mSoundManager->SetGroupVolume("vo", float(options.vo_volume) * 0.01f);
}

void cApplication::ToggleFullscreen() {
    if (FullscreenForced()) return;
    const bool fullscreen = !mPrefs.GetFullscreenMode();
    mPrefs.SetFullscreenMode(fullscreen);
    mPrefs.Save();
    SetDisplayMode(fullscreen, mWidescreen, true);
    mReopenOptions = true;
    OpenOptionsDialog();
}

void cApplication::OpenOptionsDialog() {
    if (mCurrentState) mCurrentState->CallGlobal("OpenOptionsDialog", 11, nullptr, nullptr);
}

void cApplication::GetPictureArea(GX50::TVec2* corner, GX50::TVec2* size) const {
    *corner = GX50::TVec2(0.0f, 0.0f);
    *size = GX50::TVec2(float(std::max(mVideoWidth, 0)), float(std::max(mVideoHeight, 0)));
    const float scale = mDisplayMatrix[0];
    if (!mWideLayout || !(scale > 0.0f) || mDisplayWidth <= 0 || mDisplayHeight <= 0) return;
    *corner = GX50::TVec2(-mDisplayMatrix[12] / scale, -mDisplayMatrix[13] / scale);
    *size = GX50::TVec2(float(mDisplayWidth) / scale, float(mDisplayHeight) / scale);
}

namespace {

// The first pixel whose centre lies at or beyond v (display pixels), within 0..limit. The
// comparisons keep NaN and huge values out of the conversion.
int64_t PixelEdge(float v, int limit) {
    const float edge = std::ceil(v - 0.5f);
    if (!(edge > 0.0f)) return 0;
    if (!(edge < float(limit))) return limit;
    return int64_t(edge);
}

} // namespace

GX50::TURect cApplication::GetPictureRect() const {
    GX50::TVec2 corner, size;
    GetPictureArea(&corner, &size);
    const float scale = mDisplayMatrix[0];
    const float left = mDisplayMatrix[12] + corner.x * scale, top = mDisplayMatrix[13] + corner.y * scale;
    const int width = std::max(mDisplayWidth, 0), height = std::max(mDisplayHeight, 0);
    const int64_t x0 = PixelEdge(left, width), x1 = std::max(x0, PixelEdge(left + size.x * scale, width));
    const int64_t y0 = PixelEdge(top, height), y1 = std::max(y0, PixelEdge(top + size.y * scale, height));
    return GX50::TURect(unsigned(x0), unsigned(y0), unsigned(x1 - x0), unsigned(y1 - y0));
}

void cApplication::SetGameClip(bool whole) {
    GX50::TRenderer* renderer = GX50::TRenderer::GetInstance();
    if (!renderer) return;
    // Anything drawn past the picture's edge (a location sliding in) would show in the bars
    // beside or above it, in a window as in fullscreen. Where the picture fills the display
    // (the widescreen layout, a window of the picture's shape) the clip is the whole display.
    if (whole || mDisplayWidth <= 0 || mDisplayHeight <= 0) {
        renderer->SetClippingRectangle(renderer->GetViewport());
        return;
    }
    renderer->SetClippingRectangle(GetPictureRect());
}

void cApplication::ShowErrorMessage(const std::string& text) {
    if (text.empty()) return;
    // The box needs the desktop: leave fullscreen for it without touching the player's option
    // (the states and the controller may not exist yet).
    const bool leftFullscreen = GX50::TPlatform::IsFullscreen();
    if (leftFullscreen) SetDisplayMode(false, mWidescreen, true);
    const std::string caption = GX50::TPlatform::GetStringTable()->GetString(mConfig.title).std_string() + " Error";
    GX50::TDesktop::GetInstance()->ShowMessageBox(caption, text, true);
    if (leftFullscreen) SetDisplayMode(true, mWidescreen, true);
}
