#pragma once
// Shared helpers of the graphics element tests: a scene-object stand-in that records what the
// graphic asks of it, the headless display, and graphics made from XML text.
#include "core/XmlHelpers.h"
#include "framework/DisplayFixture.h"
#include "scene/cGraphics.h"
#include "scene/cGraphicsOwner.h"

#include <memory>
#include <string>
#include <vector>

namespace GraphicsTest {

class TestOwner : public cGraphicsOwner {
public:
    void FireEvent(int eventType, bool) override { events.push_back(eventType); }
    const GX50::TMat3& GetWorldMatrix() override {
        valid = true;
        return world;
    }
    bool IsWorldMatrixValid() const override { return valid; }
    cGraphicsOwner* GetOwnerParent() const override { return parent; }
    bool IsClipByBBox() const override { return clip; }
    GX50::TRect GetBoundingRect() override { return bbox; }
    void GetArea(GX50::TRect& out, bool) override { out = area; }
    void SetAsMouseTarget() override { ++mouseTargets; }

    int Count(int eventType) const {
        int n = 0;
        for (int e : events) n += e == eventType;
        return n;
    }
    void SetWorld(const GX50::TMat3& m) {
        world = m;
        valid = false;
    }

    GX50::TMat3 world;
    bool valid = true;
    TestOwner* parent = nullptr;
    bool clip = false;
    GX50::TRect bbox;
    GX50::TRect area;
    int mouseTargets = 0;
    std::vector<int> events;
};

struct GraphicsDeleter {
    void operator()(cGraphics* g) const { g->Release(); }
};
using GraphicsPtr = std::unique_ptr<cGraphics, GraphicsDeleter>;

// A graphic loaded from the text of one "graphics" element (owner set first when given).
inline GraphicsPtr FromXml(const std::string& text, cGraphicsOwner* owner = nullptr) {
    stXmlDoc doc;
    XmlParseDocument(&doc, text.c_str());
    GraphicsPtr g(new cGraphics());
    if (owner) g->SetOwner(owner);
    TiXmlNode* node = doc.loaded ? XmlFindPath(doc.document, "graphics") : nullptr;
    if (node) g->LoadFromXml(&doc, node->ToElement());
    XmlFreeDocument(&doc);
    return g;
}

// The headless display, brought up once.
class DisplayFixture : public DisplayTest::Fixture {};

} // namespace GraphicsTest
