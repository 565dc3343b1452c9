// Bitmap font files: the first byte picks the format (".xml", ".fnt" or ".ini"), the rest is
// the file. The font is loaded, then a few lines of text are laid out with it and measured.
#include "FuzzSupport.h"

#include "media/cFontManager.h"
#include "media/cTextGraphic.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    FuzzSupport::Setup();
    static const char* const kExtensions[] = {".xml", ".fnt", ".ini"};
    for (const char* ext : kExtensions) {
        std::error_code ec;
        std::filesystem::remove(FuzzSupport::UserDir() + "/fuzzfont" + ext, ec);
    }
    FuzzSupport::WriteUserFile(std::string("fuzzfont") + kExtensions[data[0] % 3], data + 1, size - 1);
    // The registry keeps a font by name: each input is read anew.
    cFontManager::Instance().Clear();
    for (unsigned flags : {0u, cTextGraphic::kCenter | cTextGraphic::kMiddle, cTextGraphic::kRight | cTextGraphic::kBottom}) {
        std::unique_ptr<cTextGraphic> text(cTextGraphic::Create("AbC x<br/><font size=40 bold=true underline=true>_W_</font><br/>yz",
                                                                200, 100, flags, "user:fuzzfont", 12,
                                                                GX50::TColor(1, 1, 1, 1)));
        GX50::TRect bounds;
        text->GetTextBounds(&bounds, 1.0f);
        text->GetTextBounds(&bounds, 3.5f);
        text->GetLineWidth(1, 2.0f);
    }
    cFontManager::Instance().Clear();
    return 0;
}
