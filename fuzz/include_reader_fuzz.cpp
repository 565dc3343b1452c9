// The include-aware text reader: the input is a file of the user folder that may include
// itself or a second file (the input's second half).
#include "FuzzSupport.h"

#include "core/IncludeTextReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::Setup();
    FuzzSupport::WriteUserFile("main.ini", data, size / 2);
    FuzzSupport::WriteUserFile("other.ini", data + size / 2, size - size / 2);
    IncludeTextReader reader("user:main.ini");
    for (const IncludeTextReader::Section& section : reader.GetSections()) {
        if (!reader.FindSection(section.name)) continue;
        for (reader.BeginEntries(); !reader.AtEntriesEnd(); reader.NextEntry()) reader.GetValue();
    }
    return 0;
}
