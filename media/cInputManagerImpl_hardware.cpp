// The OS-cursor kind: custom cursors are cursor files shown by the system.
#include "media/cInputManagerImpl.h"

#include "framework/TFile.h"
#include "framework/TOsCursor.h"

#include <algorithm>

using OsCursor = std::shared_ptr<GX50::TOsCursor>;

// ".cur" is preferred; ".ani" is tried only when no ".cur" file exists. A failed load returns
// false and leaves out unchanged.
template <>
bool cHardwareInputManager::LoadImage(const std::string& source, OsCursor& out) {
    std::string name = source + ".cur";
    if (!GX50::TFile::Exists(name)) name = source + ".ani";
    OsCursor cursor = GX50::TOsCursor::Load(name);
    if (!cursor) return false;
    out = std::move(cursor);
    return true;
}

template <>
void cHardwareInputManager::AfterAnimationStep() {
    RefreshSystemCursor();
    ShowSystemCursor(true);
}

template <>
void cHardwareInputManager::RefreshSystemCursor() {
    // At full scale, mShown goes straight to the OS. Below 1, a faded copy of the base image is
    // fetched from the cache by cursor name and scale.
    if (mCursorScale >= 1.0f) {
        if (mShown) ApplyOsCursor(mShown);
        return;
    }
    // A faded cursor is made from the base image, so an animated cursor shows it still.
    auto it = mCustomCursorMap.find(mCurrentName);
    // Only cursors in the custom map can be faded.
    if (it == mCustomCursorMap.end()) return;
    OsCursor faded = mFadeCache.Get(mCurrentName, mCursorScale, it->second.image);
    if (faded) ApplyOsCursor(faded);
}

template <>
void cHardwareInputManager::ShowSystemCursor(bool show) {
    GX50::TOsCursor::Show(show);
}

template <>
bool cHardwareInputManager::IsSystemCursorActive() {
    // Reports false while an animation runs.
    return mShown && mCursorVisible && mCustomCursors && !mAnimating;
}

template <>
void cHardwareInputManager::SetCursorScale(float factor) {
    float clamped = std::clamp(factor, 0.0f, 1.0f);
    // An unchanged clamped scale skips the refresh.
    if (clamped == mCursorScale) return;
    mCursorScale = clamped;
    if (mCustomCursors) RefreshSystemCursor();
}

template <>
void cHardwareInputManager::Draw() {}
