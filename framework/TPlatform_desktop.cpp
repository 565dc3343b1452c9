/*
 * Lets the desktop platform set the mouse cursor from a texture, show or hide it, and open a
 * browser through the TDesktop singleton; SetCursor reads the texture's pixels under a read lock
 * to build the OS cursor.
 */
#include "TDesktop.h"
#include "TOsCursor.h"
#include "TPlatform.h"
#include "TTexture.h"
#include "kvWriteDbg.h"

namespace GX50 {

bool TPlatform::SetCursor(const std::shared_ptr<TTexture>& texture, int hotX, int hotY) {
    // A null texture puts back the default cursor and counts as success.
    if (!texture) {
        TOsCursor::SetDefault();
        return true;
    }
    uint32_t* pixels = nullptr;
    unsigned pitch = 0;
    if (!texture->Lock(TTexture::kLockRead, &pixels, &pitch)) {
        kvWriteDbgLine("SetCursor: " + texture->GetName() + ": pixels cannot be read; cursor unchanged");
        return false;
    }
    std::shared_ptr<TOsCursor> cursor = TOsCursor::Create(pixels, int(texture->GetWidth()), int(texture->GetHeight()),
                                                          int(pitch), hotX, hotY);
    // Released before the result is checked, so the texture ends up unlocked whether or not a
    // cursor was made.
    texture->Unlock();
    if (!cursor) {
        kvWriteDbgLine("SetCursor: " + texture->GetName() + ": not usable as a cursor (empty or too large)");
        return false;
    }
    return cursor->Set();
}

void TPlatform::ShowCursor(bool show) { TOsCursor::Show(show); }

bool TPlatform::OpenBrowser(const std::string& url) { return TDesktop::GetInstance()->OpenBrowser(url); }

} // namespace GX50
