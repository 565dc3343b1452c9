#pragma once
// Clips made at run time for the video tests: written below a temporary game folder's
// "assets/", which becomes the game folder while a ClipFolder lives.
#include "framework/TPathResolver.h"
#include "support/TestEnv.h"
#include "tools/ClipWriter.h"

#include <string>

namespace VideoTest {

class ClipFolder {
public:
    explicit ClipFolder(const std::string& name) : mDir(TestEnv::MakeTempDir(name)) {
        GX50::TPathResolver::SetGameFolder(mDir);
    }
    ~ClipFolder() { GX50::TPathResolver::SetGameFolder(TestEnv::DataDir()); }
    ClipFolder(const ClipFolder&) = delete;
    ClipFolder& operator=(const ClipFolder&) = delete;

    // Writes bytes as "assets/" + name; returns name (what cVideoClip::Open takes).
    std::string Put(const std::string& name, const std::string& bytes) const {
        TestEnv::WriteFile(mDir + "/assets/" + name, bytes);
        return name;
    }
    const std::string& Dir() const { return mDir; }

private:
    std::string mDir;
};

// Frames of one flat colour each: frame i has luma lumaOf(i).
inline std::string FlatClip(const stClipSpec& spec, int frames, int luma = 128) {
    return EncodeTheoraClip(spec, frames, [&](int, th_ycbcr_buffer planes) {
        FillClipRect(planes, 0, 0, planes[0].width, planes[0].height, luma, 128, 128);
    });
}

// Frame i's picture is split: left half luma 60 + 10 i (capped), right half 200.
inline std::string CountingClip(const stClipSpec& spec, int frames) {
    return EncodeTheoraClip(spec, frames, [&](int i, th_ycbcr_buffer planes) {
        FillClipRect(planes, 0, 0, planes[0].width, planes[0].height, 128, 128, 128);
        FillClipRect(planes, int(spec.picX), int(spec.picY), int(spec.picWidth), int(spec.picHeight), 60 + 10 * (i % 12),
                     128, 128);
    });
}

} // namespace VideoTest
