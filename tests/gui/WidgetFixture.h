#pragma once
// Shared set-up of the widget tests: the location fixture's application, input and game frame,
// with a current location whose root is made from XML text (pictures in tests/data/gui/widgets).
#include "framework/DisplayFixture.h"
#include "game/LocationFixture.h"
#include "framework/TTexture.h"
#include "framework/TURect.h"

#include <string>

namespace WidgetTest {

class Widgets : public LocationTest::Locations {
protected:
    // Pictures need the display (headless, brought up once per program).
    void SetUp() override { ASSERT_TRUE(DisplayTest::Up()); }

    // Makes the "object" element text the root of location "scene", activates it and enters it.
    cObject* EnterScene(const std::string& objectXml) {
        stLocationRecord& record = gc().mLocations["scene"];
        record.root = ObjectTest::Parse("<root>" + objectXml + "</root>");
        EXPECT_TRUE(record.root->GetChild(0) || !record.root->GetGraphics().empty()) << "no scene in " << objectXml;
        record.root->name = "scene";
        record.root->Activate();
        record.started = true;
        gc().mCurrentLocation = &record;
        Frame();
        return record.root.get();
    }

    void Press(int x, int y) {
        Move(x, y);
        Frame();
        Send(GX50::TEvent::kMouseDown, x, y);
        Frames(2);
    }
    void Release(int x, int y) {
        Send(GX50::TEvent::kMouseUp, x, y);
        Frames(2);
    }
    void MoveTo(int x, int y, int frames = 1) {
        Move(x, y);
        Frames(frames);
    }
    // Draws object into a fresh black render target of that size and keeps it for At.
    void Render(cObject* object, unsigned width, unsigned height) {
        GX50::TRenderer* renderer = GX50::TRenderer::GetInstance();
        target = GX50::TTexture::Create(width, height, true, GX50::TTexture::kTypeRenderTarget);
        ASSERT_TRUE(target);
        renderer->FillRect(GX50::TURect(0, 0, width, height), GX50::TColor(0, 0, 0, 1), target);
        ASSERT_TRUE(renderer->BeginRenderTarget(target));
        object->Draw();
        renderer->EndRenderTarget();
    }
    // The pixel of the last render, opaque.
    uint32_t At(unsigned x, unsigned y) { return DisplayTest::PixelOf(*target, x, y) | 0xFF000000u; }

    template <typename T>
    T* Get(const std::string& name) {
        return dynamic_cast<T*>(Find(name));
    }

    std::shared_ptr<GX50::TTexture> target;
};

// The path of a picture of the widget fixtures.
inline std::string Pic(const std::string& file) { return "gui/widgets/" + file; }

} // namespace WidgetTest
