// Stored save documents: the size word, the zlib stream and the JSON text, then every
// kind of read a loader makes.
#include "FuzzSupport.h"

#include "core/cSaveDocument.h"

#include <cstddef>
#include <cstdint>
#include <string>

#ifdef KV_LIBFUZZER
// Mutates the JSON text inside the stored form (see FuzzSupport.h).
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int) {
    return FuzzSupport::MutateDeflatedText(data, size, maxSize, cSaveDocument::SizeWordFor);
}
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    cSaveDocument doc;
    if (!doc.Parse(data, size, "k")) return 0;
    int i = 0;
    unsigned u = 0;
    float f = 0;
    bool b = false;
    std::string s;
    for (unsigned index = 0; index < 64; ++index) {
        const std::string key = doc.GetKeyAt(index);
        if (key.empty()) break;
        doc.GetInt(key, &i);
        doc.GetUInt(key, &u);
        doc.GetFloat(key, &f);
        doc.GetBool(key, &b);
        doc.GetString(key, &s);
        if (cSaveDocument::Value* nested = doc.FindValue(key)) {
            cSaveDocument child;
            child.SetCurrentObject(nested->IsObject() ? nested : nullptr);
            child.GetKeyAt(0);
        }
    }
    // Writing back what was read goes through the same pool.
    const uint8_t* out = nullptr;
    size_t outSize = 0;
    doc.Serialize("k", &out, &outSize);
    return 0;
}
