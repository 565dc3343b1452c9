// XML texts through the framework's guarded parse: the safety check, then TinyXML.
#include "framework/XmlSafety.h"

#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    TiXmlDocument doc;
    if (GX50::ParseXmlText(doc, text, "fuzz.xml")) {
        // Walk what was built, as every loader does.
        size_t elements = 0;
        for (TiXmlNode* node = doc.FirstChild(); node; node = node->NextSibling()) ++elements;
        (void)elements;
    }
    return 0;
}
