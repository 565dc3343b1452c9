#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "media/cCursorFadeCache.h"
#include "media/cInputManager.h"

namespace GX50 {
class TOsCursor;
class TTexture;
}

// The cursor half of the input manager: named cursors loaded from cursor-set files
// ("gui/cursors/cursors.xml"), selected by name, animated, faded and brought to the screen.
// TImage is how a custom cursor reaches the screen:
//  - std::shared_ptr<GX50::TOsCursor>: an OS cursor (the hardware cursor, the default);
//    custom cursor images are cursor files named without extension (".cur", else ".ani").
//  - std::shared_ptr<GX50::TTexture>: a sprite the engine draws last in the frame.
//
// Two maps by name: system cursors ("system" true), shown through the platform cursor while
// custom cursors are off, and custom cursors, shown by the engine while they are on. SetCursor
// looks only in the map of the current mode.
//
// Cursor-set file: "root" with "default_cursor"; one "cursor" element per cursor with "id" and
// "source" (both required), "system", "hotspot_x", "hotspot_y", "attach_point_x",
// "attach_point_y", "frame" children (each with "source"), and with frames "fps" (above 0;
// default 4) and "loop".
template <class TImage>
class cInputManagerImpl : public cInputManager {
public:
    struct stCursorRecord {
        int hotSpotX = 0;
        int hotSpotY = 0;
        int attachX = 0;
        int attachY = 0;
        TImage image;                                     // base image (custom cursors on)
        std::shared_ptr<GX50::TTexture> platformTexture;  // platform cursor (custom cursors off)
        std::vector<TImage> frames;
        float frameTime = 0.25f;  // seconds per frame
        float elapsed = 0.0f;
        bool loop = false;
    };
    using CursorMap = std::map<std::string, stCursorRecord>;

    static constexpr float kDefaultFps = 4.0f;

    // No current cursor; the platform cursor (the system's arrow) shown, custom cursors off.
    cInputManagerImpl();
    ~cInputManagerImpl() override;

    void StartCursorAnimation() override;
    void Update(float dt) override;
    void RefreshSystemCursor() override;
    void ShowSystemCursor(bool show) override;
    bool IsSystemCursorActive() override;
    void SetCursorScale(float factor) override;
    void RestoreCursor() override;
    // Adds the file's cursors to the maps (a name loaded again is replaced). A file that does
    // not load, and cursors that are incomplete or have no image, are logged and skipped.
    void LoadCursors(const std::string& fileName) override;
    // Unknown names (in the map of the current mode) and the cursor already current change
    // nothing.
    void SetCursor(const std::string& name) override;
    void Draw() override;
    stIntPoint GetCursorAttachPoint() override;

    // The custom-cursors option: stores the flag, then RestoreCursor selects the default cursor
    // from the map of the new mode.
    void SetCustomCursors(bool on);

    const std::string& GetDefaultCursorName() const { return mDefaultCursor; }
    const std::string& GetCurrentCursorName() const { return mCurrentName; }
    const stCursorRecord* GetCurrentRecord() const { return mCurrent; }
    const stCursorRecord* GetAnimatingRecord() const { return mAnimating; }
    // The image shown now: the current record's base image or its animation frame.
    const TImage& GetShownImage() const { return mShown; }
    const CursorMap& GetSystemCursors() const { return mSystemCursorMap; }
    const CursorMap& GetCustomCursors() const { return mCustomCursorMap; }
    // What was last handed to the system, whether or not the video driver could show it: an
    // OS cursor of a custom cursor, or the platform cursor's texture (both null: the system's
    // arrow). And the faded copies kept.
    const std::shared_ptr<GX50::TOsCursor>& GetAppliedOsCursor() const { return mAppliedOsCursor; }
    const std::shared_ptr<GX50::TTexture>& GetAppliedPlatformTexture() const { return mAppliedPlatformTexture; }
    const cCursorFadeCache& GetFadeCache() const { return mFadeCache; }

private:
    // A custom cursor's image or frame; false (logged by the loader) when it does not load.
    static bool LoadImage(const std::string& source, TImage& out);
    void Apply(stCursorRecord& record);
    void StopAnimation();
    // The hardware cursor is refreshed after each animation step; the drawn one needs nothing.
    void AfterAnimationStep();
    // The platform cursor of system cursors: texture with hot spot, or the system's arrow.
    void ApplyPlatformCursor(const std::shared_ptr<GX50::TTexture>& texture, int hotX, int hotY);
    static void ShowPlatformCursor(bool show);
    // A custom cursor through the OS (the hardware kind).
    void ApplyOsCursor(const std::shared_ptr<GX50::TOsCursor>& cursor);

    std::string mDefaultCursor;
    std::string mCurrentName;
    stCursorRecord* mCurrent = nullptr;
    TImage mShown{};
    stCursorRecord* mAnimating = nullptr;
    CursorMap mSystemCursorMap;
    CursorMap mCustomCursorMap;
    std::shared_ptr<GX50::TOsCursor> mAppliedOsCursor;
    std::shared_ptr<GX50::TTexture> mAppliedPlatformTexture;
    cCursorFadeCache mFadeCache;
};

using cHardwareInputManager = cInputManagerImpl<std::shared_ptr<GX50::TOsCursor>>;
using cDrawnInputManager = cInputManagerImpl<std::shared_ptr<GX50::TTexture>>;

// What differs between the two kinds (cInputManagerImpl_hardware.cpp, cInputManagerImpl_drawn.cpp).
template <> bool cHardwareInputManager::LoadImage(const std::string&, std::shared_ptr<GX50::TOsCursor>&);
template <> void cHardwareInputManager::AfterAnimationStep();
template <> void cHardwareInputManager::RefreshSystemCursor();
template <> void cHardwareInputManager::ShowSystemCursor(bool);
template <> bool cHardwareInputManager::IsSystemCursorActive();
template <> void cHardwareInputManager::SetCursorScale(float);
template <> void cHardwareInputManager::Draw();
template <> bool cDrawnInputManager::LoadImage(const std::string&, std::shared_ptr<GX50::TTexture>&);
template <> void cDrawnInputManager::AfterAnimationStep();
template <> void cDrawnInputManager::RefreshSystemCursor();
template <> void cDrawnInputManager::ShowSystemCursor(bool);
template <> bool cDrawnInputManager::IsSystemCursorActive();
template <> void cDrawnInputManager::SetCursorScale(float);
template <> void cDrawnInputManager::Draw();

extern template class cInputManagerImpl<std::shared_ptr<GX50::TOsCursor>>;
extern template class cInputManagerImpl<std::shared_ptr<GX50::TTexture>>;

// The application's input manager: the OS-cursor kind with the hardware-cursor switch on, else
// the drawn kind. Owned by the caller.
cInputManager* CreateInputManager(bool hardwareCursor);
