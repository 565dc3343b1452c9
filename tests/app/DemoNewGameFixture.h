#pragma once
// The demo game (demo/) as a new game starts it: every location loaded (so the hint can look
// into them all), the English strings, and the 800 x 600 picture filling the test screen.
#include "DemoFixture.h"

#include <string>

class DemoNewGame : public DemoGame {
protected:
    void PrepareController() override {
        ASSERT_TRUE(GX50::TPlatform::GetStringTable()->Load("strings.xml", "english"));
        // The game fills the test screen, as the display mode makes it fill the window: what
        // the hint counts as on screen depends on it.
        const GX50::TURect vp = GX50::TRenderer::GetInstance()->GetViewport();
        app.mDisplayMatrix[0] = float(vp.w) / 800.0f;
        app.mDisplayMatrix[5] = float(vp.h) / 600.0f;
    }
    void PrepareStart() override { controller->RestoreLocationStates(false, true); }
    void TearDown() override {
        cRenderTargetManager::Get().ReleaseAll();
        app.mCurrentState = nullptr;
        app.DeleteStates();
        DemoGame::TearDown();
    }

    void Frame() {
        app.Update(0.016f);
        app.Draw();
    }
    // Plays script (docs/headless.md) for frames frames, counting from 1.
    void Play(const std::string& script, unsigned frames) { Replay(script, frames); }
    cObject* Gui(const std::string& name) { return controller->FindGuiObject(name); }
};
