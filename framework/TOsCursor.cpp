/*
 * Makes system cursors from pixels or cursor files and animates them. Create checks and copies an
 * animation, clamps hot spots and fades alphas, then MakeSdlCursors turns each frame into an SDL
 * colour cursor. One process-wide state holds the current cursor, which keeps it alive. Set
 * restarts its steps, and UpdateAnimation advances them and swaps the SDL cursor only when the
 * step changed.
 */
#include "TOsCursor.h"
#include "kvWriteDbg.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace GX50 {

namespace {

// Shared by every cursor. refusedLogged is never cleared, so only the first refusal of the process
// is logged.
struct CursorState {
    std::shared_ptr<TOsCursor> current;
    bool refusedLogged = false;
};

CursorState& State() {
    static CursorState state;
    return state;
}

// Only alpha changes, and it is floored: alpha 255 with factor 0.5 becomes 127. The colour bits
// are kept as they are.
void FadePixels(std::vector<uint32_t>& pixels, float factor) {
    factor = std::clamp(factor, 0.0f, 1.0f);
    if (factor == 1.0f) return;
    for (uint32_t& p : pixels) {
        const uint32_t a = uint32_t(std::floor(float(p >> 24) * factor));
        p = (p & 0xFFFFFFu) | a << 24;
    }
}

} // namespace

TOsCursor::TOsCursor(TCursorAnimation animation) : mAnimation(std::move(animation)) {}

TOsCursor::~TOsCursor() {
    // SDL puts its default cursor back when the shown one is freed.
    for (SDL_Cursor* c : mCursors)
        if (c) SDL_FreeCursor(c);
}

// A frame that SDL refuses still pushes a null, so mCursors stays indexed by frame, and Set and
// UpdateAnimation skip null entries. Each surface points at the frame's own pixels with a pitch of
// width * 4 bytes.
bool TOsCursor::MakeSdlCursors() {
    mValid = true;
    for (const TCursorImage& frame : mAnimation.frames) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<uint32_t*>(frame.pixels.data()), frame.width, frame.height, 32, frame.width * 4,
            SDL_PIXELFORMAT_ARGB8888);
        SDL_Cursor* cursor = surface ? SDL_CreateColorCursor(surface, frame.hotX, frame.hotY) : nullptr;
        if (surface) SDL_FreeSurface(surface);
        if (!cursor) {
            mValid = false;
            if (!State().refusedLogged) kvWriteDbg("Cursor: the system refused a cursor: %s", SDL_GetError());
            State().refusedLogged = true;
        }
        mCursors.push_back(cursor);
    }
    return mValid;
}

std::shared_ptr<TOsCursor> TOsCursor::Create(const TCursorAnimation& animation, float alphaFactor) {
    // These checks guarantee that every step's frame index and every frame's pixel count are valid
    // for the code below.
    if (animation.frames.empty() || animation.steps.empty()) return nullptr;
    for (const TCursorImage& f : animation.frames)
        if (f.width <= 0 || f.height <= 0 || f.width > TCursorFile::kMaxSide || f.height > TCursorFile::kMaxSide ||
            f.pixels.size() != size_t(f.width) * size_t(f.height))
            return nullptr;
    for (const TCursorAnimation::Step& s : animation.steps)
        if (s.frame >= animation.frames.size()) return nullptr;
    std::shared_ptr<TOsCursor> cursor(new TOsCursor(animation));
    // Clamping and fading act on the cursor's own copy: a 32-pixel-wide frame with hotX 40 gets
    // 31, and with -3 it gets 0.
    for (TCursorImage& f : cursor->mAnimation.frames) {
        f.hotX = std::clamp(f.hotX, 0, f.width - 1);
        f.hotY = std::clamp(f.hotY, 0, f.height - 1);
        FadePixels(f.pixels, alphaFactor);
    }
    // The cursor is returned even when SDL refused some frames; IsValid reports that.
    cursor->MakeSdlCursors();
    return cursor;
}

std::shared_ptr<TOsCursor> TOsCursor::Create(const uint32_t* pixels, int width, int height, int pitch, int hotX,
                                             int hotY, float alphaFactor) {
    if (!pixels || width <= 0 || height <= 0 || width > TCursorFile::kMaxSide || height > TCursorFile::kMaxSide ||
        pitch < width)
        return nullptr;
    TCursorAnimation still;
    TCursorImage image;
    image.width = width;
    image.height = height;
    image.hotX = hotX;
    image.hotY = hotY;
    image.pixels.resize(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        std::copy_n(pixels + size_t(y) * size_t(pitch), size_t(width), image.pixels.begin() + long(y) * width);
    still.frames.push_back(std::move(image));
    // A single step keeps UpdateAnimation from ever stepping this cursor.
    still.steps.push_back({0, 0});
    return Create(still, alphaFactor);
}

std::shared_ptr<TOsCursor> TOsCursor::Load(const std::string& name) {
    TCursorAnimation animation;
    if (!TCursorFile::Load(name, animation)) return nullptr;
    return Create(animation);
}

// mAnimation already holds the faded alphas, so factors multiply: a cursor made with 0.5 and then
// Faded(0.5) takes alpha 255 to 127, then to 63.
std::shared_ptr<TOsCursor> TOsCursor::Faded(float factor) const { return Create(mAnimation, factor); }

bool TOsCursor::Set() {
    // Kept as the current cursor even when SDL refused it, so the animation keeps time
    // the same way on every driver.
    State().current = shared_from_this();
    // The animation restarts at the first step, and the next UpdateAnimation only stamps the start
    // time.
    mStep = 0;
    mStepStarted = false;
    if (SDL_Cursor* c = mCursors[GetCurrentFrame()]) SDL_SetCursor(c);
    return mValid;
}

void TOsCursor::SetDefault() {
    State().current.reset();
    SDL_SetCursor(SDL_GetDefaultCursor());
}

void TOsCursor::Show(bool show) { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

bool TOsCursor::IsShown() { return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE; }

std::shared_ptr<TOsCursor> TOsCursor::GetCurrent() { return State().current; }

void TOsCursor::UpdateAnimation(unsigned nowMs) {
    TOsCursor* cursor = State().current.get();
    if (!cursor || cursor->mAnimation.steps.size() < 2) return;
    if (!cursor->mStepStarted) {
        cursor->mStepStarted = true;
        cursor->mStepStart = nowMs;
        return;
    }
    const size_t before = cursor->mStep;
    // Whole cycles are skipped at once: after a long pause the loop stays short.
    unsigned cycle = 0;
    for (const TCursorAnimation::Step& s : cursor->mAnimation.steps) cycle += s.milliseconds;
    // With steps of 100 and 50 ms (a cycle of 150), start 0 and now 400, the start moves to 300.
    // The loop then passes step 0 and stops on step 1 with start 400.
    if (cycle > 0 && nowMs - cursor->mStepStart >= cycle) cursor->mStepStart += (nowMs - cursor->mStepStart) / cycle * cycle;
    // Unsigned differences survive the clock wrapping.
    while (nowMs - cursor->mStepStart >= cursor->mAnimation.steps[cursor->mStep].milliseconds) {
        const unsigned length = cursor->mAnimation.steps[cursor->mStep].milliseconds;
        // A 0 ms step ends the loop, so the animation stays on that step.
        if (length == 0) break;
        cursor->mStepStart += length;
        cursor->mStep = (cursor->mStep + 1) % cursor->mAnimation.steps.size();
    }
    if (cursor->mStep != before)
        if (SDL_Cursor* c = cursor->mCursors[cursor->GetCurrentFrame()]) SDL_SetCursor(c);
}

} // namespace GX50
