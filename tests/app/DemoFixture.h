#pragma once
// The demo game (demo/) run by the application frame without the start-up states: the game
// controller starts in the demo's start location, replayed clicks drive it frame by frame.
#include "app/StateTable.h"
#include "app/cApplication.h"
#include "framework/DisplayFixture.h"
#include "framework/TDisplayModeList.h"
#include "framework/TEventReplay.h"
#include "framework/TPathResolver.h"
#include "framework/TPlatform.h"
#include "framework/TStringTable.h"
#include "framework/TRenderer.h"
#include "framework/TTexture.h"
#include "game/cGameController.h"
#include "game/cGlintScheduler.h"
#include "gui/cStaticText.h"
#include "media/cParticlesManager.h"
#include "scene/RuntimeTestSupport.h"
#include "scene/cBrightnessController.h"
#include "scene/cObject.h"
#include "scene/cRenderTargetManager.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// The rectangle an object covers on screen: a text object its box, any other its own and its
// shown children's graphics.
inline GX50::TRect ScreenRect(cObject* object) {
    if (auto* text = dynamic_cast<GUI::cStaticText*>(object)) {
        const GX50::TVec2 at = object->GetScreenOrigin();
        return GX50::TRect(int(at.x), int(at.y), int(at.x) + text->GetBoxWidth(), int(at.y) + text->GetBoxHeight());
    }
    object->RefreshBounds();
    return object->GetBoundingRect(true);
}

class DemoGame : public ::testing::Test {
protected:
    // The game run: the demo, unless a test names a game of its own.
    virtual std::string GameFolder() const { return TestEnv::DataDir() + "/../../demo"; }
    // Runs before the configuration is read (a test may seed the controller here).
    virtual void PrepareController() {}
    // Runs once the configuration is read, before the start location is entered.
    virtual void PrepareStart() {}

    void SetUp() override {
        // Pictures load only with a display, and clicks hit pictures.
        ASSERT_TRUE(DisplayTest::Up());
        GX50::TPathResolver::SetGameFolder(GameFolder());
        GetGlintScheduler().Reset();
        GetGlintScheduler().InstallHooks();
        app.mInputManager = &input;
        app.mDisplayWidth = 800;
        app.mDisplayHeight = 600;
        ASSERT_TRUE(particles.Initialize());
        particles.SeedRandom(11);
        app.mParticlesManager = &particles;
        // Every state of the engine: each location names the state it runs in.
        BuildStateTable(app);
        controller = std::make_unique<cGameController>("game_config.xml");
        app.mGameController = controller.get();
        PrepareController();
        ASSERT_TRUE(controller->LoadConfig());
        PrepareStart();
        controller->ChangeLocation(controller->mStartLocation, 0.0f, 0.0f, 0);
    }
    // The demo's 800 x 600 picture on a desktop of the given size, the mouse replayed in display
    // pixels as the window system gives them.
    void OnADesktopOf(int width, int height) {
        input.SetHost(&app);
        // As the demo's configuration has it: no widescreen picture of its own.
        app.mConfig.widescreenDefault = false;
        app.mDesktopWidth = width;
        app.mDesktopHeight = height;
        app.mTaskbarHeight = 0;
        app.mVideoWidth = app.mWidescreenWidth = 800;
        app.mVideoHeight = app.mWidescreenHeight = 600;
        app.EnumDisplayModes(GX50::TDisplayModeList(std::vector<GX50::TDisplayMode>{}));
    }
    void TearDown() override {
        // The transitions' snapshots hold display textures, which must go before the display.
        cRenderTargetManager::Get().ReleaseAll();
        // As the application's shutdown does: the overlay the configuration loaded holds
        // textures, which must not outlive the texture registry at exit.
        cBrightnessController::Get().Reset();
        controller.reset();
        app.mGameController = nullptr;
        app.mInputManager = nullptr;
        app.mParticlesManager = nullptr;
        GetGlintScheduler().Reset();
        GX50::TPathResolver::SetGameFolder(TestEnv::DataDir());
    }

