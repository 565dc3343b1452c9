#pragma once
// Shared set-up of the widget tests: the location fixture's application, input and game frame,
// with a current location whose root is made from XML text (pictures in tests/data/gui/widgets).
#include "framework/DisplayFixture.h"
#include "game/LocationFixture.h"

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
    template <typename T>
    T* Get(const std::string& name) {
        return dynamic_cast<T*>(Find(name));
    }
};

// The path of a picture of the widget fixtures.
inline std::string Pic(const std::string& file) { return "gui/widgets/" + file; }

} // namespace WidgetTest
