#pragma once
// The whole program over the demo in this process, started and ended as a player does it and
// played by clicks and drags at machine pace.
#include "app/RunApplication.h"
#include "app/StateTable.h"
#include "app/cApplication.h"

#include "AppTestSupport.h"
#include "framework/TEvent.h"
#include "framework/TPathResolver.h"
#include "framework/TPlatform.h"
#include "framework/TStringTable.h"
#include "framework/TTextEdit.h"
#include "framework/TWindowManager.h"
#include "game/cGameController.h"
#include "gui/cEditbox.h"
#include "media/cSoundManager.h"
#include "scene/cController.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "scene/cTextKindPart.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

class DemoProgram : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        GX50::TPathResolver::SetGameFolder(TestEnv::DataDir() + "/../../demo");
        ASSERT_TRUE(GX50::TPlatform::GetStringTable()->Load("strings.xml", "english"));
        RemovePrefs();
    }
    void TearDown() override {
        if (app) Shutdown();
        GX50::TPathResolver::SetGameFolder(TestEnv::DataDir());
        RemovePrefs();
        AppTest::TearDown();
    }

    static std::string Prefs() { return TestEnv::UserDir() + "/prefsdb.dat"; }
    // Every file beside it too: a start without the file reads the previous copy back, with an
    // earlier test's players, and tells of a mark an end whose save failed left beside it.
    static void RemovePrefs() {
        for (const auto& entry : std::filesystem::directory_iterator(TestEnv::UserDir()))
            if (entry.path().filename().string().rfind("prefsdb.dat", 0) == 0) std::filesystem::remove_all(entry.path());
    }

    // The program's start over the user folder as the main loop makes it, before its first frame.
    void Boot() {
        GX50::TPlatform::StartLoop();
        loopFrame = 0;
        framesUndrawn = 0;
        if (!app) app = std::make_unique<cApplication>();
        ASSERT_TRUE(AppInit(""));
    }
    // The program started over the user folder, up to its title.
    void Start() {
        ASSERT_NO_FATAL_FAILURE(Boot());
        for (int i = 0; i < 600 && !AtTitle(); ++i) {
            if (app->GetCurrentStateId() == StateId::kSplashScreen && i % 20 == 10) Click(400, 300);
            Frame();
        }
        ASSERT_TRUE(AtTitle());
        Frames(30);
    }
    bool AtTitle() const {
        return app->GetCurrentStateId() == StateId::kMainMenu && Controller()->GetCurrentLocationName() == "main_menu" &&
               !Controller()->IsLocationChangePending();
    }
    // The end of the program, as the main loop ends it (the window closed, a signal, or Quit).
    void Shutdown() {
        AppShutdown();
        app.reset();
        gSoundEnabled = true;
        cController::OpenPool();
    }

    void Frame() {
        // The clock the main loop sets at each frame (it moves only under KV_FIXED_FRAME_MS).
        GX50::TPlatform::BeginFrame(++loopFrame);
        GX50::TWindowManager::GetInstance()->Update(0.016f);
        app->Update(0.016f);
        if (drawEvery <= 1 || ++framesUndrawn >= drawEvery) {
            AppDraw();
            framesUndrawn = 0;
        }
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    void Send(GX50::TEvent::Type type, int x, int y, int button = 0) {
        GX50::TEvent e;
        e.mType = type;
        e.mX = x;
        e.mY = y;
        e.mButton = button;
        AppEvent(e);
    }
    // Seven frames from the mouse's arrival to the button's release.
    void Click(int x, int y) {
        Send(GX50::TEvent::kMouseMove, x, y);
        Frames(3);
        Send(GX50::TEvent::kMouseDown, x, y);
        Frames(2);
        Send(GX50::TEvent::kMouseUp, x, y);
        Frames(2);
    }
    // A click on the middle of the object where the display shows it (the picture scaled and
    // placed by the display matrix: fullscreen on a desktop of another size).
    void ClickOn(cObject* object, int frames = 30) {
        ASSERT_NE(object, nullptr);
        object->InvalidateTransform();
        const GX50::TRect r = object->GetBoundingRect(true);
        ASSERT_FALSE(r.IsEmpty()) << object->GetName();
        const GX50::TMat4& m = app->mDisplayMatrix;
        const float x = float(r.left + r.right) * 0.5f, y = float(r.top + r.bottom) * 0.5f;
        Click(int(x * m[0] + m[12]), int(y * m[5] + m[13]));
        Frames(frames);
    }
    void Drag(int x, int y, int toX, int toY) {
        Send(GX50::TEvent::kMouseMove, x, y);
        Frames(3);
        Send(GX50::TEvent::kMouseDown, x, y);
        Frames(3);
        for (int i = 1; i <= 10; ++i) {
            Send(GX50::TEvent::kMouseMove, x + (toX - x) * i / 10, y + (toY - y) * i / 10);
            Frames(3);
        }
        Send(GX50::TEvent::kMouseUp, toX, toY);
        Frames(10);
    }

    // The text of a file of the demo folder ("" when it cannot be read).
    static std::string ReadDemoFile(const std::string& name) {
        std::ifstream in(TestEnv::DataDir() + "/../../demo/" + name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    cGameController* Controller() const { return app->mGameController; }
    cObject* Find(const std::string& location, const std::string& name) const {
        cObject* root = Controller()->GetLocationRoot(location);
        return root ? root->FindChild(name, true) : nullptr;
    }
    cObject* IngameMenuButton(const char* name) const {
        return Controller()->mIngameMenu ? Controller()->mIngameMenu->FindChild(name, true) : nullptr;
    }
    // The title's Players: the player's slot, then Select.
    void SwitchTo(const std::string& player) {
        ClickOn(Find("main_menu", "profiles_btn"));
        cObject* slot = nullptr;
        for (const char* name : {"slot_a", "slot_b", "slot_c"}) {
            cObject* candidate = Find("main_menu", name);
            cGraphics* label = candidate ? candidate->FindGraphics("player_name") : nullptr;
            if (label && label->GetTextPart() && label->GetTextPart()->GetShownText() == player) slot = candidate;
        }
        ASSERT_NE(slot, nullptr) << player;
        ClickOn(slot);
        ClickOn(Find("main_menu", "select_btn"));
        ASSERT_EQ(app->mPrefs.GetCurrentProfileName(), player);
    }
    // The title's Players, New, the name typed, Ok: a new game for a new player.
    void NewPlayer(const std::string& player) {
        ClickOn(Find("main_menu", "profiles_btn"));
        ClickOn(Find("main_menu", "new_btn"));
        auto* box = dynamic_cast<GUI::cEditbox*>(Find("main_menu", "player_name"));
        ASSERT_NE(box, nullptr);
        box->GetTextEdit()->SetText(player);
        Frames(3);
        ClickOn(Find("main_menu", "ok_btn"));
        ASSERT_EQ(app->mPrefs.GetCurrentProfileName(), player);
    }

    std::unique_ptr<cApplication> app;
    // Long walks draw only every so many frames: drawing is nearly all of a frame's cost, and
    // the game's own state moves on in its update.
    int drawEvery = 1;
    int framesUndrawn = 0;
    // The frames since the program's start, as the main loop counts them.
    unsigned loopFrame = 0;
};
