#pragma once
// Shared set-up of the scene object runtime and action tests: an input manager whose mouse the
// test places and whose cursor calls are recorded, and action lists made from XML text.
#include "core/XmlHelpers.h"
#include "media/cInputManager.h"
#include "script/cAction.h"

#include <memory>
#include <string>
#include <vector>

namespace RuntimeTest {

class StubInput : public cInputManager {
public:
    void StartCursorAnimation() override {}
    void Update(float) override {}
    void RefreshSystemCursor() override {}
    void ShowSystemCursor(bool) override {}
    bool IsSystemCursorActive() override { return false; }
    void RestoreCursor() override { calls.push_back("restore"); }
    void LoadCursors(const std::string&) override {}
    void SetCursor(const std::string& name) override { calls.push_back("set:" + name); }
    void Draw() override {}
    stIntPoint GetCursorAttachPoint() override { return stIntPoint(); }

    void MoveMouse(int x, int y) {
        mMouseX = x;
        mMouseY = y;
    }
    std::vector<std::string> calls;
};

// The "action" children of one element of XML text, as an owned list and the raw list the
// interpreter runs.
struct Actions {
    explicit Actions(const std::string& xml) {
        stXmlDoc doc;
        XmlParseDocument(&doc, xml.c_str());
        TiXmlNode* top = doc.loaded ? doc.document->FirstChildElement() : nullptr;
        for (TiXmlElement* e = top ? top->FirstChildElement("action") : nullptr; e;
             e = e->NextSiblingElement("action")) {
            owned.push_back(std::make_unique<cAction>());
            owned.back()->Load(e);
            list.push_back(owned.back().get());
        }
        XmlFreeDocument(&doc);
    }
    std::vector<std::unique_ptr<cAction>> owned;
    cActionList list;
};

} // namespace RuntimeTest
