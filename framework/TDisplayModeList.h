#pragma once
#include <vector>

namespace GX50 {

// One display mode: size in pixels, bits per pixel (true-colour modes report 32), refresh in Hz
// (0 when unknown).
struct TDisplayMode {
    unsigned width = 0;
    unsigned height = 0;
    unsigned bits = 0;
    unsigned refresh = 0;
};

// The display modes of the primary display, walked with GetNext. Never empty once filled by
// TPlatform::GetDisplayModes: a driver that lists nothing usable yields the desktop mode.
class TDisplayModeList {
public:
    TDisplayModeList() = default;
    explicit TDisplayModeList(std::vector<TDisplayMode> modes) : mModes(std::move(modes)) {}

    // Copies the next mode into mode and returns true; false (mode untouched) past the last.
    bool GetNext(TDisplayMode& mode) {
        if (mNext >= mModes.size()) return false;
        mode = mModes[mNext++];
        return true;
    }
    void Rewind() { mNext = 0; }
    size_t GetCount() const { return mModes.size(); }
    const std::vector<TDisplayMode>& GetModes() const { return mModes; }

private:
    std::vector<TDisplayMode> mModes;
    size_t mNext = 0;
};

} // namespace GX50
