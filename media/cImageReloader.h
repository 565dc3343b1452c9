#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/TTask.h"

namespace GX50 {
class TTexture;
}

// Keeps a copy of the pixels of textures the engine filled itself and writes them back when the
// platform reports that textures were recreated (a lost display device).
//
// Entries are keyed by the address of the owner's shared pointer, not by the texture: the
// texture is read through that pointer at refresh time, so an owner that replaced its texture
// gets the old copy written into the new one. Owners unregister before the pointer dies.
// The single instance (gImageReloader) is adopted as a refresh listener by the application.
class cImageReloader : public GX50::TTask {
public:
    using TTextureKey = std::shared_ptr<GX50::TTexture>*;

    cImageReloader() = default;
    ~cImageReloader() override = default;

    // Appends an entry for key. Without drop, the size is the texture's; when mode is not 1 and
    // keepPixels is set, its pixels are copied now (a texture that cannot be locked keeps no
    // copy and is then left alone at refresh). With drop the owner's pointer is released at
    // refresh instead. The engine registers with (0, key, true, false).
    void Register(int mode, TTextureKey key, bool keepPixels, bool drop);
    // Removes every entry of key; the others keep their order. Unknown keys change nothing.
    void Unregister(TTextureKey key);

    // Writes each entry's copy back into the texture its owner holds now (or releases it for
    // drop entries). Entries whose owner holds nothing are skipped. Always true.
    bool OnTextureRefresh() override;

    size_t GetEntryCount() const { return mEntries.size(); }

private:
    struct stEntry {
        int width = 0;
        int height = 0;
        int mode = 0;
        TTextureKey key = nullptr;
        bool drop = false;
        std::unique_ptr<uint32_t[]> pixels;  // width x height, row by row; null when none
    };

    std::vector<stEntry> mEntries;
};

// The engine's one image reloader.
extern cImageReloader gImageReloader;
