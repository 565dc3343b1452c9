#pragma once
#include "framework/TVec2.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GX50 {
class TTexture;
}
class TiXmlNode;
class cObject;

// The layout of the loading screen: the attributes of "root/loading" in the configuration.
// Strings empty and numbers 0 unless set.
struct stLoadingScreenSettings {
    std::string back;              // background picture (without a scene)
    std::string progress_bar;      // progress-bar picture (without a scene)
    std::string scene;             // object file of the loading scene
    std::string dotted_progress;   // the scene's child whose graphics are the dots
    std::string gameplay_tips;     // the scene's child whose children are the tips
    float tips_per_second = 0.0f;  // 0 or less: the first tip stays
    std::string percent_progress;  // the scene's child that shows the percentage
    GX50::TVec2 bar_position;      // "bar_position" "x", "y": the bar's corner, game coordinates

    // Reads the block; a null node changes nothing.
    void Read(TiXmlNode* loading);
};

// The engine-wide settings, read with the configuration.
stLoadingScreenSettings& LoadingScreenSettings();

// What the player sees while the loading state works: a scripted scene that moves with the
// progress (dots, rotating tips, a percentage, the message "$loading_complete"), or without a
// scene a background with a growing bar. One exists while the loading state is active,
// reachable through Get. A named part the scene lacks, and a part with nothing in it (no dot,
// no tip), is skipped.
class cLoadingScreen {
public:
    // Loads the scene (activated, "OnStart" fired through it) or, without one, the pictures.
    explicit cLoadingScreen(const stLoadingScreenSettings& settings = LoadingScreenSettings());
    ~cLoadingScreen();
    cLoadingScreen(const cLoadingScreen&) = delete;
    cLoadingScreen& operator=(const cLoadingScreen&) = delete;

    // The screen in use; null while none exists.
    static cLoadingScreen* Get();

    // Moves the scene on by the progress made, fills the dots, turns the tips, writes the
    // percentage and, at 1 or more (every call), sends "$loading_complete" to the scene.
    // Without a scene only the progress is kept, for the bar.
    void SetProgress(float progress);
    void Draw();

    cObject* GetScene() const { return mScene.get(); }
    float GetProgress() const { return mProgress; }
    // The next tip of the shuffle bag of count tips: every tip once before any comes again.
    // -1 for no tips.
    int NextTip(int count);

private:
    void UpdateDots(float progress);
    void UpdateTips();
    void UpdatePercentage(float progress);

    stLoadingScreenSettings mSettings;
    std::shared_ptr<cObject> mScene;
    std::shared_ptr<GX50::TTexture> mBack;
    std::shared_ptr<GX50::TTexture> mBar;
    float mProgress = 0.0f;
    bool mTipShown = false;
    uint32_t mLastTipTime = 0;
    std::vector<int> mTipBag;
};
