#pragma once
#include "framework/TDesktopRecorder.h"

#include <string>

// The recording desktop of the tests, whose wallpaper change is taken or, when the test says so,
// refused: the desktop keeps its own picture and the game's is only exported.
class WallpaperDesktop : public GX50::TDesktopRecorder {
public:
    bool takes = true;

protected:
    bool ApplyWallpaper(const std::string& path) override {
        GX50::TDesktopRecorder::ApplyWallpaper(path);
        return takes;
    }
};
