#pragma once
// Shared set-up of the tests of the textured object kinds (alpha mask, cloth, distortion,
// surface): the headless display, an application with a game controller and a stub input
// manager, kinds loaded from XML text, and textures made in memory.
#include "ObjectTestSupport.h"
#include "RuntimeTestSupport.h"
#include "framework/DisplayFixture.h"
#include "scene/cGraphics.h"

#include <memory>
#include <string>

namespace KindTest {

class Fixture : public DisplayTest::Fixture {
protected:
    void SetUp() override {
        DisplayTest::Fixture::SetUp();
        env = std::make_unique<ObjectTest::Env>();
        env->app.mInputManager = &input;
    }
    void TearDown() override {
        env.reset();
        DisplayTest::Fixture::TearDown();
    }

    // A kind loaded from the text of "<root><object ...>...</object></root>".
    template <class Kind>
    static std::unique_ptr<Kind> Load(const std::string& xml) {
        auto object = std::make_unique<Kind>();
        ObjectTest::LoadInto(*object, xml, true);
        return object;
    }

    // Gives graphic i of object a texture of w x h pixels made by pixel(x, y).
    template <class F>
    static std::shared_ptr<GX50::TTexture> Paint(cObject& object, size_t i, unsigned w, unsigned h, F pixel) {
        std::shared_ptr<GX50::TTexture> texture = DisplayTest::MakeTexture(w, h, pixel);
        object.GetGraphics()[i]->SetTexture(texture, nullptr);
        return texture;
    }

    cGameController& controller() { return *env->controller; }

    std::unique_ptr<ObjectTest::Env> env;
    RuntimeTest::StubInput input;
};

} // namespace KindTest