    // Runs frames 1..last, handing each frame's replayed events to the input manager first
    // (the focus to the application), as the main loop does, then updating and drawing;
    // returns the location of every frame.
    std::vector<std::string> Replay(const std::string& script, unsigned last) {
        GX50::TEventReplay replay;
        replay.Parse(script, "walk");
        std::vector<std::string> where;
        for (unsigned frame = 1; frame <= last; ++frame) {
            std::vector<GX50::TEvent> events;
            replay.TakeEvents(frame, events);
            for (const GX50::TEvent& e : events) {
                // The window's focus goes through the application, which tells the input.
                if (e.mType == GX50::TEvent::kActivate) app.HandleEvent(e);
                else input.HandleEvent(e);
            }
            app.Update(0.016f);
            // Drawing belongs to the frame: a sliding location is moved into place there.
            app.Draw();
            where.push_back(controller->GetCurrentLocationName());
            if (onFrame) onFrame(frame);
        }
        return where;
    }

    // Frames of the game as the main loop runs them.
    void Steps(int count) {
        for (int i = 0; i < count; ++i) {
            app.Update(0.016f);
            app.Draw();
        }
    }
    // Frames not looked at: drawing a large display is slow, and what is looked at follows the
    // clock (a sliding location is placed where its frame is drawn).
    void Updates(int count) {
        for (int i = 0; i < count; ++i) app.Update(0.016f);
    }

    // The location entered in its own state, its entry scripts run and its fades done.
    void Enter(const std::string& location) {
        Replay("", 5);
        controller->ChangeLocation(location, 0.0f, 0.0f, 0);
        Replay("", 90);
        ASSERT_EQ(controller->GetCurrentLocationName(), location);
    }

    // A location drawn alone into a texture of the window's size, over black; also written to the
    // user folder as name (a PNG) to look at.
    std::shared_ptr<GX50::TTexture> Shoot(const std::string& location, const std::string& name) {
        auto shot = GX50::TTexture::Create(800, 600, true, GX50::TTexture::kTypeRenderTarget);
        if (!shot) return nullptr;
        GX50::TRenderer* renderer = GX50::TRenderer::GetInstance();
        renderer->FillRect(GX50::TURect(0, 0, 800, 600), GX50::TColor(0, 0, 0, 1), shot);
        if (!renderer->BeginRenderTarget(shot)) return nullptr;
        controller->GetLocationRoot(location)->Draw();
        renderer->EndRenderTarget();
        shot->Save("user:" + name);
        return shot;
    }

    // One line of a replay script (docs/headless.md): frame, event, position.
    static std::string ReplayLine(unsigned f, const char* event, int x, int y) {
        return std::to_string(f) + " " + event + " " + std::to_string(x) + " " + std::to_string(y) + "\n";
    }
    // A click at (x, y) from frame f on: the mouse moves there, the button goes down downAfter
    // frames later and up two frames after that; f moves on by next frames.
    static std::string ReplayClick(unsigned& f, int x, int y, unsigned downAfter, unsigned next) {
        std::string s = ReplayLine(f, "move", x, y) + ReplayLine(f + downAfter, "down", x, y) +
                        ReplayLine(f + downAfter + 2, "up", x, y);
        f += next;
        return s;
    }

    // The text of a file of the demo folder ("" when it cannot be read).
    static std::string ReadDemoFile(const std::string& name) {
        std::ifstream in(TestEnv::DataDir() + "/../../demo/" + name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Called after each replayed frame with its number.
    std::function<void(unsigned)> onFrame;

    cApplication app;
    RuntimeTest::StubInput input;
    cParticlesManager particles;  // outlives the controller and its effects
    std::unique_ptr<cGameController> controller;
};

// The demo with its English strings. The states go first at the end: overlays and scenes still
// hold parts of the controller's interface.
class DemoGameInEnglish : public DemoGame {
protected:
    void SetUp() override {
        DemoGame::SetUp();
        ASSERT_TRUE(GX50::TPlatform::GetStringTable()->Load("strings.xml", "english"));
    }
    void TearDown() override {
        cRenderTargetManager::Get().ReleaseAll();
        app.DeleteStates();
        DemoGame::TearDown();
    }
};
