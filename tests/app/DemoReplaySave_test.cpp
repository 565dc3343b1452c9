// A game of the demo saved while the coat-of-arms wall is replayed from the replay screen of
// minigames: the whole program in this process, played by clicks as a player does it. The save
// is the player's own game, continued at the replay screen, whichever way it was made.
#include "app/RunApplication.h"
#include "app/StateTable.h"
#include "app/cApplication.h"

#include "AppTestSupport.h"
#include "core/cPrefs.h"
#include "framework/TEvent.h"
#include "framework/TPathResolver.h"
#include "framework/TPlatform.h"
#include "framework/TPrefsDB.h"
#include "framework/TStringTable.h"
#include "framework/TWindowManager.h"
#include "game/cGameController.h"
#include "media/cSoundManager.h"
#include "minigames/cMinigameCoatOfArms.h"
#include "scene/cController.h"
#include "scene/cObject.h"
#include "states/cGameState.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

class DemoReplaySave : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        GX50::TPathResolver::SetGameFolder(TestEnv::DataDir() + "/../../demo");
        ASSERT_TRUE(GX50::TPlatform::GetStringTable()->Load("strings.xml", "english"));
        std::filesystem::remove(Prefs());
    }
    void TearDown() override {
        if (app) Shutdown();
        GX50::TPathResolver::SetGameFolder(TestEnv::DataDir());
        std::filesystem::remove(Prefs());
        AppTest::TearDown();
    }

    static std::string Prefs() { return TestEnv::UserDir() + "/prefsdb.dat"; }

    // The program started over the user folder, up to its title.
    void Start() {
        GX50::TPlatform::StartLoop();
        app = std::make_unique<cApplication>();
        ASSERT_TRUE(AppInit(""));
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
    // The title's Play button, up to the game's location shown and taking input.
    void Play() {
        ClickOn(Controller()->GetLocationRoot("main_menu")->FindChild("play_btn", true), 0);
        for (int i = 0; i < 300 && (Controller()->IsLocationChangePending() || Controller()->GetCurrentLocationName() == "main_menu");
             ++i)
            Frame();
        ASSERT_NE(Controller()->GetCurrentLocationName(), "main_menu");
        Frames(40);
    }

    void Frame() {
        GX50::TWindowManager::GetInstance()->Update(0.016f);
        app->Update(0.016f);
        AppDraw();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    void Send(GX50::TEvent::Type type, int x, int y) {
        GX50::TEvent e;
        e.mType = type;
        e.mX = x;
        e.mY = y;
        AppEvent(e);
    }
    void Click(int x, int y) {
        Send(GX50::TEvent::kMouseMove, x, y);
        Frames(3);
        Send(GX50::TEvent::kMouseDown, x, y);
        Frames(2);
        Send(GX50::TEvent::kMouseUp, x, y);
        Frames(2);
    }
    void ClickOn(cObject* object, int frames = 30) {
        ASSERT_NE(object, nullptr);
        object->InvalidateTransform();
        const GX50::TRect r = object->GetBoundingRect(true);
        ASSERT_FALSE(r.IsEmpty()) << object->GetName();
        Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        Frames(frames);
    }
    void Drag(int x, int y, int toX, int toY) {
        Send(GX50::TEvent::kMouseMove, x, y);
        Frames(3);
        Send(GX50::TEvent::kMouseDown, x, y);
        Frames(2);
        for (int i = 1; i <= 10; ++i) {
            Send(GX50::TEvent::kMouseMove, x + (toX - x) * i / 10, y + (toY - y) * i / 10);
            Frames(1);
        }
        Send(GX50::TEvent::kMouseUp, toX, toY);
        Frames(2);
    }
    // A click at (x, y) that leads to location.
    void Through(int x, int y, const std::string& location) {
        Click(x, y);
        for (int i = 0; i < 400 && Controller()->GetCurrentLocationName() != location; ++i) Frame();
        ASSERT_EQ(Controller()->GetCurrentLocationName(), location);
        Frames(60);
    }
    // Moves on the wall: the right shield dragged onto the left frame, then the two clicks
    // that hang the shields left on the cursor.
    void PlayTheWall() {
        Drag(580, 260, 220, 260);
        Frames(20);
        Click(400, 260);
        Frames(20);
        Click(580, 260);
    }
    cObject* IngameMenuButton(const char* name) const {
        return Controller()->mIngameMenu ? Controller()->mIngameMenu->FindChild(name, true) : nullptr;
    }

    cGameController* Controller() const { return app->mGameController; }
    cMinigameCoatOfArms* Arms() const { return dynamic_cast<cMinigameCoatOfArms*>(app->mStates[StateId::kFirstMinigame + 1]); }
    std::vector<std::string> Hanging() const {
        std::vector<std::string> names;
        if (!Arms()) return names;
        for (const auto& couple : Arms()->GetCouples()) {
            const cObject* current = couple->current.Get();
            names.push_back(current ? current->name : std::string("-"));
        }
        return names;
    }

    std::unique_ptr<cApplication> app;
};

// Solve the wall, replay it from its card, then leave the replay by Main menu (then Play), by
// Quit or by the application's shutdown (then start again and Play): the game goes on at the
// replay screen, and the real wall is solved, takes no moves and leads back to the hall.
TEST_F(DemoReplaySave, ASaveInsideAReplayKeepsThePlayersSolvedWall) {
    const std::vector<std::string> solved{"shield_red", "shield_blue", "shield_green", "crest_board"};
    for (const char* way : {"Main menu", "Quit", "shutdown"}) {
        SCOPED_TRACE(way);
        if (app) Shutdown();
        std::filesystem::remove(Prefs());
        {
            // A player who plays in a window.
            cPrefs prefs;
            prefs.Load();
            ASSERT_TRUE(prefs.CreateProfile("Ada"));
            prefs.SetFullscreenMode(false);
            ASSERT_TRUE(prefs.Save());
        }
        Start();
        Play();
        ASSERT_EQ(Controller()->GetCurrentLocationName(), "hall");
        Through(774, 328, "arms");
        PlayTheWall();
        ASSERT_EQ(Hanging(), solved);
        // The won wall leads back to the hall by itself.
        for (int i = 0; i < 400 && Controller()->GetCurrentLocationName() != "hall"; ++i) Frame();
        ASSERT_EQ(Controller()->GetCurrentLocationName(), "hall");
        Frames(40);
        Through(520, 484, "wing");
        Through(535, 330, "mg_screen");
        Through(400, 260, "arms");
        ASSERT_NE(Hanging(), solved);
        ASSERT_TRUE(Controller()->GetFlag("arms_replay"));

        ClickOn(Controller()->FindGuiObject("menu_btn"));
        if (std::string(way) == "Main menu") {
            ClickOn(IngameMenuButton("to_main_menu_btn"), 0);
            for (int i = 0; i < 300 && !AtTitle(); ++i) Frame();
            ASSERT_TRUE(AtTitle());
            Frames(30);
        } else {
            if (std::string(way) == "Quit") {
                ClickOn(IngameMenuButton("ingame_quit_btn"), 0);
                ASSERT_TRUE(GX50::TPlatform::IsExiting());
            }
            Shutdown();
            Start();
        }
        Play();
        EXPECT_EQ(Controller()->GetCurrentLocationName(), "mg_screen");
        EXPECT_EQ(app->GetCurrentStateId(), StateId::kMinigameCollector);
        EXPECT_FALSE(Controller()->GetFlag("arms_replay"));

        // From the screen back to the hall and up to the real wall.
        Through(65, 550, "wing");
        Through(65, 550, "hall");
        Through(774, 328, "arms");
        ASSERT_NE(Arms(), nullptr);
        EXPECT_TRUE(Arms()->IsComplete());
        EXPECT_EQ(Hanging(), solved);
        PlayTheWall();
        Frames(60);
        EXPECT_EQ(Hanging(), solved);
        EXPECT_EQ(Controller()->GetCurrentLocationName(), "arms");
        Through(65, 550, "hall");
    }
}

} // namespace
