// Object files: the engine's XML reader, then "root/object" loaded as a scene object with
// its children, graphics, events and script blocks.
#include "FuzzSupport.h"

#include "app/cApplication.h"
#include "core/XmlHelpers.h"
#include "game/cGameController.h"
#include "scene/cObject.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::Setup();
    // The application and game controller the loaders ask for settings, made once.
    static cApplication app;
    static cGameController controller{std::string()};
    app.mGameController = &controller;

    const std::string text(reinterpret_cast<const char*>(data), size);
    stXmlDoc doc;
    XmlParseDocument(&doc, text.c_str());
    if (TiXmlNode* node = doc.loaded ? XmlFindPath(doc.document, "root/object") : nullptr) {
        if (TiXmlElement* element = node->ToElement()) {
            auto object = std::make_unique<cObject>();
            object->Load(&doc, element);
        }
    }
    XmlFreeDocument(&doc);
    XmlSubstitutionTable.clear();
    return 0;
}
