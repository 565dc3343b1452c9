#pragma once
// Shared set-up of the scene object tests: an application with a game controller, objects
// loaded from fixture files or XML text, and an object kind that records the events it gets.
#include "app/cApplication.h"
#include "core/XmlHelpers.h"
#include "game/cGameController.h"
#include "scene/cObject.h"
#include "scene/cObjectFactory.h"

#include <memory>
#include <string>
#include <vector>

namespace ObjectTest {

// An object that records every event fired on it (by anyone) instead of running scripts.
class RecordingObject : public cObject {
public:
    static std::vector<std::string>& Log() {
        static std::vector<std::string> log;
        return log;
    }
    void FireEvent(int eventType, bool recursive) override {
        Log().push_back(name + ":" + std::to_string(eventType));
        cObject::FireEvent(eventType, recursive);
    }
    using cObject::SetTypeCode;
    static cObject* Make() { return new RecordingObject; }
};

// The application and game controller every test of a scene object runs with.
struct Env {
    explicit Env(const std::string& gameConfig = std::string())
        : controller(std::make_unique<cGameController>(gameConfig)) {
        app.mGameController = controller.get();
        cObjectFactory::Register("recorder", cObjectFactory::kNoTypeCode, &RecordingObject::Make);
        RecordingObject::Log().clear();
    }
    ~Env() {
        // Roots held by the registry go while the application still exists.
        controller.reset();
        app.mGameController = nullptr;
        cObjectFactory::Unregister("recorder");
        XmlSubstitutionTable.clear();
    }
    cApplication app;
    std::unique_ptr<cGameController> controller;
};

// "root/object" of a file (or of XML text) loaded into target; false when there is none.
inline bool LoadInto(cObject& target, const std::string& path, bool isText = false) {
    stXmlDoc doc;
    if (isText) XmlParseDocument(&doc, path.c_str());
    else XmlLoadDocument(&doc, path.c_str());
    TiXmlNode* node = doc.loaded ? XmlFindPath(doc.document, "root/object") : nullptr;
    if (node) target.Load(&doc, node->ToElement());
    XmlFreeDocument(&doc);
    return node != nullptr;
}

inline std::unique_ptr<cObject> LoadFile(const std::string& path) {
    auto object = std::make_unique<cObject>();
    LoadInto(*object, path);
    return object;
}

inline std::unique_ptr<cObject> Parse(const std::string& text) {
    auto object = std::make_unique<cObject>();
    LoadInto(*object, text, true);
    return object;
}

inline std::vector<std::string> ChildNames(const cObject& o) {
    std::vector<std::string> names;
    for (const cObject* c : o.GetChildren()) names.push_back(c->name);
    return names;
}

} // namespace ObjectTest
