#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TCursorFile.h"

struct SDL_Cursor;

namespace GX50 {

// A cursor drawn by the operating system (an SDL colour cursor): one picture, or the
// frames of an animated cursor file, which the cursor steps through by itself while it is
// the one shown (UpdateAnimation, run once a frame by TWindowManager::Update).
//
// Video drivers without cursors (offscreen) accept every call and show nothing; a cursor
// SDL refuses is logged once and the calls on it do nothing.
class TOsCursor : public std::enable_shared_from_this<TOsCursor> {
public:
    ~TOsCursor();
    TOsCursor(const TOsCursor&) = delete;
    TOsCursor& operator=(const TOsCursor&) = delete;

    // A ".cur" or ".ani" file of the game. Null (logged) when missing or damaged.
    static std::shared_ptr<TOsCursor> Load(const std::string& name);
    // A cursor from pixels (ARGB words, pitch in pixels) with a hot spot; every pixel's
    // alpha becomes the integer part of alpha times alphaFactor (clamped to 0..1). Null for
    // an empty or oversized picture (above TCursorFile::kMaxSide a side).
    static std::shared_ptr<TOsCursor> Create(const uint32_t* pixels, int width, int height, int pitch, int hotX,
                                             int hotY, float alphaFactor = 1.0f);
    static std::shared_ptr<TOsCursor> Create(const TCursorAnimation& animation, float alphaFactor = 1.0f);
    // The same cursor with every alpha times factor (a faded cursor).
    std::shared_ptr<TOsCursor> Faded(float factor) const;

    // Makes this the cursor shown (kept alive while current). False when SDL refused it;
    // it is still the current cursor then (shown as nothing or the system's arrow).
    bool Set();
    // The system's arrow again.
    static void SetDefault();
    static void Show(bool show);
    static bool IsShown();
    // The cursor set last (null: the system's arrow).
    static std::shared_ptr<TOsCursor> GetCurrent();
    // Steps the shown cursor's animation to the time given (milliseconds).
    static void UpdateAnimation(unsigned nowMs);

    const TCursorAnimation& GetAnimation() const { return mAnimation; }
    size_t GetFrameCount() const { return mAnimation.frames.size(); }
    // Whether SDL made a cursor of every frame.
    bool IsValid() const { return mValid; }
    // The frame shown now (the first until animated).
    size_t GetCurrentFrame() const { return mAnimation.steps.empty() ? 0 : mAnimation.steps[mStep].frame; }

private:
    explicit TOsCursor(TCursorAnimation animation);
    bool MakeSdlCursors();

    TCursorAnimation mAnimation;
    std::vector<SDL_Cursor*> mCursors;  // one per frame
    bool mValid = false;
    size_t mStep = 0;
    unsigned mStepStart = 0;
    bool mStepStarted = false;
};

} // namespace GX50
