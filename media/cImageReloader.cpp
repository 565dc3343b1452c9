/*
 * Snapshots registered textures' pixels row by row into packed buffers and, on a texture refresh,
 * copies them back through the owner's pointer as it stands then. Register reads size and pixels
 * at once; OnTextureRefresh writes back or releases; Unregister removes entries by key.
 */
#include "media/cImageReloader.h"

#include "framework/TTexture.h"

#include <algorithm>
#include <cstring>

cImageReloader gImageReloader;

void cImageReloader::Register(int mode, TTextureKey key, bool keepPixels, bool drop) {
    stEntry entry;
    entry.mode = mode;
    entry.key = key;
    entry.drop = drop;
    // Drop entries and null keys record no size, so width and height stay 0.
    GX50::TTexture* texture = (!drop && key) ? key->get() : nullptr;
    if (texture) {
        entry.width = static_cast<int>(texture->GetWidth());
        entry.height = static_cast<int>(texture->GetHeight());
    }
    // Mode 1 and empty textures keep no pixels. The copy is packed at width values per row, while
    // the locked buffer steps by pitch elements per row.
    if (texture && mode != 1 && keepPixels && entry.width > 0 && entry.height > 0) {
        uint32_t* data = nullptr;
        unsigned pitch = 0;
        if (texture->Lock(GX50::TTexture::kLockRead, &data, &pitch)) {
            size_t width = static_cast<size_t>(entry.width);
            // A 64 by 32 texture, for example, keeps 2048 values.
            entry.pixels.reset(new uint32_t[width * static_cast<size_t>(entry.height)]);
            for (int y = 0; y < entry.height; ++y)
                std::memcpy(entry.pixels.get() + y * width, data + static_cast<size_t>(y) * pitch,
                            width * sizeof(uint32_t));
            texture->Unlock();
        }
    }
    // Entries are never merged: a key registered twice has two entries, both written at refresh
    // and both removed by Unregister.
    mEntries.push_back(std::move(entry));
}

void cImageReloader::Unregister(TTextureKey key) {
    mEntries.erase(std::remove_if(mEntries.begin(), mEntries.end(),
                                  [key](const stEntry& entry) { return entry.key == key; }),
                   mEntries.end());
}

bool cImageReloader::OnTextureRefresh() {
    for (stEntry& entry : mEntries) {
        if (!entry.key || !*entry.key) continue;
        if (entry.drop) {
            // The entry stays, so later refreshes find the pointer empty and skip it.
            entry.key->reset();
            continue;
        }
        if (!entry.pixels || entry.mode == 1) continue;
        GX50::TTexture* texture = entry.key->get();
        // The owner may have replaced its texture by one of another size; only the part both
        // share is written, so the copy never runs past either buffer.
        int width = std::min<int>(entry.width, static_cast<int>(texture->GetWidth()));
        int height = std::min<int>(entry.height, static_cast<int>(texture->GetHeight()));
        if (width <= 0 || height <= 0) continue;
        uint32_t* data = nullptr;
        unsigned pitch = 0;
        if (!texture->Lock(GX50::TTexture::kLockWrite, &data, &pitch)) continue;
        // Source rows step by the saved width, destination rows by the new pitch; a 64-wide copy
        // into a 48-wide texture writes the first 48 values of each row.
        for (int y = 0; y < height; ++y)
            std::memcpy(data + static_cast<size_t>(y) * pitch,
                        entry.pixels.get() + static_cast<size_t>(y) * static_cast<size_t>(entry.width),
                        static_cast<size_t>(width) * sizeof(uint32_t));
        texture->Unlock();
    }
    return true;
}
